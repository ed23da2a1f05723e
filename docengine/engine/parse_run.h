// The parse run of one version: the source files of the include entries, parsed concurrently into an API model.
#pragma once

#include "common/logger.h"
#include "common/project_config.h"
#include "docengine/model/api_model.h"
#include "docengine/parser/cpp_parser.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Quillmark {

// The sources of `config.includes`, sorted, each once. An entry that names nothing is an Error naming it.
// With `config.confine_includes`, an entry or a link under one that leads out of the source root is an Error
// naming it and is left out; `outside` then says whether any was.
std::vector<std::string> collect_sources(const ProjectConfig& config, Logger& logger, bool* outside = nullptr);
// Asks the compiler for its system include folders and parses every file. Headers that many files include
// for certain are precompiled once for the run and headers are read in the unit of a header that opens with
// them (SharedRoad) unless QUILLMARK_PARSE_PREAMBLE is "0": the reference road, one unit per header and no shared work, whose output tree and Error lines the shared road
// must match byte for byte (bench/library_bench.sh and the engine tests compare the two).
ApiModel parse_sources(const ProjectConfig& config, const std::vector<std::string>& files, Logger& logger);
// False when QUILLMARK_PARSE_PREAMBLE is "0".
bool shares_headers();
// Both of the above.
ApiModel parse_sources(const ProjectConfig& config, Logger& logger);
// What bounds the parse pool: the hardware threads, and the memory that the translation units in flight may
// use together (0: no bound by memory).
struct ParsePoolLimits {
    std::size_t hardware_threads = 1;
    std::uint64_t memory_budget = 0;
};

// One worker per hardware thread, and a quarter of the physical memory for the units in flight.
ParsePoolLimits default_pool_limits();

// How many files may be parsed at once when a translation unit takes `unit_bytes`: no more than the
// hardware threads, no more units than fit in the budget, and never fewer than one.
std::size_t parse_worker_limit(const ParsePoolLimits& limits, std::uint64_t unit_bytes);

// The translation units in flight in one run, parses and shared preamble builds alike: each holds a slot.
// Until a unit has been measured, each is taken to be as large as a unit of the standard library with its
// function bodies; then the largest unit measured so far counts.
class UnitSlots {
public:
    explicit UnitSlots(const ParsePoolLimits& limits);
    // Waits for a free slot; false once stopped.
    bool acquire();
    // Frees a slot held by a unit that took `unit_bytes` (0: not measured).
    void release(std::uint64_t unit_bytes = 0);
    // Every waiting and later acquire fails.
    void stop();

private:
    std::mutex mutex;
    std::condition_variable slot_free;
    const ParsePoolLimits limits;
    std::size_t in_flight = 0;
    std::size_t allowed;
    std::uint64_t largest_unit = 0;  // 0 until a unit has been measured
    bool stopped = false;
};

class SharedRoad;

// One task per file on a pool bounded by UnitSlots (`slots`, shared with other units of the run, or slots of
// its own under `limits`). Results are merged on the calling thread in list order, so the model does not
// depend on which file finishes first. Without a `road`, each file is parsed in a unit of its own, in list
// order; with one, the road says the order, each unit's plan, and which files their hosts document.
ApiModel parse_all(const CppParser& parser, const std::vector<std::string>& files, Logger& logger,
                   const ParsePoolLimits& limits = default_pool_limits(), SharedRoad* road = nullptr,
                   UnitSlots* slots = nullptr);

// The parser settings of a run: the configured defines, the include and external entries as folders, and the
// system include folders.
ParseOptions parse_options(const ProjectConfig& config, std::vector<std::string> system_include_dirs);

// Appends the source files that the path names or holds (folders depth first, links followed). With a
// logger, a folder or entry that cannot be read is reported as an Error and the walk goes on.
void collect_source_files(const std::string& path, std::vector<std::string>& out, Logger* logger = nullptr);
bool is_source_file(const std::string& path);

}  // namespace Quillmark
