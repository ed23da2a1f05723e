// A published version's files: the folder is listed once, then every file is copied, or rendered and
// written, on a bounded pool of threads. Each file's lines are kept and logged afterwards in the order of
// the listing, so the log reads as a run one file after the other writes it.
#include "common/bounded_pool.h"
#include "common/paths.h"
#include "common/provenance.h"
#include "site/builder/page_writer.h"
#include "site/builder/site_builder.h"
#include "site/builder/template_setup.h"

#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

const char* const OLD_GENERATOR_MARK = "marked.parse(";

// What one file of the listing gave: its lines, whether its page came from the older generator, and an
// exception that ended it.
struct FileOutcome {
    std::vector<std::pair<std::string, Logger::Level>> lines;
    bool old_generator = false;
    std::exception_ptr failure;
};

}  // namespace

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
    fs::create_directories(destination.parent_path(), status_error);
    if (status_error) {
        to.error("Could not create " + destination.parent_path().string() + ": " + status_error.message());
        return false;
    }
    if (file.extension() != ".html") {
        fs::copy_file(file, destination, fs::copy_options::overwrite_existing, status_error);
        if (status_error)
            to.error("Could not copy " + file.string() + " to " + destination.string() + ": " + status_error.message());
        return false;
    }
    const fs::path markdown = file.parent_path() / (file.stem().string() + ".md");
    data["markdown"] = read_text_file(markdown);
    const auto text = render_in(env, file, data, "version file render failed (" + file.filename().string() + "): ", to);
    if (!text) return false;
    write_page(destination, *text, to);
    return text->find(OLD_GENERATOR_MARK) != std::string::npos;
}

bool SiteBuilder::publish_version_files(const fs::path& source, const fs::path& target, const json& data) {
    std::error_code error;
    std::vector<fs::directory_entry> listing;
    fs::recursive_directory_iterator walk(source, error), end;
    for (; !error && walk != end; walk.increment(error)) listing.push_back(*walk);

    std::vector<FileOutcome> outcomes(listing.size());
    // Each thread renders with an environment and a copy of the page data of its own.
    const fs::path content = content_dir();
    run_bounded(listing.size(), hardware_threads(), [&] {
        auto env = std::make_unique<Templates::Environment>();
        configure_environment(*env, content);
        return [this, &listing, &outcomes, &source, &target, env = std::move(env), own = data](std::size_t i) mutable {
            FileOutcome& outcome = outcomes[i];
            Logger recorder;
            recorder.set_sink([&outcome](const std::string& text, Logger::Level level) {
                outcome.lines.emplace_back(text, level);
            });
            const PrefixedLog to(recorder, LOG_PREFIX);
            try {
                outcome.old_generator = publish_version_file(listing[i], source, target, *env, own, to);
            } catch (...) {
                outcome.failure = std::current_exception();
            }
        };
    });

    bool old_generator = false;
    for (const FileOutcome& outcome : outcomes) {
        for (const auto& [text, level] : outcome.lines) run_log.log(text, level);
        // The file's failure ends the version here, as it would have ended a walk one file at a time.
        if (outcome.failure) std::rethrow_exception(outcome.failure);
        old_generator = old_generator || outcome.old_generator;
    }
    if (error) log.error("Could not read " + source.string() + ": " + error.message());
    return old_generator;
}

}  // namespace Quillmark
