// The static site builder of one `site build` run: the site configuration with its merged project
// entries, the folders it reads and writes, the shared template data, and the build's steps in their order.
//
// Every operation logs its own problems through `log` and goes on; none throws. What a run may take from
// outside its configuration comes in through SiteBuilderOptions at `load`; everything else is its own state.
#pragma once

#include "common/files.h"
#include "common/json_io.h"
#include "common/logger.h"
#include "common/paths.h"
#include "site/builder/batch_records.h"
#include "site/pages/page_records.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace Quillmark {

class PagePipeline;
class SitePageRenderer;

namespace Templates {
class Environment;
}

// What the page renderer's set-up gives every page: the settings menu, the themes list and the default theme.
struct SiteChrome {
    std::string settings_html;
    std::string themes_json;
    std::string default_theme;
};

// How the latest docs link is made, and how a staged download's digest is taken.
using DirectoryLinkMaker =
    std::function<void(const std::filesystem::path& target, const std::filesystem::path& link, std::error_code&)>;
using FileDigest = std::function<std::string(const std::filesystem::path&)>;

// What a run takes from outside its configuration. The defaults are a real run's: the installed assets
// beside the executable when both of their folders are there (else the source tree's), the file system's
// own links and SHA-256 digests, no chrome before the renderer's set-up, and the environment's home.
struct SiteBuilderOptions {
    SiteBuilderOptions();

    std::string templates_dir;
    std::string framework_dir;
    // Replaceable so that a file system without links can be tried.
    DirectoryLinkMaker make_directory_link;
    // Replaceable so that a failing read can be tried.
    FileDigest file_digest = sha256_file;
    // The chrome pages carry until the renderer's set-up replaces it.
    SiteChrome chrome;
    // The user's home folder, never an output folder; the environment's HOME by default.
    std::string home_dir;
};

// The output's downloads folder during a run, settled by the downloads reset (step 4).
struct DownloadsState {
    std::string source;            // the downloads source folder
    bool writable = false;         // whether this run may write the output's downloads folder
    bool refusal_logged = false;   // a refusal to stage is logged once per run
    std::set<std::string> staged;  // the URLs staged so far
    // The update manifests written so far, by site path, with the slug of the project each belongs to.
    std::map<std::string, std::string> manifests;
};

class SiteBuilder {
public:
    SiteBuilder();
    ~SiteBuilder();
    SiteBuilder(const SiteBuilder&) = delete;
    SiteBuilder& operator=(const SiteBuilder&) = delete;

    // Reads the site configuration and the project configurations it lists, and starts the run's state afresh;
    // false when the site configuration itself cannot be read or is refused.
    bool load(const std::string& path, SiteBuilderOptions options = {});
    // The whole run: the two guards, the announcement, then every step once, in order.
    void build();

    // Every line of the site build starts with it.
    static constexpr const char* LOG_PREFIX = "[Site] ";

    Logger& logger() { return caller_log; }
    // Whether the last `build` was refused because another run holds the output folder.
    bool output_was_busy() const { return output_busy; }
    std::string output_dir() const { return output_path; }

    // --- The run's state, for reading ---
    const json& site_config() const { return config; }
    const std::string& build_stamp() const { return stamp; }
    const SiteChrome& chrome() const { return renderer_chrome; }
    const DownloadsState& downloads() const { return download_state; }
    const json& slots() const { return slots_html; }  // null until the slot step
    const std::vector<HomeSection>& home_page_sections() const { return home_sections; }
    // How many version folders this run left alone: their inputs and files as the run before left them.
    std::size_t unchanged_version_folders() const { return unchanged_batches; }
    // Created by step 2; absent before it and after a failed set-up, and then pages carry no chrome.
    const SitePageRenderer* page_renderer() const { return renderer.get(); }

    // --- The build's steps, in the order `build` runs them, each inside the one step guard ---
    void copy_framework();            // 1
    void setup_renderer();            // 2
    void write_webmanifest();         // 3
    void reset_downloads();           // 4
    void copy_static_files();         // 5
    void copy_images();               // 6
    void copy_site_assets();          // 7
    void copy_favicon();              // 8
    void copy_static_dirs();          // 9
    void derive_nav_menus();          // 10
    void prepare_menus();             // 11
    void prepare_slots();             // 12
    void prepare_home_sections();     // 13
    void render_content_templates();  // 14
    void render_content_pages();      // 15
    void render_policies();           // 16
    void render_projects();           // 17
    void write_runtime_assets();      // 18

    // --- Template data and rendering ---
    // What every page template receives, built afresh from the current state.
    json template_data() const;
    json page_chrome(const std::string& titlebar_html, const std::string& page_html, const std::string& doc_open_html,
                     const std::string& doc_close_html) const;
    // The tab of a page in the titlebar; an image that the renderer can show as a themed icon becomes its icon.
    PageTab page_brand(const std::string& label, const std::string& icon, const std::string& href,
                       const std::string& close_href) const;
    // The tab of a project's pages: the family's for a family member, else the project's own.
    PageTab brand_of_project(const json& project) const;
    // Any template file rendered with the data; the empty text (after logging) when it fails.
    std::string render_fragment(const std::filesystem::path& file, const json& data);
    // A template of the content folder rendered with the page's template data and the extras laid over it;
    // nothing (after logging "[Site] Failed to render <name>: ...") when it fails.
    std::optional<std::string> render_page_html(const std::string& template_name, const json& extras);
    std::string render_content_page_fragment(const std::string& path, const json& data);

