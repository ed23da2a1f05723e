/*
 * Turns a parsed API model into the reference pages of one output folder in two stages. Page
 * names, groups, links and cross-references are first collected in one ReferencePlan; the page
 * writers then only read it, so a page can link to one that is not on disk yet. The plan points
 * into its own class list and into the model, so that list must not change once linking has begun,
 * and the model must outlive the plan. One PageNames serves classes first and headers second,
 * which decides who keeps a contested name. A failed write turns the result false while the
 * remaining pages are still written.
 */
#include "docengine/pages/reference_pages.h"

#include "common/paths.h"
#include "docengine/pages/coverage.h"
#include "docengine/pages/engine_log.h"
#include "docengine/pages/output_paths.h"
#include "docengine/pages/page_file.h"
#include "docengine/pages/page_writer.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string_view>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

// Points at a HeaderInfo of the caller's model rather than copying it, so an entry is valid only
// as long as that model's header list is.
struct HeaderEntry {
    const HeaderInfo* header = nullptr;
    std::string include_path;
    std::string display_name;
    std::string page;
    std::vector<std::string> group_path;
    std::int32_t group_rank = 0;

    // Needs `header` to be set when include_path is empty, since a header outside every include
    // root sorts by its file path instead.
    const std::string& sort_key() const { return include_path.empty() ? header->file : include_path; }
};

std::string last_element(const std::string& path) { return fs::path(path).filename().string(); }

