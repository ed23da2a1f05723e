#pragma once

/// Major version of geomkit.
#define GEOMKIT_VERSION_MAJOR 1

namespace geomkit {

/// The library's version as text.
const char* version();

}  // namespace geomkit
