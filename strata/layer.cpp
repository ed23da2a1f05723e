// Layer objects: base, name index, resolution of inheritance, and deep copies.
#include "strata/layer.h"

#include <unordered_set>
#include <utility>

#include "strata/attribute.h"
#include "strata/child_index.h"
#include "strata/resolver.h"
#include "strata/tree.h"

namespace Strata {

struct SLayer::Record {
    SLayer* base = nullptr;
    std::string base_reference;
    // The direct attributes by name (the last of a name) and child layers by name (the first).
    ChildIndex index;
    std::size_t derived = 0;
};

SLayer::SLayer() : layer_(std::make_unique<Record>()) {}

SLayer::SLayer(std::string name) : SLayer() { set_name(std::move(name)); }

SLayer::~SLayer() = default;

SLayer* SLayer::base() const { return layer_->base; }

void SLayer::set_base(SLayer* base) {
    if (layer_->base) --layer_->base->layer_->derived;
    layer_->base = base;
    if (base) ++base->layer_->derived;
}

std::size_t SLayer::derived_count() const { return layer_->derived; }

void SLayer::forget_base() { layer_->base = nullptr; }

const std::string& SLayer::base_reference() const { return layer_->base_reference; }

void SLayer::set_base_reference(std::string reference) { layer_->base_reference = std::move(reference); }

SAttribute* SLayer::find(const char* name) const { return find_attribute(name); }

SAttribute* SLayer::find_attribute(std::string_view name) const { return layer_->index.attribute(*this, name); }

SLayer* SLayer::child_layer(std::string_view name) const { return layer_->index.layer(*this, name); }

SLayer* SLayer::add_layer(std::string name) { return add_child(std::make_unique<SLayer>(std::move(name))); }

void SLayer::resolve() {
    InheritanceBudget budget;
    resolve(budget);
}

void SLayer::resolve(InheritanceBudget& budget) {
    // One frame per layer on the resolution path: its base first, then its children, then inheritance.
    struct Frame {
        SLayer* layer = nullptr;
        bool base_done = false;
        bool children_taken = false;
        std::vector<SLayer*> children;
        std::size_t next = 0;
    };
    std::vector<Frame> path;
    auto enter = [&path](SLayer* layer) {
        if (layer->resolving_ || layer->resolved_) return;
        layer->resolving_ = true;
        // A base still on the resolution path closes a cycle of bases.
        if (layer->base() && layer->base()->resolving()) layer->set_base(nullptr);
        Frame frame;
        frame.layer = layer;
        path.push_back(std::move(frame));
    };
    enter(this);
    while (!path.empty()) {
        std::size_t top = path.size() - 1;
        SLayer* layer = path[top].layer;
        if (!path[top].base_done) {
            path[top].base_done = true;
            if (layer->base() && !layer->base()->resolved()) {
                enter(layer->base());
                continue;
            }
        }
        if (!path[top].children_taken) {
            path[top].children_taken = true;
            path[top].children = layer_children(layer);
        }
        if (path[top].next < path[top].children.size()) {
            enter(path[top].children[path[top].next++]);
            continue;
        }
        if (layer->base()) inherit_members(layer->base(), layer, budget);
        layer->resolving_ = false;
        layer->resolved_ = true;
        path.pop_back();
    }
}

void SLayer::resolve_tree() { resolve_links_below(this); }

std::unique_ptr<SLayer> SLayer::deep_copy(const SLayer& layer) {
    // Built apart and attached whole, so that copying a layer into its own subtree cannot keep
    // meeting its own copy; level by level from a list rather than by recursion.
    auto copy_one = [](const SLayer& source) {
        auto copy = std::make_unique<SLayer>(source.name());
        copy->set_base(source.base());
        copy->set_base_reference(source.base_reference());
        copy->resolved_ = source.resolved_;
        for (SAttribute* attribute : collect_attributes(&source, false)) attribute->clone_into(copy.get());
        return copy;
    };
    std::unique_ptr<SLayer> top = copy_one(layer);
    std::vector<std::pair<const SLayer*, SLayer*>> pending{{&layer, top.get()}};
    while (!pending.empty()) {
        auto [source, copy] = pending.back();
        pending.pop_back();
        for (SLayer* child : layer_children(source)) pending.emplace_back(child, copy->add_child(copy_one(*child)));
    }
    return top;
}

SLayer* SLayer::clone_into(SLayer* parent) const { return parent->add_child(deep_copy(*this)); }

std::vector<SLayer*> base_chain(const SLayer* layer) {
    std::vector<SLayer*> chain;
    std::unordered_set<const SLayer*> seen{layer};
    for (SLayer* next = layer->base(); next && seen.insert(next).second; next = next->base())
        chain.push_back(next);
    return chain;
}

}  // namespace Strata
