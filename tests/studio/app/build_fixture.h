// A configurator with a site and a project open in turn, and the recorded quillmark-cli runs answered
// line by line, for the Build and Versions panels' tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "common/site_scaffold.h"
#include "studio/app/open_configs.h"
#include "studio/app/versions.h"
#include "tests/support/test_support.h"

namespace apptest {

// "R", a tab and the six fields of a versions row.
inline std::string version_line(const std::string& version, const std::string& tag, const std::string& status,
                                const std::string& included = "1", const std::string& supported = "0",
                                const std::string& released = "2024-01-15") {
    return "R\t" + version + "\t" + tag + "\t" + released + "\t" + status + "\t" + included + "\t" + supported;
}

struct BuildBench {
    testsupport::TempDir dir;
    AppModel m;
    std::string site, project;

    explicit BuildBench(const std::string& project_text = R"({"format": 1, "slug": "lib", "name": "Lib"})") {
        Quillmark::scaffold_site(dir / "site", "Demo");
        site = std::filesystem::canonical(dir / "site/.quillmark-site").string();
        testsupport::write_file(dir / "lib/.quillmark-project", project_text);
        project = std::filesystem::canonical(dir / "lib/.quillmark-project").string();
    }

    void open_site() { Quillmark::open_config(m.c, site); }
    // Opens the project; its frame's loader starts a listing, answered here.
    void open_project(const std::vector<std::string>& rows = {}, int code = 0) {
        Quillmark::open_config(m.c, project);
        answer(rows, code);
    }
    // A new listing of the configuration edited, answered.
    void relist(const std::vector<std::string>& rows, int code = 0) {
        Quillmark::list_versions(m.c);
        answer(rows, code);
    }
    const ProcessRun& last() const { return m.processes.back(); }
    // Hands lines and the exit code to a recorded run (the last one by default). The handlers are copied
    // first: an exit may start another run, which the recording list takes in.
    void answer(const std::vector<std::string>& lines, int code, std::size_t run = static_cast<std::size_t>(-1)) {
        const ProcessRun r = m.processes.at(run == static_cast<std::size_t>(-1) ? m.processes.size() - 1 : run);
        for (const std::string& line : lines) r.on_line(line);
        r.on_exit(code);
    }
    std::string project_file() const { return testsupport::read_file(project); }
    std::filesystem::path versions_folder() const { return dir / "lib/versions"; }
};

}  // namespace apptest
