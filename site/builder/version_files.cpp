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
#include <string_view>
#include <memory>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

const char* const OLD_GENERATOR_MARK = "marked.parse(";

// What one file of the listing gave: its lines, whether its page came from the older generator, and the
// text of an exception that ended it.
struct FileOutcome {
    LogLines lines;
    bool old_generator = false;
    bool failed = false;
    std::string failure;
};

}  // namespace

void SiteBuilder::settle(const fs::path& path) const {
    if (pipeline) pipeline->settle(path);
}

bool SiteBuilder::publish_version_file(const fs::directory_entry& item, const fs::path& source, const fs::path& target,
                                       Templates::Environment& env, json& data, const PrefixedLog& to) const {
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
    write_page(destination, *text, to);
    // Looked for in every page, which is mostly chrome: a searcher that skips ahead.
    static const std::string_view mark = OLD_GENERATOR_MARK;
    static const std::boyer_moore_horspool_searcher searcher(mark.begin(), mark.end());
    return std::search(text->begin(), text->end(), searcher) != text->end();
}

std::string SiteBuilder::version_batch_key(const fs::path& source, const fs::path& target,
                                           const std::vector<fs::directory_entry>& listing, const json& data) {
    if (!templates_print) {
        // Includes resolve in the content folder or beside the including page; links leading out are refused.
        std::string print = "templates " + content_dir().string() + "\n";
        std::error_code error;
        fs::recursive_directory_iterator walk(content_dir(), error), end;
        bool whole = true;
        for (; !error && whole && walk != end; walk.increment(error)) {
            const auto stamp = entry_stamp(walk->path(), true);
            print += walk->path().lexically_relative(content_dir()).generic_string() + " " + stamp_text(stamp);
            if (walk->is_symlink(error)) {
                // The walk does not enter a linked folder, so what it holds would go unseen.
                whole = stamp && !stamp->folder;
                print += " -> " + fs::read_symlink(walk->path(), error).string();
            }
            print += "\n";
        }
        templates_print = error || !whole ? "" : print;
    }
    const auto program = entry_stamp(executable_path(), true);
    if (templates_print->empty() || !program) return "";
    std::string text = "quillmark " QUILLMARK_VERSION " " + stamp_text(program) + "\n" + *templates_print;
    text += "source " + source.string() + "\ntarget " + target.string() + "\n";
    for (const fs::directory_entry& item : listing) {
        // What a link leads to can change without the link; such a folder is rendered every run.
        std::error_code error;
        const auto stamp = entry_stamp(item.path());
        if (item.is_symlink(error) || error || !stamp) return "";
        text += item.path().lexically_relative(source).generic_string() + " " + stamp_text(stamp) + "\n";
    }
    try {
        text += "data " + data.dump() + "\n";
    } catch (const std::exception&) {
        return "";  // a text that is not UTF-8; its page renders as ever
    }
    return sha256_text(text);
}

void SiteBuilder::publish_version_files(const fs::path& source, const fs::path& target, json data,
                                        const std::string& slug, const std::string& where) {
    struct Batch {
        std::vector<fs::directory_entry> listing;
        std::vector<FileOutcome> outcomes;
        json data;
        fs::path content;
        std::error_code walk_error;
    };
    auto batch = std::make_shared<Batch>();
    fs::recursive_directory_iterator walk(source, batch->walk_error), end;
    for (; !batch->walk_error && walk != end; walk.increment(batch->walk_error)) batch->listing.push_back(*walk);
    // A batch whose inputs are those of the last run's, and whose files still stand as it left them, is
    // already written: only its files are noted.
    const std::string key = batch->walk_error ? "" : version_batch_key(source, target, batch->listing, data);
    if (!key.empty() && real_output_place(target / GENERATED_SENTINEL)) {
        if (auto files = batch_records.unchanged(target, key)) {
            for (const std::string& file : *files) note_written(target / file);
            batch_records.keep(target, key, std::move(*files));
            ++unchanged_batches;
            return;
        }
    }
    batch->outcomes.resize(batch->listing.size());
    batch->data = std::move(data);
    batch->content = content_dir();

    PageBatch pages;
    pages.folder = target;
    pages.count = batch->listing.size();
    // Each run of files renders with a template environment and a copy of the page data of its own.
    pages.run = [this, batch, source, target](std::size_t first, std::size_t last) {
        Templates::Environment env;
        configure_environment(env, batch->content);
        json data = batch->data;
        for (std::size_t i = first; i < last; ++i) {
            FileOutcome& outcome = batch->outcomes[i];
            Logger recorder;
            recorder.set_sink([&outcome](const std::string& text, Logger::Level level) {
                outcome.lines.emplace_back(text, level);
            });
            const PrefixedLog to(recorder, LOG_PREFIX);
            try {
                outcome.old_generator = publish_version_file(batch->listing[i], source, target, env, data, to);
            } catch (const std::exception& e) {
                outcome.failed = true;
                outcome.failure = e.what();
            }
        }
    };
    pages.close = [this, batch, source, target, slug, where, key] {
        const std::string prefix = LOG_PREFIX;
        LogLines lines;
        bool old_generator = false;
        for (FileOutcome& outcome : batch->outcomes) {
            for (auto& line : outcome.lines) lines.push_back(std::move(line));
            // A failure ends the version's files where a walk one file at a time would have ended, with the
            // projects step's line for a project that failed.
            if (outcome.failed) {
                lines.emplace_back(prefix + "Project '" + slug + "': " + outcome.failure, Logger::Level::Error);
                return lines;
            }
            old_generator = old_generator || outcome.old_generator;
        }
        if (batch->walk_error)
            lines.emplace_back(prefix + "Could not read " + source.string() + ": " + batch->walk_error.message(),
                               Logger::Level::Error);
        if (old_generator)
            lines.emplace_back(prefix + where +
                                   ": built by an older Quillmark that renders Markdown in the browser, so its topics "
                                   "and descriptions will be blank. Rebuild this version to fix it.",
                               Logger::Level::Error);
        // A batch that said nothing wrote every file of its folder; one with any line takes the full road again.
        if (lines.empty() && !key.empty()) {
            std::vector<std::string> files;
            for (const fs::directory_entry& item : batch->listing)
                if (item.is_regular_file() && item.path().filename() != PROVENANCE_FILE_NAME)
                    files.push_back(item.path().lexically_relative(source).generic_string());
            batch_records.keep(target, key, std::move(files));
        }
        return lines;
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
