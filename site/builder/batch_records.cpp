#include "site/builder/batch_records.h"

#include "common/files.h"
#include "common/json_io.h"
#include "common/paths.h"
#include "site/builder/builder_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

// Raised whenever the record's form changes; a record of another form is not read.
constexpr int RECORD_FORMAT = 2;
constexpr const char* MISSING = "it is missing";

std::uint64_t nanoseconds(const struct timespec& time) {
    return static_cast<std::uint64_t>(time.tv_sec) * 1000000000u + static_cast<std::uint64_t>(time.tv_nsec);
}

// The folders from the target (as "") down to each file's own, without repeats.
std::vector<std::string> folders_of(const StampedNames& files) {
    std::set<std::string> folders{""};
    for (const auto& [file, stamp] : files)
        for (fs::path part = fs::path(file).parent_path(); !part.empty(); part = part.parent_path())
            folders.insert(part.generic_string());
    return {folders.begin(), folders.end()};
}

json stamp_row(const std::string& name, const EntryStamp& stamp) {
    return {name, stamp.size, stamp.modified_ns, stamp.changed_ns, stamp.inode, stamp.mode, stamp.folder, stamp.digest};
}

bool read_stamp(const json& row, std::string& name, EntryStamp& stamp) {
    // A name below the target, or "" for the target itself; a record that names anything else is not read.
    if (!row.is_array() || row.size() != 8 || !row[0].is_string() || !row[6].is_boolean() || !row[7].is_string() ||
        !name_stays_inside(row[0].get<std::string>()))
        return false;
    for (std::size_t i = 1; i < 6; ++i)
        if (!row[i].is_number_unsigned()) return false;
    name = row[0].get<std::string>();
    stamp = {row[1].get<std::uint64_t>(), row[2].get<std::uint64_t>(), row[3].get<std::uint64_t>(),
             row[4].get<std::uint64_t>(), row[5].get<std::uint32_t>(), row[6].get<bool>(),
             row[7].get<std::string>()};
    return true;
}

json stamp_rows(const StampedNames& names) {
    json rows = json::array();
    for (const auto& [name, stamp] : names) rows.push_back(stamp_row(name, stamp));
    return rows;
}

// Every row of the member, or false when it is missing or one row is not of the record's form.
bool read_stamps(const json& batch, const char* member, StampedNames& names) {
    const json* rows = batch.contains(member) ? &batch[member] : nullptr;
    if (!rows || !rows->is_array()) return false;
    for (const json& row : *rows) {
        std::string name;
        EntryStamp stamp;
        if (!read_stamp(row, name, stamp)) return false;
        names.emplace_back(std::move(name), std::move(stamp));
    }
    return true;
}

// What is wrong with a batch of the record, or the empty text when it reads whole.
std::string read_batch(const json& entry, BatchRecord& batch) {
    const json* parts = object_member(entry, "parts");
    if (!parts || parts->empty()) return "lacks its parts";
    for (const auto& [name, digest] : parts->items()) {
        if (!digest.is_string()) return "holds a part that is no digest";
        batch.parts.emplace_back(name, digest.get<std::string>());
    }
    if (!read_stamps(entry, "sources", batch.sources) || !read_stamps(entry, "written", batch.written) ||
        !read_stamps(entry, "folders", batch.folders))
        return "lacks its sources, written files or folders, or holds an entry that is not a stamp";
    if (std::any_of(batch.written.begin(), batch.written.end(),
                    [](const auto& file) { return file.first.empty() || file.second.folder; }))
        return "lists a written file that is no name inside its folder";
    return "";
}

std::string hex_of(const XXH128_hash_t& hash) {
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, hash);
    static const char* const DIGITS = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : canonical.digest) {
        hex += DIGITS[byte >> 4];
        hex += DIGITS[byte & 15];
    }
    return hex;
}

}  // namespace

std::string text_digest(std::string_view text) { return hex_of(XXH3_128bits(text.data(), text.size())); }

std::string bytes_digest(const fs::path& path, bool follow) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
    if (fd < 0) return "";
    const std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(), XXH3_freeState);
    bool whole = state && XXH3_128bits_reset(state.get()) == XXH_OK;
    char block[16 * 1024];  // most pages fit; left as the read fills it
    while (whole) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            whole = n == 0;
            break;
        }
        whole = XXH3_128bits_update(state.get(), block, static_cast<std::size_t>(n)) == XXH_OK;
    }
    ::close(fd);
    return whole ? hex_of(XXH3_128bits_digest(state.get())) : "";
}

