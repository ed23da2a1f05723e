// The links that cards open (social links, dependencies, downloads): only addresses a browser should get
// go to the desktop, whatever a shared configuration holds.
#pragma once

#include <string>

#include "lumora/core/vapp.h"

namespace Quillmark {

// One card's row as its handlers read it (dependencies, downloads).
struct DepRow {
    std::string label;
    std::string url;
};

// True for an absolute http or https address with a host (and, when allowed, a mailto address), read
// strictly: no blanks, control characters or backslashes anywhere, nothing before the scheme.
bool is_card_link(const std::string& url, bool allow_mailto);

// Hands the address to the open-URL hook when it is a card link and a hook is installed; true when it did.
bool open_card_link(Lumora::VApp& app, const std::string& url, bool allow_mailto);

}  // namespace Quillmark
