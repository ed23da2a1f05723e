// Versions panel: listings of `quillmark-cli versions --porcelain`, and the Include and Supported
// checkboxes that rewrite the project's version lists.
#include "studio/app/versions.h"

#include <system_error>
#include <vector>

#include "studio/app/builds.h"
#include "studio/app/field_edits.h"
#include "studio/config/removals.h"
#include "studio/config/text_helpers.h"

namespace Quillmark {
namespace {

namespace fs = std::filesystem;

// What one listing collects until it ends; each listing has its own.
struct Listing {
    std::vector<VersionRowUi> rows;
    std::vector<std::string> errors;
};

std::string include_checkbox_path(std::size_t index) { return version_row_path(index) + "/Include Cell/Include Checkbox"; }
std::string supported_checkbox_path(std::size_t index) {
    return version_row_path(index) + "/Supported Cell/Supported Checkbox";
}

// Sorts one line of output: a well-formed "R" line becomes a row, an "E" line with some text after
// its tab becomes an error ("E", tab, "no tags" keeps "no tags"), and other lines are dropped.
void on_versions_line(Listing& listing, const std::string& line) {
    if (std::optional<VersionRowUi> row = parse_version_row(line)) {
        listing.rows.push_back(std::move(*row));
    } else if (line.size() > 2 && line[0] == 'E' && line[1] == '\t') {
        listing.errors.push_back(line.substr(2));
    }
}

Lumora::ListEntry row_entry(std::size_t index, const VersionRowUi& row) {
    // The dot added to the prefix stops version "1.4" from matching tag "1.40.0". The part cut off
    // keeps its own dot: version "1.4" with tag "1.4.2" gives ".2", so the two cells read together
    // as the full tag. A tag that does not start with its version gives an empty patch.
    const std::string prefix = row.version + ".";
    const std::string patch = row.tag.compare(0, prefix.size(), prefix) == 0 ? row.tag.substr(row.version.size()) : "";
    return Lumora::ListEntry{"version-" + std::to_string(index),
                             {{"tag_mm", row.version},
                              {"tag_patch", patch},
                              {"released", row.released},
                              {"status", version_status_label(row.status)}}};
}

void show_version_rows(const std::shared_ptr<Configurator>& c, Listing& listing, const std::string& path,
                       std::int32_t serial, int code) {
    Lumora::VApp& app = c->app;
    ProjectState& p = c->project;
    if (p.listing_serial != serial || c->edits.path != path) return;  // a newer listing, or another project
    // A process that did not run produced no lines, so its reason joins the errors and reaches the
    // status message below.
    if (code == -1) listing.errors.push_back("quillmark-cli did not run (" + cli_not_run_reason() + ").");
    // The checkboxes pass only a row index, which the toggle functions look up in this copy.
    p.version_rows = listing.rows;

    Lumora::ListEntries entries;
    // The entries are named "version-<index>", the same names version_row_path builds, so the list
    // has to be set before the loop below addresses checkboxes by path.
    for (std::size_t i = 0; i < p.version_rows.size(); ++i) entries.push_back(row_entry(i, p.version_rows[i]));
    app.set_list("versionRows", std::move(entries));
    app.set_visible(VERSIONS_TABLE, !p.version_rows.empty());

    // The rows stay on screen while the next listing runs; once another configuration is edited, they
    // are not its versions, and their boxes change nothing.
    for (std::size_t i = 0; i < p.version_rows.size(); ++i) {
        const VersionRowUi& row = p.version_rows[i];
        app.set_checked(include_checkbox_path(i), row.included);
        app.on_click(include_checkbox_path(i), [c, i, path] {
            if (c->edits.path == path) toggle_version_included(c, i);
        });
        app.set_checked(supported_checkbox_path(i), row.supported);
        app.on_click(supported_checkbox_path(i), [c, i, path] {
            if (c->edits.path == path) toggle_version_supported(c, i);
        });
        // The latest version's box is locked here, and toggle_version_supported also turns its
        // click away.
        app.set_node_state(supported_checkbox_path(i), "Locked", row.latest);
        app.set_node_state(version_row_path(i), "Excluded", row.status == "excluded");
    }

    std::string message;
    // Errors are joined with single spaces and may appear together with rows. The hint about
    // tagging takes their place only when the listing gave neither.
    for (const std::string& error : listing.errors) message += (message.empty() ? "" : " ") + error;
    if (p.version_rows.empty() && listing.errors.empty())
        message = "No versions yet — tag the project's repo (X.Y.Z) to list them here.";
    app.set_text_override(VERSIONS_STATUS_MESSAGE, message);
    app.set_visible(VERSIONS_STATUS_MESSAGE, !message.empty());

    std::uint64_t pending = 0;
    for (const VersionRowUi& row : p.version_rows) pending += row.status == "pending" ? 1 : 0;
    show_pending_count(*c, pending);
}

// Adds the version to "versions_excluded" and deletes its folder when it was there (after the question).
void exclude_version(const std::shared_ptr<Configurator>& c, const std::string& path, const VersionRowUi& row,
                     const std::optional<fs::path>& folder, bool present) {
    save_pending_edits(*c);
    // The configuration is written first: if that fails, the generated folder is left alone and
    // the version stays included. A folder that cannot be deleted does not undo the exclusion, and
    // the new listing shows the result either way.
    if (!set_array_membership(path, "versions_excluded", row.version, true)) return;
    if (present && folder) {
        std::error_code ignored;
        fs::remove_all(*folder, ignored);
    }
    list_versions(c);
}

}  // namespace

std::string version_row_path(std::size_t index) { return VERSIONS_LIST + "/version-" + std::to_string(index); }

std::optional<VersionRowUi> parse_version_row(const std::string& line) {
    if (line.size() < 2 || line[0] != 'R' || line[1] != '\t') return std::nullopt;
    std::vector<std::string> fields;
    std::size_t start = 2;
    // Splits at every tab and keeps empty fields, so two tabs in a row or one at the end still
    // count. The check for exactly six fields depends on this, as a skipped empty field would
    // shift the later ones.
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    if (fields.size() != 6) return std::nullopt;
    // The last two flags both come from the sixth field: "latest" sets both, "1" sets only the
    // first of them, and "0" sets neither.
    return VersionRowUi{fields[0], fields[1], fields[2], fields[3], fields[4] == "1", fields[5] != "0",
                        fields[5] == "latest"};
}

std::optional<fs::path> deletable_version_folder(const std::string& config_path, const std::string& label) {
    const std::size_t dot = label.find('.');
    // Tests the half-open range from..to; an empty range fails, which rules out labels such as
    // ".5" and "1.".
    auto digits = [&](std::size_t from, std::size_t to) {
        if (from >= to) return false;
        for (std::size_t i = from; i < to; ++i)
            if (label[i] < '0' || label[i] > '9') return false;
        return true;
    };
    // The label is split at its first dot, so a second dot lands in the digits part and fails:
    // "1.4" passes, "1.4.2" and ".." do not. Since the result may be deleted with all it holds, no
    // separator or parent step can get through.
    if (dot == std::string::npos || !digits(0, dot) || !digits(dot + 1, label.size())) return std::nullopt;
    const fs::path versions = (fs::path(config_path).parent_path() / "versions").lexically_normal();
    const fs::path folder = (versions / label).lexically_normal();
    // Requires a direct child of the versions folder. The comparison is on normalized text alone;
    // the disk is not consulted.
    if (folder.parent_path() != versions) return std::nullopt;
    return folder;
}

void list_versions(const std::shared_ptr<Configurator>& c) {
    const std::string path = c->edits.path;
    // Raised even when no configuration is open, so a listing still running no longer matches the
    // serial when it ends.
    const std::int32_t serial = ++c->project.listing_serial;
    if (path.empty()) {
        c->project.version_rows.clear();
        c->app.set_list("versionRows", {});
        c->app.set_visible(VERSIONS_TABLE, false);
        c->app.set_visible(VERSIONS_STATUS_MESSAGE, false);
        show_pending_count(*c, 0);
        return;
    }
    // Shared by the line callback and the end callback, so it lives as long as either does and two
    // overlapping listings do not mix their rows.
    auto listing = std::make_shared<Listing>();
    std::weak_ptr<Configurator> weak = c;
    c->app.run_process(
        {CLI_PROGRAM, "versions", path, "--porcelain"},
        [listing](const std::string& line) { on_versions_line(*listing, line); },
        [weak, listing, path, serial](int code) {
            if (auto self = weak.lock()) show_version_rows(self, *listing, path, serial, code);
        });
}

void install_versions_panel(const std::shared_ptr<Configurator>& c) {
    // Kept inside the configurator, so held weakly.
    std::weak_ptr<Configurator> weak = c;
    c->list_versions = [weak] {
        if (auto self = weak.lock()) list_versions(self);
    };
}

void show_pending_count(Configurator& c, std::uint64_t count) {
    c.project.pending_count = count;
    c.app.set_text_override(PROJECT_BUILD_BUTTON + "/Label",
                            count != 0 ? "Build " + std::to_string(count) + " Pending" : "Nothing Pending");
    // The button is also held back during a running build, whatever the count; at its end the
    // build asks for a listing, which sets the count again.
    set_project_build_busy(c, c.build.running || count == 0);
    // Why the Build button does nothing.
    c.app.set_text_override(PROJECT_BUILD_PANEL + "/Pending Note",
                            "No version is pending: every released version is built. A new release tag, or a version "
                            "included again, makes one pending.");
    c.app.set_visible(PROJECT_BUILD_PANEL + "/Pending Note", count == 0);
}

void toggle_version_included(const std::shared_ptr<Configurator>& c, std::size_t index) {
    const std::string path = c->edits.path;
    if (path.empty() || index >= c->project.version_rows.size()) return;
    // A copy, because the question's callback outlives this call and a newer listing replaces the
    // stored rows.
    const VersionRowUi row = c->project.version_rows[index];
    // The checkbox shows the configuration until the listing that follows a change.
    c->app.set_checked(include_checkbox_path(index), row.included);
    if (c->build.running) return;
    // Including a version again deletes nothing, so it needs no question: the version leaves
    // "versions_excluded" and a new listing shows the result.
    if (!row.included) {
        save_pending_edits(*c);
        if (set_array_membership(path, "versions_excluded", row.version, false)) list_versions(c);
        return;
    }
    const std::optional<fs::path> folder = deletable_version_folder(path, row.version);
    std::error_code error;
    // The link itself is examined, not its target, so a link whose target is gone still counts as
    // present. With nothing on disk to delete, the version is excluded without asking.
    const bool present = folder && fs::exists(fs::symlink_status(*folder, error));
    if (!present) {
        exclude_version(c, path, row, folder, false);
        return;
    }
    std::weak_ptr<Configurator> weak = c;
    show_confirm(c->confirm, "Exclude Version",
                 "Exclude " + row.version + " and delete its generated output? Re-check Include to publish it again.",
                 "Exclude", [weak, path, row, folder] {
                     if (auto self = weak.lock()) exclude_version(self, path, row, folder, true);
                 });
}

void toggle_version_supported(const std::shared_ptr<Configurator>& c, std::size_t index) {
    const std::string path = c->edits.path;
    if (path.empty() || index >= c->project.version_rows.size()) return;
    const VersionRowUi row = c->project.version_rows[index];
    c->app.set_checked(supported_checkbox_path(index), row.supported);
    if (row.latest) return;  // the latest version stays supported
    save_pending_edits(*c);
    // The wanted membership is the opposite of the row's state: a supported version is taken out
    // of the list, any other is put in.
    if (set_array_membership(path, "versions_supported", row.version, !row.supported)) list_versions(c);
}

}  // namespace Quillmark
