#include "site/builder/site_builder.h"

#include "common/config_files.h"
#include "common/executable_path.h"
#include "common/provenance.h"
#include "strata/log.h"

#include <exception>
#include <filesystem>

namespace fs = std::filesystem;

namespace Quillmark {

SiteBuilder::SiteBuilder()
    : templates_dir(QUILLMARK_DEFAULT_TEMPLATES_DIR), framework_dir(QUILLMARK_DEFAULT_FRAMEWORK_DIR),
      stamp(local_date("%Y%m%d")) {
    // Installed assets beside the executable win, but only when both folders are there.
    fs::path exe = executable_dir();
    if (exe.empty()) return;
    std::error_code ec1, ec2;
    bool templates = fs::symlink_status(exe / "assets/templates/site", ec1).type() != fs::file_type::not_found && !ec1;
    bool styles = fs::symlink_status(exe / "assets/lumora/styles", ec2).type() != fs::file_type::not_found && !ec2;
    if (templates && styles) {
        templates_dir = (exe / "assets/templates").string();
        framework_dir = (exe / "assets/lumora").string();
    }
}

bool SiteBuilder::load(const std::string& path) {
    config_path = path;
    config_dir = fs::path(path).parent_path().string();

    std::string detail;
    switch (read_config_file(path, config, &detail)) {
    case ConfigRead::CannotOpen:
        log.error("Could not open site config: " + path);
        return false;
    case ConfigRead::Invalid:
        log.error("Invalid site config JSON: " + detail);
        return false;
    case ConfigRead::TooDeep:
        log.error("" + detail);
        return false;
    case ConfigRead::FormatRefused:
        log.error("" + path + " " + detail);
        return false;
    case ConfigRead::NotObject:
        // Anything but an object cannot name an output folder or projects; refuse it at once.
        log.error("" + path + " is not a JSON object");
        return false;
    case ConfigRead::Ok:
        break;
    }
    if (config.contains("output")) {
        const json& output = config["output"];
        if (output.is_string()) {
            fs::path out(output.get<std::string>());
            if (!out.is_absolute()) out = fs::path(config_dir) / out;
            output_path = out.lexically_normal().string();
        } else {
            log.error("'output' must be a text in " + path);
        }
    }
    load_projects();
    return true;
}

void SiteBuilder::guarded(const std::string& step, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        // A filesystem_error's text names the path (or both paths) it failed on.
        log.error("" + step + ": " + e.what());
    }
}

void SiteBuilder::build() {
    if (output_path.empty()) {
        log.error("No output directory configured.");
        return;
    }
    if (templates_dir.empty()) {
        log.error("No templates directory configured.");
        return;
    }
    std::error_code ec;
    fs::create_directories(output_path, ec);
    if (ec) {
        log.error("Could not create output directory " + output_path + ": " + ec.message());
        return;
    }
    log.info("Templates: " + templates_dir);
    log.info("Output:    " + output_path);
    log.info("Stamp:     " + stamp);

    // The layout language's diagnostics on the page components reach this run's log, not standard error.
    const Strata::LogHook previous_hook =
        Strata::set_strata_log_hook([this](const std::string& message) { log.detail("" + message); });
    copy_framework();
    setup_renderer();
    write_webmanifest();
    reset_downloads();
    copy_static_files();
    copy_images();
    copy_site_assets();
    copy_favicon();
    copy_static_dirs();
    derive_nav_menus();
    prepare_menus();
    prepare_slots();
    prepare_home_sections();
    render_content_templates();
    render_content_pages();
    render_policies();
    render_projects();
    write_runtime_assets();
    Strata::set_strata_log_hook(previous_hook);

    log.info("Build complete.");
}

void SiteBuilder::write_webmanifest() { guarded("Web manifest", [&] { write_manifest_file(); }); }

void SiteBuilder::render_content_templates() { guarded("Content", [&] { render_content_folder(); }); }
void SiteBuilder::render_content_pages() { guarded("Content pages", [&] { render_content_page_entries(); }); }
void SiteBuilder::render_policies() { guarded("Policies", [&] { render_policy_entries(); }); }
void SiteBuilder::render_projects() { guarded("Projects", [&] { render_project_entries(); }); }

}  // namespace Quillmark
