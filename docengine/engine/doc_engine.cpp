#include "docengine/engine/doc_engine.h"

#include "docengine/engine/parse_run.h"
#include "docengine/pages/output_paths.h"
#include "docengine/pages/readme.h"
#include "docengine/pages/reference_pages.h"
#include "docengine/pages/topics.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace Quillmark {

namespace {

// A listed source that cannot be opened would parse as one error line and leave its declarations out of a
// version that looks complete; each one is named, and nothing is parsed or written.
bool all_readable(const std::vector<std::string>& files, Logger& log) {
    bool readable = true;
    for (const std::string& file : files) {
        if (std::FILE* stream = std::fopen(file.c_str(), "rb")) {
            std::fclose(stream);
            continue;
        }
        const std::error_code error(errno, std::generic_category());
        log.error("[Engine] Cannot read source " + file + ": " + error.message() + "; nothing was written");
        readable = false;
    }
    return readable;
}

}  // namespace

bool DocEngine::generate(const ProjectConfig& config, const std::function<bool()>& before_writing) {
    if (!output_folder_usable(log, config)) return false;
    bool outside = false;
    const std::vector<std::string> files = collect_sources(config, log, &outside);
    if (outside) return false;  // each header or folder was named; a version never documents another's files
    if (files.empty()) {
        std::string entries;
        for (const std::string& entry : config.includes)
            entries += (entries.empty() ? "" : ", ") + shown_source_path(config, entry);
        log.error("[Engine] No .h, .hpp or .cpp file under the include entries (" + entries + "); nothing was written");
        return false;
    }
    if (!all_readable(files, log)) return false;
    const ApiModel model = parse_sources(config, files, log);
    if (before_writing && !before_writing()) return false;
    bool written = write_reference_pages(model, config, log);
    CopiedResources copied;  // an image named by several topics and the README is copied once
    written = write_topics(config, log, &copied) && written;
    written = write_readme(config, log, &copied) && written;
    written = write_license(config, log) && written;
    for (const auto& [file, copy_written] : copied.files) written = written && copy_written;
    return written;
}

}  // namespace Quillmark
