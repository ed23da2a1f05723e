// The process-wide hook through which the configurator reaches the favicon set generator, so that it
// needs no imaging library itself.
#pragma once

#include <functional>
#include <string>

namespace Quillmark {

struct FaviconRequest {
    std::string source_path;  // an SVG or any raster image, UTF-8
    std::string output_dir;   // created when missing, UTF-8
    std::string background;   // colour of the opaque icons; empty means "#ffffff"
};

using FaviconGenerator = std::function<std::string(const FaviconRequest&)>;

// Empty until a generator is installed; the generator answers "" on success, else the user's message.
FaviconGenerator& favicon_hook();

}  // namespace Quillmark
