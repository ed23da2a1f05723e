// `build <config_file> [version] [--working-tree] [--porcelain]`: documents a project's versions.
#include "cli/commands/command_support.h"
#include "cli/commands/commands.h"
#include "common/config_files.h"
#include "common/files.h"
#include "common/folder_lock.h"
#include "common/git_runner.h"
#include "common/logger.h"
#include "common/process_runner.h"
#include "common/provenance.h"
#include "common/version_catalogue.h"
#include "common/worktree_snapshots.h"
#include "docengine/engine/doc_engine.h"
#include "docengine/engine/legacy_config.h"
#include "docengine/engine/project_loader.h"

#include <chrono>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace Quillmark {

using SinkFunction = void (*)(const std::string&, Logger::Level);

namespace {

// Runs the engine into the version folder. Before anything in the folder changes its provenance goes, so a
// build that fails or is killed from there on leaves a folder that nothing vouches for: neither complete nor
// published. A run that fails before that point leaves the folder as it was.
bool generate_version(DocEngine& engine, const ProjectConfig& config, const fs::path& folder, const std::string& label,
                      SinkFunction sink) {
    // Tells the two kinds of failure apart below: once it is true the old provenance is gone and
    // the folder may be half written, while false means the run stopped before that step.
    bool withdrawn = false;
    const bool written = engine.generate(config, [&] {
        std::string error;
        // The callback hands this result back to the engine, so a provenance file that can't be
        // removed ends in a refusal instead of old provenance beside new pages.
        withdrawn = remove_provenance(folder, &error);
        if (!withdrawn) sink("[Build] " + error, Logger::Level::Error);
        return withdrawn;
    });
    // Both branches report a failed run. With the provenance already gone the version is called
    // incomplete; otherwise the user is told that the folder still holds what it held before.
    if (!written && withdrawn)
        sink("[Build] Version " + label + " was not written completely; it gets no " + PROVENANCE_FILE_NAME +
                 " and is not published",
             Logger::Level::Error);
    else if (!written)
        sink("[Build] Version " + label + " failed; nothing was written for it", Logger::Level::Error);
    return written;
}

// Snapshots that killed builds left in holders of their own are removed; those of running builds stay.
void remove_stale_snapshots(const GitRunner& runner, const std::string& repository, SinkFunction sink) {
    // Cleaning up is a courtesy to the disk, so a snapshot that can't be removed is logged as a
    // detail, the loop goes on to the next one, and the build itself is not failed.
    for (const fs::path& snapshot : stale_snapshots(runner, repository)) {
        std::string error;
        if (remove_stale_snapshot(runner, repository, snapshot, &error))
            sink("[Build] Removed the stale snapshot " + snapshot.string(), Logger::Level::Detail);
        else
            sink("[Build] Could not remove the stale snapshot " + snapshot.string() + ": " + error,
                 Logger::Level::Detail);
    }
    // Runs after the loop, so that a holder whose snapshot has just been taken away can count as
    // empty here.
    for (const fs::path& holder : remove_empty_holders())
        sink("[Build] Removed the empty snapshot folder " + holder.string(), Logger::Level::Detail);
}

// True when this run alone writes the project's versions folder (made when missing); otherwise it has said why not.
bool lock_versions_folder(const fs::path& config_dir, std::optional<FolderLock>& lock, SinkFunction sink) {
    // The lock covers the parent of all version folders, so two runs on one project exclude each
    // other even when they build different labels.
    const fs::path folder = config_dir / "versions";
    std::error_code error;
    // Missing parents are made too, and a folder that already exists is no error, so a repeated
    // build passes straight through.
    fs::create_directories(folder, error);
    if (error) {
        sink("Error: Cannot create " + folder.string() + ": " + error.message(), Logger::Level::Error);
        return false;
    }
    // The lock is built inside the caller's optional, so it outlives this function and is held
    // until the caller returns. After a refusal the optional still contains a lock object that
    // isn't held, so callers must go by the returned bool and not by whether the optional is
    // filled.
    lock.emplace(folder);
    if (lock->held()) return true;
    sink("Error: Refusing versions folder " + folder.string() + ": " +
             (lock->busy() ? busy_folder_text(*lock, "build") + "; run again once it has finished" : lock->problem()),
         Logger::Level::Error);
    return false;
}

// Legacy configurations have no versions, so this path takes no folder lock, uses no snapshot and
// writes no provenance. It prints the banner itself because cmd_build branches off to it before
// reaching its own banner call.
bool build_legacy(const std::string& path, bool porcelain, SinkFunction sink) {
    if (!porcelain) print_banner();
    DocEngine engine;
    engine.logger().set_sink(sink);
    ProjectConfig config;
    load_legacy_config(engine.logger(), path, config);
    sink("[App] Loaded " + path, Logger::Level::Info);
    sink("[App] Starting build.", Logger::Level::Info);
    // No callback is passed here, unlike in generate_version: there is no provenance to withdraw
    // first.
    if (!engine.generate(config)) return false;
    sink("[App] Build complete.", Logger::Level::Info);
    return true;
}

// Builds one label from the files as they stand now. The empty snapshot argument to
// load_project_config marks the difference from a tag build, which passes its worktree folder
// there.
bool build_working_tree(const std::string& path, const json& root, const fs::path& config_dir, const std::string& label,
                        SinkFunction sink) {
    // Must come before the folder is put together: with an empty label the path would name the
    // versions folder itself, and the output would land among the version folders.
    if (label.empty()) {
        sink("Error: --working-tree needs a version label to build.", Logger::Level::Error);
        return false;
    }
    const fs::path folder = config_dir / "versions" / label;
    std::optional<FolderLock> lock;
    if (!lock_versions_folder(config_dir, lock, sink)) return false;
    {
        DocEngine engine;
        engine.logger().set_sink(sink);
        ProjectConfig config;
        // The order matters: if the configuration fails to load, generate_version never runs, so
        // the provenance of an earlier build of this label stays in place.
        if (!load_project_config(engine.logger(), path, root, label, "", config) ||
            !generate_version(engine, config, folder, label, sink))
            return false;
    }

    // Written last, after a complete generation, because this record is what vouches for the
    // folder. No tag or commit is set, since the pages match no tagged state.
    BuildProvenance provenance;
    provenance.release_date = "Unreleased";
    provenance.preview = true;
    std::string error;
    // The pages exist by now, but without provenance they can't be published, so a failed write
    // fails the whole build.
    if (!write_provenance(folder, provenance, &error)) {
        sink("[Build] " + error, Logger::Level::Error);
        return false;
    }
    sink("[Build] Working-tree preview of " + label + " built; it publishes as unreleased until built from a tag.",
         Logger::Level::Info);
    return true;
}

// One version from a snapshot of its tag; `root` is the project configuration read from config_path.
bool build_version_from_tag(const std::string& config_path, const json& root, const fs::path& config_dir,
                            const fs::path& source_root, const VersionRecord& record, const GitRunner& runner,
                            SinkFunction sink) {
    sink("[Build] Version " + record.label + " from tag " + record.tag, Logger::Level::Info);
    const std::string repository = source_root.string();
    std::vector<std::string> ignored;
    // Drops git's records of worktrees whose folders are gone. The result and output are ignored
    // on purpose: if pruning matters, the worktree add below fails and reports it.
    runner.run(worktree_prune_args(repository), ignored);

    // The snapshot sits inside a private folder of its own, so no other user can predict or plant it; the
    // folder stays locked while this build runs.
    std::string error;
    // Has to live until the function returns, because it keeps the folder locked and `holder`
    // below is a reference into it.
    const SnapshotHolder holding(&error);
    const fs::path& holder = holding.folder();
    if (holder.empty()) {
        sink("[Build] Could not snapshot tag " + record.tag + ": " + error, Logger::Level::Error);
        return false;
    }
    // The tick count keeps snapshot names apart when a tag is built again. Tag 2.1.3 at tick 5000
    // gives the prefix followed by 2.1.3-5000. The clock is monotonic, so the number is not a
    // calendar time.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const fs::path snapshot =
        holder / (SNAPSHOT_PREFIX + record.tag + "-" +
                  std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));