// Read as binary with one trailing "\r" removed, so a marker line compares equal whether the page
// was saved with "\n" or "\r\n". A file that cannot be opened gives "".
std::string first_line(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (in) std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

bool is_generated_page(const fs::path& path) { return first_line(path) == GENERATED_PAGE_MARKER; }

// The comparison is case-sensitive, so "A.H" is refused. A file named just ".h" is refused too,
// because std::filesystem takes a leading dot as part of the name and reports no extension.
bool is_header_file(const std::string& path) {
    const std::string extension = fs::path(path).extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".hh" || extension == ".hxx";
}

namespace {

// Greedy match that remembers only the latest "*". For "*_io.h" on "a_b_io.h", the "_" after "a"
// matches first, "b" then fails against "i", and the star grows until it covers "a_b"; the rest
// matches and the result is true.
bool wildcard_match(const std::string& pattern, const std::string& text) {
    std::size_t p = 0, t = 0;
    std::size_t star = std::string::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // The star starts by matching nothing: `resume` is the text position where its run
            // ends for now.
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            // On a mismatch the latest star takes one more character and the pattern restarts just
            // after it. Earlier stars need no second try, as a later star can absorb whatever they
            // would have.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Only stars may be left once the text is used up: "api*" matches "api", while "api*.h" does
    // not.
    return p == pattern.size();
}

}  // namespace

// Most file systems hold names of up to 255 bytes. A longer page name keeps its first bytes (whole UTF-8
// characters) and ends in a hash of the whole name, so it is the same in every run and apart from its
// neighbours.
std::string fitted_page_name(const std::string& page) {
    if (page.size() <= MAX_FILE_NAME_BYTES) return page;
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    // The bytes are taken as unsigned char, so the hash of a non-ASCII name does not depend on
    // whether char is signed.
    for (unsigned char c : page) hash = (hash ^ c) * 1099511628211ull;
    static const char* const HEX = "0123456789abcdef";
    std::string tail = "-";
    // Highest four bits first and always 16 digits, leading zeros included, so the tail has a
    // fixed length of 1 + 16 + 5 = 22 bytes.
    for (int shift = 60; shift >= 0; shift -= 4) tail += HEX[(hash >> shift) & 15];
    tail += ".html";
    // 255 - 22 leaves 233 bytes of the name. page[keep] is the first byte dropped; while it is a
    // UTF-8 continuation byte (10xxxxxx) the cut would split a character, so it moves back. The
    // index is in range because the page is longer than 255 bytes here.
    std::size_t keep = MAX_FILE_NAME_BYTES - tail.size();
    while (keep > 0 && (static_cast<unsigned char>(page[keep]) & 0xC0) == 0x80) --keep;
    return page.substr(0, keep) + tail;
}

namespace {

// Page names of one run, unique the way heading ids are: the first record keeps the name, a later one gets
// "-2", "-3", ... before ".html", so no record is lost and no page replaces another.
class PageNames {
public:
    // `wanted` ends with ".html".
    std::string claim(Logger& logger, const std::string& wanted, const std::string& owner, const char* kind) {
        // Names are shortened before they are compared, so uniqueness holds for the names that
        // reach the disk.
        const std::string first = fitted_page_name(wanted);
        if (first != wanted)
            engine_log(logger).detail(std::string(kind) + " " + owner + ": the page name is longer than " +
                                      std::to_string(MAX_FILE_NAME_BYTES) + " bytes; the page is " + first);
        auto [it, inserted] = owners.emplace(first, owner);
        if (inserted) return first;
        // The stem comes from the wanted name, not the shortened one: the number then goes into
        // the hash of a long name as well, and each try gives a different page.
        const std::string stem = wanted.substr(0, wanted.size() - std::string_view(".html").size());
        std::string page;
        for (int n = 2; page.empty() || owners.count(page) != 0; ++n)
            page = fitted_page_name(stem + "-" + std::to_string(n) + ".html");
        // The numbered name is claimed too. If "Foo-2.html" was given to a second Foo, a class
        // that really wants "Foo-2.html" later gets "Foo-2-2.html".
        owners.emplace(page, owner);
        engine_log(logger).info(std::string(kind) + " " + it->second + " and " + owner + " would share the page " +
                                first + "; the second gets " + page);
        return page;
    }

private:
    std::map<std::string, std::string> owners;  // page -> what it documents
};

std::string class_owner(const ClassInfo& info) { return qualified_class_name(info) + " (" + info.header + ")"; }

// Looks up without inserting, which operator[] would do, and so works on a const plan. The result
// is a copy that the caller may extend without touching the map.
template <class Map>
typename Map::mapped_type found_or_empty(const Map& map, const typename Map::key_type& key) {
    auto it = map.find(key);
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}

// Everything the pages of one run are written from, settled before the first page is written.
struct ReferencePlan {
    // The ClassPageRef entries below hold addresses of these elements, so nothing may be added,
    // removed or reordered after link_pages has run.
    std::vector<ClassInfo> classes;                               // by name
    std::vector<std::string> class_pages;                         // the page of each class, in the same order
    std::vector<HeaderEntry> headers;                             // by include path, named and grouped
    std::map<std::string, std::string> header_pages;              // HeaderInfo.file -> page
    std::map<std::string, std::vector<std::string>> group_paths;  // HeaderInfo.file -> group path
    // Filled with emplace, so the first page to register a name keeps it.
    LinkMap links;
    SpecialisationIndex specialisation_links;
    // Derived classes by the whole name of the base they name, or by the base's name where libclang gave
    // no declaration.
    std::map<std::string, std::vector<ClassPageRef>> derived_by_target;
    std::map<std::string, std::vector<ClassPageRef>> derived_by_name;
    // Specialisations by the whole name of the template they specialise.
    std::map<std::string, std::vector<ClassPageRef>> specialisations;
    // (header, scope) -> the classes nested there; classes of one name in two headers keep their own
    std::map<std::pair<std::string, std::string>, std::vector<ClassPageRef>> nested_by_scope;
    // (HeaderInfo.file, name) -> the classes of that name declared at namespace level in that file
    std::map<std::pair<std::string, std::string>, std::vector<ClassPageRef>> top_level_classes;
};

// Sorted by name (equal names keep their merge order, so runs over the same sources write the same pages);
// each class gets a page of its own.
void name_class_pages(ReferencePlan& plan, const std::vector<ClassInfo>& classes, PageNames& names, Logger& logger) {
    plan.classes = classes;
    std::stable_sort(plan.classes.begin(), plan.classes.end(),
                     [](const ClassInfo& a, const ClassInfo& b) { return a.name < b.name; });
    // Claimed in sorted order, so the class that sorts first keeps the plain name. One push per
    // class keeps class_pages aligned with classes by index.
    for (const ClassInfo& info : plan.classes)
        plan.class_pages.push_back(names.claim(logger, page_file_name(info), class_owner(info), "Classes"));
}

// The headers that declare something, sorted by include path (the file path when no root holds them).
std::vector<HeaderEntry> header_entries(const std::vector<HeaderInfo>& headers, const ProjectConfig& config) {
    std::vector<HeaderEntry> entries;
    for (const HeaderInfo& header : headers) {
        // A header skipped here gets no page, and the pages of its classes find "" as their header
        // page.
        if (header.classes.empty() && header.functions.empty() && header.aliases.empty() && header.enums.empty())
            continue;
        if (!is_header_file(header.file)) continue;
        HeaderEntry entry;
        entry.header = &header;
        entry.include_path = header_include_path(config, header.file);
        entries.push_back(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const HeaderEntry& a, const HeaderEntry& b) { return a.sort_key() < b.sort_key(); });
    return entries;
}

// A file name shared by several headers is shown as the include path; the page name is the shown name with
// its separators turned into "-".
std::vector<HeaderEntry> name_header_pages(std::vector<HeaderEntry> entries, PageNames& names, Logger& logger) {
    // Counted over all entries before any is named, because the first of two equal file names must
    // already be shown by its longer path.
    std::map<std::string, int> name_counts;
    for (const HeaderEntry& entry : entries) ++name_counts[last_element(entry.header->file)];
    for (HeaderEntry& entry : entries) {
        const std::string& file = entry.header->file;
        if (name_counts[last_element(file)] < 2)
            entry.display_name = last_element(file);
        else
            entry.display_name = entry.include_path.empty() ? file : entry.include_path;
        entry.page = entry.display_name;
        // Replacing separators can make two names equal: "a-b/c.h" and "a/b/c.h" both become
        // "a-b-c.h". The claim below keeps them apart, and the second page is "a-b-c.h-2.html".
        std::replace(entry.page.begin(), entry.page.end(), '/', '-');
        std::replace(entry.page.begin(), entry.page.end(), '\\', '-');
        entry.page = names.claim(logger, entry.page + ".html", entry.display_name + " (" + file + ")", "Headers");
    }
    return entries;
}

// Without configured groups the entries keep an empty path and rank 0, so the index later leaves
// them in include path order.
void assign_groups(std::vector<HeaderEntry>& entries, const ProjectConfig& config, Logger& logger) {
    if (config.api_groups.empty()) return;
    for (HeaderEntry& entry : entries) {
        fs::path normal = fs::path(entry.header->file).lexically_normal();
        // A failed search leaves group_path empty and group_rank at the total number of groups.
        // That is above the rank of a match, so "Other" headers sort last.
        if (!find_api_group(config.api_groups, config.config_path, normal, entry.group_path, entry.group_rank)) {
            entry.group_path = {"Other"};
            engine_log(logger).info("Warning: no group in build.api_groups lists " + entry.sort_key() +
                                    ", so the API sidebar lists it under \"Other\"");
        }
    }
}

// The link map, classes first (a header-level name never replaces a class's), and the cross-references.
// Of two classes with one qualified name (in different namespaces), the name links to the first one's page;
// their whole names tell them apart.
void link_pages(ReferencePlan& plan, bool grouped) {
    for (std::size_t c = 0; c < plan.classes.size(); ++c) {
        const ClassInfo& info = plan.classes[c];
        const std::string& page = plan.class_pages[c];
        const ClassAnchors anchors = class_anchors(info);
        // Each class is registered under both its qualified name and its whole name, and its enums
        // and aliases under both as prefixes. The anchors share their index with info.enums and
        // info.aliases.
        for (const std::string& name : {qualified_class_name(info), whole_name_key(whole_class_name(info))}) {
            plan.links.emplace(name, page);
            for (std::size_t i = 0; i < info.enums.size(); ++i)
                plan.links.emplace(name + "::" + info.enums[i].name, page + "#" + anchors.enums[i]);
            for (std::size_t i = 0; i < info.aliases.size(); ++i)
                plan.links.emplace(name + "::" + info.aliases[i].name, page + "#" + anchors.aliases[i]);
        }
        // The address stays valid because plan.classes is complete before this function runs.
        const ClassPageRef ref{&info, page};
        for (std::size_t i = 0; i < info.bases.size(); ++i) {
            // base_targets may be shorter than bases; a missing target counts as an empty one, and
            // the base is then filed by its written name.
            const std::string target = i < info.base_targets.size() ? info.base_targets[i] : std::string();
            if (target.empty())
                plan.derived_by_name[info.bases[i]].push_back(ref);
            else
                plan.derived_by_target[target].push_back(ref);
        }
        if (!info.specialises.empty()) {
            plan.specialisations[info.specialises].push_back(ref);
            plan.specialisation_links.add(info.specialises, info.name, info.template_decl, page);
        }
        // A nested class is filed under its scope, one at namespace level under its own name, so a
        // class is never in both maps.
        if (!info.scope.empty())
            plan.nested_by_scope[{info.header, info.scope}].push_back(ref);
        else
            plan.top_level_classes[{info.header, info.name}].push_back(ref);
    }
    for (const HeaderEntry& entry : plan.headers) {
        plan.header_pages[entry.header->file] = entry.page;
        // Left out without groups, so that class pages find an empty group path for their header.
        if (grouped) plan.group_paths[entry.header->file] = entry.group_path;
        const HeaderAnchors anchors = header_anchors(*entry.header);
        for (std::size_t i = 0; i < entry.header->aliases.size(); ++i)
            plan.links.emplace(entry.header->aliases[i].name, entry.page + "#" + anchors.aliases[i]);
        for (std::size_t i = 0; i < entry.header->enums.size(); ++i)
            plan.links.emplace(entry.header->enums[i].name, entry.page + "#" + anchors.enums[i]);
    }
}

// Each page written is logged as generated; one that could not be written is not (its writer has said so).
// False when a page was not written.
bool write_class_pages(const ReferencePlan& plan, const ProjectConfig& config, const ApiPageWriter& writer,
                       const std::string& output, Logger& logger) {
    bool written = true;
    for (std::size_t c = 0; c < plan.classes.size(); ++c) {
        const ClassInfo& info = plan.classes[c];
        // The context borrows the link maps by pointer but owns its lists; it is built afresh for
        // each class so nothing carries over from the previous page.
        ClassPageContext context;
        context.include_path = header_include_path(config, info.header);
        context.links = &plan.links;
        context.specialisation_links = &plan.specialisation_links;
        context.header_page = found_or_empty(plan.header_pages, info.header);
        context.group_path = found_or_empty(plan.group_paths, info.header);
        context.derived = found_or_empty(plan.derived_by_target, whole_class_name(info));
        // Bases without a known declaration can only be matched by name. They are appended to the
        // context's own copy, after the ones matched by whole name.
        for (const ClassPageRef& ref : found_or_empty(plan.derived_by_name, info.name)) context.derived.push_back(ref);
        context.specialisations = found_or_empty(plan.specialisations, whole_class_name(info));
        // A nested class stores the qualified name of its enclosing class as its scope, so this
        // class's qualified name is the key for its direct members.
        context.nested = found_or_empty(plan.nested_by_scope, {info.header, qualified_class_name(info)});
        const std::string& page = plan.class_pages[c];
        if (writer.write_class_page(output + "/" + page, info, config, context))
            engine_log(logger).info("Generated: " + page);
        else
            written = false;
    }
    return written;
}

bool write_header_pages(const ReferencePlan& plan, const ProjectConfig& config, const ApiPageWriter& writer,
                        const std::string& output, Logger& logger) {
    bool written = true;
    for (const HeaderEntry& entry : plan.headers) {
        HeaderPageContext context;
        context.display_name = entry.display_name;
        context.include_path = entry.include_path;
        context.group_path = entry.group_path;
        context.links = &plan.links;
        context.specialisation_links = &plan.specialisation_links;
        std::set<std::string> listed;  // two classes of one name in one file: both are found by the first
        for (const std::string& name : entry.header->classes) {
            if (!listed.insert(name).second) continue;
            // Only namespace-level classes are in this map, so a listed name with no such class in
            // this file adds nothing. One lookup returns every class of the name, which is why a
            // repeated name is skipped above.
            auto found = plan.top_level_classes.find({entry.header->file, name});
            if (found != plan.top_level_classes.end())
                context.classes.insert(context.classes.end(), found->second.begin(), found->second.end());
        }
        if (writer.write_header_page(output + "/" + entry.page, *entry.header, config, context))
            engine_log(logger).info("Generated: " + entry.page);
        else
            written = false;
    }
    return written;
}

// Classes in name order, then headers by group rank (equal ranks keep their path order).
std::vector<ApiIndexEntry> api_index_entries(const ReferencePlan& plan) {
    std::vector<ApiIndexEntry> index;
    for (std::size_t c = 0; c < plan.classes.size(); ++c) {
        const ClassInfo& info = plan.classes[c];
        ApiIndexEntry item;
        // The name carries the enclosing scope for a nested class, and `parent` repeats that scope
        // alone; it is empty for a class at namespace level.
        item.name = info.scope.empty() ? info.name : qualified_class_name(info);
        item.kind = info.is_struct ? "struct" : "class";
        item.href = plan.class_pages[c];
        item.parent = info.scope;
        item.header = found_or_empty(plan.header_pages, info.header);
        index.push_back(std::move(item));
    }
    // Pointers are sorted instead of the entries, since the plan is const and its headers keep
    // their include path order.
    std::vector<const HeaderEntry*> ranked;
    for (const HeaderEntry& entry : plan.headers) ranked.push_back(&entry);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const HeaderEntry* a, const HeaderEntry* b) { return a->group_rank < b->group_rank; });
    for (const HeaderEntry* entry : ranked) {
        ApiIndexEntry item;
        item.name = entry->display_name;
        item.kind = "header";
        item.href = entry->page;
        item.group = entry->group_path;
        index.push_back(std::move(item));
    }
    return index;
}

