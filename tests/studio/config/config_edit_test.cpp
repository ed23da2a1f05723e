// The edit procedure that every configuration edit shares: reading, the written form, "format" stamping,
// the container rule and the messages of a failed read or write.
#include <gtest/gtest.h>

#include "studio/config/config_edit.h"
#include "studio/config/list_additions.h"
#include "tests/support/test_support.h"
#include "write_failures.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillmark;
using testsupport::read_file;
using testsupport::TempDir;
using testsupport::write_file;

// Checks how a JSON configuration file is edited and written back. The file cases put a text into
// a temporary folder, run an edit and compare the bytes on disk and the message. An edit that
// changes something rewrites the whole file with two-space indents, a final newline and the keys
// in their old order. One that fails returns false, leaves the file as it was and fills the
// message if a pointer was given.
TEST(ConfigEdit, WrittenFormKeepsKeyOrderAndNonAscii) {
    TempDir dir;
    const std::string path = (dir / "c.json").string();
    ordered_json value = ordered_json::parse(R"({"b": 1, "a": {"z": [], "y": "Grüße"}})");
    // The byte 0xFF is not valid UTF-8, on which a strict dump would throw. The expected text
    // holds the replacement character EF BF BD instead, so one bad byte does not block the write,
    // while "Grüße" stays unescaped.
    value["name"] = std::string("bad \xff byte");
    ASSERT_TRUE(write_json_file(path, value));
    EXPECT_EQ(read_file(path),
              "{\n  \"b\": 1,\n  \"a\": {\n    \"z\": [],\n    \"y\": \"Grüße\"\n  },\n  \"name\": \"bad \xEF\xBF\xBD byte\"\n}\n");
}

// A missing "format" goes in at the front with the value 1. An existing one keeps both its value
// and its place, even when it is not first, and a value that is no object stays unchanged.
TEST(ConfigEdit, EnsureFormatFirst) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {R"({"name": "x"})", R"({"format":1,"name":"x"})"},
        {R"({"name": "x", "format": 7})", R"({"name":"x","format":7})"},
        {R"({})", R"({"format":1})"},
        {R"([1])", R"([1])"},
        {R"("text")", R"("text")"},
    };
    for (const Case& c : cases) {
        ordered_json value = ordered_json::parse(c.in);
        ensure_format_first(value);
        EXPECT_EQ(value.dump(), c.out) << c.in;
    }
}

