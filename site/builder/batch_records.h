// What the clean batches of version files of an output's last finished run read and wrote, kept in the
// output's BATCH_RECORD: a later run whose batch has the same key parts, finds its version folder holding
// what that run read, and each of its files and folders as that run left them, notes those files as written
// and renders nothing of the batch.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quillmark {

// A file's or folder's stamp as the file system keeps it, and for a file the digest of its bytes once taken.
struct EntryStamp {
    std::uint64_t size = 0;
    std::uint64_t modified_ns = 0;
    std::uint64_t changed_ns = 0;
    std::uint64_t inode = 0;
    std::uint32_t mode = 0;  // the permission bits
    bool folder = false;
    std::string digest;
    bool operator==(const EntryStamp&) const = default;
};

// The digest the record keeps of bytes: XXH3's 128 bits as 32 hex digits. It tells a change, it seals
// nothing (whoever can write the output can write any page there), and it is many times faster than a
// cryptographic digest over the bulk of a site; the empty text for a file that cannot be read (or, without
// `follow`, that is a link).
std::string text_digest(std::string_view text);
std::string bytes_digest(const std::filesystem::path& path, bool follow = false);

// Of the entry itself, a link never followed (`follow` false), or of what links lead to; none when nothing
// is there, or it is neither a regular file nor a folder. Without a digest.
std::optional<EntryStamp> entry_stamp(const std::filesystem::path& path, bool follow = false);
// The stamp of the file at the path with its digest taken, the bytes read before the stamp so that a change
// while they are read shows in it; none as entry_stamp gives none, or when the file cannot be read.
std::optional<EntryStamp> file_with_digest(const std::filesystem::path& path);
// Why the entry at the path no longer holds what `recorded` says it held ("is gone", "changed", ...); empty
// when it still does, and then `now` is its stamp as it stands, with the recorded digest.
std::string entry_change(const std::filesystem::path& path, const EntryStamp& recorded, EntryStamp& now);
// The same with the entry's stamp as the caller took it (none when nothing was there).
std::string stamp_change(const std::filesystem::path& path, const EntryStamp& recorded,
                         const std::optional<EntryStamp>& stamp, EntryStamp& now);

using StampedNames = std::vector<std::pair<std::string, EntryStamp>>;

// One batch as the record keeps it.
struct BatchRecord {
    // What the batch's pages are made from besides its version folder's entries (the program, the templates,
    // the folders, each member of the page data), each by name with a digest, in a fixed order.
    std::vector<std::pair<std::string, std::string>> parts;
    // The version folder's entries, relative to it, as the batch read them, in the order of the listing.
    StampedNames sources;
    // The files the batch wrote, relative to the target, in the order of the listing, as it left them.
    StampedNames written;
    // Read from the record only: every folder from the target ("") down to the files, as the run left it.
    StampedNames folders;
};

// The first part of `now` that `earlier` lacks or holds otherwise, as "the <part> changed"; empty when none.
std::string parts_change(const BatchRecord& earlier, const BatchRecord& now);

class BatchRecords {
public:
    // A record larger than this is passed over unread: a run writes some 270 bytes a version file, so this
    // is room for about a quarter of a million of them.
    static constexpr std::uintmax_t MAX_RECORD_BYTES = 64u << 20;
    // A new run into the output: nothing read yet, nothing kept.
    void start(const std::filesystem::path& output);
    // Reads the record of the output's last finished run, once, on any thread (the first question reads it
    // otherwise). Without one, every batch takes the full road; so it does when the record cannot be used
    // (unreadable, too large, of another shape or form, made for another folder).
    void load() const;
    // Why the record holds nothing ("it is missing", "it is not valid JSON: ...", ...); empty when it was
    // read, or when it is missing and none was `expected`. Waits for load.
    std::string problem(bool expected = true) const;
    const std::filesystem::path& file() const { return record_file; }
    // What the last run's batch at the target read and wrote; null when it kept no such batch. Waits for
    // load; the record stays as read until the next start.
    const BatchRecord* earlier(const std::filesystem::path& target) const;
    // A clean batch of this run with what it read and wrote. Safe on any thread.
    void keep(const std::filesystem::path& target, const BatchRecord& batch);
    // Writes the record of this run's batches, each with its folders stamped as they stand now; a batch one
    // of whose folders is gone is left out, and a run without batches writes none. False, with the reason
    // in `error`, when the record cannot be written.
    bool save(std::string* error) const;

private:
    struct Kept {
        std::string text;                  // the batch in the record's form, without its folders
        std::vector<std::string> folders;  // from the target ("") down to each written file's own
    };
    std::string relative(const std::filesystem::path& target) const;
    // The record read into earlier_batches, or the reason it holds nothing into load_problem.
    void read_record() const;

    std::filesystem::path record_file;
    std::filesystem::path output_root;
    mutable std::mutex guard;
    mutable std::condition_variable loaded_signal;
    enum class Load { NotYet, Reading, Done };
    mutable Load load_state = Load::NotYet;
    mutable std::string load_problem;
    mutable std::map<std::string, BatchRecord> earlier_batches;
    std::map<std::string, Kept> kept;
};

}  // namespace Quillmark
