// Test tool: compiles layout folders as the application model does and prints the tree or one value.
//
//   strata_dump [--widgets DIR] [--stats] [DIR...] [--read LAYER/PATH/Attribute [STATE...]]
//
// The widgets folder goes into the root's child layer "Lumora", every other folder into the root; links
// are resolved once after the last. Without --read the whole tree is printed; with it, the attribute's
// number or text under the given active states ("number 4", "text \"...\"" or "none"). With --stats
// only the counts of layers, attributes and messages are printed (for benchmarks of large inputs).
#include <cstddef>
#include <iostream>
#include <string>
#include <vector>

#include "strata/attribute.h"
#include "strata/directory_compiler.h"
#include "strata/layer.h"
#include "strata/layout_document.h"
#include "strata/log.h"
#include "tree_dump.h"

namespace {

std::string count_objects(const Strata::SLayer& root, std::size_t messages, const std::string& first) {
    std::size_t layers = 0, attributes = 0;
    std::vector<const Strata::SObject*> pending{&root};
    while (!pending.empty()) {
        const Strata::SObject* object = pending.back();
        pending.pop_back();
        for (const auto& child : object->children()) {
            if (dynamic_cast<const Strata::SLayer*>(child.get()))
                ++layers;
            else
                ++attributes;
            pending.push_back(child.get());
        }
    }
    return "layers " + std::to_string(layers) + ", attributes " + std::to_string(attributes) + ", messages " +
           std::to_string(messages) + (first.empty() ? "" : ", message: " + first.substr(0, 160)) + "\n";
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::string widgets;
        std::vector<std::string> folders;
        std::string read_path;
        std::vector<std::string> states;
        bool reading = false;
        bool stats = false;
        for (int i = 1; i < argc; ++i) {
            std::string arg = argv[i];
            if (reading) {
                states.push_back(arg);
            } else if (arg == "--widgets" && i + 1 < argc) {
                widgets = argv[++i];
            } else if (arg == "--stats") {
                stats = true;
            } else if (arg == "--read" && i + 1 < argc) {
                read_path = argv[++i];
                reading = true;
            } else if (arg.starts_with("--")) {
                std::cerr << "usage: strata_dump [--widgets DIR] [--stats] [DIR...] [--read PATH [STATE...]]\n";
                return 2;
            } else {
                folders.push_back(arg);
            }
        }

        std::size_t messages = 0;
        std::string first_message;
        if (stats)
            Strata::set_strata_log_hook([&](const std::string& message) {
                // The line after a file's "Failed to load file." says why.
                if (!messages++ || first_message.ends_with(": Failed to load file.")) first_message = message;
            });
        Strata::LayoutDocument document;
        Strata::create_root_layer(document);
        if (!widgets.empty()) Strata::compile_directory(document, widgets, "Lumora");
        for (const std::string& folder : folders) Strata::compile_directory(document, folder, "");
        document.root_layer()->resolve_tree();

        if (stats) {
            std::cout << count_objects(*document.root_layer(), messages, first_message);
            return 0;
        }
        if (!reading) {
            std::cout << stratatest::dump_tree(*document.root_layer());
            return 0;
        }
        std::size_t slash = read_path.rfind('/');
        Strata::SLayer* layer = slash == std::string::npos ? document.root_layer()
                                                           : document.find_layer(read_path.substr(0, slash));
        std::string name = slash == std::string::npos ? read_path : read_path.substr(slash + 1);
        Strata::SAttribute* attribute = layer ? layer->find_attribute(name) : nullptr;
        if (!attribute) {
            std::cout << "missing\n";
            return 1;
        }
        if (const double* number = Strata::number_value(attribute, states))
            std::cout << stratatest::describe_value(Strata::Value(*number)) << "\n";
        else if (const std::string* text = Strata::string_value(attribute, states))
            std::cout << stratatest::describe_value(Strata::Value(*text)) << "\n";
        else
            std::cout << "none\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "strata_dump: " << error.what() << "\n";
        return 3;
    }
}
