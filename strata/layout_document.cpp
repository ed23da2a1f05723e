// Creation and destruction of a document's layout tree.
#include "strata/layout_document.h"

#include "strata/layer.h"
#include "strata/tree.h"

namespace Strata {

// Lives only between create_root_layer and destroy_root_layer, so a null record_ means the
// document has no tree.
struct LayoutDocument::Record {
    std::unique_ptr<SLayer> root;
};

LayoutDocument::LayoutDocument() = default;

LayoutDocument::~LayoutDocument() { destroy_root_layer(*this); }

SLayer* LayoutDocument::root_layer() const { return record_ ? record_->root.get() : nullptr; }

SLayer* LayoutDocument::find_layer(std::string_view path) const {
    SLayer* root = root_layer();
    return root ? find_layer_by_path(root, path) : nullptr;
}

void create_root_layer(LayoutDocument& document) {
    destroy_root_layer(document);
    // Attached only once the root exists; if an allocation throws, the document is left without a
    // root, its old tree already gone.
    auto record = std::make_unique<LayoutDocument::Record>();
    record->root = std::make_unique<SLayer>();
    document.record_ = std::move(record);
}

void destroy_root_layer(LayoutDocument& document) {
    if (!document.record_) return;
    // reset() nulls the pointer before deleting, so root_layer() already returns null while the
    // layers' destructors run.
    document.record_->root.reset();
    document.record_.reset();
}

}  // namespace Strata
