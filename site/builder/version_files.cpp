// A published version's files: the folder is listed once, then every file is copied, or rendered and
// written, on the page pipeline's threads while the projects step goes on. Each file's lines are kept and
// logged in the order of the listing, in their place among the run's other lines (site/builder/page_pipeline.h).
#include "common/executable_path.h"
#include "common/files.h"
#include "common/paths.h"
#include "common/provenance.h"
#include "common/task_pool.h"
#include "site/builder/downloads.h"
#include "site/builder/page_pipeline.h"
#include "site/builder/page_writer.h"
#include "site/builder/site_builder.h"
#include "site/builder/template_setup.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

const char* const OLD_GENERATOR_MARK = "marked.parse(";

// The lines that say why version folders are rendered in full (the record's, in the run's first batch, then
// the folder's), before the folder's own lines.
LogLines with_full_road_lines(LogLines lines, const std::string& record_line, const std::string& folder,
                              const std::string& why) {
    const std::string prefix = SiteBuilder::LOG_PREFIX;
    if (!why.empty())
        lines.insert(lines.begin(), {prefix + folder + " is rendered in full: " + why, Logger::Level::Detail});
    if (!record_line.empty()) lines.insert(lines.begin(), {prefix + record_line, Logger::Level::Detail});
    return lines;
}

}  // namespace

// What one file of the listing gave: its lines, whether its page came from the older generator, the text of
// an exception that ended it, and for the record what it wrote, or that its source changed while it was read.
struct SiteBuilder::FileOutcome {
    LogLines lines;
    bool old_generator = false;
    bool failed = false;
    std::string failure;
    std::optional<EntryStamp> written;
    bool unsettled = false;
};

void SiteBuilder::stamp_version_file(const fs::directory_entry& item, const fs::path& source, const fs::path& target,
                                     const std::string& page_digest, EntryStamp& read, FileOutcome& outcome) {
    if (read.folder) return;
    // The stamp is taken again after the bytes: a source that changed since the listing, or while its digest
    // was taken, leaves the batch out of the record.
    auto again = file_with_digest(item.path());
    if (!again || again->size != read.size || again->modified_ns != read.modified_ns ||
        again->changed_ns != read.changed_ns || again->inode != read.inode || again->mode != read.mode) {
        outcome.unsettled = true;
        return;
    }
    read.digest = std::move(again->digest);
    if (item.path().filename() == PROVENANCE_FILE_NAME) return;
    outcome.written = entry_stamp(target / item.path().lexically_relative(source));
    if (!outcome.written || outcome.written->folder) {
        outcome.unsettled = true;
        return;
    }
    outcome.written->digest = page_digest.empty() ? read.digest : page_digest;
}

void SiteBuilder::settle(const fs::path& path, bool follow_link) const {
    if (pipeline) pipeline->settle(path, follow_link);
}

bool SiteBuilder::publish_version_file(const fs::directory_entry& item, const fs::path& source, const fs::path& target,
                                       Templates::Environment& env, json& data, const PrefixedLog& to,
                                       std::string* page_digest) const {
    const fs::path& file = item.path();
    std::error_code status_error;
    if (item.is_symlink(status_error) && !confine_real_path(source, file)) {
        to.error("Skipping " + file.string() + ": a symbolic link that leads out of " + source.string());
        return false;
    }
    if (!item.is_regular_file(status_error) || file.filename() == PROVENANCE_FILE_NAME) return false;
    // Lexically from the walk root, so a link inside the folder keeps its own place.
    const fs::path relative = file.lexically_relative(source);
    const fs::path destination = target / relative;
    // A page's folders are made by the page writer once it has confined the page; a copy's here, once it has
    // confined the copy: not even a folder is made through a link that leads out.
    if (file.extension() != ".html") {
        if (!copy_target_inside_output(destination, to)) return false;
        fs::create_directories(destination.parent_path(), status_error);
        if (status_error) {
            to.error("Could not create " + destination.parent_path().string() + ": " + status_error.message());
            return false;
        }
        if (!replace_with_copy(file, destination, status_error))
            to.error("Could not copy " + file.string() + " to " + destination.string() + ": " + status_error.message());
        return false;
    }
    const fs::path markdown = file.parent_path() / (file.stem().string() + ".md");
    data["markdown"] = read_text_file(markdown);
    const auto text = render_in(env, file, data, "version file render failed (" + file.filename().string() + "): ", to);
    if (!text) return false;
    write_page(destination, *text, to, page_digest);
    // Looked for in every page, which is mostly chrome: a searcher that skips ahead.
    static const std::string_view mark = OLD_GENERATOR_MARK;
    static const std::boyer_moore_horspool_searcher searcher(mark.begin(), mark.end());
    return std::search(text->begin(), text->end(), searcher) != text->end();
}