bool write_api_index(const ReferencePlan& plan, const ApiPageWriter& writer, const std::string& output,
                     Logger& logger) {
    std::error_code cause;
    if (!writer.write_api_index(output, api_index_entries(plan), &cause)) {
        engine_log(logger).error(cannot_write(fs::path(output) / "api.json", cause));
        return false;
    }
    engine_log(logger).info("Generated: api.json");
    return true;
}

void log_doc_coverage(const ReferencePlan& plan, Logger& logger) {
    engine_log(logger).info("Doc comment coverage:");
    std::vector<const HeaderInfo*> header_infos;
    for (const HeaderEntry& entry : plan.headers) header_infos.push_back(entry.header);
    for (const CoverageRow& row : report_doc_coverage(plan.classes, header_infos)) {
        // A row with nothing to document says nothing about coverage and is left out of the log.
        if (row.documented + row.undocumented.size() == 0) continue;
        engine_log(logger).info("  " + format_coverage_line(row));
        for (const std::string& name : row.undocumented) engine_log(logger).detail("    undocumented: " + name);
    }
}

void remove_legacy_class_index(const std::string& output, Logger& logger) {
    std::error_code ec;
    // fs::remove returns false when there is no such file, so the usual run logs nothing here.
    if (fs::remove(fs::path(output) / "classes.json", ec)) engine_log(logger).info("Removed legacy classes.json");
}

}  // namespace

