// SVG text goes into the site's pages as markup, and the asset roots include the output folder with its
// copied project images: before inlining, everything that could run script is taken out.
#pragma once

#include <string>
#include <string_view>

namespace Lumora {

// Drops script and foreignObject elements with their content, every attribute whose name begins with "on",
// every attribute whose value holds a javascript: URL or a "<". Tags are read the way a browser's HTML
// parser reads them (unquoted values, "/" between attributes), and comments and CDATA sections are not
// trusted to hide anything, so that no tag the browser sees escapes the scan. Text without any of these
// comes back unchanged.
std::string sanitize_svg(std::string_view svg);

}  // namespace Lumora
