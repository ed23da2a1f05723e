#include "docengine/engine/parse_run.h"

#include "docengine/engine/shared_road.h"
#include "docengine/engine/system_memory.h"
#include "docengine/pages/engine_log.h"
#include "docengine/pages/output_paths.h"
#include "docengine/parser/system_include_probe.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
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
    if (logger) engine_log(*logger).error(text);
}

// One walk over the include entries. `ancestors` holds the resolved folders of the current descent, so a
// link back up ends the walk there; `admit`, when set, is asked about every link that would bring in a source
// or a folder, and the walk does not follow one it refuses.
struct SourceWalk {
    std::vector<std::string>& out;
    Logger* logger = nullptr;
    std::function<bool(const std::string&)> admit;
    std::vector<fs::path> ancestors;
};

void collect_into(const std::string& path, SourceWalk& walk) {
    Logger* logger = walk.logger;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return;
    if (ec) {
        report(logger, "Cannot read " + path + ": " + ec.message());
        return;
    }
    if (fs::is_regular_file(status)) {
        if (is_source_file(path)) walk.out.push_back(path);
        return;
    }
    if (!fs::is_directory(status)) return;

    fs::path resolved = fs::canonical(path, ec);
    if (ec) resolved.clear();
    if (!resolved.empty() &&
        std::find(walk.ancestors.begin(), walk.ancestors.end(), resolved) != walk.ancestors.end()) {
        report(logger, "Skipping folder link that loops back: " + path);
        return;
    }

    fs::directory_iterator it(path, ec);
    if (ec) {
        report(logger, "Cannot read folder " + path + ": " + ec.message());
        return;
    }
    walk.ancestors.push_back(resolved);
    for (const fs::directory_iterator end; it != end;) {
        const std::string entry = (fs::path(path) / it->path().filename()).string();
        const fs::file_status entry_status = fs::status(entry, ec);
        const bool source = fs::is_regular_file(entry_status) && is_source_file(entry);
        std::error_code link_error;
        const bool refused = (source || fs::is_directory(entry_status)) && walk.admit && it->is_symlink(link_error) &&
                             !walk.admit(entry);
        if (entry_status.type() == fs::file_type::not_found || refused) {
            // Vanished since the listing, a link to nothing, or a link that may not be followed.
        } else if (ec) {
            report(logger, "Cannot read " + entry + ": " + ec.message());
        } else if (source) {
            walk.out.push_back(entry);
        } else if (fs::is_directory(entry_status)) {
            collect_into(entry, walk);
        }
        it.increment(ec);
        if (ec) {
            report(logger, "Cannot read folder " + path + ": " + ec.message());
            break;
        }
    }
    walk.ancestors.pop_back();
}

bool holds_something(const ParseResult& result) {
    const HeaderInfo& header = result.header;
    return !result.classes.empty() || !header.functions.empty() || !header.aliases.empty() || !header.enums.empty();
}

}  // namespace

