// The shared preambles of one parse run, built on threads of their own while the files parse: a file that
// loads one waits for it, and files that load none go first.
#pragma once

#include "common/logger.h"
#include "docengine/parser/cpp_parser.h"
#include "docengine/parser/shared_includes.h"
#include "docengine/parser/shared_preamble.h"

#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Quillmark {

class UnitSlots;

class PreambleBoard {
public:
    // Starts building `sets` (each as soon as the one it extends is done) for `files`, the run's files that
    // `sets` index; `parser` must outlive the board. With `slots` (which must outlive it too), each build
    // holds one of them while it runs; a build that gets none is not made.
    PreambleBoard(const CppParser& parser, std::vector<SharedIncludes> sets, const std::vector<std::string>& files,
                  Logger& logger, UnitSlots* slots = nullptr);
    // Waits for the builds; the preambles' files go with the board.
    ~PreambleBoard();
    PreambleBoard(const PreambleBoard&) = delete;
    PreambleBoard& operator=(const PreambleBoard&) = delete;

    // The precompiled header that `file` is parsed after, or "" for none: of its set and the sets that set
    // extends, the largest that was built and does not hold the file itself. Waits for those builds.
    std::string preamble_for(const std::string& file);
    // Indexes into the files: those that load no preamble first, then by their set, in the order sets are built.
    std::vector<std::size_t> parse_order() const;

private:
    void build_all(Logger& logger);

    const CppParser& parser;
    UnitSlots* const slots;
    const std::vector<SharedIncludes> sets;
    std::map<std::string, std::size_t> set_of;  // file -> the set it loads
    std::size_t file_count;
    std::vector<std::unique_ptr<SharedPreamble>> built;
    std::vector<char> done;
    std::mutex mutex;
    std::condition_variable ready;
    std::thread builder;
};

}  // namespace Quillmark
