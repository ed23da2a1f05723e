// The layout document: the owner of a layout tree's root layer, as an application model holds it.
#pragma once

#include <memory>
#include <string_view>

namespace Strata {

class SLayer;

class LayoutDocument {
public:
    LayoutDocument();
    // Destroys the tree if its owner did not do so first.
    ~LayoutDocument();
    LayoutDocument(const LayoutDocument&) = delete;
    LayoutDocument& operator=(const LayoutDocument&) = delete;

    // The unnamed root, or null before create_root_layer and after destroy_root_layer.
    SLayer* root_layer() const;
    // The layer reached by the "/"-separated names from the root; null for an empty path, never the root.
    SLayer* find_layer(std::string_view path) const;

private:
    friend void create_root_layer(LayoutDocument& document);
    friend void destroy_root_layer(LayoutDocument& document);

    struct Record;
    std::unique_ptr<Record> record_;
};

// Gives the document a new, empty, unnamed root (a tree it held before is destroyed first).
void create_root_layer(LayoutDocument& document);
// Deletes the root, and with it the whole tree, then the document's record; without one it does nothing.
void destroy_root_layer(LayoutDocument& document);

}  // namespace Strata
