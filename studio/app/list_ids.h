// List entry ids: a prefix and a decimal position ("fact-3", "member-0").
#pragma once

#include <cstddef>
#include <string>

namespace Quillmark {

// The position after the prefix; false for another prefix, no digits or anything after them.
inline bool list_entry_index(const std::string& id, const std::string& prefix, std::size_t& index) {
    if (id.rfind(prefix, 0) != 0 || id.size() == prefix.size() || id.size() > prefix.size() + 9) return false;
    std::size_t value = 0;
    for (std::size_t i = prefix.size(); i < id.size(); ++i) {
        if (id[i] < '0' || id[i] > '9') return false;
        value = value * 10 + static_cast<std::size_t>(id[i] - '0');
    }
    index = value;
    return true;
}

}  // namespace Quillmark