void SiteBuilder::publish_version_files(const fs::path& source, const fs::path& target, json data,
                                        const std::string& slug, const std::string& where) {
    struct Batch {
        std::vector<fs::directory_entry> listing;
        std::vector<FileOutcome> outcomes;
        json data;
        fs::path content;
        fs::path real_content;
        std::error_code walk_error;
        // What this run reads and writes, kept when the batch is clean; none when it cannot be kept.
        std::optional<BatchRecord> record;
        // Why the batch is rendered in full; empty when that needs no line.
        std::string full_road;
        // In the run's first batch: why every batch is, when the record of the last run holds nothing.
        std::string record_line;
        bool first = false;
    };
    auto batch = std::make_shared<Batch>();
    batch->data = std::move(data);
    batch->content = content_dir();
    batch->real_content = real_folder(batch->content).value_or(fs::path());
    batch->first = std::exchange(first_batch_due, false);

    PageBatch pages;
    pages.folder = target;
    // The listing and the comparison with the last run run on the pipeline's threads too: a batch whose
    // inputs are those of the last run's, and whose files still stand as it left them, is already written,
    // and only its files are noted.
    pages.prepare = [this, batch, source, target] {
        if (batch->first)
            if (const std::string problem = batch_records.problem(earlier_run); !problem.empty())
                batch->record_line = "Passing over " + batch_records.file().string() +
                                     ", the record of the last run: " + problem +
                                     "; every version folder is rendered again";
        fs::recursive_directory_iterator walk(source, batch->walk_error), end;
        for (; !batch->walk_error && walk != end; walk.increment(batch->walk_error)) batch->listing.push_back(*walk);
        batch->outcomes.resize(batch->listing.size());
        if (batch->walk_error) return batch->listing.size();  // the full road, which logs why
        BatchRecord now;
        std::optional<std::string> change = version_batch_inputs(source, target, batch->listing, batch->data, now);
        if (!change) {
            change = version_batch_change(source, target, now);
            if (!change) {
                std::vector<std::string> files;
                for (const auto& [name, stamp] : now.written) files.push_back(name);
                note_written(target, files);
                batch_records.keep(target, now);
                ++unchanged_batches;
                return std::size_t{0};
            }
            batch->record = std::move(now);
        }
        batch->full_road = std::move(*change);
        return batch->listing.size();
    };
    // Each run of files renders with a template environment and a copy of the page data of its own.
    pages.run = [this, batch, source, target](std::size_t first, std::size_t last) {
        Templates::Environment env;
        configure_environment(env, batch->content, batch->real_content);
        json data = batch->data;
        for (std::size_t i = first; i < last; ++i) {
            FileOutcome& outcome = batch->outcomes[i];
            Logger recorder;
            recorder.set_sink(
                [&outcome](const std::string& text, Logger::Level level) { outcome.lines.emplace_back(text, level); });
            const PrefixedLog to(recorder, LOG_PREFIX);
            try {
                std::string page_digest;
                outcome.old_generator =
                    publish_version_file(batch->listing[i], source, target, env, data, to, &page_digest);
                if (batch->record)
                    stamp_version_file(batch->listing[i], source, target, page_digest, batch->record->sources[i].second,
                                       outcome);
            } catch (const std::exception& e) {
                outcome.failed = true;
                outcome.failure = e.what();
            }
        }
    };
    // The folder as its line names it: below the output folder.
    const std::string shown = target.lexically_relative(output_path).generic_string();
    pages.close = [this, batch, source, target, slug, where, shown] {
        const std::string prefix = LOG_PREFIX;
        LogLines lines;
        bool old_generator = false;
        bool settled = true;
        for (FileOutcome& outcome : batch->outcomes) {
            for (auto& line : outcome.lines) lines.push_back(std::move(line));
            // A failure ends the version's files where a walk one file at a time would have ended, with the
            // projects step's line for a project that failed.
            if (outcome.failed) {
                lines.emplace_back(prefix + "Project '" + slug + "': " + outcome.failure, Logger::Level::Error);
                return with_full_road_lines(std::move(lines), batch->record_line, shown, batch->full_road);
            }
            old_generator = old_generator || outcome.old_generator;
            settled = settled && !outcome.unsettled;
        }
        if (batch->walk_error)
            lines.emplace_back(prefix + "Could not read " + source.string() + ": " + batch->walk_error.message(),
                               Logger::Level::Error);
        if (old_generator)
            lines.emplace_back(prefix + where +
                                   ": built by an older Quillmark that renders Markdown in the browser, so its topics "
                                   "and descriptions will be blank. Rebuild this version to fix it.",
                               Logger::Level::Error);
        // A batch that said nothing wrote every file of its folder; one with any line takes the full road again,
        // and so does one whose sources changed while it read them.
        if (lines.empty() && settled && batch->record) {
            for (std::size_t i = 0; i < batch->outcomes.size(); ++i) {
                FileOutcome& outcome = batch->outcomes[i];
                if (outcome.written)
                    batch->record->written.emplace_back(batch->record->sources[i].first, std::move(*outcome.written));
            }
            batch_records.keep(target, *batch->record);
        }
        return with_full_road_lines(std::move(lines), batch->record_line, shown, batch->full_road);
    };

    if (pipeline) {
        pipeline->submit(std::move(pages));
        return;
    }
    // Outside the projects step (a single version): the same, waited for here.
    PagePipeline alone(run_log, hardware_threads());
    alone.submit(std::move(pages));
}

}  // namespace Quillmark