// Both include lists count as roots. With roots "src" and "src/core", "src/core/io.h" gives the
// candidates "core/io.h" and "io.h"; the longer one wins because it belongs to the outer root.
std::string header_include_path(const ProjectConfig& config, const std::string& file) {
    fs::path header = fs::path(file).lexically_normal();
    if (!is_header_file(header.string())) return {};
    std::vector<std::string> roots = config.includes;
    roots.insert(roots.end(), config.external.begin(), config.external.end());
    std::string best;
    for (const std::string& entry : roots) {
        if (entry.empty()) continue;
        const fs::path root = fs::path(resolve_include_dir(config.config_path, entry)).lexically_normal();
        if (!lies_within(root, header)) continue;
        std::string text = header.lexically_relative(root).generic_string();
        if (text.size() > best.size()) best = text;
    }
    return best;
}

// The pattern only has to cover the start of the path: "src/net" matches "src/net/a/b.h", so
// naming a folder lists everything below it.
bool match_group_pattern(const fs::path& pattern, const fs::path& file) {
    fs::path normal_pattern = pattern.lexically_normal();
    fs::path normal_file = file.lexically_normal();
    auto f = normal_file.begin();
    for (const fs::path& element : normal_pattern) {
        // A trailing slash leaves an empty last element after normalising; skipping it makes
        // "src/net/" mean the same as "src/net".
        if (element.empty()) continue;
        // The pattern is deeper than the file's path, so it cannot name the file or a folder above
        // it.
        if (f == normal_file.end()) return false;
        if (!wildcard_match(element.string(), f->string())) return false;
        ++f;
    }
    return true;
}

