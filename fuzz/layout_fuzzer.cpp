// Fuzzes the layout language the way the application model uses it: one input holds up to three layout
// files (split at form feeds, which no layout file can hold), the first compiled into the widget layer
// "Lumora" and the others into the root; each file is lexed and parsed, built when it reads cleanly,
// and followed by base resolution and inheritance; then links are resolved twice and attributes are
// read under a few states before the tree is torn down.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "strata/attribute.h"
#include "strata/layer.h"
#include "strata/layout_document.h"
#include "strata/lexer.h"
#include "strata/log.h"
#include "strata/model_builder.h"
#include "strata/parser.h"
#include "strata/resolver.h"
#include "strata/tree.h"

namespace {

using namespace Strata;

// Smaller than the compile's own budget, so that inputs that multiply stay quick under the sanitizers.
constexpr std::size_t fuzz_inherited_copies = 20000;

void compile_file(std::string_view text, SLayer* target) {
    Lexer lexer{std::string(text)};
    Parser parser(lexer.tokenize());
    LayerNode tree = parser.parse_file();
    if (lexer.diagnostics().empty() && parser.diagnostics().empty()) ModelBuilder(target).build_file(tree);
    resolve_base_references(target);
    InheritanceBudget budget;
    budget.remaining = fuzz_inherited_copies;
    for (SLayer* child : layer_children(target)) child->resolve(budget);
}

// Reads the first attributes and layers of the tree (a large tree repeats the same paths, and reading
// all of it would only slow the fuzzer down).
std::size_t read_values(SLayer* root) {
    constexpr std::size_t most = 512;
    static const std::vector<std::vector<std::string>> states{{}, {"Hover"}, {"Pressed", "Hover"}, {"Narrow"}};
    std::size_t seen = 0;
    std::vector<SAttribute*> attributes = collect_attributes(root, true);
    if (attributes.size() > most) attributes.resize(most);
    std::vector<SLayer*> layers = collect_layer_children(root, true);
    if (layers.size() > most) layers.resize(most);
    for (SAttribute* attribute : attributes) {
        for (const auto& active : states) {
            seen += number_value(attribute, active) != nullptr;
            seen += string_value(attribute, active) != nullptr;
        }
        seen += resolved_value(attribute).index();
        seen += attribute->path().size();
    }
    for (SLayer* layer : layers) seen += layer_path(layer).size();
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (set_strata_log_hook([](const std::string&) {}), true);
    (void)quiet;
    std::string_view input(reinterpret_cast<const char*>(data), size);

    LayoutDocument document;
    create_root_layer(document);
    SLayer* root = document.root_layer();
    for (int part = 0; part < 3 && !input.empty(); ++part) {
        std::size_t cut = input.find('\f');
        std::string_view file = input.substr(0, cut);
        input = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
        SLayer* target = root;
        if (part == 0 && !file.empty()) {
            target = root->child_layer("Lumora");
            if (!target) target = root->add_layer("Lumora");
        }
        compile_file(file, target);
    }
    root->resolve_tree();
    root->resolve_tree();
    volatile std::size_t seen = read_values(root);
    (void)seen;
    return 0;
}
