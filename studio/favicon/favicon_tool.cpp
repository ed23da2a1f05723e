// quillmark-favicon: the favicon set generator from the command line, for scripts that make a site
// without the desktop program (the demo). Usage: quillmark-favicon <logo> <output_dir> [background]
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "studio/favicon/favicon_generator.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: quillmark-favicon <logo> <output_dir> [background]\n");
        return 2;
    }
    // No display is needed to draw into images.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qt_argc = 1;
    QGuiApplication app(qt_argc, argv);
    const Quillmark::FaviconRequest request{argv[1], argv[2], argc == 4 ? argv[3] : ""};
    const std::string message = Quillmark::generate_favicon_set(request);
    if (!message.empty()) {
        std::fprintf(stderr, "quillmark-favicon: %s\n", message.c_str());
        return 1;
    }
    return 0;
}
