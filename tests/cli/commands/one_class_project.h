// A one-class library released as 1.0.0 and 1.1.0, with a README, and its project configuration in a site
// folder of its own: the small fixture of the build's failure and interruption tests.
#pragma once

#include "common/provenance.h"
#include "tests/support/test_support.h"

#include <filesystem>
#include <string>

struct OneClassProject {
    testsupport::TempDir dir;
    testsupport::GitRepo repo{dir / "repo"};
    std::filesystem::path config = dir / "site/lib/.quillmark-project";
    std::filesystem::path versions = dir / "site/lib/versions";

    OneClassProject() {
        testsupport::write_file(repo.dir() / ".quillmark",
                                R"({"format": 1, "build": {"includes": ["include"], "readme": "README.md"}})");
        testsupport::write_file(repo.dir() / "README.md", "# Widget\n");
        repo.commit_and_tag("1.0.0", "2024-01-15T10:00:00", "include/widget.h", "/// A widget.\nstruct Widget {};\n");
        repo.commit_and_tag("1.1.0", "2024-02-15T10:00:00", "include/widget.h",
                            "/// A widget.\nstruct Widget { int n; };\n");
        testsupport::write_file(config, R"({"slug":"lib","build":{"source_path":"../../repo"}})");
    }
    bool vouched(const std::string& label) const {
        return std::filesystem::exists(versions / label / Quillmark::PROVENANCE_FILE_NAME);
    }
};
