// Staging: copying a served download from the downloads source folder into the output, once per run, under
// the sentinel rule of the output's downloads folder.
#include "common/files.h"
#include "common/paths.h"
#include "site/builder/builder_files.h"
#include "site/builder/downloads.h"
#include "site/builder/site_builder.h"

namespace fs = std::filesystem;

namespace Quillmark {

// The sentinel is written by replacing the file, so calling this on a folder that already has one
// just renews its text.
bool write_generated_sentinel(const fs::path& folder, std::error_code& error) {
    return replace_file_no_follow(folder / GENERATED_SENTINEL, GENERATED_SENTINEL_TEXT, error);
}

// An existing folder without the sentinel is claimed by adding one, so the caller must decide
// beforehand whether it may be; stage_downloads does so through download_state.writable. A missing
// folder is built under a temporary name and renamed once its sentinel is inside, so it does not
// appear under its final name unmarked.
bool make_generated_folder(const fs::path& folder, std::error_code& error) {
    error.clear();
    if (entry_exists(folder / GENERATED_SENTINEL)) {
        note_written(folder / GENERATED_SENTINEL);
        return true;
    }
    if (entry_exists(folder)) return write_generated_sentinel(folder, error);
    fs::create_directories(folder.parent_path(), error);
    if (error) return false;
    // The temporary folder shares its parent with the final one, which keeps the rename within one
    // directory.
    const fs::path temp = temporary_name_in(folder.parent_path());
    fs::create_directory(temp, error);
    if (error) return false;
    const bool written = write_generated_sentinel(temp, error);
    if (written) fs::rename(temp, folder, error);
    if (written && !error) {
        note_written(folder / GENERATED_SENTINEL);
        return true;
    }
    // Cleanup reports into its own code, since error still has to tell the caller why the write or
    // the rename failed.
    std::error_code ignored;
    fs::remove_all(temp, ignored);
    return false;
}

// The contents go first and the sentinel last: when a removal fails part-way, what remains still
// counts as generated and the next build can take it up again.
void remove_generated_folder(const fs::path& root, const fs::path& folder, std::error_code& error) {
    error.clear();
    if (!confine_real_path(root, folder)) {
        error = std::make_error_code(std::errc::operation_not_permitted);
        return;
    }
    // A link is removed itself; what it leads to is never walked.
    std::error_code status_error;
    if (fs::is_symlink(fs::symlink_status(folder, status_error))) {
        fs::remove(folder, error);
        return;
    }
    for (fs::directory_iterator walk(folder, error), end; !error && walk != end; walk.increment(error)) {
        if (walk->path().filename() == GENERATED_SENTINEL) continue;
        fs::remove_all(walk->path(), error);
        if (error) return;
    }
    if (!error) fs::remove_all(folder, error);
}

// The path below "downloads" is the same in source and output: "/downloads/app/../b.zip" becomes
// "downloads/b.zip" and is copied from b.zip in the source folder. reset_downloads has to run
// first, as it sets the source and writable and empties the staged list.
bool SiteBuilder::stage_downloads(const std::string& url) {
    if (download_state.staged.count(url)) return true;
    // Root and leading separators dropped; ".." then cancels what it follows, so it can only climb to the top.
    std::size_t start = 0;
    while (start < url.size() && (url[start] == '/' || url[start] == '\\')) ++start;
    const fs::path relative = fs::path(url.substr(start)).relative_path().lexically_normal();
    // "/downloads/../x" has become "x" by now and is turned down without a log line.
    if (relative.empty() || *relative.begin() != "downloads" || !name_stays_inside(relative)) return false;
    const fs::path below = relative.lexically_relative("downloads");

    const fs::path source = fs::path(download_state.source) / below;
    std::error_code error;
    if (!fs::is_regular_file(source, error)) {
        log.error("Download not found: " + source.string());
        return false;
    }
    const fs::path output_downloads = fs::path(output_path) / "downloads";
    settle(output_downloads);
    if (!download_state.writable) {
        // The flag limits this message to one per reset, however many downloads are refused.
        if (!download_state.refusal_logged)
            log.error("Refusing to stage downloads: " + output_downloads.string() + " exists without " +
                      GENERATED_SENTINEL + " sentinel");
        download_state.refusal_logged = true;
        return false;
    }
    if (!make_generated_folder(output_downloads, error)) {
        log.error("Could not stage " + source.string() + ": " + error.message());
        return false;
    }
    const fs::path target = fs::path(output_path) / relative;
    // A link inside the output's downloads folder must not carry the copy elsewhere.
    if (!confine_real_path(output_downloads, target)) {
        log.error("Could not stage " + source.string() + ": " + target.string() + " leads out of " +
                  output_downloads.string());
        return false;
    }
    fs::create_directories(target.parent_path(), error);
    if (!error) replace_with_copy(source, target, error);
    if (error) {
        log.error("Could not stage " + source.string() + ": " + error.message());
        return false;
    }
    // Only a finished copy is remembered, so a url that failed is tried again at the next call.
    download_state.staged.insert(url);
    return true;
}

}  // namespace Quillmark
