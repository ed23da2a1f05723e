// What the clean batches of version files of an output's last finished run wrote, kept in the output's
// BATCH_RECORD: a later run whose batch has the same inputs, and finds each of its files and folders as that
// run left them, notes those files as written and renders nothing of the batch.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Quillmark {

// A file's or folder's identity as the file system keeps it: any write, edit or replacement changes it.
struct EntryStamp {
    std::uint64_t size = 0;
    std::uint64_t modified_ns = 0;
    std::uint64_t changed_ns = 0;
    std::uint64_t inode = 0;
    bool folder = false;
    bool operator==(const EntryStamp&) const = default;
};

// Of the entry itself, a link never followed (`follow` false), or of what links lead to; none when nothing
// is there, or it is neither a regular file nor a folder.
std::optional<EntryStamp> entry_stamp(const std::filesystem::path& path, bool follow = false);
// One line of key text for the entry: "-" when it has no stamp.
std::string stamp_text(const std::optional<EntryStamp>& stamp);

class BatchRecords {
public:
    // A record larger than this is passed over unread: a run writes some 130 bytes a version file, so this
    // is room for about half a million of them.
    static constexpr std::uintmax_t MAX_RECORD_BYTES = 64u << 20;
    // The record of the output's last finished run. Without one, every batch takes the full road; so it does
    // when the record cannot be used (unreadable, too large, of another shape or form, made for another
    // folder), and then false with the reason in `problem`.
    bool load(const std::filesystem::path& output, std::string* problem);
    // The files, relative to the target, that the last run's batch at the target wrote under the same key,
    // when every one of them and every folder they lie in still stands as that run left it; else none.
    std::optional<std::vector<std::string>> unchanged(const std::filesystem::path& target, const std::string& key) const;
    // A clean batch of this run: its key and the files it wrote, relative to the target. Safe on any thread.
    void keep(const std::filesystem::path& target, const std::string& key, std::vector<std::string> files);
    // Writes the record of this run's batches, each file and folder stamped as it stands now; a batch one of
    // whose files is gone is left out, and a run without batches writes none. False, with the reason in
    // `error`, when the record cannot be written.
    bool save(std::string* error) const;

private:
    struct Batch {
        std::string key;
        std::vector<std::string> files;
        // Every file, and every folder from the target down to them ("" is the target), with its stamp.
        std::vector<std::pair<std::string, EntryStamp>> entries;
    };
    std::string relative(const std::filesystem::path& target) const;

    std::filesystem::path record_file;
    std::filesystem::path output_root;
    std::map<std::string, Batch> earlier;
    mutable std::mutex guard;
    std::map<std::string, Batch> kept;
};

}  // namespace Quillmark
