// The downloads folder of the output: its source, its reset under the sentinel rule, and the update
// manifest written beside a project's platform downloads.
#include "site/builder/downloads.h"

#include "common/files.h"
#include "common/paths.h"
#include "site/builder/asset_copy.h"
#include "site/builder/builder_files.h"
#include "site/builder/site_builder.h"

#include <charconv>

namespace fs = std::filesystem;

namespace Quillmark {

// Trailing slashes of the base are dropped and exactly one is put before a path that has none, so
// "x" and "/x" give the same address. With an empty base both become "/x", which is still relative
// to the site.
std::string absolute_url(const std::string& base, const std::string& path) {
    if (path.empty()) return "";
    if (path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0) return path;
    std::string root = base;
    while (!root.empty() && root.back() == '/') root.pop_back();
    return path.front() == '/' ? root + path : root + "/" + path;
}

// The unit is chosen from the exact byte count before rounding, so 1048575 bytes, one short of a
// megabyte, gives "1024 KB" and not "1.0 MB". 1572864 bytes gives "1.5 MB".
std::string format_file_size(std::uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " bytes";
    struct Unit {
        double size;
        int decimals;
        const char* name;
    };
    const Unit unit = bytes < (1ull << 20)   ? Unit{1024.0, 0, " KB"}
                      : bytes < (1ull << 30) ? Unit{double(1ull << 20), 1, " MB"}
                                             : Unit{double(1ull << 30), 1, " GB"};
    // Fixed notation with the C locale's point whatever the process locale is; ties round like printf.
    char buffer[32];
    // The longest number possible here, 2^64 bytes counted in GB with one decimal, takes 13
    // characters, so the buffer cannot run out. No terminator is written, which is why the string
    // is built up to result.ptr.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, double(bytes) / unit.size, std::chars_format::fixed,
                                unit.decimals);
    return std::string(buffer, result.ptr) + unit.name;
}

// The first entry whose destination is exactly "downloads" wins; entries without a "src" are
// passed over. The pointer leads into config, so it holds only as long as static_dirs is not
// changed.
const json* SiteBuilder::find_downloads_source() const {
    if (!config.is_object() || !config.contains("static_dirs") || !config["static_dirs"].is_array()) return nullptr;
    for (const json& entry : config["static_dirs"]) {
        if (!entry.is_object() || string_member(entry, "src").empty()) continue;
        const auto destination = static_dir_destination(entry);
        if (destination && *destination == fs::path("downloads")) return &entry;
    }
    return nullptr;
}

// Run this before any stage_downloads of a build: it drops what the last build staged and which
// manifests it placed, and settles whether the output folder may be written. A relative "src"
// counts from config_dir, an absolute one replaces it, and without an entry the source is
// "downloads" beside the config.
void SiteBuilder::reset_downloads() {
    const json* entry = find_downloads_source();
    download_state.source = (fs::path(config_dir) / (entry ? string_member(*entry, "src") : "downloads")).string();
    download_state.refusal_logged = false;
    download_state.staged.clear();
    download_state.manifests.clear();

    const fs::path output_downloads = fs::path(output_path) / "downloads";
    // With no folder there is nothing to protect or remove; make_generated_folder creates it,
    // sentinel included, at the first staged download.
    if (!entry_exists(output_downloads)) {
        download_state.writable = true;
        return;
    }
    std::error_code error;
    // A source that does not exist gives an error here and so counts as a different folder.
    const bool same = fs::equivalent(output_downloads, download_state.source, error) && !error;
    // A source inside the output's downloads folder (by name or through links) would go with it; when
    // that cannot be told, the folder is kept.
    std::error_code real_error;
    const fs::path real_output = fs::weakly_canonical(output_downloads, real_error);
    fs::path real_source;
    if (!real_error) real_source = fs::weakly_canonical(download_state.source, real_error);
    const bool holds_source = real_error || confine_to_root(real_output, real_source).has_value();
    download_state.writable = !same && !holds_source && entry_exists(output_downloads / GENERATED_SENTINEL);
    if (!download_state.writable) return;
    // Nothing outside the output is removed through a link; a staged copy would be refused there too.
    if (!copy_target_inside_output(output_downloads, log)) {
        download_state.writable = false;
        // stage_downloads would otherwise blame a missing sentinel, which is not the reason in
        // this case.
        download_state.refusal_logged = true;
        return;
    }
    std::error_code remove_error;
    remove_generated_folder(output_path, output_downloads, remove_error);
    if (remove_error) {
        download_state.writable = false;
        log.error("Could not remove " + output_downloads.string() + ": " + remove_error.message());
    }
}

