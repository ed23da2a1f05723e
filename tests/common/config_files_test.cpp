/*
 * Fixes how configuration files are told apart, checked for their format, read, and used to find
 * the source root. Reading goes through opening, parsing, the format check and the check for an
 * object root, and the first failing step decides the outcome. The format check also stands alone,
 * on a parsed document or on a file. Tests that touch the disk work in a temporary folder of their
 * own.
 */
#include "common/config_files.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace Quillmark;
using testsupport::TempDir;
using testsupport::write_file;

TEST(ConfigFiles, ClassifiesByNameThenByKeys) {
    TempDir dir;
    struct Case {
        std::string name;
        std::string content;  // "-" = no file
        ConfigKind kind;
    };
    // The exact dotted names decide without a file and over its content, while ".Quillmark-site",
    // with a capital, falls back to its keys. Among keys, branding beats slug and slug beats
    // project. The presence of nav_menus or includes is enough, even with a null value, but
    // projects marks a site as an array and not as an object beside a slug.
    const Case cases[] = {
        {".quillmark-site", "-", ConfigKind::Site},
        {".quillmark-site", R"({"slug":"p"})", ConfigKind::Site},
        {".quillmark-project", "-", ConfigKind::Project},
        {".Quillmark-site", R"({"slug":"p"})", ConfigKind::Project},
        {"x.quillmark-site", R"({"project":{}})", ConfigKind::Legacy},
        {"a.json", R"({"branding":1,"slug":"p"})", ConfigKind::Site},
        {"b.json", R"({"nav_menus":null})", ConfigKind::Site},
        {"c.json", R"({"projects":[]})", ConfigKind::Site},
        {"d.json", R"({"projects":{},"slug":"s"})", ConfigKind::Project},
        {"e.json", R"({"slug":"s","project":{}})", ConfigKind::Project},
        {"f.json", R"({"includes":null})", ConfigKind::Legacy},
        {"g.json", R"({"external":[]})", ConfigKind::Legacy},
        {"h.json", R"({})", ConfigKind::Unknown},
        {"i.json", R"([1,2])", ConfigKind::Unknown},
        {"j.json", R"({"slug": )", ConfigKind::Unknown},
        {"missing.json", "-", ConfigKind::Unknown},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Names repeat among the cases, so each gets a numbered folder and cannot see a file that
        // an earlier case wrote.
        auto folder = dir / std::to_string(n++);
        std::filesystem::create_directories(folder);
        auto path = folder / c.name;
        if (c.content != "-") write_file(path, c.content);
        EXPECT_EQ(classify_config(path.string()), c.kind) << c.name << " " << c.content;
    }
}

TEST(ConfigFiles, FormatCheckAcceptsOnlyIntegerOne) {
    const std::string must = "'format' must be an integer (this Quillmark reads up to format 1)";
    struct Case {
        std::string json;
        bool ok;
        std::string message;
    };
    // A missing format passes, as does a root that is not an object. Only numbers above 1 get the
    // hint to update; 0 and -3 are refused without it. The largest case is 2^64 - 1, which must be
    // printed in full and not wrap to a negative number.
    const Case cases[] = {
        {R"({})", true, ""},
        {R"({"format":1})", true, ""},
        {R"([1])", true, ""},
        {R"({"format":2})", false, "declares format 2; this Quillmark reads up to format 1 (update Quillmark to open it)"},
        {R"({"format":0})", false, "declares format 0; this Quillmark reads up to format 1"},
        {R"({"format":-3})", false, "declares format -3; this Quillmark reads up to format 1"},
        {R"({"format":18446744073709551615})", false,
         "declares format 18446744073709551615; this Quillmark reads up to format 1 (update Quillmark to open it)"},
        {R"({"format":1.0})", false, must},
        {R"({"format":"1"})", false, must},
        {R"({"format":true})", false, must},
        {R"({"format":null})", false, must},
    };
    for (const auto& c : cases) {
        std::string message;
        // The message starts empty for each case, so the accepted ones also prove that success
        // writes nothing to it.
        EXPECT_EQ(check_config_format(json::parse(c.json), &message), c.ok) << c.json;
        EXPECT_EQ(message, c.message) << c.json;
        // The ordered document type must give the same verdict, here with no place for a message.
        EXPECT_EQ(check_config_format(ordered_json::parse(c.json), nullptr), c.ok);
    }
}

