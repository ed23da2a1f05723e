// Reading JSON files: documents nested past the limit are refused before their value is built.
#include "common/build_manifest.h"
#include "common/config_files.h"
#include "common/json_io.h"
#include "common/provenance.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace Quillmark;
using testsupport::nested_json_arrays;
using testsupport::TempDir;
using testsupport::write_file;

// The limit applies to the levels open at one time, objects and arrays together, not to their
// total. The mixed case opens 1 + 511 = 512 levels, closes 511 of them, opens 511 again and still
// passes.
TEST(JsonIo, DepthLimitCountsObjectsAndArrays) {
    struct Case {
        const char* label;
        std::string text;
        ReadStatus status;
    };
    // Whichever problem comes first decides the status: 100,000 unclosed brackets pass the limit
    // before their missing end is noticed, while "[[{]" breaks the syntax at the third level.
    // Reading stops after the first complete value, so what follows it is neither an error nor
    // counted as depth.
    const Case cases[] = {
        {"arrays at the limit", nested_json_arrays(512, "1"), ReadStatus::Ok},
        {"arrays past the limit", nested_json_arrays(513), ReadStatus::TooDeep},
        {"objects past the limit", [] {
             std::string text;
             for (int i = 0; i < 513; ++i) text += "{\"a\":";
             return text + "1" + std::string(513, '}');
         }(), ReadStatus::TooDeep},
        {"mixed, closed and reopened", "[" + nested_json_arrays(511) + "," + nested_json_arrays(511) + "]", ReadStatus::Ok},
        {"300,000 levels", R"({"build":{"defines":)" + nested_json_arrays(300000) + "}}", ReadStatus::TooDeep},
        {"deep and unterminated", std::string(100000, '['), ReadStatus::TooDeep},
        {"invalid before the limit", "[[{]" + nested_json_arrays(600), ReadStatus::Invalid},
        {"trailing text after a value", "{} [[[", ReadStatus::Ok},
        {"deep text after the value is not read", "{}" + nested_json_arrays(600), ReadStatus::Ok},
    };
    TempDir dir;
    const std::string path = (dir / "doc.json").string();
    for (const Case& c : cases) {
        write_file(path, c.text);
        // The reader has to give the same status for both document types, and the second call
        // shows that the error argument may be left out.
        json plain;
        ordered_json ordered;
        std::string error = "untouched";
        EXPECT_EQ(read_json_file(path, plain, &error), c.status) << c.label;
        EXPECT_EQ(read_json_file(path, ordered), c.status) << c.label;
        if (c.status == ReadStatus::TooDeep) {
            EXPECT_EQ(error, path + " is nested too deeply (more than 512 levels)") << c.label;
            // A default json is null, so this shows that no half-built value reaches the caller.
            EXPECT_TRUE(plain.is_null()) << c.label;
        }
        if (c.status == ReadStatus::Invalid) {
            // rfind from position 0 tests for a prefix; the rest of the message is the JSON
            // library's own wording and is not pinned.
            EXPECT_EQ(error.rfind("[json.exception.parse_error.", 0), 0u) << error;
        }
    }
}

// Each reader of common says so in the same words, naming its file.
TEST(JsonIo, ReadersRefuseDeepDocumentsByName) {
    TempDir dir;
    // One text serves all three readers: its outer members look like an ordinary file of format 1,
    // and the depth sits inside defines, so only the path differs between the messages.
    const std::string deep = R"({"format":1,"build":{"defines":)" + nested_json_arrays(300000) + "}}";
    const std::string config = (dir / ".quillmark-project").string();
    write_file(config, deep);
    json out;
    std::string error;
    EXPECT_FALSE(read_json_config(config, out, &error));
    EXPECT_EQ(error, config + " is nested too deeply (more than 512 levels)");

    const std::string manifest = (dir / ".quillmark").string();
    write_file(manifest, deep);
    error.clear();
    EXPECT_FALSE(load_source_manifest(manifest, out, &error));
    EXPECT_EQ(error, manifest + " is nested too deeply (more than 512 levels)");

    // read_provenance is given the folder and adds the file name itself, while the two readers
    // above take the path of the file.
    write_file(dir / "v/.quillmark-built", deep);
    BuildProvenance provenance;
    error.clear();
    EXPECT_FALSE(read_provenance(dir / "v", provenance, &error));
    EXPECT_EQ(error, (dir / "v/.quillmark-built").string() + " is nested too deeply (more than 512 levels)");
}