    std::vector<std::string> lines;
    // A non-zero exit ends this version before its output folder is touched. Git's own text is
    // shown when there is any, otherwise the plain words "git failed".
    if (runner.run(worktree_add_args(repository, snapshot.string(), record.tag), lines) != 0) {
        std::string detail = join_output_lines(lines);
        sink("[Build] Could not snapshot tag " + record.tag + ": " + (detail.empty() ? "git failed" : detail),
             Logger::Level::Error);
        std::error_code ec;
        fs::remove(holder, ec);  // only when empty: whatever git left stays for a later prune
        return false;
    }

    const fs::path folder = config_dir / "versions" / record.label;
    // From here on failures are carried in `ok` instead of returning early, so the snapshot is
    // cleaned up below after a failed load, generation or provenance write as well.
    bool ok = false;
    {
        // The inner scope destroys the engine and its configuration before git is asked to remove
        // the snapshot they worked from.
        DocEngine engine;
        engine.logger().set_sink(sink);
        ProjectConfig config;
        // The settings come from the project file as it is today, while the sources come from the
        // snapshot. An edited configuration therefore applies to old tags too when they are
        // rebuilt.
        ok = load_project_config(engine.logger(), config_path, root, record.label, snapshot.string(), config);
        // Set after the load, so the loader can't overwrite it, and before the generation that
        // takes this configuration.
        config.source_tag = record.tag;
        ok = ok && generate_version(engine, config, folder, record.label, sink);
    }

