// Helpers of the layout-language tests.
#include "strata_test_util.h"

#include <gtest/gtest.h>

#include "strata/layer.h"
#include "strata/lexer.h"
#include "strata/model_builder.h"
#include "strata/parser.h"
#include "strata/resolver.h"
#include "strata/tree.h"

namespace stratatest {

LogCapture::LogCapture() {
    // The hook holds a pointer to this object, so a capture must stay where it was made. Keeping
    // the previous hook lets captures nest.
    previous_ = Strata::set_strata_log_hook([this](const std::string& message) { messages.push_back(message); });
}

// Nested captures must end in reverse order, or an older hook would replace a newer one.
LogCapture::~LogCapture() { Strata::set_strata_log_hook(std::move(previous_)); }

std::string format_diagnostics(const std::vector<Strata::Diagnostic>& diagnostics) {
    std::string out;
    for (const auto& d : diagnostics) out += std::to_string(d.line) + ": " + d.message + "\n";
    return out;
}

Parsed parse(const std::string& source) {
    Strata::Lexer lexer(source);
    Strata::Parser parser(lexer.tokenize());
    Parsed parsed;
    parsed.root = parser.parse_file();
    // Diagnostics are read after tokenize and parse_file have run, since those calls produce them.
    parsed.lexer = lexer.diagnostics();
    parsed.parser = parser.diagnostics();
    return parsed;
}

void build_sources(Strata::LayoutDocument& document, const std::vector<std::string>& sources) {
    Strata::create_root_layer(document);
    Strata::SLayer* root = document.root_layer();
    Strata::ModelBuilder builder(root);
    for (const std::string& source : sources) {
        Parsed parsed = parse(source);
        // A diagnostic fails the test but does not stop the build.
        EXPECT_EQ(format_diagnostics(parsed.lexer) + format_diagnostics(parsed.parser), "") << source;
        builder.build_file(parsed.root);
    }
    // Bases are set across the whole tree before any layer copies, so a layer may derive from one
    // in a later source.
    Strata::resolve_base_references(root);
    for (Strata::SLayer* child : Strata::layer_children(root)) child->resolve();
}

}  // namespace stratatest