// Two results come from one pass: each local download found in the output gets its "size" written
// back into the project, and those with a platform_key are gathered for latest.json. The files are
// measured in the output folder, so they have to be staged before this is called. Sizes are kept
// even when no manifest follows.
void SiteBuilder::write_update_manifest(json& project, const std::string& page_path) {
    if (!project.is_object() || !project.contains("downloads") || !project["downloads"].is_array()) return;
    const std::string base = string_member(config, "url");
    const std::string slug = string_member(project, "slug");
    json platforms = json::object();
    std::string folder;

    for (json& download : project["downloads"]) {
        if (!download.is_object()) continue;
        const std::string url = string_member(download, "url");
        if (url.empty()) continue;
        bool staged = false;
        std::uintmax_t size = 0;
        fs::path file;
        fs::path relative;
        if (url.front() == '/') {
            relative = fs::path(url.substr(1)).relative_path().lexically_normal();
            settle(fs::path(output_path) / relative);
            // Only files of the built site are measured and hashed, never a path that climbs out of it.
            if (!confine_real_path(output_path, fs::path(output_path) / relative)) {
                log.error("Download refused (outside the output folder): " + url + " in project '" + slug + "'");
                continue;
            }
            file = fs::path(output_path) / relative;
            std::error_code error;
            size = fs::file_size(file, error);
            if (error) {
                log.error("Download not staged (size/manifest skipped): " + file.string());
            } else {
                staged = true;
                download["size"] = format_file_size(size);
            }
        }
        const std::string key = string_member(download, "platform_key");
        // A download without a platform_key has its size by now but no place in the manifest.
        // External addresses drop out here too, since there is no local file to hash.
        if (key.empty() || !staged) continue;
        if (platforms.contains(key)) {
            log.error("Duplicate platform_key '" + key + "' in project '" + slug + "' \xe2\x80\x94 keeping the first");
            continue;
        }
        // A manifest entry without its digest would let an updater take any file; none is published.
        const std::string digest = file_digest(file);
        if (digest.empty()) {
            log.error("Could not read " + file.string() + " for its digest; '" + key +
                      "' is left out of the update manifest");
            continue;
        }
        json platform = {{"url", absolute_url(base, url)}, {"size", size}, {"sha256", digest}};
        platforms[key] = std::move(platform);
        // The first accepted platform decides where the manifest goes: "/downloads/app/a.zip" puts
        // it in "downloads/app". A later file from another folder is still listed with its own
        // url; only the place stays as it was.
        const std::string dir = relative.parent_path().generic_string();
        if (folder.empty())
            folder = dir;
        else if (dir != folder)
            log.error("Platform downloads for '" + slug + "' span multiple folders; manifest stays in /" + folder);
    }

    // The presence of downloads_version decides, not its content: when it is there but empty,
    // latest_tag is not used instead and no manifest is written.
    const std::string version = project.contains("downloads_version") ? string_member(project, "downloads_version")
                                                                      : string_member(project, "latest_tag");
    if (platforms.empty() || version.empty() || folder.empty()) return;

    const fs::path output_downloads = fs::path(output_path) / "downloads";
    const fs::path path = fs::path(output_path) / folder / "latest.json";
    // Files elsewhere in the site, such as "/files/a.zip", get their sizes, but a manifest is
    // written only below the downloads folder.
    if (!confine_real_path(output_downloads, path)) {
        log.error("Update manifest for '" + slug + "' not written: /" + folder + " is not inside /downloads");
        return;
    }
    // One manifest per place: a second project's would offer its release to the first one's updater.
    const std::string site_path = "/" + folder + "/latest.json";
    // emplace leaves an existing entry alone, so taken->second names the project that came first.
    // The same slug may write its manifest again; the claims last until reset_downloads clears
    // them.
    const auto [taken, first] = download_state.manifests.emplace(site_path, slug);
    if (!first && taken->second != slug) {
        log.error("Update manifest for '" + slug + "' not written: " + site_path +
                  " already holds the update manifest of '" + taken->second +
                  "'; give each project its own downloads folder");
        return;
    }
    if (base.empty()) log.error("No site \"url\" set \xe2\x80\x94 update manifest urls will be relative");

    json manifest = json::object();
    manifest["version"] = version;
    const std::string download_page = string_member(project, "download_page");
    // Without a download_page the project's own page is used: page_path "apps/one" gives
    // "/apps/one.html" on the site.
    manifest["download_page"] = absolute_url(base, download_page.empty() ? "/" + page_path + ".html" : download_page);
    const std::string notes_url = string_member(project, "notes_url");
    if (!notes_url.empty()) manifest["notes_url"] = absolute_url(base, notes_url);
    const std::string pub_date = string_member(project, "pub_date");
    if (!pub_date.empty()) manifest["pub_date"] = pub_date;
    manifest["platforms"] = platforms;

    settle(path);
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    // Invalid UTF-8 in a project's texts is replaced in the output; the default handler would
    // throw and end the build step.
    const std::string text = manifest.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    // When the folder could not be created the write is skipped, so the message below still shows
    // that first error.
    if (error || !replace_file_no_follow(path, text, error)) {
        log.error("Could not write " + path.string() + ": " + error.message());
        return;
    }
    log.info("Update manifest: " + site_path + " (v" + version + ", " + std::to_string(platforms.size()) +
             " platform(s))");
}

}  // namespace Quillmark
