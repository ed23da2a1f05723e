/*
 * Gives each test a site of its own in a temporary folder: the constructor points the options
 * there and connects the log, `load` writes the configuration and passes it to the builder, and
 * the other functions read back the log and the output tree.
 */
#include "builder_fixture.h"

#include <algorithm>

namespace buildertest {

SiteTest::SiteTest() {
    options.templates_dir = templates().string();
    options.framework_dir = (dir / "lumora").string();
    log.listen_to(builder.logger());
}

void SiteTest::file(const std::string& relative, const std::string& text) { testsupport::write_file(dir / relative, text); }

bool SiteTest::load(json config) {
    // Only an object gets the default output; other values are written unchanged.
    if (config.is_object() && !config.contains("output")) config["output"] = "out";
    file("site/.quillmark-site", config.dump(2));
    return builder.load((site() / ".quillmark-site").string(), options);
}

std::vector<std::string> SiteTest::lines() const {
    std::vector<std::string> out;
    for (const auto& line : log.lines) out.push_back(line.text);
    return out;
}

std::vector<std::string> files_below(const fs::path& folder) {
    std::vector<std::string> files;
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory()) files.push_back(entry.path().lexically_relative(folder).generic_string());
    // Directory iteration has no fixed order, so sorting lets tests compare whole lists.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace buildertest
