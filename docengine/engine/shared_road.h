// The shared road of a parse run, behind one face: what each file's unit reads first is read from the include
// lines (include_scan), the headers that many units begin with are precompiled once (shared_includes,
// PreambleBoard), and a header that another header's unit opens with is documented from that unit (its guest).
// parse_all asks it for the order of the files and for each file's UnitPlan; the plain road does without it.
#pragma once

#include "common/logger.h"
#include "docengine/engine/preamble_board.h"
#include "docengine/parser/cpp_parser.h"

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Quillmark {

class UnitSlots;

class SharedRoad {
public:
    static constexpr std::size_t NONE = SharedIncludes::NONE;

    // Scans `files`, plans their preambles and guests and starts the preamble builds, which take `slots` as
    // the parses do. `parser`, `files` and `slots` must outlive the road.
    SharedRoad(const CppParser& parser, const std::vector<std::string>& files, Logger& logger, UnitSlots& slots);

    // Indexes into the files, in the order to start them in: those that load no preamble first.
    std::vector<std::size_t> parse_order() const { return board->parse_order(); }
    // Whether `file` is a guest whose host has not finished: it waits, holding no slot.
    bool waits_for_host(std::size_t file);
    // The result its host documented for `file`, once, if any; else `file` is parsed alone.
    std::optional<ParseResult> hosted_result(std::size_t file);
    // The plan of a file's unit. Waits for the preambles it names; a slot held meanwhile is given up.
    UnitPlan plan(std::size_t file);
    // What the unit of `host` documented of its guests (by its plan; empty when its parse failed): each guest
    // may be handed out now.
    void report(std::size_t host, std::vector<std::optional<ParseResult>> results);

private:
    const std::vector<std::string>& files;
    UnitSlots& slots;
    std::vector<std::vector<std::size_t>> guests;  // by host, its opening chain
    std::vector<std::size_t> host_of;
    std::optional<PreambleBoard> board;
    std::mutex mutex;
    std::vector<std::optional<ParseResult>> hosted;
    std::vector<char> host_done;
};

}  // namespace Quillmark
