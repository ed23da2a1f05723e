#include "site/builder/site_builder.h"

#include "site/builder/project_entries.h"

#include "common/config_files.h"
#include "common/executable_path.h"
#include "common/folder_lock.h"
#include "common/provenance.h"
#include "site/builder/builder_files.h"
#include "site/builder/source_paths.h"
#include "site/pages/site_page_renderer.h"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

// The build's road: every step once, in this order, each inside the one step guard under its name.
struct Step {
    const char* name;
    void (SiteBuilder::*run)();
};

const Step STEPS[] = {
    {"Framework", &SiteBuilder::copy_framework},
    {"Renderer", &SiteBuilder::setup_renderer},
    {"Web manifest", &SiteBuilder::write_webmanifest},
    {"Downloads", &SiteBuilder::reset_downloads},
    {"Static files", &SiteBuilder::copy_static_files},
    {"Images", &SiteBuilder::copy_images},
    {"Site assets", &SiteBuilder::copy_site_assets},
    {"Favicon", &SiteBuilder::copy_favicon},
    {"Static dirs", &SiteBuilder::copy_static_dirs},
    {"Nav menus", &SiteBuilder::derive_nav_menus},
    {"Menus", &SiteBuilder::prepare_menus},
    {"Slots", &SiteBuilder::prepare_slots},
    {"Home", &SiteBuilder::prepare_home_sections},
    {"Content", &SiteBuilder::render_content_templates},
    {"Content pages", &SiteBuilder::render_content_pages},
    {"Policies", &SiteBuilder::render_policies},
    {"Projects", &SiteBuilder::render_projects},
    {"Runtime assets", &SiteBuilder::write_runtime_assets},
};

// The site configuration's lists and the one shape of element each step reads.
struct SiteList {
    const char* pointer;
    const char* key;  // as the user writes it
    bool of_texts;
    const char* element;
};

const SiteList SITE_LISTS[] = {
    {"/projects", "projects", false, "a project entry (an object)"},
    {"/static_files", "static_files", true, "a file name (a text)"},
    {"/static_dirs", "static_dirs", false, "a folder entry (an object with \"src\")"},
    {"/content_pages", "content_pages", false, "a page entry (an object)"},
    {"/policies", "policies", false, "a policy entry (an object)"},
    {"/socials", "socials", false, "a social link (an object)"},
    {"/footer_links", "footer_links", false, "a link (an object)"},
    {"/home/sections", "home.sections", false, "a section (an object)"},
};

// Each list of another type is emptied and each element of another shape dropped, with a line naming the
// key and what it must be: left in place, they would be passed over without a word, or fail a page.
void check_site_lists(json& config, const PrefixedLog& log) {
    for (const SiteList& list : SITE_LISTS) {
        const json::json_pointer pointer(list.pointer);
        if (config.contains(pointer)) check_list_shape(config[pointer], "", list.key, list.element, list.of_texts, log);
    }
}

}  // namespace