// Every way the read can fail, in the reporting form (with the message) and the silent one.
TEST(ConfigEdit, FailedReadsReportAndLeaveTheFile) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        std::string message;
    } cases[] = {
        {"missing", nullptr, "Cannot open config file: "},
        {"empty", "", "Parse error: [json.exception.parse_error.101] parse error at line 1, column 1: syntax error "
                      "while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"array", "[]", "Config root is not a JSON object."},
        {"comment", "{\"a\": 1 // note\n}", "Parse error: [json.exception.parse_error.101] parse error at line 1, "
                                             "column 9: syntax error while parsing object - invalid literal; last "
                                             "read: '1 /'; expected '}'"},
        {"trailing comma", "{\"a\": 1,}", "Parse error: [json.exception.parse_error.101] parse error at line 1, "
                                           "column 9: syntax error while parsing object key - unexpected '}'; "
                                           "expected string literal"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = (dir / ".quillmark-site").string();
        if (c.text) write_file(path, c.text);
        // A preset text shows that the message is really set: if the failed read left it alone,
        // "untouched" would remain and the comparison fail.
        std::string message = "untouched";
        EXPECT_FALSE(add_social(path, {"GitHub", "", "https://example.org", "", false}, &message)) << c.name;
        std::string expected = c.message;
        // The path is known only once the temporary folder exists, so it cannot stand in the
        // table.
        if (!c.text) expected += path;
        EXPECT_EQ(message, expected) << c.name;
        // The same failure with a null message pointer, which must be accepted and change nothing
        // but the reporting.
        EXPECT_FALSE(add_social(path, {"GitHub", "", "u", "", false}, nullptr)) << c.name;
        EXPECT_FALSE(ensure_object_key(path, "repo")) << c.name;
        if (c.text) {
            EXPECT_EQ(read_file(path), c.text) << c.name;
        } else {
            // A failed edit must not create the file it could not open.
            EXPECT_FALSE(fs::exists(path)) << c.name;
        }
    }
}

TEST(ConfigEdit, DeepDocumentIsRefusedByName) {
    TempDir dir;
    const std::string path = (dir / ".quillmark-site").string();
    // 300000 levels are far past the limit of 512, and enough to exhaust the stack of a reader
    // that recurses per level, so the refusal has to come in time.
    const std::string text = R"({"a": )" + testsupport::nested_json_arrays(300000) + "}";
    write_file(path, text);
    std::string message;
    EXPECT_FALSE(add_social(path, {"GitHub", "", "https://example.org", "", false}, &message));
    EXPECT_EQ(message, path + " is nested too deeply (more than 512 levels)");
    EXPECT_EQ(read_file(path), text);
}

// Reading stops at the closing brace of the first object, and as the file is rewritten from the
// parsed value, the text behind it is gone. parse_config_text is stricter and refuses such a text.
TEST(ConfigEdit, StrayTextAfterTheObjectIsDroppedByTheEdit) {
    TempDir dir;
    const std::string path = (dir / ".quillmark-site").string();
    write_file(path, "{\"b\": 1, \"a\": 2} trailing junk {");
    ASSERT_TRUE(add_social(path, {"x", "", "u", "", false}));
    // Only "label" and "url" appear: the empty strings and the false flag passed to add_social
    // leave no keys behind.
    EXPECT_EQ(read_file(path), "{\n  \"b\": 1,\n  \"a\": 2,\n  \"socials\": [\n    {\n      \"label\": \"x\",\n"
                               "      \"url\": \"u\"\n    }\n  ]\n}\n");
}

// Three outcomes, all returning true: an object stays, another value is replaced by {} in its old
// place, and a missing key is appended at the end. In the second row the old "x" is lost.
TEST(ConfigEdit, EnsureObjectKey) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        // Already an object: not rewritten, so the missing final newline stays missing.
        {"{\"repo\":{\"url\":\"x\"}}", "{\"repo\":{\"url\":\"x\"}}"},
        {"{\"repo\": \"x\", \"name\": \"n\"}", "{\n  \"repo\": {},\n  \"name\": \"n\"\n}\n"},
        {"{\"name\": \"n\"}", "{\n  \"name\": \"n\",\n  \"repo\": {}\n}\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = (dir / ".quillmark-project").string();
        write_file(path, c.in);
        EXPECT_TRUE(ensure_object_key(path, "repo")) << c.in;
        EXPECT_EQ(read_file(path), c.out) << c.in;
    }
}

TEST(ConfigEdit, FailedWriteReportsAndLeavesTheFile) {
    TempDir dir;
    const fs::path folder = dir / "site";
    const std::string path = (folder / ".quillmark-site").string();
    const std::string original = "{\"title\": \"T\"}";
    write_file(path, original);
    std::string message;
    {
        // Locked only within this block, so the folder is writable again before the file is read
        // back and the temporary folder removed.
        studiotest::UnwritableFolder locked(folder);
        EXPECT_FALSE(add_social(path, {"x", "", "u", "", false}, &message));
        EXPECT_FALSE(ensure_object_key(path, "repo"));
    }
    EXPECT_EQ(message, "Cannot write config file: " + path);
    EXPECT_EQ(read_file(path), original);
}

TEST(ConfigEdit, FullDiskDuringTheWriteReportsAndLeavesTheFile) {
    TempDir dir;
    // The original of about 2 KB fits into these 16 KiB, but the edited text with its label of 64
    // KiB cannot, so the write fails for lack of room and not of permission.
    studiotest::FullDiskFolder disk(dir / "disk", 16 * 1024);
    const std::string path = (disk.path() / ".quillmark-site").string();
    const std::string original = "{\n  \"title\": \"" + std::string(2000, 't') + "\"\n}\n";
    write_file(path, original);
    // Comes after the original is on disk, so that the failure strikes the edit and not the
    // set-up.
    disk.arm();
    std::string message;
    EXPECT_FALSE(add_social(path, {std::string(64 * 1024, 'x'), "", "u", "", false}, &message));
    EXPECT_EQ(message, "Cannot write config file: " + path);
    // A write that breaks off for lack of space must not have truncated or partly replaced the old
    // file.
    EXPECT_EQ(read_file(path), original);
}

}  // namespace