TEST(ConfigFiles, ReadJsonConfigNamesTheFile) {
    TempDir dir;
    const std::string good = (dir / "good.json").string(), array = (dir / "array.json").string(),
                      bad = (dir / "bad.json").string(), newer = (dir / "newer.json").string(),
                      missing = (dir / "missing.json").string();
    // Reading stops after the first complete value, so text behind the closing brace is no error.
    write_file(good, R"({"slug":"x"} trailing ignored)");
    write_file(array, "[1]");
    write_file(bad, "{");
    write_file(newer, R"({"format":2})");
    json out;
    std::string error;
    EXPECT_TRUE(read_json_config(good, out, &error));
    EXPECT_EQ(out["slug"], "x");
    EXPECT_FALSE(read_json_config(missing, out, &error));
    EXPECT_EQ(error, "Cannot open " + missing);
    EXPECT_FALSE(read_json_config(array, out, &error));
    EXPECT_EQ(error, array + " is not a JSON object");
    EXPECT_FALSE(read_json_config(bad, out, &error));
    // Only the start is compared, because the rest is the JSON library's own wording.
    EXPECT_EQ(error.rfind("Invalid JSON in " + bad + ": [json.exception.parse_error", 0), 0u) << error;
    EXPECT_FALSE(read_json_config(newer, out, &error));
    EXPECT_EQ(error, newer + " declares format 2; this Quillmark reads up to format 1 (update Quillmark to open it)");

    // This check judges the format alone: a file that is missing or does not parse passes here,
    // and is reported by read_json_config instead.
    EXPECT_TRUE(check_config_file_format(missing, nullptr));
    EXPECT_TRUE(check_config_file_format(bad, nullptr));
    EXPECT_FALSE(check_config_file_format(newer, &error));
    // The text lacks the path that read_json_config puts in front of the same message, so a caller
    // has to name the file itself.
    EXPECT_EQ(error, "declares format 2; this Quillmark reads up to format 1 (update Quillmark to open it)");
}

// The one reading sequence: each step's outcome, in order, with what the document and the detail hold.
TEST(ConfigFiles, ReadConfigFileStopsAtTheFirstFailingStep) {
    TempDir dir;
    struct Case {
        std::string name;
        std::string content;  // "-" = no file
        ConfigRead read;
        std::string detail;  // a prefix of it
        json document;       // what `out` holds afterwards (for the parsed cases)
    };
    // 600 arrays inside one another are valid JSON, so the refusal comes from the depth alone and
    // must be told apart from Invalid.
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    // A refused format or a root that is not an object still leaves the parsed document in the
    // output. The array case holds an object with format 2 inside, which does not count because
    // the format is looked up at the root.
    const Case cases[] = {
        {"ok.json", R"({"format":1,"slug":"x"} trailing)", ConfigRead::Ok, "", json({{"format", 1}, {"slug", "x"}})},
        {"missing.json", "-", ConfigRead::CannotOpen, "", nullptr},
        {"bad.json", "{", ConfigRead::Invalid, "[json.exception.parse_error", nullptr},
        {"deep.json", deep, ConfigRead::TooDeep, (dir / "deep.json").string() + " is nested too deeply", nullptr},
        // The format is checked before the kind of root: a refused format is always an object's.
        {"newer.json", R"({"format":2})", ConfigRead::FormatRefused, "declares format 2;", json({{"format", 2}})},
        {"text.json", R"({"format":"1"})", ConfigRead::FormatRefused, "'format' must be an integer", json({{"format", "1"}})},
        {"array.json", R"([{"format":2}])", ConfigRead::NotObject, "", json::array({{{"format", 2}}})},
        {"null.json", "null", ConfigRead::NotObject, "", nullptr},
    };
    for (const Case& c : cases) {
        const std::filesystem::path path = dir / c.name;
        if (c.content != "-") write_file(path, c.content);
        // A fresh document is null, which is what the missing file is expected to leave behind.
        json out;
        std::string detail;
        EXPECT_EQ(read_config_file(path, out, &detail), c.read) << c.name;
        EXPECT_EQ(detail.rfind(c.detail, 0), 0u) << c.name << ": " << detail;
        // An empty prefix matches any text, so the cases without a detail need this check to prove
        // that nothing was written.
        if (c.detail.empty()) {
            EXPECT_EQ(detail, "") << c.name;
        }
        // After a failed parse the content of the document is left open, so callers must not rely
        // on it.
        if (c.read != ConfigRead::Invalid && c.read != ConfigRead::TooDeep) {
            EXPECT_EQ(out, c.document) << c.name;
        }
        ordered_json ordered;
        EXPECT_EQ(read_config_file(path, ordered, nullptr), c.read) << c.name;
        // The kind of a file already read is the kind of the file.
        const bool object = c.read == ConfigRead::Ok || c.read == ConfigRead::FormatRefused;
        // Handing over the parsed document must not change the answer. Only object roots are
        // passed on; the other outcomes pass null.
        EXPECT_EQ(classify_config(path.string(), object ? &out : nullptr), classify_config(path.string())) << c.name;
    }
}

TEST(ConfigFiles, SourceRootFollowsBuildSourcePath) {
    // The path is taken from the config's folder and normalised: "/site/p" with "../src" gives
    // "/site/src". Without a source path the config's own folder is the root.
    EXPECT_EQ(resolve_source_root("/site/p/.quillmark-project", json::parse(R"({"build":{"source_path":"../src"}})")).string(),
              "/site/src");
    EXPECT_EQ(resolve_source_root("/site/p/.quillmark-project", json::parse(R"({})")).string(), "/site/p");
    // An absolute source path replaces the config's folder altogether, and its "./" is still
    // cleaned away.
    EXPECT_EQ(resolve_source_root("/site/p/.quillmark-project", json::parse(R"({"build":{"source_path":"/abs/./x"}})")).string(),
              "/abs/x");
    // Wrong types count as missing rather than aborting.
    EXPECT_EQ(resolve_source_root("/site/p/.quillmark-project", json::parse(R"({"build":{"source_path":3}})")).string(), "/site/p");
    EXPECT_EQ(resolve_source_root("/site/p/.quillmark-project", json::parse(R"({"build":"x"})")).string(), "/site/p");
}