SiteBuilderOptions::SiteBuilderOptions()
    : templates_dir(QUILLMARK_DEFAULT_TEMPLATES_DIR),
      framework_dir(QUILLMARK_DEFAULT_FRAMEWORK_DIR),
      make_directory_link([](const fs::path& target, const fs::path& link, std::error_code& error) {
          fs::create_directory_symlink(target, link, error);
      }) {
    if (const char* home = std::getenv("HOME")) home_dir = home;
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

SiteBuilder::SiteBuilder() {
    run_log.set_sink([this](const std::string& text, Logger::Level level) { pass_on(text, level); });
}

void SiteBuilder::pass_on(const std::string& text, Logger::Level level) {
    // A full disk fails every write the same way; one line tells it, the rest are counted.
    static const std::string NO_ROOM[] = {std::generic_category().message(ENOSPC),
                                          std::generic_category().message(EDQUOT)};
    if (level == Logger::Level::Error) {
        const std::lock_guard<std::mutex> lock(unsaid_guard);
        for (const std::string& cause : NO_ROOM)
            if (text.size() > cause.size() + 2 &&
                text.compare(text.size() - cause.size() - 2, std::string::npos, ": " + cause) == 0 &&
                unsaid_failures[cause]++ > 0)
                return;
    }
    caller_log.log(text, level);
}

void SiteBuilder::sum_up_unsaid_failures() {
    std::map<std::string, std::size_t> counts;
    {
        const std::lock_guard<std::mutex> lock(unsaid_guard);
        counts.swap(unsaid_failures);
    }
    for (const auto& [cause, count] : counts)
        if (count > 1) log.error(cause + ": " + std::to_string(count - 1) + " more file(s) could not be written");
}
SiteBuilder::~SiteBuilder() = default;

bool SiteBuilder::load(const std::string& path, SiteBuilderOptions options) {
    config = json();
    config_path = path;
    config_dir = fs::path(path).parent_path().string();
    templates_dir = std::move(options.templates_dir);
    framework_dir = std::move(options.framework_dir);
    output_path.clear();
    home_path = std::move(options.home_dir);
    templates_print.reset();
    program_print.reset();
    stamp = local_date("%Y%m%d");
    make_directory_link = std::move(options.make_directory_link);
    file_digest = std::move(options.file_digest);
    download_state = DownloadsState();
    real_folders.clear();
    slots_html = json();
    home_sections.clear();
    renderer_chrome = std::move(options.chrome);
    renderer.reset();

    std::string detail;
    switch (read_config_file(path, config, &detail)) {
    case ConfigRead::CannotOpen: log.error("Could not open site config: " + path); return false;
    case ConfigRead::Invalid: log.error("Invalid site config JSON: " + detail); return false;
    case ConfigRead::TooDeep: log.error(detail); return false;
    case ConfigRead::FormatRefused: log.error(path + " " + detail); return false;
    case ConfigRead::NotObject:
        // Anything but an object cannot name an output folder or projects; refuse it at once.
        log.error(path + " is not a JSON object");
        return false;
    case ConfigRead::Ok: break;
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
    check_site_lists(config, log);
    load_projects();
    return true;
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
    // An output over the site, a home, a root, or a project's versions or sources would copy into itself
    // or write over what the build reads.
    const std::string problem = output_folder_problem(
        output_path, config_dir, config.is_object() ? config.value("projects", json()) : json(), home_path);
    if (!problem.empty()) {
        log.error("Refusing output folder " + output_path + ": " + problem);
        return;
    }
    std::error_code ec;
    fs::create_directories(output_path, ec);
    if (ec) {
        log.error("Could not create output directory " + output_path + ": " + ec.message());
        return;
    }
    // One run per output folder: a second one would remove the first one's files under way.
    const FolderLock lock(output_path);
    output_busy = lock.busy();
    if (!lock.held()) {
        log.error(
            "Refusing output folder " + output_path + ": " +
            (lock.busy() ? busy_folder_text(lock, "site build") + "; run again once it has finished" : lock.problem()));
        return;
    }
    const WriteJournal journal(output_path);
    errors_before_run = run_log.errors_logged();
    real_folders.clear();
    batch_records.start(output_path);
    unchanged_batches = 0;
    earlier_run = entry_exists(fs::path(output_path) / WRITTEN_LIST);
    first_batch_due = true;
    log.info("Templates: " + templates_dir);
    log.info("Output:    " + output_path);
    log.info("Stamp:     " + stamp);

    for (const Step& step : STEPS) {
        try {
            (this->*step.run)();
        } catch (const std::exception& e) {
            // A filesystem_error's text names the path (or both paths) it failed on.
            log.error(std::string(step.name) + ": " + e.what());
        }
    }

    retire_earlier_files(journal.paths());
    // What a killed run left half written never took the place of a file; once every step is done, nothing
    // of this run is still being written either, and no other run writes this output meanwhile.
    if (const int stale = remove_stale_writes(output_path); stale > 0)
        log.info("Removed " + std::to_string(stale) + " unfinished file(s) of an interrupted run");
    // Last, so that each file is recorded as the run leaves it.
    if (std::string error; !batch_records.save(&error))
        log.detail("Could not keep the record of this run, so the next one renders every version file: " + error);
    sum_up_unsaid_failures();
    log.info("Build complete.");
}

}  // namespace Quillmark
