// How much memory the machine has: what bounds the number of translation units parsed at once.
#pragma once

#include <cstdint>
#include <string>

namespace Quillmark {

// Physical memory in bytes; 0 when the system does not say.
std::uint64_t physical_memory_bytes();

// The "MemTotal:" line of a /proc/meminfo text in bytes; 0 when it is missing or unreadable.
std::uint64_t meminfo_total_bytes(const std::string& meminfo);

}  // namespace Quillmark
