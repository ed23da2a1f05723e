#include "docengine/pages/reference_pages.h"

#include "docengine/pages/coverage.h"
#include "docengine/pages/output_paths.h"
#include "docengine/pages/page_writer.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

struct HeaderEntry {
    const HeaderInfo* header = nullptr;
    std::string include_path;
    std::string display_name;
    std::string page;
    std::vector<std::string> group_path;
    std::int32_t group_rank = 0;

    const std::string& sort_key() const { return include_path.empty() ? header->file : include_path; }
};

std::string last_element(const std::string& path) { return fs::path(path).filename().string(); }

std::string first_line(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (in) std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

bool is_generated_page(const fs::path& path) { return first_line(path) == GENERATED_PAGE_MARKER; }

bool is_header_file(const std::string& path) {
    const std::string extension = fs::path(path).extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".hh" || extension == ".hxx";
}

namespace {

bool wildcard_match(const std::string& pattern, const std::string& text) {
    std::size_t p = 0, t = 0;
    std::size_t star = std::string::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Two records that would be written to one page: the later one is dropped with an Error naming both, so
// neither page silently replaces the other.
class PageClaims {
public:
    bool claim(Logger& logger, const std::string& page, const std::string& owner, const char* kind) {
        auto [it, inserted] = owners.emplace(page, owner);
        if (!inserted)
            logger.error(std::string("[Engine] ") + kind + " " + it->second + " and " + owner + " both get the page " +
                         page + "; only the first is written");
        return inserted;
    }

private:
    std::map<std::string, std::string> owners;
};

std::string class_owner(const ClassInfo& info) { return qualified_class_name(info) + " (" + info.header + ")"; }

}  // namespace

std::string relative_page_path(const ProjectConfig& config, const std::string& file) {
    fs::path header = fs::path(file).lexically_normal();
    if (!is_header_file(header.string())) return {};
    std::vector<std::string> roots = config.includes;
    roots.insert(roots.end(), config.external.begin(), config.external.end());
    std::string best;
    for (const std::string& entry : roots) {
        if (entry.empty()) continue;
        fs::path root = fs::path(resolve_include_dir(config.config_path, entry)).lexically_normal();
        while (!root.has_filename() && root.has_relative_path()) root = root.parent_path();
        fs::path relative = header.lexically_relative(root);
        if (relative.empty() || *relative.begin() == "..") continue;
        std::string text = relative.generic_string();
        if (text.size() > best.size()) best = text;
    }
    return best;
}

bool match_group_pattern(const fs::path& pattern, const fs::path& file) {
    fs::path normal_pattern = pattern.lexically_normal();
    fs::path normal_file = file.lexically_normal();
    auto f = normal_file.begin();
    for (const fs::path& element : normal_pattern) {
        if (element.empty()) continue;
        if (f == normal_file.end()) return false;
        if (!wildcard_match(element.string(), f->string())) return false;
        ++f;
    }
    return true;
}

bool find_api_group(const std::vector<ApiGroup>& groups, const std::string& config_path, const fs::path& header,
                    std::vector<std::string>& names, std::int32_t& counter) {
    for (const ApiGroup& group : groups) {
        names.push_back(group.name);
        for (const std::string& entry : group.files) {
            fs::path pattern = fs::path(resolve_config_relative(config_path, entry)).lexically_normal();
            if (match_group_pattern(pattern, header)) return true;
        }
        ++counter;
        if (find_api_group(group.groups, config_path, header, names, counter)) return true;
        names.pop_back();
    }
    return false;
}

void prune_generated_pages(Logger& logger, const std::string& output_dir) {
    std::error_code ec;
    fs::directory_iterator it(output_dir, ec);
    if (ec) {
        logger.error("[Engine] Cannot list output folder " + output_dir + ": " + ec.message());
        return;
    }
    int pruned = 0;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path path = it->path();
        std::error_code status_ec;
        if (!fs::is_regular_file(it->status(status_ec)) || path.extension() != ".html") continue;
        if (!is_generated_page(path)) continue;
        std::error_code remove_ec;
        if (fs::remove(path, remove_ec)) {
            ++pruned;
            logger.detail("[Engine] Pruned: " + path.filename().string());
        }
    }
    if (ec) logger.error("[Engine] Cannot list output folder " + output_dir + ": " + ec.message());
    if (pruned > 0) logger.info("[Engine] Pruned " + std::to_string(pruned) + " previously generated pages");
}

void write_reference_pages(const ApiModel& model, const ProjectConfig& config, Logger& logger) {
    std::vector<ClassInfo> all_classes = model.classes;
    const std::vector<HeaderInfo>& header_copy = model.headers;
    const ApiPageWriter page_writer;
    // Equal names keep their merge order, so runs over the same sources write the same pages.
    std::stable_sort(all_classes.begin(), all_classes.end(),
                     [](const ClassInfo& a, const ClassInfo& b) { return a.name < b.name; });

    const std::string output = output_folder(config);
    if (!create_output_folder(logger, output)) return;
    prune_generated_pages(logger, output);

    PageClaims claims;
    std::vector<ClassInfo> sorted;
    for (ClassInfo& info : all_classes)
        if (claims.claim(logger, page_file_name(info), class_owner(info), "Classes")) sorted.push_back(std::move(info));

    std::vector<HeaderEntry> entries;
    for (const HeaderInfo& header : header_copy) {
        if (header.classes.empty() && header.functions.empty() && header.aliases.empty() && header.enums.empty())
            continue;
        if (!is_header_file(header.file)) continue;
        HeaderEntry entry;
        entry.header = &header;
        entry.include_path = relative_page_path(config, header.file);
        entries.push_back(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(),
              [](const HeaderEntry& a, const HeaderEntry& b) { return a.sort_key() < b.sort_key(); });

    std::map<std::string, int> name_counts;
    for (const HeaderEntry& entry : entries) ++name_counts[last_element(entry.header->file)];
    std::map<std::string, std::string> header_pages;
    std::vector<HeaderEntry> named;
    for (HeaderEntry& entry : entries) {
        const std::string& file = entry.header->file;
        if (name_counts[last_element(file)] < 2)
            entry.display_name = last_element(file);
        else
            entry.display_name = entry.include_path.empty() ? file : entry.include_path;
        entry.page = entry.display_name;
        std::replace(entry.page.begin(), entry.page.end(), '/', '-');
        std::replace(entry.page.begin(), entry.page.end(), '\\', '-');
        entry.page += ".html";
        if (!claims.claim(logger, entry.page, entry.display_name + " (" + file + ")", "Headers")) continue;
        header_pages[file] = entry.page;
        named.push_back(std::move(entry));
    }
    entries = std::move(named);

    std::map<std::string, std::vector<std::string>> group_paths;
    if (!config.api_groups.empty()) {
        for (HeaderEntry& entry : entries) {
            fs::path normal = fs::path(entry.header->file).lexically_normal();
            if (!find_api_group(config.api_groups, config.config_path, normal, entry.group_path, entry.group_rank)) {
                entry.group_path = {"Other"};
                logger.info("[Engine] Warning: no group in build.api_groups lists " + entry.sort_key() +
                            ", so the API sidebar lists it under \"Other\"");
            }
            group_paths[entry.header->file] = entry.group_path;
        }
    }

    LinkMap links;
    std::map<std::string, std::vector<std::string>> derived_by_base;
    std::map<std::string, std::vector<const ClassInfo*>> nested_by_scope;
    for (const ClassInfo& info : sorted) {
        const std::string qualified = qualified_class_name(info);
        const std::string page = page_file_name(info);
        const ClassAnchors anchors = class_anchors(info);
        links[qualified] = page;
        for (std::size_t i = 0; i < info.enums.size(); ++i)
            links[qualified + "::" + info.enums[i].name] = page + "#" + anchors.enums[i];
        for (std::size_t i = 0; i < info.aliases.size(); ++i)
            links[qualified + "::" + info.aliases[i].name] = page + "#" + anchors.aliases[i];
        for (const std::string& base : info.bases) derived_by_base[base].push_back(info.name);
        if (!info.scope.empty()) nested_by_scope[info.scope].push_back(&info);
    }
    for (const HeaderEntry& entry : entries) {
        const HeaderAnchors anchors = header_anchors(*entry.header);
        for (std::size_t i = 0; i < entry.header->aliases.size(); ++i)
            links.emplace(entry.header->aliases[i].name, entry.page + "#" + anchors.aliases[i]);
        for (std::size_t i = 0; i < entry.header->enums.size(); ++i)
            links.emplace(entry.header->enums[i].name, entry.page + "#" + anchors.enums[i]);
    }

    auto found_or_empty = [](const auto& map, const std::string& key) {
        auto it = map.find(key);
        return it == map.end() ? typename std::decay_t<decltype(map)>::mapped_type{} : it->second;
    };

    for (const ClassInfo& info : sorted) {
        ClassPageContext context;
        context.include_path = relative_page_path(config, info.header);
        context.links = links;
        context.header_page = found_or_empty(header_pages, info.header);
        context.group_path = found_or_empty(group_paths, info.header);
        context.derived = found_or_empty(derived_by_base, info.name);
        context.nested = found_or_empty(nested_by_scope, qualified_class_name(info));
        const std::string page = page_file_name(info);
        page_writer.write_class_page(output + "/" + page, info, config, context);
        logger.info("[Engine] Generated: " + page);
    }

    for (const HeaderEntry& entry : entries) {
        HeaderPageContext context;
        context.display_name = entry.display_name;
        context.include_path = entry.include_path;
        context.group_path = entry.group_path;
        context.links = links;
        for (const std::string& name : entry.header->classes)
            for (const ClassInfo& info : sorted)
                if (info.scope.empty() && info.name == name && info.header == entry.header->file)
                    context.classes.push_back(&info);
        page_writer.write_header_page(output + "/" + entry.page, *entry.header, config, context);
        logger.info("[Engine] Generated: " + entry.page);
    }

    std::vector<ApiIndexEntry> index;
    for (const ClassInfo& info : sorted) {
        ApiIndexEntry item;
        item.name = info.scope.empty() ? info.name : qualified_class_name(info);
        item.kind = info.is_struct ? "struct" : "class";
        item.href = page_file_name(info);
        item.parent = info.scope;
        item.header = found_or_empty(header_pages, info.header);
        index.push_back(std::move(item));
    }
    std::vector<const HeaderEntry*> ranked;
    for (const HeaderEntry& entry : entries) ranked.push_back(&entry);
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
    if (!page_writer.write_api_index(output, index)) logger.error("[Engine] Cannot write " + output + "/api.json");
    logger.info("[Engine] Generated: api.json");

    logger.info("[Engine] Doc comment coverage:");
    std::vector<const HeaderInfo*> header_infos;
    for (const HeaderEntry& entry : entries) header_infos.push_back(entry.header);
    for (const CoverageRow& row : report_doc_coverage(sorted, header_infos)) {
        if (row.documented + row.undocumented.size() == 0) continue;
        logger.info("[Engine]   " + format_coverage_line(row));
        for (const std::string& name : row.undocumented) logger.detail("[Engine]     undocumented: " + name);
    }

    std::error_code ec;
    if (fs::remove(fs::path(output) / "classes.json", ec)) logger.info("[Engine] Removed legacy classes.json");
}

}  // namespace Quillmark
