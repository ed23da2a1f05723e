// The documentation engine of one version: its Logger, and the run from a loaded configuration to the folder.
#pragma once

#include "common/logger.h"
#include "common/project_config.h"

#include <functional>

namespace Quillmark {

class DocEngine {
public:
    DocEngine() = default;
    DocEngine(const DocEngine&) = delete;
    DocEngine& operator=(const DocEngine&) = delete;

    // The command installs its sink here before anything runs.
    Logger& logger() { return log; }

    // The parse run, then every output step in its fixed order; each step logs its own problems and the next
    // one runs whatever the earlier ones found. False, with nothing written, when the output folder is a link
    // or the include entries hold no source file, one that cannot be read, or one that lies outside the source
    // root (`config.confine_includes`); false too, after every step ran, when a page or file of the
    // version was not written (or an existing README, topic or licence source not read, or refused for lying
    // outside the source root): the folder is then incomplete.
    // `before_writing`, when given, runs once the sources are parsed, before the first change to the folder;
    // when it gives false the run ends there, failed, with nothing written.
    bool generate(const ProjectConfig& config, const std::function<bool()>& before_writing = {});

private:
    Logger log;
};

}  // namespace Quillmark
