/*
 * Joins git tags, an exclusion list and the folders under "versions" into two views of a project's
 * versions. The catalogue view has a row per major.minor line, with a status from comparing the
 * line's highest tag with the tag its folder was built from. The published view starts from the
 * scanned folders alone: they are filtered and sorted newest first, and the latest version and the
 * statuses are then read off by position. Both views therefore depend on the same label order.
 * Nothing is cached; callers pass each step's result to the next.
 */
#include "common/version_catalogue.h"

#include "common/provenance.h"

#include <algorithm>
#include <map>
#include <utility>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// An excluded label is neither built nor published, whatever its folder holds.
void set_status(VersionRecord& record, const std::vector<std::string>& excluded, VersionStatus when_included) {
    record.included = !contains(excluded, record.label);
    record.status = record.included ? when_included : VersionStatus::Excluded;
}

template <class T>
void sort_by_label(std::vector<T>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const T& a, const T& b) { return compare_version_labels(a.label, b.label); });
}

}  // namespace

// Lenient by design of its checks: a document that is no object, a missing key or a value that is
// no array all give an empty list. So "versions_excluded": "1.2", a bare string, excludes nothing.
// Order and duplicates are kept.
std::vector<std::string> read_string_list(const json& document, const std::string& key) {
    std::vector<std::string> out;
    if (!document.is_object()) return out;
    auto it = document.find(key);
    if (it == document.end() || !it->is_array()) return out;
    for (const auto& element : *it)
        if (element.is_string()) out.push_back(element.get<std::string>());
    return out;
}

std::vector<std::string> read_versions_excluded(const json& config) { return read_string_list(config, "versions_excluded"); }
std::vector<std::string> read_versions_supported(const json& config) { return read_string_list(config, "versions_supported"); }

bool compare_version_labels(const std::string& a, const std::string& b) {
    VersionTriple va, vb;
    // Labels have two parts, so ".0" completes them for the triple parser: "1.10" is read as
    // 1.10.0 and sorts before "1.9", because 10 > 9 as numbers.
    bool pa = parse_version_triple(a + ".0", va);
    bool pb = parse_version_triple(b + ".0", vb);
    if (pa != pb) return pa;
    // Two unparsable labels count as equal, which keeps this a valid sort order; the stable sort
    // then leaves them in their incoming order.
    if (!pa) return false;
    if (va.major != vb.major) return va.major > vb.major;
    return va.minor > vb.minor;
}

std::vector<BuiltVersion> scan_built_versions(const fs::path& config_folder) {
    std::vector<BuiltVersion> out;
    const fs::path versions = config_folder / "versions";
    std::error_code ec;
    if (!fs::is_directory(versions, ec)) return out;
    for (fs::directory_iterator it(versions, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code, so that an entry whose type cannot be read is skipped without
        // ending the walk.
        std::error_code type_ec;
        if (!it->is_directory(type_ec)) continue;
        BuiltVersion built;
        built.label = it->path().filename().string();
        BuildProvenance provenance;
        // Without readable provenance the folder is still listed, but with an empty tag and no
        // preview mark, which later steps take as not publishable.
        if (read_provenance(it->path(), provenance)) {
            built.tag = provenance.tag;
            built.release_date = provenance.release_date;
            built.preview = provenance.preview;
        }
        out.push_back(std::move(built));
    }
    // Directory order is unspecified; sorting by name makes the result repeatable. This is plain
    // text order, with "1.10" before "1.9".
    std::sort(out.begin(), out.end(), [](const BuiltVersion& a, const BuiltVersion& b) { return a.label < b.label; });
    return out;
}

std::vector<VersionRecord> build_version_catalogue(const std::vector<GitTag>& tags,
                                                   const std::vector<std::string>& excluded,
                                                   const std::vector<BuiltVersion>& built) {
    // Highest patch per line; on equal triples the earlier tag in the list stays.
    std::map<std::pair<std::int32_t, std::int32_t>, const GitTag*> lines;
    for (const auto& tag : tags) {
        auto key = std::make_pair(tag.version.major, tag.version.minor);
        auto [it, inserted] = lines.emplace(key, &tag);
        // With patches 0, 3, 1 of one line the entry moves to 3 and stays there. The map points
        // into `tags`, which must outlive it.
        if (!inserted && tag.version.patch > it->second->version.patch) it->second = &tag;
    }

    std::vector<VersionRecord> records;
    for (const auto& [key, tag] : lines) {
        VersionRecord record;
        record.label = std::to_string(key.first) + "." + std::to_string(key.second);
        record.tag = tag->tag;
        record.release_date = tag->release_date;
        bool has_folder = false;
        for (const auto& b : built) {
            if (b.label == record.label) {
                record.built_tag = b.tag;
                has_folder = true;
                break;
            }
        }
        // A folder built from an older patch leaves the line pending: built from v1.2.0 while the
        // highest tag is v1.2.3, it needs a new build. The empty check keeps a folder without a
        // recorded tag from counting as complete.
        const bool complete = has_folder && !record.built_tag.empty() && record.built_tag == record.tag;
        set_status(record, excluded, complete ? VersionStatus::Complete : VersionStatus::Pending);
        records.push_back(std::move(record));
    }

    // Taken before rows are appended, so that folders are compared with the tag lines only.
    const std::size_t tag_lines = records.size();
    for (const auto& b : built) {
        bool known = std::any_of(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(tag_lines),
                                 [&](const VersionRecord& r) { return r.label == b.label; });
        // A folder outside the tag lines gets a row only if it is a preview or records a tag; its
        // row keeps `tag` empty.
        if (known || (!b.preview && b.tag.empty())) continue;
        VersionRecord record;
        record.label = b.label;
        record.built_tag = b.tag;
        record.release_date = b.release_date;
        set_status(record, excluded, b.preview ? VersionStatus::Preview : VersionStatus::Complete);
        records.push_back(std::move(record));
    }
    sort_by_label(records);
    return records;
}

std::vector<BuiltVersion> published_versions(const std::vector<BuiltVersion>& built,
                                             const std::vector<std::string>& excluded) {
    std::vector<BuiltVersion> out;
    for (const auto& b : built)
        if ((b.preview || !b.tag.empty()) && !contains(excluded, b.label)) out.push_back(b);
    sort_by_label(out);
    return out;
}

// Expects the newest-first list from published_versions, since it just takes the front. A preview
// can be the latest; without a tag its label stands in for one.
LatestVersion latest_published_version(const std::vector<BuiltVersion>& published) {
    LatestVersion latest;
    if (published.empty()) return latest;
    const auto& first = published.front();
    latest.label = first.label;
    latest.release_date = first.release_date;
    latest.tag = first.tag.empty() ? first.label : first.tag;
    return latest;
}

std::vector<PublishedStatus> version_statuses(const std::vector<BuiltVersion>& published,
                                              const std::vector<std::string>& supported) {
    std::vector<PublishedStatus> out;
    for (std::size_t i = 0; i < published.size(); ++i) {
        // Position wins over the supported list: the first entry is Latest even if it is listed
        // there too.
        if (i == 0)
            out.push_back(PublishedStatus::Latest);
        else
            out.push_back(contains(supported, published[i].label) ? PublishedStatus::Supported : PublishedStatus::Archived);
    }
    return out;
}

std::string version_status_word(VersionStatus status) {
    switch (status) {
    case VersionStatus::Excluded: return "excluded";
    case VersionStatus::Pending: return "pending";
    case VersionStatus::Complete: return "complete";
    case VersionStatus::Preview: return "preview";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "unknown";
}

}  // namespace Quillmark
