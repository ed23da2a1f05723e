// Download sets: which release's files a project serves, and the per-version download lists.
#include "site/builder/download_sets.h"

#include "common/git_runner.h"
#include "site/builder/api_groups.h"
#include "site/builder/downloads.h"
#include "site/builder/site_builder.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <tuple>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

const std::string PLACEHOLDER = VERSION_PLACEHOLDER;
const std::string DOWNLOADS_PREFIX = "/downloads/";

using Triple = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

// Text that isn't a version compares as 0.0.0, so that sorting needs no error path.
Triple triple_or_zero(const std::string& text) {
    VersionTriple v;
    if (!parse_version_triple(text, v)) return {0, 0, 0};
    return {v.major, v.minor, v.patch};
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Newest first without repeats.
void sort_newest_first(std::vector<std::string>& versions) {
    // unique drops only neighbours, so the sort has to come first. The callers pass canonical
    // versions, where equal numbers mean equal text and repeats end up side by side.
    std::stable_sort(versions.begin(), versions.end(), newer_version_first);
    versions.erase(std::unique(versions.begin(), versions.end()), versions.end());
}

bool contains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

bool is_file(const fs::path& path) {
    // With the error code a path that is missing or can't be reached answers false instead of
    // throwing.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

bool has_version_placeholder(const std::string& url_template) {
    return url_template.find(PLACEHOLDER) != std::string::npos;
}

// The literal text around the placeholders, always one part more than there are placeholders. With
// V for the placeholder, "a-V/b-V.zip" gives "a-", "/b-" and ".zip".
std::vector<std::string> split_version_template(const std::string& url_template) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = url_template.find(PLACEHOLDER, start)) != std::string::npos; start = at + PLACEHOLDER.size())
        parts.push_back(url_template.substr(start, at - start));
    // Pushed even when empty, so the list has at least one part and a template that ends in a
    // placeholder ends in an empty part.
    parts.push_back(url_template.substr(start));
    return parts;
}

// Puts the same version into every placeholder by joining the parts again; match_version_template
// is the way back.
std::string substitute_version(const std::string& url_template, const std::string& version) {
    const auto parts = split_version_template(url_template);
    std::string text = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) text += version + parts[i];
    return text;
}

// Walks the name from left to right, a literal part and a version in turn. With V for the
// placeholder, "a-V/b-V.zip" matches "a-1.2.3/b-1.2.3.zip" and gives 1.2.3, but refuses
// "a-1.2.3/b-1.2.4.zip". `version` is set only on a match.
bool match_version_template(const std::string& url_template, const std::string& name, std::string& version) {
    const auto parts = split_version_template(url_template);
    if (parts.size() < 2) return false;
    if (name.compare(0, parts[0].size(), parts[0]) != 0) return false;
    std::size_t at = parts[0].size();
    std::string first;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::size_t start = at;
        // Three runs of digits with a dot between them. Each run takes all the digits it can, so a
        // literal part that starts with a digit can't match right after a placeholder.
        for (int run = 0; run < 3; ++run) {
            if (run > 0) {
                if (at >= name.size() || name[at] != '.') return false;
                ++at;
            }
            const std::size_t digits = at;
            while (at < name.size() && is_digit(name[at])) ++at;
            if (at == digits) return false;
        }
        const std::string read = name.substr(start, at - start);
        std::int32_t major, minor, patch;
        // Refuses forms such as 01.2.3, so each version has one spelling and can be compared as
        // text from here on.
        if (!parse_canonical_version(read, major, minor, patch)) return false;
        if (i == 1)
            first = read;
        else if (read != first)
            return false;
        if (name.compare(at, parts[i].size(), parts[i]) != 0) return false;
        at += parts[i].size();
    }
    // Text left over after the last part is no match.
    if (at != name.size()) return false;
    version = first;
    return true;
}