std::optional<EntryStamp> entry_stamp(const fs::path& path, bool follow) {
    struct stat info {};
    if ((follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) return std::nullopt;
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return std::nullopt;
    return EntryStamp{static_cast<std::uint64_t>(info.st_size),
                      nanoseconds(info.st_mtim),
                      nanoseconds(info.st_ctim),
                      static_cast<std::uint64_t>(info.st_ino),
                      static_cast<std::uint32_t>(info.st_mode & 07777),
                      S_ISDIR(info.st_mode),
                      {}};
}

std::optional<EntryStamp> file_with_digest(const fs::path& path) {
    std::string digest = bytes_digest(path);
    auto stamp = entry_stamp(path);
    if (digest.empty() || !stamp || stamp->folder) return std::nullopt;
    stamp->digest = std::move(digest);
    return stamp;
}

// What a published page or copy shows is its bytes (and a copy's permissions, which it takes from its
// source), so that is what is compared; the times stand in for the bytes only where they prove them. Any
// write moves a file's modification and change times, and a file renamed into place has a new inode: with
// all three as recorded, the bytes are too. The change time also moves alone when the access time is set
// (touch -a, a backup that puts it back), with a new hard link or a new owner, and a file may be written
// anew with the same bytes: then the bytes are read and their digest decides, so none of these sends a
// folder down the full road, and an edit that puts the old modification time back is still seen. A
// folder shows nothing itself: its modification time moves with each name added to it or taken from it.
std::string entry_change(const fs::path& path, const EntryStamp& recorded, EntryStamp& now) {
    return stamp_change(path, recorded, entry_stamp(path), now);
}

std::string stamp_change(const fs::path& path, const EntryStamp& recorded, const std::optional<EntryStamp>& stamp,
                         EntryStamp& now) {
    if (!stamp) return "is gone";
    if (stamp->folder != recorded.folder) return stamp->folder ? "is a folder now" : "is no longer a folder";
    if (stamp->folder) {
        if (stamp->inode != recorded.inode) return "was replaced";
        if (stamp->modified_ns != recorded.modified_ns || stamp->size != recorded.size) return "gained or lost a name";
        now = *stamp;
        return "";
    }
    if (stamp->mode != recorded.mode) return "changed its permissions";
    if (stamp->size != recorded.size) return "changed";
    if (stamp->modified_ns == recorded.modified_ns && stamp->changed_ns == recorded.changed_ns &&
        stamp->inode == recorded.inode) {
        now = *stamp;
        now.digest = recorded.digest;
        return "";
    }
    const auto read = recorded.digest.empty() ? std::nullopt : file_with_digest(path);
    if (!read || read->digest != recorded.digest || read->size != recorded.size || read->mode != recorded.mode)
        return "changed";
    now = *read;
    return "";
}

std::string parts_change(const BatchRecord& earlier, const BatchRecord& now) {
    for (const auto& part : now.parts) {
        const auto found = std::find_if(earlier.parts.begin(), earlier.parts.end(),
                                        [&](const auto& other) { return other.first == part.first; });
        if (found == earlier.parts.end() || found->second != part.second) return "the " + part.first + " changed";
    }
    for (const auto& part : earlier.parts) {
        const auto found = std::find_if(now.parts.begin(), now.parts.end(),
                                        [&](const auto& other) { return other.first == part.first; });
        if (found == now.parts.end()) return "the " + part.first + " changed";
    }
    return "";
}

std::string BatchRecords::relative(const fs::path& target) const {
    return target.lexically_normal().lexically_relative(output_root).generic_string();
}

void BatchRecords::start(const fs::path& output) {
    const std::lock_guard<std::mutex> lock(guard);
    earlier_batches.clear();
    kept.clear();
    load_problem.clear();
    load_state = Load::NotYet;
    output_root = output.lexically_normal();
    record_file = output_root / BATCH_RECORD;
}

void BatchRecords::load() const {
    std::unique_lock<std::mutex> lock(guard);
    if (load_state == Load::NotYet) {
        load_state = Load::Reading;
        lock.unlock();
        try {
            read_record();
        } catch (const std::exception&) {
            earlier_batches.clear();  // a record that breaks the reader holds nothing
            load_problem = "it cannot be read";
        }
        lock.lock();
        load_state = Load::Done;
        loaded_signal.notify_all();
    }
    loaded_signal.wait(lock, [this] { return load_state == Load::Done; });
}

void BatchRecords::read_record() const {
    // Filled here without the lock: every reader waits until the reading is done.
    std::error_code error;
    if (!entry_exists(record_file)) {
        load_problem = MISSING;
        return;
    }
    // A copied or moved output is not the folder whose files the record stamped.
    const fs::path real_output = fs::weakly_canonical(output_root, error);
    if (error) {
        load_problem = "its output folder cannot be resolved: " + error.message();
        return;
    }
    const std::uintmax_t size = fs::file_size(record_file, error);
    if (error) {
        load_problem = "it cannot be read: " + error.message();
        return;
    }
    if (size > MAX_RECORD_BYTES) {
        load_problem = "it holds " + std::to_string(size) + " bytes, more than a run ever writes; at most " +
                       std::to_string(MAX_RECORD_BYTES >> 20) + " MiB are read";
        return;
    }
    json record;
    std::string detail;
    switch (read_json_file(record_file, record, &detail)) {
    case ReadStatus::Ok: break;
    case ReadStatus::CannotOpen: load_problem = "it cannot be read"; return;
    case ReadStatus::Invalid: load_problem = "it is not valid JSON: " + detail; return;
    case ReadStatus::TooDeep: load_problem = detail; return;
    }
    const json* format = record.is_object() && record.contains("format") ? &record["format"] : nullptr;
    if (!format || !format->is_number_integer() || format->get<std::int64_t>() != RECORD_FORMAT) {
        load_problem = "its \"format\" is not " + std::to_string(RECORD_FORMAT);
        return;
    }
    if (string_member(record, "output") != real_output.string()) {
        load_problem = "it was made for another output folder";
        return;
    }
    const json* batches = object_member(record, "batches");
    if (!batches) {
        load_problem = "\"batches\" is not an object";
        return;
    }
    std::map<std::string, BatchRecord> read;
    for (const auto& [target, entry] : batches->items()) {
        BatchRecord batch;
        const std::string bad = "the batch '" + target + "' ";
        if (target.empty() || !name_stays_inside(target)) {
            load_problem = bad + "does not name a folder of the output";
            return;
        }
        if (const std::string problem = entry.is_object() ? read_batch(entry, batch) : "is not an object";
            !problem.empty()) {
            load_problem = bad + problem;
            return;
        }
        read.emplace(target, std::move(batch));
    }
    earlier_batches = std::move(read);
    load_problem.clear();
}

std::string BatchRecords::problem(bool expected) const {
    load();
    const std::lock_guard<std::mutex> lock(guard);
    return !expected && load_problem == MISSING ? "" : load_problem;
}

const BatchRecord* BatchRecords::earlier(const fs::path& target) const {
    load();
    const std::lock_guard<std::mutex> lock(guard);
    const auto found = earlier_batches.find(relative(target));
    return found == earlier_batches.end() ? nullptr : &found->second;
}

void BatchRecords::keep(const fs::path& target, const BatchRecord& batch) {
    json parts = json::object();
    for (const auto& [name, digest] : batch.parts) parts[name] = digest;
    Kept entry;
    // Put in the record's form here, on the batch's thread.
    entry.text = "{\"parts\":" + parts.dump() + ",\"sources\":" + stamp_rows(batch.sources).dump() +
                 ",\"written\":" + stamp_rows(batch.written).dump();
    entry.folders = folders_of(batch.written);
    const std::lock_guard<std::mutex> lock(guard);
    kept[relative(target)] = std::move(entry);
}

bool BatchRecords::save(std::string* error) const {
    const std::lock_guard<std::mutex> lock(guard);
    // A site without version folders keeps no record; an earlier one still tells only what is true.
    if (kept.empty()) return true;
    std::error_code ignored;
    std::string text = "{\"format\":" + std::to_string(RECORD_FORMAT) +
                       ",\"output\":" + json(fs::weakly_canonical(output_root, ignored).string()).dump() +
                       ",\"batches\":{";
    bool first = true;
    for (const auto& [target, batch] : kept) {
        // The folders last, as the end of the run leaves them.
        StampedNames folders;
        for (const std::string& name : batch.folders) {
            const auto stamp = entry_stamp(name.empty() ? output_root / target : output_root / target / name);
            if (!stamp || !stamp->folder) break;
            folders.emplace_back(name, *stamp);
        }
        if (folders.size() != batch.folders.size()) continue;
        text += (first ? "" : ",") + json(target).dump() + ":" + batch.text +
                ",\"folders\":" + stamp_rows(folders).dump() + "}";
        first = false;
    }
    text += "}}\n";
    return replace_file_no_follow(record_file, text, error);
}

}  // namespace Quillmark
