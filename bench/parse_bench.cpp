// Builds one legacy single-file configuration the way `build <config> --porcelain` does, for timing the
// engine's parse run before the command exists.
#include "cli/common/logger.h"
#include "docengine/doc_engine.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: parse_bench <legacy config>\n";
        return 1;
    }
    try {
        const std::string path = argv[1];
        Quillmark::DocEngine engine;
        engine.logger.set_sink(Quillmark::porcelain_sink);
        engine.load_legacy_config(path);
        engine.logger.info("[App] Loaded " + path);
        engine.logger.info("[App] Starting build.");
        engine.generate();
        engine.logger.info("[App] Build complete.");
    } catch (const std::exception& e) {
        std::cerr << "parse_bench: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