bool find_api_group(const std::vector<ApiGroup>& groups, const std::string& config_path, const fs::path& header,
                    std::vector<std::string>& names, std::int32_t& counter) {
    for (const ApiGroup& group : groups) {
        // Pushed before the tests and popped only when the group and its subgroups all fail, so a
        // match returns with the full path in place.
        names.push_back(group.name);
        for (const std::string& entry : group.files) {
            fs::path pattern = fs::path(resolve_config_relative(config_path, entry)).lexically_normal();
            // A group's own patterns are tried before its subgroups and the first match wins: a
            // parent that lists a whole folder takes a header even if a subgroup names it exactly.
            if (match_group_pattern(pattern, header)) return true;
        }
        // Counted once the group's own files fail and before its subgroups are searched. For group
        // A holding B, followed by C, the ranks are A 0, B 1, C 2, and 3 when nothing matches.
        ++counter;
        if (find_api_group(group.groups, config_path, header, names, counter)) return true;
        names.pop_back();
    }
    return false;
}

bool prune_generated_pages(Logger& logger, const std::string& output_dir) {
    std::error_code ec;
    fs::directory_iterator it(output_dir, ec);
    if (ec) {
        engine_log(logger).error("Cannot list output folder " + output_dir + ": " + ec.message());
        return false;
    }
    int pruned = 0;
    bool all_pruned = true;
    // An increment that fails sets `ec` and makes the iterator equal to the end, so the loop stops
    // and the check after it reports the failure.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path path = it->path();
        // Separate error codes for status and removal keep `ec` for the listing alone.
        std::error_code status_ec;
        if (!fs::is_regular_file(it->status(status_ec)) || path.extension() != ".html") continue;
        if (!is_generated_page(path)) continue;
        std::error_code remove_ec;
        // False without an error means the file was already gone, which counts neither as pruned
        // nor as a failure.
        if (fs::remove(path, remove_ec)) {
            ++pruned;
            engine_log(logger).detail("Pruned: " + path.filename().string());
        } else if (remove_ec) {
            // A page of an earlier run that stays would be published with this run's pages.
            engine_log(logger).error("Cannot prune " + path.string() + ": " + remove_ec.message());
            all_pruned = false;
        }
    }
    if (ec) {
        engine_log(logger).error("Cannot list output folder " + output_dir + ": " + ec.message());
        all_pruned = false;
    }
    if (pruned > 0) engine_log(logger).info("Pruned " + std::to_string(pruned) + " previously generated pages");
    return all_pruned;
}

bool write_reference_pages(const ApiModel& model, const ProjectConfig& config, Logger& logger) {
    const std::string output = output_folder(config);
    if (!create_output_folder(logger, output)) return false;
    // Must come before any page is written, since this run's pages carry the same marker and would
    // be deleted. A failure is kept in the result but does not stop the run.
    bool written = prune_generated_pages(logger, output);

    ReferencePlan plan;
    PageNames names;
    // Classes claim first, so a header wanting the same page name gets the numbered one. Linking
    // comes last because it needs the final pages and groups of both.
    name_class_pages(plan, model.classes, names, logger);
    plan.headers = name_header_pages(header_entries(model.headers, config), names, logger);
    assign_groups(plan.headers, config, logger);
    link_pages(plan, !config.api_groups.empty());

    const ApiPageWriter writer(logger);
    // The call stands left of && so that it runs even when an earlier step has failed.
    written = write_class_pages(plan, config, writer, output, logger) && written;
    written = write_header_pages(plan, config, writer, output, logger) && written;
    written = write_api_index(plan, writer, output, logger) && written;
    log_doc_coverage(plan, logger);
    remove_legacy_class_index(output, logger);
    return written;
}

}  // namespace Quillmark
