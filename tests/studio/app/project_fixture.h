// Files of the project-frame tests: a site with a family (overview "core" and two members) and a
// standalone project in it, and a project outside any site, opened in a configurator model.
#pragma once

#include <filesystem>
#include <string>

#include "app_fixture.h"
#include "common/json_io.h"
#include "studio/app/open_configs.h"
#include "studio/app/project_paths.h"
#include "tests/support/test_support.h"

namespace apptest {

// Builds a small tree of configuration files in a temporary folder for each test and keeps their
// canonical paths for opening and comparing. The constructor writes the files first and resolves
// the paths afterwards, because resolving needs them to exist. Tests then overwrite or add files
// through write, which takes paths relative to the temporary folder, while read takes a full path
// such as the stored members.
struct ProjectFiles {
    testsupport::TempDir dir;
    std::string site, overview, api, net, solo, lone;

    ProjectFiles() {
        namespace fs = std::filesystem;
        write(
            "site/.quillmark-site",
            R"({"format": 1, "title": "Demo", "projects": [{"config": "./projects/core/.quillmark-project"},)"
            R"( {"config": "./projects/core-api/.quillmark-project"}, {"config": "./projects/core-net/.quillmark-project"},)"
            R"( {"config": "./projects/solo/.quillmark-project"}]})");
        write("site/projects/core/.quillmark-project",
              R"({"format": 1, "slug": "core", "name": "Core", "tagline": "All of it"})");
        write("site/projects/core-api/.quillmark-project",
              R"({"format": 1, "slug": "api", "parent_slug": "core", "name": "Core API", "family_label": "API",)"
              R"( "build": {"source_path": "src"}})");
        write("site/projects/core-net/.quillmark-project",
              R"({"format": 1, "slug": "net", "parent_slug": "core", "name": "Core Net", "tagline": "Sockets"})");
        write("site/projects/solo/.quillmark-project", R"({"format": 1, "slug": "solo", "name": "Solo"})");
        write("lone/.quillmark-project",
              R"({"format": 1, "slug": "lone", "name": "Lone", "build": {"source_path": "src"}})");
        // The lone project names "src" as its source path; the folder is made here, empty, so that
        // its root exists before a test puts anything in it.
        fs::create_directories(dir / "lone/src");
        // Resolving links matters where the temporary folder is itself reached through one;
        // otherwise these strings could differ from resolved paths they are compared with.
        site = canonical("site/.quillmark-site");
        overview = canonical("site/projects/core/.quillmark-project");
        api = canonical("site/projects/core-api/.quillmark-project");
        net = canonical("site/projects/core-net/.quillmark-project");
        solo = canonical("site/projects/solo/.quillmark-project");
        lone = canonical("lone/.quillmark-project");
    }
    void write(const std::string& relative, const std::string& text) const {
        testsupport::write_file(dir / relative, text);
    }
    std::string read(const std::string& path) const { return testsupport::read_file(path); }
    // Throws when the file does not exist, so it cannot be used for a path that a test expects to
    // be missing.
    std::string canonical(const std::string& relative) const {
        return std::filesystem::canonical(dir / relative).string();
    }

    // The family as the Projects panel opens it: the overview first.
    std::vector<Quillmark::ConfigMember> family() const {
        // The values follow the files above: "API" comes from family_label, "Core Net" is the
        // plain name because that file has no family_label, and the last field is the tagline,
        // empty for the API member.
        return {{overview, "Overview", true, "", "All of it"},
                {api, "API", false, "", ""},
                {net, "Core Net", false, "", "Sockets"}};
    }
};

// Keeps the key order of the file, which the tests rely on when they compare dumped text.
// Malformed JSON throws and so fails the test.
inline Quillmark::ordered_json read_json(const std::string& path) {
    return Quillmark::ordered_json::parse(testsupport::read_file(path));
}

}  // namespace apptest
