/*
 * Gives each test a DocEngine over a temporary folder and the means to inspect what it did. The
 * constructor creates the project folder, routes log lines into the fixture and fills in a
 * configuration whose output goes to a sibling folder. Tests then read output files, search the
 * recorded lines or compare text with a golden file.
 */
#include "output_fixture.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace testsupport {

OutputFixture::OutputFixture() {
    fs::create_directories(project());
    // The callback receives the text first, but the pair stores the level first; lines() and
    // logged() rely on that order.
    engine.logger.set_sink([this](const std::string& text, Quillmark::Logger::Level level) { log.emplace_back(level, text); });
    engine.config.config_path = project(".quillmark-project").string();
    engine.config.output = (tmp / "out").string();
    engine.config.name = "Widgets";
    engine.config.version = "2.1";
}

fs::path OutputFixture::project(const std::string& relative) const {
    return relative.empty() ? tmp / "proj" : tmp / "proj" / relative;
}

fs::path OutputFixture::out(const std::string& relative) const { return relative.empty() ? tmp / "out" : tmp / "out" / relative; }

std::string OutputFixture::read_out(const std::string& relative) const { return read_file(out(relative)); }

bool OutputFixture::out_exists(const std::string& relative) const { return fs::exists(out(relative)); }

std::vector<std::string> OutputFixture::lines(Quillmark::Logger::Level level) const {
    std::vector<std::string> found;
    for (const auto& [line_level, text] : log)
        if (line_level == level) found.push_back(text);
    return found;
}

bool OutputFixture::logged(const std::string& text) const {
    for (const auto& entry : log)
        if (entry.second == text) return true;
    return false;
}

void OutputFixture::expect_golden(const std::string& name, const std::string& actual) const {
    fs::path golden = fs::path(QUILLMARK_TEST_DIR) / "golden" / name;
    const char* update = std::getenv("QUILLMARK_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        write_file(golden, actual);
        return;
    }
    // A fatal assertion leaves only this helper, so the calling test carries on after a missing
    // golden file.
    ASSERT_TRUE(fs::exists(golden)) << "missing golden file " << golden;
    EXPECT_EQ(read_file(golden), actual) << "differs from " << golden;
}

}  // namespace testsupport