    if (ok) {
        std::string commit;
        lines.clear();
        // Only a full 40-character hash is recorded. If git fails or prints something else, the
        // commit stays empty and the build still succeeds, with the tag alone naming the source.
        if (runner.run(rev_parse_args(repository, record.tag), lines) == 0 && !lines.empty() && lines[0].size() == 40)
            commit = lines[0];
        BuildProvenance provenance;
        provenance.tag = record.tag;
        provenance.commit = commit;
        provenance.release_date = record.release_date;
        if (!write_provenance(folder, provenance, &error)) {
            sink("[Build] " + error, Logger::Level::Error);
            ok = false;
        }
    }

    lines.clear();
    // Runs for good and failed builds alike. A worktree that can't be removed doesn't change the
    // result, because the pages no longer depend on it.
    if (runner.run(worktree_remove_args(repository, snapshot.string()), lines) != 0) {
        sink("[Build] Could not remove worktree " + snapshot.string() + " (a later build prunes it)",
             Logger::Level::Detail);
    } else {
        std::error_code ec;
        // Removes the holder only if it is empty by now; an error is ignored, as the version's
        // result is already settled.
        fs::remove(holder, ec);
    }
    return ok;
}

// The records to build: the named version, whatever its state, or every included pending one. False once it
// has said why the named version cannot be built.
bool select_versions(const std::vector<VersionRecord>& catalogue, const std::string& label, const std::string& path,
                     const std::string& repository, SinkFunction sink, std::vector<VersionRecord>& selected) {
    if (label.empty()) {
        // Catalogue order is kept, and it becomes the build order. A record without a tag is
        // passed over silently here, while naming such a version explicitly is an error below.
        for (const auto& record : catalogue)
            if (record.included && record.status == VersionStatus::Pending && !record.tag.empty())
                selected.push_back(record);
        return true;
    }
    // Points into `catalogue`, which the caller keeps alive throughout. Should a label occur
    // twice, the last record wins.
    const VersionRecord* found = nullptr;
    for (const auto& record : catalogue)
        if (record.label == label) found = &record;
    if (!found) {
        sink("Error: Version '" + label + "' has no X.Y.Z tag in " + repository + ".", Logger::Level::Error);
        return false;
    }
    // Checked before the tag, so a version that is both excluded and without a tag is reported as
    // excluded. The exclusion holds even when the version is asked for by name.
    if (!found->included) {
        sink("Error: Version '" + label + "' is excluded in " + path + "; include it first.", Logger::Level::Error);
        return false;
    }
    // A record can lack a tag because the catalogue is also fed from the versions already built,
    // not just from the tag list.
    if (found->tag.empty()) {
        sink("Error: No X.Y.Z tag for version '" + label + "' \u2014 nothing to build from.", Logger::Level::Error);
        return false;
    }
    // The status is not looked at, so naming a version that is already current builds it again.
    selected.push_back(*found);
    return true;
}

