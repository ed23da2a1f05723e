#include "docengine/engine/parse_run.h"

#include "docengine/parser/system_include_probe.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace Quillmark {

namespace {

bool has_extension(const std::string& path, std::initializer_list<const char*> extensions) {
    const std::string extension = fs::path(path).extension().string();
    for (const char* wanted : extensions)
        if (extension == wanted) return true;
    return false;
}

void report(Logger* logger, const std::string& text) {
    if (logger) logger->error(text);
}

// `ancestors` holds the resolved folders of the current descent, so a link back up ends the walk there.
void collect_into(const std::string& path, std::vector<std::string>& out, Logger* logger,
                  std::vector<fs::path>& ancestors) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return;
    if (ec) {
        report(logger, "[Engine] Cannot read " + path + ": " + ec.message());
        return;
    }
    if (fs::is_regular_file(status)) {
        if (is_source_file(path)) out.push_back(path);
        return;
    }
    if (!fs::is_directory(status)) return;

    fs::path resolved = fs::canonical(path, ec);
    if (ec) resolved.clear();
    if (!resolved.empty() && std::find(ancestors.begin(), ancestors.end(), resolved) != ancestors.end()) {
        report(logger, "[Engine] Skipping folder link that loops back: " + path);
        return;
    }

    fs::directory_iterator it(path, ec);
    if (ec) {
        report(logger, "[Engine] Cannot read folder " + path + ": " + ec.message());
        return;
    }
    ancestors.push_back(resolved);
    for (const fs::directory_iterator end; it != end;) {
        const std::string entry = (fs::path(path) / it->path().filename()).string();
        const fs::file_status entry_status = fs::status(entry, ec);
        if (entry_status.type() == fs::file_type::not_found) {
            // Vanished since the listing, or a link to nothing.
        } else if (ec) {
            report(logger, "[Engine] Cannot read " + entry + ": " + ec.message());
        } else if (fs::is_regular_file(entry_status)) {
            if (is_source_file(entry)) out.push_back(entry);
        } else if (fs::is_directory(entry_status)) {
            collect_into(entry, out, logger, ancestors);
        }
        it.increment(ec);
        if (ec) {
            report(logger, "[Engine] Cannot read folder " + path + ": " + ec.message());
            break;
        }
    }
    ancestors.pop_back();
}

bool holds_something(const ParseResult& result) {
    const HeaderInfo& header = result.header;
    return !result.classes.empty() || !header.functions.empty() || !header.aliases.empty() || !header.enums.empty();
}

}  // namespace

ApiModel parse_sources(const ProjectConfig& config, Logger& logger) {
    std::vector<std::string> files;
    for (const auto& entry : config.includes) {
        if (entry.empty()) continue;
        const std::string path = entry.front() == '/' ? entry : resolve_config_relative(config.config_path, entry);
        collect_source_files(path, files, &logger);
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    // The compiler is asked for its system folders once per run, and only by a run.
    const CppParser parser(logger, parse_options(config, detect_system_include_paths()));
    return parse_all(parser, files, logger);
}

ApiModel parse_all(const CppParser& parser, const std::vector<std::string>& files, Logger& logger) {
    const std::size_t count = files.size();
    std::vector<std::optional<ParseResult>> finished(count);
    std::mutex finished_mutex;
    std::condition_variable finished_signal;
    std::atomic<std::size_t> next{0};

    // Files are handed out in list order, so the first file starts first and is merged first; a bounded
    // number of workers keeps only that many translation units alive at once.
    auto parse_one = [&parser, &logger](const std::string& path) {
        try {
            return parser.parse_file(path);
        } catch (const std::exception& e) {
            logger.error("[Engine] Parsing " + path + " failed: " + e.what());
        } catch (...) {
            logger.error("[Engine] Parsing " + path + " failed");
        }
        ParseResult failed;
        failed.file = path;
        failed.error = "Parse task failed";
        return failed;
    };
    auto work = [&] {
        for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            ParseResult result = parse_one(files[i]);
            {
                std::lock_guard<std::mutex> lock(finished_mutex);
                finished[i] = std::move(result);
            }
            finished_signal.notify_all();
        }
    };

    std::vector<std::thread> workers;
    const std::size_t wanted = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), count);
    struct JoinAll {
        std::vector<std::thread>& threads;
        std::atomic<std::size_t>& next;
        std::size_t count;
        ~JoinAll() {
            next.store(count);
            for (auto& t : threads)
                if (t.joinable()) t.join();
        }
    } join_all{workers, next, count};
    for (std::size_t i = 0; i < wanted; ++i) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error& e) {
            logger.error(std::string("[Engine] Cannot start a parse worker: ") + e.what());
            break;
        }
    }
    if (workers.empty()) work();

    // Merging happens here, on the calling thread only: the model needs no lock of its own.
    ApiModel model;
    for (std::size_t i = 0; i < count; ++i) {
        ParseResult result;
        {
            std::unique_lock<std::mutex> lock(finished_mutex);
            finished_signal.wait(lock, [&] { return finished[i].has_value(); });
            result = std::move(*finished[i]);
            finished[i].reset();
        }
        if (!result.ok || !holds_something(result)) continue;
        for (auto& info : result.classes) model.classes.push_back(std::move(info));
        model.headers.push_back(std::move(result.header));
        model.parsed_files.push_back(result.file);
    }
    logger.info("[Engine] Parsing complete: " + std::to_string(model.classes.size()) + " classes from " +
                std::to_string(model.parsed_files.size()) + " files");
    return model;
}

ParseOptions parse_options(const ProjectConfig& config, std::vector<std::string> system_include_dirs) {
    ParseOptions options;
    options.defines = config.defines;
    for (const auto* list : {&config.includes, &config.external})
        for (const std::string& entry : *list) options.include_dirs.push_back(resolve_include_dir(config.config_path, entry));
    options.system_include_dirs = std::move(system_include_dirs);
    return options;
}

void collect_source_files(const std::string& path, std::vector<std::string>& out, Logger* logger) {
    std::vector<fs::path> ancestors;
    collect_into(path, out, logger, ancestors);
}

bool is_source_file(const std::string& path) { return has_extension(path, {".h", ".hpp", ".cpp"}); }

}  // namespace Quillmark
