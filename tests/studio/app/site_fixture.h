// A site folder in the test's own temporary folder, opened in a configurator model on the real layouts.
#pragma once

#include <filesystem>
#include <string>

#include "app_fixture.h"
#include "common/json_io.h"
#include "studio/app/open_configs.h"
#include "studio/app/site_paths.h"
#include "tests/support/test_support.h"

namespace apptest {

struct OpenSite {
    testsupport::TempDir dir;
    AppModel m;
    std::filesystem::path folder;
    std::string path;

    // Writes the configuration (and any files given as (site path, text)) and opens it.
    explicit OpenSite(const std::string& config, const std::vector<std::pair<std::string, std::string>>& files = {}) {
        folder = dir / "site";
        for (const auto& [name, text] : files) testsupport::write_file(folder / name, text);
        testsupport::write_file(folder / ".quillmark-site", config);
        folder = std::filesystem::canonical(folder);
        path = (folder / ".quillmark-site").string();
        Quillmark::open_config(m.c, path);
    }
    std::string text() const { return testsupport::read_file(path); }
    Quillmark::ordered_json json() const { return Quillmark::ordered_json::parse(text()); }
    std::string file(const std::string& name) const { return testsupport::read_file(folder / name); }
    // A click on a node the model knows from the last render tree alone: a check box (which it toggles) or a
    // list item's button (whose intent it raises).
    void click_box(const std::string& box) {
        (void)m.app.build_render_tree();
        m.click(box);
    }
    void select(const std::string& combo, const std::string& value) {
        Lumora::dispatch_event(m.app, combo, "select:" + value);
    }
    bool shown(const std::string& path) const { return !m.hidden(path); }
};

}  // namespace apptest
