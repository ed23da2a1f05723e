/*
 * Prepares a configuration over a temporary folder and compares generated text with stored golden
 * files. The constructor creates only the project folder and names a sibling folder for the
 * output. Tests hand both to the output steps, then look at the results through the path and
 * reading helpers.
 */
#include "output_fixture.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace testsupport {

OutputFixture::OutputFixture() {
    fs::create_directories(project());
    config.config_path = project(".quillmark-project").string();
    config.output = (tmp / "out").string();
    config.name = "Widgets";
    config.version = "2.1";
}

fs::path OutputFixture::project(const std::string& relative) const {
    // Appending an empty path would leave a trailing separator, so the folder itself is returned
    // separately.
    return relative.empty() ? tmp / "proj" : tmp / "proj" / relative;
}

fs::path OutputFixture::out(const std::string& relative) const { return relative.empty() ? tmp / "out" : tmp / "out" / relative; }

std::string OutputFixture::read_out(const std::string& relative) const { return read_file(out(relative)); }

bool OutputFixture::out_exists(const std::string& relative) const { return fs::exists(out(relative)); }

void OutputFixture::expect_golden(const std::string& name, const std::string& actual) const {
    fs::path golden = fs::path(QUILLMARK_TEST_DIR) / "golden" / name;
    const char* update = std::getenv("QUILLMARK_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites, and such a run compares nothing.
    if (update != nullptr && std::string(update) == "1") {
        write_file(golden, actual);
        return;
    }
    ASSERT_TRUE(fs::exists(golden)) << "missing golden file " << golden;
    EXPECT_EQ(read_file(golden), actual) << "differs from " << golden;
}

}  // namespace testsupport