bool parse_canonical_version(const std::string& text, std::int32_t& major, std::int32_t& minor, std::int32_t& patch) {
    VersionTriple v;
    if (!parse_version_triple(text, v)) return false;
    if (text != std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch)) return false;
    major = v.major;
    minor = v.minor;
    patch = v.patch;
    return true;
}

// Takes a full version, or a line such as "1.4", which becomes 1.4 with the largest patch there
// is. Used as an upper bound, that lets in every 1.4 patch and still keeps out 1.5.0.
bool parse_version_or_line(const std::string& text, std::int32_t& major, std::int32_t& minor, std::int32_t& patch) {
    VersionTriple v;
    if (parse_version_triple(text, v)) {
        major = v.major;
        minor = v.minor;
        patch = v.patch;
        return true;
    }
    if (!parse_version_triple(text + ".0", v)) return false;
    major = v.major;
    minor = v.minor;
    patch = std::numeric_limits<std::int32_t>::max();
    return true;
}

// The patch is taken but not used, so callers can pass all three numbers: 1.4.7 belongs to "1.4".
std::string line_label(std::int32_t major, std::int32_t minor, std::int32_t) {
    return std::to_string(major) + "." + std::to_string(minor);
}

// Compares numbers, not text, so 1.10.0 comes before 1.9.0. Equal versions must give false here,
// as the sort requires.
bool newer_version_first(const std::string& a, const std::string& b) { return triple_or_zero(a) > triple_or_zero(b); }

