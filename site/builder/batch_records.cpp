#include "site/builder/batch_records.h"

#include "common/files.h"
#include "common/json_io.h"
#include "common/paths.h"
#include "site/builder/builder_files.h"

#include <sys/stat.h>

#include <set>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

// Raised whenever the record's form changes; a record of another form is not read.
constexpr int RECORD_FORMAT = 1;

std::uint64_t nanoseconds(const struct timespec& time) {
    return static_cast<std::uint64_t>(time.tv_sec) * 1000000000u + static_cast<std::uint64_t>(time.tv_nsec);
}

// The folders from the target (as "") down to each file's own, without repeats.
std::vector<std::string> folders_of(const std::vector<std::string>& files) {
    std::set<std::string> folders{""};
    for (const std::string& file : files)
        for (fs::path part = fs::path(file).parent_path(); !part.empty(); part = part.parent_path())
            folders.insert(part.generic_string());
    return {folders.begin(), folders.end()};
}

bool read_stamp(const json& row, std::string& name, EntryStamp& stamp) {
    // A name below the target, or "" for the target itself; a record that names anything else is not read.
    if (!row.is_array() || row.size() != 6 || !row[0].is_string() || !row[5].is_boolean() ||
        !name_stays_inside(row[0].get<std::string>()))
        return false;
    for (std::size_t i = 1; i < 5; ++i)
        if (!row[i].is_number_unsigned()) return false;
    name = row[0].get<std::string>();
    stamp = {row[1].get<std::uint64_t>(), row[2].get<std::uint64_t>(), row[3].get<std::uint64_t>(),
             row[4].get<std::uint64_t>(), row[5].get<bool>()};
    return true;
}

}  // namespace

std::optional<EntryStamp> entry_stamp(const fs::path& path, bool follow) {
    struct stat info {};
    if ((follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) return std::nullopt;
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return std::nullopt;
    return EntryStamp{static_cast<std::uint64_t>(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim),
                      static_cast<std::uint64_t>(info.st_ino), S_ISDIR(info.st_mode)};
}

std::string stamp_text(const std::optional<EntryStamp>& stamp) {
    if (!stamp) return "-";
    return std::to_string(stamp->size) + " " + std::to_string(stamp->modified_ns) + " " +
           std::to_string(stamp->changed_ns) + " " + std::to_string(stamp->inode) + (stamp->folder ? " d" : " f");
}

std::string BatchRecords::relative(const fs::path& target) const {
    return target.lexically_normal().lexically_relative(output_root).generic_string();
}

bool BatchRecords::load(const fs::path& output, std::string* problem) {
    const std::lock_guard<std::mutex> lock(guard);
    earlier.clear();
    kept.clear();
    output_root = output.lexically_normal();
    record_file = output_root / BATCH_RECORD;
    auto pass_over = [problem](const std::string& why) {
        if (problem) *problem = why;
        return false;
    };
    std::error_code error;
    // A copied or moved output is not the folder whose files the record stamped.
    const fs::path real_output = fs::weakly_canonical(output, error);
    if (error || !entry_exists(record_file)) return true;
    const std::uintmax_t size = fs::file_size(record_file, error);
    if (error) return pass_over("it cannot be read: " + error.message());
    if (size > MAX_RECORD_BYTES)
        return pass_over("it holds " + std::to_string(size) + " bytes, more than a run ever writes; at most " +
                         std::to_string(MAX_RECORD_BYTES >> 20) + " MiB are read");
    json record;
    std::string detail;
    switch (read_json_file(record_file, record, &detail)) {
    case ReadStatus::Ok: break;
    case ReadStatus::CannotOpen: return pass_over("it cannot be read");
    case ReadStatus::Invalid: return pass_over("it is not valid JSON: " + detail);
    case ReadStatus::TooDeep: return pass_over(detail);
    }
    const json* format = record.is_object() && record.contains("format") ? &record["format"] : nullptr;
    if (!format || !format->is_number_integer() || format->get<std::int64_t>() != RECORD_FORMAT)
        return pass_over("its \"format\" is not " + std::to_string(RECORD_FORMAT));
    if (string_member(record, "output") != real_output.string())
        return pass_over("it was made for another output folder");
    const json* batches = object_member(record, "batches");
    if (!batches) return pass_over("\"batches\" is not an object");
    std::map<std::string, Batch> read;
    for (const auto& item : batches->items()) {
        const std::string& target = item.key();
        const json& entry = item.value();
        Batch batch;
        auto member = [&entry](const char* key) {
            return entry.is_object() && entry.contains(key) && entry[key].is_array() ? &entry[key] : nullptr;
        };
        const json* files = member("files");
        const json* entries = member("entries");
        batch.key = string_member(entry, "key");
        const std::string bad = "the batch '" + target + "' ";
        if (target.empty() || !name_stays_inside(target))
            return pass_over(bad + "does not name a folder of the output");
        if (batch.key.empty() || !files || !entries) return pass_over(bad + "lacks its key, files or entries");
        for (const json& file : *files) {
            if (!file.is_string() || file.get<std::string>().empty() || !name_stays_inside(file.get<std::string>()))
                return pass_over(bad + "lists a file that is no name inside its folder");
            batch.files.push_back(file.get<std::string>());
        }
        for (const json& row : *entries) {
            std::string name;
            EntryStamp stamp;
            if (!read_stamp(row, name, stamp)) return pass_over(bad + "holds an entry that is not a stamp");
            batch.entries.emplace_back(std::move(name), stamp);
        }
        read.emplace(target, std::move(batch));
    }
    earlier = std::move(read);
    return true;
}

std::optional<std::vector<std::string>> BatchRecords::unchanged(const fs::path& target, const std::string& key) const {
    const auto found = earlier.find(relative(target));
    if (found == earlier.end() || found->second.key != key) return std::nullopt;
    for (const auto& [name, stamp] : found->second.entries)
        if (entry_stamp(name.empty() ? target : target / name) != stamp) return std::nullopt;
    return found->second.files;
}

void BatchRecords::keep(const fs::path& target, const std::string& key, std::vector<std::string> files) {
    const std::lock_guard<std::mutex> lock(guard);
    Batch& batch = kept[relative(target)];
    batch.key = key;
    batch.files = std::move(files);
}

bool BatchRecords::save(std::string* error) const {
    const std::lock_guard<std::mutex> lock(guard);
    // A site without version folders keeps no record; an earlier one still tells only what is true.
    if (kept.empty()) return true;
    json batches = json::object();
    for (const auto& [target, batch] : kept) {
        json entries = json::array();
        const fs::path folder = output_root / target;
        bool whole = true;
        const std::vector<std::string> folders = folders_of(batch.files);
        for (const auto* names : {&folders, &batch.files}) {
            const bool of_folders = names == &folders;
            for (std::size_t i = 0; whole && i < names->size(); ++i) {
                const std::string& name = (*names)[i];
                const auto stamp = entry_stamp(name.empty() ? folder : folder / name);
                whole = stamp && stamp->folder == of_folders;
                if (whole)
                    entries.push_back(
                        {name, stamp->size, stamp->modified_ns, stamp->changed_ns, stamp->inode, stamp->folder});
            }
        }
        if (whole) batches[target] = {{"key", batch.key}, {"files", batch.files}, {"entries", std::move(entries)}};
    }
    std::error_code ignored;
    const json record = {{"format", RECORD_FORMAT},
                         {"output", fs::weakly_canonical(output_root, ignored).string()},
                         {"batches", std::move(batches)}};
    return replace_file_no_follow(record_file, record.dump() + "\n", error);
}

}  // namespace Quillmark
