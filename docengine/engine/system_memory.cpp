/*
 * Asks the operating system for the installed memory and, off Windows, falls back on the text of
 * /proc/meminfo when sysconf gives no positive answer. Either way a failure ends as 0, so a caller
 * has one value to test for.
 */
#include "docengine/engine/system_memory.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace Quillmark {

std::uint64_t meminfo_total_bytes(const std::string& meminfo) {
    const std::string key = "MemTotal:";
    std::size_t at = 0;
    if (meminfo.rfind(key, 0) != 0) {
        // The key counts only at the start of a line, hence the newline in the search, which ++at
        // then steps over.
        at = meminfo.find("\n" + key);
        if (at == std::string::npos) return 0;
        ++at;
    }
    at = meminfo.find_first_not_of(" \t", at + key.size());
    if (at == std::string::npos) return 0;
    std::uint64_t kib = 0;
    const char* begin = meminfo.data() + at;
    const auto [end, ec] = std::from_chars(begin, meminfo.data() + meminfo.size(), kib);
    // The bound keeps the product below from wrapping; 2048 in the text gives 2097152 bytes.
    if (ec != std::errc() || end == begin || kib > std::numeric_limits<std::uint64_t>::max() / 1024) return 0;
    return kib * 1024;
}

std::uint64_t physical_memory_bytes() {
#if defined(_WIN32)
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
#else
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_size > 0) return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
    std::ifstream in("/proc/meminfo");
    return meminfo_total_bytes(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
#endif
}

}  // namespace Quillmark
