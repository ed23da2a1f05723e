// Helpers of the static-web emitter's tests.
#include "static_web_test_util.h"

#include <gtest/gtest.h>

#include "render_json.h"
#include "tests/support/test_support.h"

namespace lumoratest {

Lumora::RenderNode tree(const std::string& json_text) {
    Lumora::RenderNode node;
    // The last argument turns parse exceptions off, so bad text comes back as a discarded value
    // that the next check can report.
    ordered_json json = ordered_json::parse(json_text, nullptr, false);
    std::string error = "not JSON";
    // The || skips node_from_json for a discarded value, which leaves error at "not JSON".
    // ADD_FAILURE does not stop the test, so the caller still gets the node as far as it was
    // filled.
    if (json.is_discarded() || !node_from_json(json, node, &error)) ADD_FAILURE() << error << " in " << json_text;
    return node;
}

std::string joined(const Lumora::DeclarationList& declarations) {
    std::string text;
    // The separator goes before each declaration but the first: "a: 1" and "b: 2" give "a: 1; b:
    // 2", and an empty list gives "".
    for (const std::string& declaration : declarations) text += (text.empty() ? "" : "; ") + declaration;
    return text;
}

void expect_well_formed(const std::string& svg) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "emitted.svg", svg);
    testsupport::RunResult run = testsupport::run_program({"xmllint", "--noout", (dir / "emitted.svg").string()});
    EXPECT_EQ(run.code, 0) << "xmllint refuses:\n" << svg << "\n" << run.err;
}

}  // namespace lumoratest
