/*
 * Decides which paths a site build may read from and whether its output folder is acceptable.
 * Source names are joined to a root and must stay below it both as written and after links are
 * resolved; a refusal is logged and gives no path. The output check compares folders as pairs of
 * lexical and real places, so a link cannot hide an overlap. It returns the first reason found, or
 * an empty text to accept, and logs and creates nothing itself.
 */
#include "site/builder/source_paths.h"

#include "common/config_files.h"
#include "common/paths.h"
#include "common/text_escapes.h"
#include "site/builder/builder_files.h"

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

// Lexically normal and absolute, and the same with links resolved as far as the path exists.
struct Place {
    fs::path lexical;
    fs::path real;
};

Place place_of(const fs::path& path) {
    std::error_code error;
    // A configuration given as a bare file name has an empty parent path, which stands for the
    // current folder here.
    const fs::path start = path.empty() ? fs::path(".") : path;
    Place place;
    // Paths are compared element by element and a trailing slash counts as an empty last element,
    // so "/a/out/" would otherwise differ from "/a/out".
    place.lexical = without_trailing_separator(fs::absolute(start, error).lexically_normal());
    // The weak form accepts a path whose end does not exist yet, as an output folder before its
    // first build.
    const fs::path real = fs::weakly_canonical(place.lexical, error);
    place.real = error ? place.lexical : without_trailing_separator(real.lexically_normal());
    return place;
}

// Whether inner is outer or lies below it, by name or by where the links lead.
bool encloses(const Place& outer, const Place& inner) {
    return lies_within(outer.lexical, inner.lexical) || lies_within(outer.real, inner.real);
}

bool is_root(const Place& place) { return !place.lexical.has_relative_path() || !place.real.has_relative_path(); }

}  // namespace

std::optional<fs::path> confined_source(const fs::path& root, const std::string& name, const std::string& what,
                                        const PrefixedLog& log) {
    const fs::path path = (root / name).lexically_normal();
    // A configuration named without a folder lies in the current one.
    const fs::path folder = root.empty() ? fs::path(".") : root;
    if (!confine_to_root(folder, path)) {
        log.error("Refusing " + what + " outside " + folder.string() + ": " + json_quote(name));
        return std::nullopt;
    }
    if (!confine_real_path(folder, path)) {
        log.error("Refusing " + what + " outside " + folder.string() + ": " + json_quote(name) +
                  " leads out through a link");
        return std::nullopt;
    }
    return path;
}

std::optional<fs::path> existing_source(const fs::path& root, const std::string& name, const std::string& what,
                                        const std::string& missing, const PrefixedLog& log) {
    // A refused name has already been logged there, so only an accepted path is tested for
    // existence and each failure gives one line.
    auto path = confined_source(root, name, what, log);
    if (path && !entry_exists(*path)) {
        log.error(missing + path->string());
        return std::nullopt;
    }
    return path;
}

std::string output_folder_problem(const fs::path& output, const fs::path& site_folder, const json& projects,
                                  const std::string& home) {
    const Place out = place_of(output);
    if (is_root(out)) return "it is the file-system root";
    // An empty home must skip this test: place_of would turn it into the current folder and refuse
    // an output there.
    if (!home.empty()) {
        const Place home_place = place_of(home);
        if (out.lexical == home_place.lexical || out.real == home_place.real) return "it is the home folder";
    }
    const Place site = place_of(site_folder);
    if (out.lexical == site.lexical || out.real == site.real) return "it is the site folder";
    // With the site in /a/site, an output of /a is refused here, while /a/site/out passes and
    // /a/site/images/out is caught by the loop below.
    if (encloses(out, site)) return "it holds the site folder " + site.lexical.string();
    // The folders copied into the output each run would hold one more copy of themselves each time.
    for (const char* name : {"images", "css", "scripts", "favicon"}) {
        const Place copied = place_of(site.lexical / name);
        if (encloses(copied, out)) return "it lies inside the site's folder " + copied.lexical.string();
    }
    // A configuration without projects arrives as null and has nothing further to compare.
    if (!projects.is_array()) return {};
    for (const json& entry : projects) {
        const std::string folder = entry.is_object() ? string_member(entry, "__config_dir") : "";
        if (folder.empty()) continue;
        const Place versions = place_of(fs::path(folder) / "versions");
        if (encloses(versions, out)) return "it lies inside the versions folder " + versions.lexical.string();
        if (encloses(out, versions)) return "it holds the versions folder " + versions.lexical.string();
        const Place source = place_of(resolve_source_root(fs::path(folder) / ".quillmark-project", entry));
        if (encloses(out, source)) return "it holds the source root " + source.lexical.string();
        // The site would be written into the library's working tree.
        if (encloses(source, out)) return "it lies inside the source root " + source.lexical.string();
    }
    return {};
}

}  // namespace Quillmark
