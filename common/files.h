// Writing whole text files with every failure reported, a full disk included; replacing files without a
// moment in which they are partly written, in two forms: the build's outputs, where a link at the path is
// replaced (and nothing is written when the file already holds the bytes), and a user's own files, written
// through a link and keeping owner and mode; the record of what a run wrote, private temporary folders, and
// file digests.
#pragma once

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Quillmark {

// Creates or replaces the file; on failure `error`, when given, tells why (a full disk: no space left).
bool write_text_file(const std::filesystem::path& path, const std::string& text, std::error_code* error = nullptr);
// Creates the file only when nothing is at the path yet; never replaces anything.
bool create_new_text_file(const std::filesystem::path& path, const std::string& text);

// For the build's outputs: writes into a fresh file beside the path (named STALE_WRITE_PREFIX and a number)
// and renames it over the path, so the path holds either what it held or all of the new bytes, even when the process is killed. A
// link at the path is replaced, never written through. A regular file that already holds exactly these
// bytes is left alone, its modification time too. On failure the temporary file is removed and `error`
// tells why; the folder must exist.
bool replace_file_no_follow(const std::filesystem::path& path, const std::string& text, std::string* error = nullptr);
// The same, with the cause alone in `error`.
bool replace_file_no_follow(const std::filesystem::path& path, const std::string& text, std::error_code& error);
// The same with the prefix and then a copy of the source file's bytes, with the source's permissions (a
// file with those bytes and permissions is left alone).
bool replace_with_copy(const std::filesystem::path& source, const std::filesystem::path& path, std::error_code& error,
                       const std::string& prefix = "");

// A user's own file (a configuration, a page source) saved whole: the bytes go to a temporary file beside
// the file the path names, are flushed to disk and renamed over it. A link at the path is written through:
// the link stays and the file it leads to is replaced (a link that leads to nothing is replaced itself).
// The file keeps its owner and permissions; one that this process may not write is refused. On any failure the file is left byte for byte as it was, the temporary
// file is removed and `error`, when given, tells why. No folder is created. Temporary files of the target
// that an earlier save left behind go first, once the process that made them is gone.
bool replace_file_through_link(const std::filesystem::path& path, const std::string& bytes,
                               std::error_code* error = nullptr);
// The same for a file that must not exist yet: false, with nothing changed, when anything is at the path
// (a link too, whether or not it leads to a file).
bool create_file_through_link(const std::filesystem::path& path, const std::string& bytes,
                              std::error_code* error = nullptr);
// Removes the temporary files that those two saves of the path left when killed before their rename, once
// the process that made each is gone; opening a configuration calls it, as every save does.
void remove_abandoned_saves(const std::filesystem::path& path);

// What replace_file_no_follow and replace_with_copy leave behind when killed mid-write; a folder made under a
// temporary name before it is renamed into place starts with it too.
extern const char* const STALE_WRITE_PREFIX;
// A fresh name of that kind in the folder, unique in this process and among processes.
std::filesystem::path temporary_name_in(const std::filesystem::path& folder);
// Removes every such file and folder (with what it holds) below the folder; links to folders are not
// entered. The number of names removed.
int remove_stale_writes(const std::filesystem::path& folder);

// What a run wrote below a folder, from any thread, while the journal lives: every path that
// replace_file_no_follow or replace_with_copy wrote or left alone as it was, and those given to note_written.
// Journals of several folders may be open at once; each takes the paths below its own folder.
class WriteJournal {
public:
    explicit WriteJournal(const std::filesystem::path& folder);
    ~WriteJournal();
    WriteJournal(const WriteJournal&) = delete;
    WriteJournal& operator=(const WriteJournal&) = delete;

    // The paths so far, relative to the folder, in generic form; none below a temporary name.
    std::set<std::string> paths() const;

private:
    friend void note_written(const std::filesystem::path& folder, const std::vector<std::string>& names);
    std::filesystem::path root;
    mutable std::mutex guard;
    std::set<std::string> written;
};

// Tells the open journals that the path holds what this run meant it to hold: for what the two replacing
// writes do not make, such as a link or a folder's sentinel renamed into place.
void note_written(const std::filesystem::path& path);
// The same for many paths, each named relative to the folder.
void note_written(const std::filesystem::path& folder, const std::vector<std::string>& names);

// A fresh folder only this user can enter, under the system's temporary folder, named prefix + random
// characters. Empty (with the reason in `error`) when it cannot be made.
std::filesystem::path make_private_temp_dir(const std::string& prefix, std::string* error = nullptr);

// SHA-256 of the file's bytes as 64 lower-case hex digits, read in 64 KiB blocks; the empty text when the
// file cannot be opened or a read fails part-way.
std::string sha256_file(const std::filesystem::path& path);
// SHA-256 of the text's bytes in the same form.
std::string sha256_text(std::string_view text);

}  // namespace Quillmark
