// Helpers of the static-web emitter's tests: render trees written as JSON, declaration lists as one line,
// and the well-formedness check of emitted SVG.
#pragma once

#include <string>

#include "lumora/core/render_node.h"
#include "lumora/static_web/static_web_emitter.h"

namespace lumoratest {

// A render tree from JSON text in the form node_json writes (paths derived from names when absent);
// fails the current test when the text does not read.
Lumora::RenderNode tree(const std::string& json_text);

// The declarations joined by "; ".
std::string joined(const Lumora::DeclarationList& declarations);

// Fails the current test unless `xmllint --noout` accepts the text.
void expect_well_formed(const std::string& svg);

}  // namespace lumoratest
