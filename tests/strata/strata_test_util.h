// Helpers of the layout-language tests: captured diagnostics, lexing, parsing and building sources.
#pragma once

#include <string>
#include <vector>

#include "strata/layout_document.h"
#include "strata/log.h"
#include "strata/parse_tree.h"
#include "strata/token.h"

namespace stratatest {

// Collects what strata_log writes while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> messages;

private:
    Strata::LogHook previous_;
};

// "line: message" lines.
std::string format_diagnostics(const std::vector<Strata::Diagnostic>& diagnostics);

struct Parsed {
    Strata::LayerNode root;
    std::vector<Strata::Diagnostic> lexer;
    std::vector<Strata::Diagnostic> parser;
};
Parsed parse(const std::string& source);

// Builds each source as one file into a fresh root (expecting no diagnostics), then resolves bases and
// inheritance as a folder compile does; links are left to the caller.
void build_sources(Strata::LayoutDocument& document, const std::vector<std::string>& sources);

}  // namespace stratatest
