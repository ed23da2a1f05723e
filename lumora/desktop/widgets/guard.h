// Qt delivers events and signals through C++ frames that must not unwind: whatever a callback throws
// (application handlers, number or JSON conversions) stops here with a warning.
#pragma once

#include <exception>
#include <utility>

namespace Lumora {

void report_escaped_exception(const char* where, const std::exception* error);

template <class F>
void run_guarded(const char* where, F&& work) noexcept {
    try {
        std::forward<F>(work)();
    } catch (const std::exception& error) {
        report_escaped_exception(where, &error);
    } catch (...) {
        report_escaped_exception(where, nullptr);
    }
}

}  // namespace Lumora