std::vector<std::string> collect_sources(const ProjectConfig& config, Logger& logger, bool* outside) {
    std::vector<std::string> files;
    bool refused = false;
    SourceWalk walk{files, &logger, {}, {}};
    // Headers come from the release: a link that leads out of the source root is not followed.
    if (config.confine_includes)
        walk.admit = [&](const std::string& path) {
            std::error_code ec;
            const char* what = fs::is_directory(path, ec) ? "Include folder" : "Header";
            const bool inside = confined_source(config, logger, what, path).has_value();
            refused = refused || !inside;
            return inside;
        };
    for (const auto& entry : config.includes) {
        if (entry.empty()) continue;
        const std::string path = entry.front() == '/' ? entry : resolve_config_relative(config.config_path, entry);
        std::error_code ec;
        // A misspelt folder would otherwise document nothing and look like a success.
        if (fs::status(path, ec).type() == fs::file_type::not_found) {
            logger.error("[Engine] Include folder not found: " + shown_source_path(config, path));
            continue;
        }
        if (walk.admit && !walk.admit(path)) continue;
        collect_into(path, walk);
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    if (outside) *outside = refused;
    return files;
}

bool shares_headers() {
    const char* setting = std::getenv("QUILLMARK_PARSE_PREAMBLE");
    return !setting || std::strcmp(setting, "0") != 0;
}

ApiModel parse_sources(const ProjectConfig& config, const std::vector<std::string>& files, Logger& logger) {
    // The compiler is asked for its system folders once per run, and only by a run.
    const CppParser parser(logger, parse_options(config, detect_system_include_paths()));
    if (files.size() < 2 || !shares_headers()) return parse_all(parser, files, logger);
    // The preamble builds hold units too: they take slots of the same pool.
    const ParsePoolLimits limits = default_pool_limits();
    UnitSlots slots(limits);
    SharedRoad road(parser, files, logger, slots);
    return parse_all(parser, files, logger, limits, &road, &slots);
}

ApiModel parse_sources(const ProjectConfig& config, Logger& logger) {
    return parse_sources(config, collect_sources(config, logger), logger);
}

ParsePoolLimits default_pool_limits() {
    ParsePoolLimits limits;
    limits.hardware_threads = std::max(1u, std::thread::hardware_concurrency());
    limits.memory_budget = physical_memory_bytes() / 4;
    return limits;
}

std::size_t parse_worker_limit(const ParsePoolLimits& limits, std::uint64_t unit_bytes) {
    std::size_t workers = std::max<std::size_t>(1, limits.hardware_threads);
    if (limits.memory_budget > 0 && unit_bytes > 0)
        workers = std::min<std::uint64_t>(workers, std::max<std::uint64_t>(1, limits.memory_budget / unit_bytes));
    return workers;
}

namespace {

// Before any unit is measured: about what a header that pulls in much of the standard library takes.
constexpr std::uint64_t ASSUMED_UNIT_BYTES = 256ull << 20;

}  // namespace

UnitSlots::UnitSlots(const ParsePoolLimits& limits)
    : limits(limits), allowed(parse_worker_limit(limits, ASSUMED_UNIT_BYTES)) {}

bool UnitSlots::acquire() {
    std::unique_lock<std::mutex> lock(mutex);
    slot_free.wait(lock, [&] { return stopped || in_flight < allowed; });
    if (stopped) return false;
    ++in_flight;
    return true;
}

void UnitSlots::release(std::uint64_t unit_bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (in_flight > 0) --in_flight;
        // A task that built no unit says nothing about the others.
        if (unit_bytes > largest_unit) {
            largest_unit = unit_bytes;
            allowed = parse_worker_limit(limits, largest_unit);
        }
    }
    slot_free.notify_all();
}

void UnitSlots::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopped = true;
    }
    slot_free.notify_all();
}

namespace {

// Hands out the files in the order given, each once a unit slot is free; a file that `held` says must wait
// (a guest whose host is still parsing) is passed over until `wake` says that may have changed.
class ParsePool {
public:
    ParsePool(std::size_t count, UnitSlots& slots, std::vector<std::size_t> order,
              std::function<bool(std::size_t)> held = {})
        : finished(count), slots(slots), pending(std::move(order)), held(std::move(held)) {}

    // The next file to parse, with a slot held for it, or none when every file is taken or the pool stops.
    std::optional<std::size_t> take() {
        for (;;) {
            if (!slots.acquire()) return std::nullopt;
            std::unique_lock<std::mutex> lock(mutex);
            if (!stopped) {
                const auto ready =
                    std::find_if(pending.begin(), pending.end(), [&](std::size_t i) { return !is_held(i); });
                if (ready != pending.end()) {
                    const std::size_t index = *ready;
                    pending.erase(ready);
                    return index;
                }
            }
            if (stopped || pending.empty()) {
                lock.unlock();
                slots.release();
                return std::nullopt;
            }
            // Only guests of hosts still parsing are left: wait for one without holding a slot.
            lock.unlock();
            slots.release();
            lock.lock();
            changed.wait(lock, [&] {
                return stopped ||
                       std::any_of(pending.begin(), pending.end(), [&](std::size_t i) { return !is_held(i); });
            });
        }
    }

    void wake() {
        { std::lock_guard<std::mutex> lock(mutex); }
        changed.notify_all();
    }

    void done(std::size_t index, ParseResult result, std::uint64_t unit_bytes) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished[index] = std::move(result);
        }
        slots.release(unit_bytes);
        result_ready.notify_all();
    }

    ParseResult wait_for(std::size_t index) {
        std::unique_lock<std::mutex> lock(mutex);
        result_ready.wait(lock, [&] { return finished[index].has_value(); });
        ParseResult result = std::move(*finished[index]);
        finished[index].reset();
        return result;
    }

    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopped = true;
        }
        changed.notify_all();
    }

private:
    bool is_held(std::size_t index) const { return held && held(index); }

    std::mutex mutex;
    std::condition_variable result_ready, changed;
    std::vector<std::optional<ParseResult>> finished;
    UnitSlots& slots;
    std::vector<std::size_t> pending;  // the files not yet handed out, in their order
    const std::function<bool(std::size_t)> held;
    bool stopped = false;
};

}  // namespace