// Lists the tags, selects the versions and builds them one after the other; the first failure ends the run.
bool build_from_tags(const std::string& path, const json& config, const fs::path& absolute, const std::string& label,
                     SinkFunction sink) {
    GitRunner runner;
    const fs::path config_dir = absolute.parent_path();
    const fs::path source_root = resolve_source_root(absolute, config);
    const std::string repository = source_root.string();
    std::vector<GitTag> tags;
    int skipped = 0;
    std::string error;
    // Without the tag list there is nothing to select from, so a git failure ends the run here,
    // before any folder is made or locked.
    if (!runner.list_tags(repository, tags, &skipped, &error)) {
        sink("Error: " + error, Logger::Level::Error);
        return false;
    }
    if (skipped != 0) sink("[Build] Ignored " + std::to_string(skipped) + " non-version ref(s)", Logger::Level::Detail);

    const std::vector<VersionRecord> catalogue =
        build_version_catalogue(tags, read_versions_excluded(config), scan_built_versions(config_dir));
    std::vector<VersionRecord> selected;
    if (!select_versions(catalogue, label, path, repository, sink, selected)) return false;
    // Only a bare build gets here with nothing selected: for a named version, select_versions
    // either adds one record or returns false. Being up to date counts as success.
    if (selected.empty()) {
        sink("[Build] Nothing pending \u2014 every included version is current.", Logger::Level::Info);
        return true;
    }
    std::optional<FolderLock> lock;
    // Taken only once there is work to do, so a project that is up to date gets no versions folder
    // made and isn't refused because of another run.
    if (!lock_versions_folder(config_dir, lock, sink)) return false;
    remove_stale_snapshots(runner, repository, sink);
    // With three pending versions where the second fails, the first stays built, the third is
    // reported as skipped, and the command returns false.
    for (std::size_t i = 0; i < selected.size(); ++i) {
        if (build_version_from_tag(path, config, config_dir, source_root, selected[i], runner, sink)) continue;
        // The run stops here; what it leaves pending is named, so a failure never hides the versions after it.
        for (std::size_t later = i + 1; later < selected.size(); ++later)
            sink("[Build] Version " + selected[later].label + " from tag " + selected[later].tag +
                     " skipped: the build stops at the first version that fails (" + selected[i].label + ")",
                 Logger::Level::Error);
        return false;
    }
    sink("[Build] Build complete.", Logger::Level::Info);
    return true;
}

}  // namespace

// Works from cheap checks to costly ones: arguments, path, kind of file, format, and only then a
// build. The kind decides which of the three build functions takes over.
bool cmd_build(const std::vector<std::string>& args) {
    const CommandArgs parsed = split_args(args, {"--working-tree", "--porcelain"});
    if (parsed.positional.empty() || parsed.positional.size() > 2)
        return usage_error("Error: 'build' takes a config and an optional version",
                           "Usage: quillmark build <config_file> [version] [--working-tree] [--porcelain]");
    const bool porcelain = parsed.has("--porcelain");
    const bool working_tree = parsed.has("--working-tree");
    const SinkFunction sink = porcelain ? porcelain_sink : console_sink;
    const std::string path = parsed.at(0);
    // Empty when no version was given, which build_from_tags takes as "every pending version" and
    // build_working_tree refuses.
    const std::string label = parsed.at(1);

    std::string error;
    switch (path_state(path, &error)) {
    case PathState::Missing: sink("Error: Configuration file not found: " + path, Logger::Level::Error); return false;
    case PathState::Unknown: sink("Error: Cannot access " + path + ": " + error, Logger::Level::Error); return false;
    case PathState::Present: break;
    }

    // The file is read once: its kind, its check and the build of every version take this document.
    json config;
    std::string detail;
    const ConfigRead read = read_config_file(path, config, &detail);
    // A refused format still counts as a readable document for telling its kind. A project file in
    // such a format then gets the precise format message further down instead of "isn't a project
    // configuration".
    const bool object = read == ConfigRead::Ok || read == ConfigRead::FormatRefused;
    switch (classify_config(path, object ? &config : nullptr)) {
    case ConfigKind::Site:
        sink("Error: " + path + " is a site config \u2014 use `quillmark site build`.", Logger::Level::Error);
        return false;
    case ConfigKind::Unknown:
        sink("Error: " + path + " isn't a project configuration.", Logger::Level::Error);
        return false;
    case ConfigKind::Legacy:
        // Refused rather than ignored, so nobody takes a plain legacy build for a build of the
        // version they named.
        if (!label.empty() || working_tree) {
            sink("Error: legacy configs take no version or flags.", Logger::Level::Error);
            return false;
        }
        return build_legacy(path, porcelain, sink);
    case ConfigKind::Project: break;
    }

    if (!porcelain) print_banner();
    // Placed after the switch because it concerns project files only; the other kinds have already
    // returned.
    if (read != ConfigRead::Ok) {
        sink("Error: " + config_read_message(path, read, detail), Logger::Level::Error);
        return false;
    }
    // Made absolute because the parent of a bare file name is an empty path, and the versions
    // folder is placed beside the file. Messages and loading keep using the path as typed.
    const fs::path absolute = full_path(path);
    if (working_tree) return build_working_tree(path, config, absolute.parent_path(), label, sink);
    return build_from_tags(path, config, absolute, label, sink);
}

}  // namespace Quillmark
