// Name indexes over an object's children.
#include "strata/child_index.h"

#include "strata/attribute.h"
#include "strata/layer.h"

namespace Strata {

SAttribute* ChildIndex::attribute(const SObject& owner, std::string_view name) {
    refresh(owner);
    auto it = attributes_.find(name);
    return it == attributes_.end() ? nullptr : it->second;
}

SLayer* ChildIndex::layer(const SObject& owner, std::string_view name) {
    refresh(owner);
    auto it = layers_.find(name);
    return it == layers_.end() ? nullptr : it->second;
}

void ChildIndex::refresh(const SObject& owner) {
    std::uint64_t revision = owner.children_revision();
    if (revision == revision_) return;
    const auto& children = owner.children();
    // Every structural change moves the revision by one, and only an append adds a child, so equal
    // steps in both mean that nothing but appends happened.
    bool appended_only = revision_ != std::numeric_limits<std::uint64_t>::max() &&
                         owner.child_renames() == renames_ && children.size() >= indexed_ &&
                         revision - revision_ == children.size() - indexed_;
    std::size_t from = indexed_;
    if (!appended_only) {
        attributes_.clear();
        layers_.clear();
        from = 0;
    }
    for (std::size_t i = from; i < children.size(); ++i) {
        SObject* child = children[i].get();
        if (auto* attribute = dynamic_cast<SAttribute*>(child))
            attributes_[attribute->name()] = attribute;
        else if (auto* layer = dynamic_cast<SLayer*>(child))
            layers_.emplace(layer->name(), layer);
    }
    revision_ = revision;
    renames_ = owner.child_renames();
    indexed_ = children.size();
}

}  // namespace Strata