ApiModel parse_all(const CppParser& parser, const std::vector<std::string>& files, Logger& logger,
                   const ParsePoolLimits& limits, SharedRoad* road, UnitSlots* slots) {
    const std::size_t count = files.size();
    std::vector<std::size_t> order = road ? road->parse_order() : std::vector<std::size_t>();
    if (order.size() != count) {
        order.resize(count);
        for (std::size_t i = 0; i < count; ++i) order[i] = i;
    }
    std::optional<UnitSlots> own_slots;
    if (!slots) slots = &own_slots.emplace(limits);
    ParsePool pool(count, *slots, std::move(order),
                   road ? std::function<bool(std::size_t)>([road](std::size_t i) { return road->waits_for_host(i); })
                        : std::function<bool(std::size_t)>());

    auto parse_one = [&](std::size_t i) {
        const std::string& path = files[i];
        // Whatever happens, the guests hear from their host.
        struct Report {
            SharedRoad* road;
            std::size_t host;
            ParsePool& pool;
            std::vector<std::optional<ParseResult>> results;
            ~Report() {
                if (!road) return;
                road->report(host, std::move(results));
                pool.wake();
            }
        } report{road, i, pool, {}};
        try {
            UnitResult unit = parser.parse_unit(path, road ? road->plan(i) : UnitPlan());
            report.results = std::move(unit.guests);
            return std::make_pair(std::move(unit.result), unit.unit_bytes);
        } catch (const std::exception& e) {
            engine_log(logger).error("Parsing " + path + " failed: " + e.what());
        } catch (...) {
            engine_log(logger).error("Parsing " + path + " failed");
        }
        ParseResult failed;
        failed.file = path;
        failed.error = "Parse task failed";
        return std::make_pair(std::move(failed), std::uint64_t(0));
    };
    auto work = [&] {
        while (const std::optional<std::size_t> i = pool.take()) {
            // A guest that its host documented takes that result.
            if (std::optional<ParseResult> hosted = road ? road->hosted_result(*i) : std::nullopt) {
                pool.done(*i, std::move(*hosted), 0);
                continue;
            }
            auto [result, unit_bytes] = parse_one(*i);
            pool.done(*i, std::move(result), unit_bytes);
        }
    };

    // Threads beyond what the memory allows wait for a free slot; they hold no unit while they wait.
    std::vector<std::thread> workers;
    struct JoinAll {
        std::vector<std::thread>& threads;
        ParsePool& pool;
        UnitSlots* own_slots;
        ~JoinAll() {
            pool.stop();
            if (own_slots) own_slots->stop();
            for (auto& t : threads)
                if (t.joinable()) t.join();
        }
    } join_all{workers, pool, own_slots ? &*own_slots : nullptr};
    const std::size_t wanted = std::min(std::max<std::size_t>(1, limits.hardware_threads), count);
    for (std::size_t i = 0; i < wanted; ++i) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error& e) {
            engine_log(logger).error(std::string("Cannot start a parse worker: ") + e.what());
            break;
        }
    }
    if (workers.empty()) work();

    // Merging happens here, on the calling thread only: the model needs no lock of its own.
    ApiModel model;
    for (std::size_t i = 0; i < count; ++i) {
        ParseResult result = pool.wait_for(i);
        if (!result.ok || !holds_something(result)) continue;
        for (auto& info : result.classes) model.classes.push_back(std::move(info));
        model.headers.push_back(std::move(result.header));
        model.parsed_files.push_back(result.file);
    }
    engine_log(logger).info("Parsing complete: " + std::to_string(model.classes.size()) + " classes from " +
                            std::to_string(model.parsed_files.size()) + " files");
    return model;
}

ParseOptions parse_options(const ProjectConfig& config, std::vector<std::string> system_include_dirs) {
    ParseOptions options;
    options.defines = config.defines;
    for (const auto* list : {&config.includes, &config.external})
        for (const std::string& entry : *list)
            options.include_dirs.push_back(resolve_include_dir(config.config_path, entry));
    options.system_include_dirs = std::move(system_include_dirs);
    return options;
}

void collect_source_files(const std::string& path, std::vector<std::string>& out, Logger* logger) {
    SourceWalk walk{out, logger, {}, {}};
    collect_into(path, walk);
}

bool is_source_file(const std::string& path) { return has_extension(path, {".h", ".hpp", ".cpp"}); }

}  // namespace Quillmark
