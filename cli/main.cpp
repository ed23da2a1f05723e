// quillmark-cli: documents C++ libraries and builds their static website.
#include "cli/commands/commands.h"
#include "common/logger.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    // Handlers report their own failures; this is only the last guard against an unforeseen exception.
    try {
        return Quillmark::run_cli(argc, argv);
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << Quillmark::ANSI_RED << "Error: " << e.what() << Quillmark::ANSI_RESET << '\n';
    } catch (...) {
        std::cout.flush();
        std::cerr << Quillmark::ANSI_RED << "Error: unexpected failure" << Quillmark::ANSI_RESET << '\n';
    }
    return 1;
}
