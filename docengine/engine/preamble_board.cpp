/*
 * Builds the shared preambles of a run in the background and tells each file which one it is
 * parsed after. The constructor maps files to sets and starts a builder thread, which gives the
 * sets threads of their own; a set waits until its base is done. Builds and callers of
 * preamble_for meet in `built` and `done`, which one mutex guards and `ready` signals.
 */
#include "docengine/engine/preamble_board.h"

#include "docengine/engine/parse_run.h"

#include <algorithm>
#include <system_error>

namespace Quillmark {

PreambleBoard::PreambleBoard(const CppParser& parser, std::vector<SharedIncludes> sets_given,
                             const std::vector<std::string>& files, Logger& logger, UnitSlots* slots)
    : parser(parser), slots(slots), sets(std::move(sets_given)), file_count(files.size()), built(sets.size()), done(sets.size(), 0) {
    for (std::size_t k = 0; k < sets.size(); ++k)
        for (std::size_t i : sets[k].holders) set_of[files[i]] = k;
    try {
        builder = std::thread([this, &logger] { build_all(logger); });
    } catch (const std::system_error& e) {
        logger.detail(std::string("[Parser] No shared preamble: ") + e.what());
        std::lock_guard<std::mutex> lock(mutex);
        // Without a builder every set counts as done but unbuilt, so preamble_for returns an empty
        // string instead of waiting forever.
        std::fill(done.begin(), done.end(), 1);
    }
}

PreambleBoard::~PreambleBoard() {
    if (builder.joinable()) builder.join();
}

void PreambleBoard::build_all(Logger& logger) {
    // Each set as soon as the one it extends is done, not after the others beside that one; a set whose base
    // could not be built is not either.
    auto build = [&](std::size_t k) {
        const std::size_t b = sets[k].base;
        const SharedPreamble* base = nullptr;
        if (b != SharedIncludes::NONE) {
            std::unique_lock<std::mutex> lock(mutex);
            ready.wait(lock, [&] { return done[b] != 0; });
            // The pointer stays good once the lock is gone: built[b] is written once, before
            // done[b] is set.
            base = built[b].get();
        }
        if ((b == SharedIncludes::NONE || base) && (!slots || slots->acquire())) {
            // Counts on a set's lines starting with those of its base: with 3 lines in the base
            // and 5 here, only the last 2 are built on top.
            const std::size_t skip = base ? sets[b].lines.size() : 0;
            std::vector<std::string> lines(sets[k].lines.begin() + std::min(skip, sets[k].lines.size()), sets[k].lines.end());
            std::unique_ptr<SharedPreamble> preamble = SharedPreamble::build(parser, std::move(lines), logger, base);
            if (slots) slots->release();
            std::lock_guard<std::mutex> lock(mutex);
            built[k] = std::move(preamble);
        }
        {
            // Set even when nothing was built, or the sets and files that wait for this one would
            // never wake.
            std::lock_guard<std::mutex> lock(mutex);
            done[k] = 1;
        }
        ready.notify_all();
    };
    // A base comes before the sets that extend it, so one that gets no thread of its own is built in turn.
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        try {
            threads.emplace_back(build, k);
        } catch (const std::system_error&) {
            build(k);
        }
    }
    for (std::thread& thread : threads) thread.join();
}

std::string PreambleBoard::preamble_for(const std::string& file) {
    const auto found = set_of.find(file);
    if (found == set_of.end()) return {};
    std::unique_lock<std::mutex> lock(mutex);
    // A set that was not built, or that holds the file itself, falls back to the one it extends.
    for (std::size_t k = found->second; k != SharedIncludes::NONE; k = sets[k].base) {
        ready.wait(lock, [&] { return done[k] != 0; });
        if (built[k] && !built[k]->holds_file(file)) return built[k]->file();
    }
    return {};
}

std::vector<std::size_t> PreambleBoard::parse_order() const {
    std::vector<std::size_t> order;
    std::vector<char> placed(file_count, 0);
    std::vector<std::size_t> loading;
    for (const SharedIncludes& set : sets)
        for (std::size_t i : set.holders) placed[i] = 1;
    // With 4 files and one set held by files 0 and 2, the order is 1, 3, 0, 2.
    for (std::size_t i = 0; i < file_count; ++i)
        if (!placed[i]) order.push_back(i);
    for (const SharedIncludes& set : sets) order.insert(order.end(), set.holders.begin(), set.holders.end());
    return order;
}

}  // namespace Quillmark
