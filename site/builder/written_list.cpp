// The list of what a run wrote into the output folder, and the removal of what an earlier run wrote there
// and this one did not. A run that is killed leaves the list as it was; what it wrote that no later run
// writes again stays, as a file the owner put there would.
#include "common/files.h"
#include "common/folder_lock.h"
#include "common/paths.h"
#include "site/builder/builder_files.h"
#include "site/builder/downloads.h"
#include "site/builder/page_writer.h"
#include "site/builder/site_builder.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

const char* const LIST_HEADING = "# Written by the last site build; the next one removes what it no longer writes.";

std::set<std::string> read_list(const fs::path& file) {
    std::set<std::string> paths;
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(file, error))) return paths;
    std::istringstream lines(read_text_file(file));
    std::string line;
    for (bool first = true; std::getline(lines, line); first = false)
        if (!line.empty() && !(first && line == LIST_HEADING)) paths.insert(line);
    return paths;
}

}  // namespace

void SiteBuilder::retire_earlier_files(std::set<std::string> written) {
    const fs::path list = fs::path(output_path) / WRITTEN_LIST;
    const std::set<std::string> earlier = read_list(list);
    if (run_log.errors_logged() > errors_before_run) {
        // A run with errors may have left out what it meant to write: nothing goes, and the earlier list
        // stays in the new one so that a later run still knows those files.
        written.insert(earlier.begin(), earlier.end());
    } else {
        std::vector<std::string> gone;
        std::set_difference(earlier.begin(), earlier.end(), written.begin(), written.end(), std::back_inserter(gone));
        // A generated folder's sentinel goes last, so a run ended part-way leaves a folder that may be removed.
        std::stable_partition(gone.begin(), gone.end(),
                              [](const std::string& path) { return fs::path(path).filename() != GENERATED_SENTINEL; });
        int removed = 0;
        for (const std::string& relative : gone)
            if (remove_earlier_file(relative)) ++removed;
        if (removed > 0)
            log.info("Removed " + std::to_string(removed) + " file(s) an earlier run wrote and this one did not");
    }
    std::string text = std::string(LIST_HEADING) + "\n";
    // A name with a line break cannot be listed; such a file is left alone by later runs.
    for (const std::string& path : written)
        if (path.find_first_of("\r\n") == std::string::npos) text += path + "\n";
    if (std::error_code error; !replace_file_no_follow(list, text, error))
        log.error("Could not write " + list.string() + ": " + error.message());
}

bool SiteBuilder::remove_earlier_file(const std::string& relative) {
    const auto below = page_path_below_output(relative);
    if (!below || *below == WRITTEN_LIST || *below == BATCH_RECORD || *below == FOLDER_LOCK_NAME) return false;
    const fs::path path = fs::path(output_path) / *below;
    std::error_code error;
    const fs::file_type type = fs::symlink_status(path, error).type();
    // A folder where a file was is the owner's now.
    if (error || type == fs::file_type::not_found || type == fs::file_type::directory) return false;
    // The entry itself goes, a link never followed; where it stands must lie inside the output, links
    // resolved, and outside the downloads source, which may lie in the output.
    if (!copy_target_inside_output(path.parent_path(), log)) return false;
    if (!download_state.source.empty() && confine_real_path(download_state.source, path)) return false;
    if (!fs::remove(path, error)) {
        if (error) log.error("Could not remove " + path.string() + ": " + error.message());
        return false;
    }
    // The folders it leaves empty go too; one that holds anything else stays.
    for (fs::path part = below->parent_path(); !part.empty(); part = part.parent_path()) {
        const fs::path folder = fs::path(output_path) / part;
        if (!fs::is_directory(fs::symlink_status(folder, error)) || !fs::remove(folder, error)) break;
    }
    return true;
}

}  // namespace Quillmark