    // --- Files ---
    // The banner comment, then the source's bytes; the destination's folder must exist.
    void copy_runtime_asset(const std::filesystem::path& source, const std::filesystem::path& destination);
    // The destination with "_<stamp>" before the extension, for ".css" and ".js" file names only.
    std::filesystem::path stamped_asset_path(const std::filesystem::path& destination) const;
    // Writes one page; a whole HTML document gets its site-absolute links made relative to the page's own
    // folder. False, after logging, when the page lies outside the output folder or cannot be written.
    bool write_page(const std::filesystem::path& page, const std::string& text);
    // Whether a copy may write the target: it lies inside the output folder, links resolved. When not, the
    // error "[Site] File refused: <target> lies outside the output folder <output>" goes to `to`.
    bool copy_target_inside_output(const std::filesystem::path& target, const PrefixedLog& to) const;
    // The target's real place (links resolved) when it lies inside the output folder's, else none.
    std::optional<std::filesystem::path> real_output_place(const std::filesystem::path& target) const;
    // The same check as a copy_tree filter, its line to the run's log.
    std::function<bool(const std::filesystem::path&)> inside_output() const;
    // The output folder joined with a page path made from configuration text; none, after logging
    // "[Site] Page path refused: ...", when the text is rooted or holds "..".
    std::optional<std::filesystem::path> output_page_path(const std::string& relative);

    // --- Projects ---
    // The projects step over these entries (the step passes the configuration's `projects`).
    void render_project_entries(const json& projects);
    // Replaces `downloads` by what is served, sets `downloads_version` and per-version lists, stages files.
    void collect_downloads(json& project);
    // True when the file behind the URL is in the output's downloads folder (copied now or earlier this run).
    bool stage_downloads(const std::string& url);
    // Sizes the project's staged downloads and writes latest.json beside its platform files.
    void write_update_manifest(json& project, const std::string& page_path);
    void publish_version_docs(const json& project, const json& version, const std::string& url_path,
                              const std::string& label);

private:
    // Merges the project configurations into `config["projects"]` and links families.
    void load_projects();
    std::filesystem::path content_dir() const;

    std::optional<std::string> render_template_file(const std::filesystem::path& file, const json& data,
                                                    const std::string& failure);
    // One template of an environment that several pages share, rendered with the data; none, after logging
    // failure + the engine's text (to `to`, else to the run's log), when it fails.
    std::optional<std::string> render_in(Templates::Environment& env, const std::filesystem::path& file,
                                         const json& data, const std::string& failure);
    static std::optional<std::string> render_in(Templates::Environment& env, const std::filesystem::path& file,
                                                const json& data, const std::string& failure, const PrefixedLog& to);
    // write_page with its lines going to `to`, and the digest of what the page holds into `digest` when given;
    // safe on several threads at once.
    bool write_page(const std::filesystem::path& page, const std::string& text, const PrefixedLog& to,
                    std::string* digest = nullptr) const;
    // A fragment named by the site configuration, inside the site folder; `what` names it in a refusal.
    std::string render_site_fragment(const std::string& path, const json& data, const std::string& what,
                                     const std::string& missing);
    std::string render_home_section_fragment(const std::string& path, const json& data);
    // A template of the content folder rendered with the page's template data and the extras laid over it,
    // written to page_path below the output folder; false when it failed to render or to be written.
    bool render_page(const std::string& template_name, const std::string& page_path, const json& extras);
    // `pages.home_title`, else `title`, else "Home".
    std::string home_title() const;

    // One `static_files` entry; true when it was copied.
    bool copy_one_file(const std::string& text);
    // Every file below source under its stamped name; a site-owned source also skips links leading out of it.
    int copy_stamped(const std::filesystem::path& source, const std::filesystem::path& destination,
                     bool keep_vendor_names, bool site_owned = false);
    // The `static_dirs` entry whose destination is the downloads folder, or none.
    const json* find_downloads_source() const;