// Lists the versions for which the template's file exists, newest first. The part after the prefix
// is cut at its slashes and followed down from `folder`. With V for the placeholder,
// "/downloads/V/app-V.zip" finds 1.2.3 through 1.2.3/app-1.2.3.zip and passes over
// 1.2.3/app-1.2.4.zip.
std::vector<std::string> scan_downloads_dir(const std::string& url_template, const fs::path& folder) {
    std::vector<std::string> found;
    if (!has_version_placeholder(url_template)) return found;
    if (url_template.size() <= 10 || url_template.compare(0, DOWNLOADS_PREFIX.size(), DOWNLOADS_PREFIX) != 0)
        return found;
    std::vector<std::string> segments;
    const std::string rest = url_template.substr(DOWNLOADS_PREFIX.size());
    for (std::size_t start = 0;;) {
        const std::size_t slash = rest.find('/', start);
        segments.push_back(rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // A "." or ".." would lead the walk away from the template's own path, and an empty segment
    // names nothing, so such a template finds no versions.
    for (const std::string& segment : segments)
        if (segment.empty() || segment == "." || segment == "..") return found;

    // `index` is the segment to follow next and `so_far` the version read from the segments above,
    // empty until one with a placeholder has matched. It is a std::function because the lambda
    // calls itself.
    std::function<void(const fs::path&, std::size_t, const std::string&)> walk =
        [&](const fs::path& current, std::size_t index, const std::string& so_far) {
            const std::string& segment = segments[index];
            const bool last = index + 1 == segments.size();
            // A segment without a placeholder names one entry, so the folder needn't be listed.
            if (!has_version_placeholder(segment)) {
                const fs::path next = current / segment;
                if (!last)
                    walk(next, index + 1, so_far);
                else if (is_file(next))
                    found.push_back(so_far);
                return;
            }
            std::error_code error;
            fs::directory_iterator it(current, error);
            // A folder that cannot be read, or that fails part-way, contributes what was read of it.
            for (; !error && it != fs::directory_iterator(); it.increment(error)) {
                std::string version;
                if (!match_version_template(segment, it->path().filename().string(), version)) continue;
                // The first version met on the way down binds the segments below it.
                if (!so_far.empty() && version != so_far) continue;
                if (!last)
                    walk(it->path(), index + 1, version);
                else if (is_file(it->path()))
                    found.push_back(version);
            }
        };
    walk(folder, 0, "");
    // A directory is listed in no set order; resolve_version_downloads counts on newest first.
    sort_newest_first(found);
    return found;
}

std::vector<std::vector<std::string>> scan_download_templates(const std::vector<std::string>& templates,
                                                              const fs::path& folder) {
    // The result runs parallel to `templates`: a template without a placeholder still gets its
    // own, empty list, so the indexes agree.
    std::vector<std::vector<std::string>> found;
    for (const std::string& url_template : templates) found.push_back(scan_downloads_dir(url_template, folder));
    return found;
}

DownloadSelection select_download_set(const std::vector<std::string>& templates,
                                      const std::vector<std::vector<std::string>>& found,
                                      const std::string& latest_tag, const std::vector<std::string>& labels) {
    DownloadSelection selection;
    selection.urls = templates;
    std::vector<std::size_t> versioned;
    for (std::size_t i = 0; i < templates.size(); ++i)
        if (has_version_placeholder(templates[i])) {
            versioned.push_back(i);
            // Stays empty unless a complete set is found below; templates without a placeholder
            // keep their URL.
            selection.urls[i].clear();
        }
    std::int32_t major, minor, patch;
    if (versioned.empty() || !parse_version_or_line(latest_tag, major, minor, patch)) return selection;
    // Files newer than the latest tag are not offered, nor those of a line the project doesn't
    // list.
    const Triple cap{major, minor, patch};

    std::vector<std::string> candidates;
    auto consider = [&](const std::string& text) {
        std::int32_t a, b, c;
        if (!parse_canonical_version(text, a, b, c)) return;
        if (Triple{a, b, c} > cap || !contains(labels, line_label(a, b, c))) return;
        candidates.push_back(text);
    };
    // The tag counts even when no file carries it, so a release with all its files absent still
    // shows up as `newest`. A tag that is only a line, such as "1.4", adds no candidate.
    consider(latest_tag);
    for (std::size_t i : versioned)
        if (i < found.size())
            for (const std::string& version : found[i]) consider(version);
    if (candidates.empty()) return selection;
    sort_newest_first(candidates);
    selection.newest = candidates.front();

    auto has_file = [&](std::size_t i, const std::string& version) { return i < found.size() && contains(found[i], version); };
    for (std::size_t i : versioned)
        if (!has_file(i, selection.newest)) selection.missing.push_back(i);
    // Candidates run from newest to oldest, so the first complete one is the newest complete set.
    for (const std::string& candidate : candidates) {
        if (!std::all_of(versioned.begin(), versioned.end(), [&](std::size_t i) { return has_file(i, candidate); }))
            continue;
        selection.version = candidate;
        for (std::size_t i : versioned) selection.urls[i] = substitute_version(templates[i], candidate);
        break;
    }
    return selection;
}

// Here each template is settled on its own, unlike in select_download_set, so one version's list
// may hold files of different patches. The result runs parallel to `templates`, with empty text
// where no file fits or the template has no placeholder.
std::vector<std::string> resolve_version_downloads(const std::vector<std::string>& templates,
                                                   const std::vector<std::vector<std::string>>& found,
                                                   const std::string& label, const std::string& tag) {
    std::vector<std::string> urls(templates.size());
    std::int32_t major, minor, patch;
    // Without a tag the label itself is the bound: "1.4" admits any 1.4 patch, while the tag 1.4.1
    // admits none above 1.4.1.
    if (!parse_version_or_line(tag.empty() ? label : tag, major, minor, patch)) return urls;
    // A tag from another line yields nothing, and so does a label that isn't of the form
    // "major.minor".
    if (line_label(major, minor, patch) != label) return urls;
    const Triple cap{major, minor, patch};
    for (std::size_t i = 0; i < templates.size() && i < found.size(); ++i) {
        if (!has_version_placeholder(templates[i])) continue;
        for (const std::string& version : found[i]) {  // newest first
            std::int32_t a, b, c;
            if (!parse_canonical_version(version, a, b, c)) continue;
            if (line_label(a, b, c) != label || Triple{a, b, c} > cap) continue;
            urls[i] = substitute_version(templates[i], version);
            break;
        }
    }
    return urls;
}

// Replaces the project's download entries with the ones to serve, and gives each version its own
// list when the version switcher is shown. One index stands for the same download in entries,
// templates, found and the URL lists.
void SiteBuilder::collect_downloads(json& project) {
    if (!project.is_object() || !project.contains("downloads") || !project["downloads"].is_array()) return;
    const json entries = project["downloads"];
    std::vector<std::string> templates;
    bool any_versioned = false;
    for (const json& entry : entries) {
        // An entry that isn't an object still takes its place, with an empty URL, to keep the
        // indexes in step; it is dropped at the end.
        templates.push_back(entry.is_object() ? string_member(entry, "url") : "");
        any_versioned = any_versioned || has_version_placeholder(templates.back());
    }
    // Without labels no version is eligible, and the versioned downloads are then all left out.
    std::vector<std::string> labels;
    if (project.contains("versions") && project["versions"].is_array())
        for (const json& version : project["versions"])
            if (version.is_object()) labels.push_back(string_member(version, "label"));

    const auto found = scan_download_templates(templates, download_state.source);
    const DownloadSelection selection =
        select_download_set(templates, found, string_member(project, "latest_tag"), labels);

    if (any_versioned) {
        // Set even when it is empty, which means that no complete set was found.
        project["downloads_version"] = selection.version;
        std::string names;
        for (std::size_t i : selection.missing) {
            if (!names.empty()) names += ", ";
            names += fs::path(substitute_version(templates[i], selection.newest)).filename().string();
        }
        const std::string prefix = "Project '" + string_member(project, "slug") + "': ";
        const std::string tail = selection.newest + " missing " + names;
        // An incomplete newest release is an error only when no older set can stand in; otherwise
        // it is a note, and a complete newest one logs nothing.
        if (selection.version.empty())
            log.error(prefix + "no complete download set" + (selection.newest.empty() ? "" : "; " + tail));
        else if (selection.version != selection.newest)
            log.info(prefix + "serving downloads for " + selection.version + "; " + tail);
    }

    if (shows_version_switcher(project)) {
        for (json& version : project["versions"]) {
            if (!version.is_object()) continue;
            const auto urls =
                resolve_version_downloads(templates, found, string_member(version, "label"), string_member(version, "tag"));
            json list = json::array();
            for (std::size_t i = 0; i < urls.size(); ++i) {
                std::string matched;
                // Only the URL came back from resolve_version_downloads, so its version is read
                // out of it again.
                if (urls[i].empty() || !match_version_template(templates[i], urls[i], matched)) continue;
                if (!stage_downloads(urls[i])) continue;
                json item = entries[i];
                item["url"] = urls[i];
                item["version"] = matched;
                std::error_code error;
                // Measured under the output folder, hence after staging. The leading slash has to
                // go, since joining an absolute path would discard output_path. When the size
                // can't be read, the item keeps what its entry had.
                const auto size = fs::file_size(fs::path(output_path) / urls[i].substr(1), error);
                if (!error) item["size"] = format_file_size(size);
                list.push_back(std::move(item));
            }
            version["downloads"] = std::move(list);
        }
    }

    json served = json::array();
    for (std::size_t i = 0; i < selection.urls.size(); ++i) {
        const std::string& url = selection.urls[i];
        if (url.empty()) continue;
        // Only URLs under the downloads prefix are staged, and dropped when that fails; others are
        // served as they are.
        if (url.size() > 10 && url.compare(0, DOWNLOADS_PREFIX.size(), DOWNLOADS_PREFIX) == 0 && !stage_downloads(url))
            continue;
        json item = entries[i];
        item["url"] = url;
        served.push_back(std::move(item));
    }
    // Done last, as an array even when nothing is left to serve.
    project["downloads"] = std::move(served);
}

}  // namespace Quillmark