    // One project's pages and files; false when the entry was skipped before anything was written.
    bool render_project(const json& entry);
    // A template of content/__project__ rendered for the project; output name "index.html" (or a template
    // "index.html") writes <url_path>.html, any other <url_path>/<name>.
    void write_project_page(const json& project, const std::string& url_path, const std::string& template_name,
                            const std::string& output_name = "");
    // The docs index, every published version's docs and docs/latest.
    void render_project_docs(const json& project, const std::string& url_path);
    // Every file of a version folder below target: pages rendered with the data (and each page's Markdown),
    // other files copied, and the error "<where>: built by an older Quillmark ..." when a page was made by
    // an older generator. The files go to the page pipeline of the projects step (or one of their own) and
    // their lines are logged in the folder's order; `slug` names the project in the line of a failure.
    void publish_version_files(const std::filesystem::path& source, const std::filesystem::path& target, json data,
                               const std::string& slug, const std::string& where);
    // One file of that listing, its lines to `to`; true for a page of the older generator.
    bool publish_version_file(const std::filesystem::directory_entry& item, const std::filesystem::path& source,
                              const std::filesystem::path& target, Templates::Environment& env, json& data,
                              const PrefixedLog& to, std::string* page_digest = nullptr) const;
    struct FileOutcome;
    // After one file of that listing is published: the digest of its source into `read` (the stamp the
    // listing took) and the stamp of what was written into the outcome, for the record; a page's digest is
    // that of its text, a copy's its source's.
    static void stamp_version_file(const std::filesystem::directory_entry& item, const std::filesystem::path& source,
                                   const std::filesystem::path& target, const std::string& page_digest,
                                   EntryStamp& read, FileOutcome& outcome);
    // The output folder joined with below (when given) and a relative text from a configuration; nothing
    // (after one "[Site]" error naming the text) when the text is empty or rooted, the join climbs out with
    // "..", or it leads out through a link.
    std::optional<std::filesystem::path> output_subpath(const std::string& relative, const std::string& below = "");
    // Makes <docs>/latest a link to the label's folder; where no link can be made, a redirect page.
    void link_latest_docs(const std::string& url_path, const std::string& latest_label);
    // At the end of a run: what the earlier run's list names and this run did not write goes (a run that
    // logged an error removes nothing), then the list is written anew.
    void retire_earlier_files(std::set<std::string> written);
    // One entry of that list removed, with the folders it leaves empty; true when it went.
    bool remove_earlier_file(const std::string& relative);

    // Set by load.
    json config;
    std::string config_path;
    std::string config_dir;
    std::string templates_dir;
    std::string framework_dir;
    std::string output_path;
    std::string home_path;
    std::string stamp;
    DirectoryLinkMaker make_directory_link;
    FileDigest file_digest;
    // Set by the steps.
    bool output_busy = false;
    DownloadsState download_state;
    json slots_html;
    std::vector<HomeSection> home_sections;
    SiteChrome renderer_chrome;
    std::unique_ptr<SitePageRenderer> renderer;
    // The projects step's, while it runs.
    PagePipeline* pipeline = nullptr;
    // The real places of the folders pages and copies went to this run, each resolved once.
    std::optional<std::filesystem::path> real_folder(const std::filesystem::path& folder) const;
    mutable RealPlaces real_folders;
    // Before the run reads or writes at the path while version files are written on the pipeline: waits
    // for those that could touch it (PagePipeline::settle).
    void settle(const std::filesystem::path& path, bool follow_link = true) const;
    // What a batch of version files is made from, into `now`: its parts (the program, the templates, its
    // source and target folders, each member of its page data) and its source listing with every entry's
    // stamp. Nothing when `now` holds them; otherwise why the batch must take the full road and cannot be
    // recorded (a link or an unreadable entry in its folder, an unreadable program or templates folder).
    std::optional<std::string> version_batch_inputs(const std::filesystem::path& source,
                                                    const std::filesystem::path& target,
                                                    const std::vector<std::filesystem::directory_entry>& listing,
                                                    const json& data, BatchRecord& now);
    // Nothing when the last run recorded the batch with the same parts and sources and its files and folders
    // stand as that run left them (their stamps now into `now`); otherwise why it takes the full road, or
    // the empty text when the run's one line about the record says it.
    std::optional<std::string> version_batch_change(const std::filesystem::path& source,
                                                    const std::filesystem::path& target, BatchRecord& now) const;
    // The program's and the templates' parts of every batch (each taken once a run, on whichever thread asks
    // first), or none with the reason in `why`.
    std::optional<std::string> program_part(std::string& why);
    std::optional<std::string> templates_part(std::string& why);
    // Of the run: those two parts (the templates' with why there is none), the records of the last run and this
    // one, and the batches left alone.
    std::mutex templates_guard;
    std::optional<std::string> program_print;
    std::optional<std::pair<std::string, std::string>> templates_print;
    BatchRecords batch_records;
    std::atomic<std::size_t> unchanged_batches{0};
    // Whether an earlier run finished in the output (its written list is there), so that a missing record
    // is worth a line, and whether the run's first batch, which says so, is still to come.
    bool earlier_run = false;
    bool first_batch_due = false;

    // The run's lines reach the caller's log (`logger`) through `pass_on`: of the errors of writes that
    // failed for want of space, only the first goes on, the others are counted and summed up at the end.
    Logger caller_log;
    std::mutex unsaid_guard;
    std::map<std::string, std::size_t> unsaid_failures;  // by cause
    void pass_on(const std::string& text, Logger::Level level);
    void sum_up_unsaid_failures();
    Logger run_log;
    PrefixedLog log{run_log, LOG_PREFIX};
    // What the log had counted when this run began: a builder may run more than once.
    std::int64_t errors_before_run = 0;
};

}  // namespace Quillmark
