// Layer objects: base, name index, resolution of inheritance, and deep copies.
#include "strata/layer.h"

#include <limits>
#include <map>
#include <unordered_set>
#include <utility>

#include "strata/attribute.h"
#include "strata/resolver.h"
#include "strata/tree.h"

namespace Strata {

struct SLayer::Record {
    SLayer* base = nullptr;
    std::string base_reference;
    std::map<std::string, SAttribute*, std::less<>> name_index;
    std::uint64_t index_revision = std::numeric_limits<std::uint64_t>::max();
};

SLayer::SLayer() : layer_(std::make_unique<Record>()) {}

SLayer::SLayer(std::string name) : SLayer() { set_name(std::move(name)); }

SLayer::~SLayer() = default;

SLayer* SLayer::base() const { return layer_->base; }

void SLayer::set_base(SLayer* base) { layer_->base = base; }

const std::string& SLayer::base_reference() const { return layer_->base_reference; }

void SLayer::set_base_reference(std::string reference) { layer_->base_reference = std::move(reference); }

SAttribute* SLayer::find(const char* name) const { return find_attribute(name); }

SAttribute* SLayer::find_attribute(std::string_view name) const {
    Record& record = *layer_;
    if (record.index_revision != children_revision()) {
        record.name_index.clear();
        for (const auto& child : children())
            if (auto* attribute = dynamic_cast<SAttribute*>(child.get()))
                record.name_index[attribute->name()] = attribute;
        record.index_revision = children_revision();
    }
    auto it = record.name_index.find(name);
    return it == record.name_index.end() ? nullptr : it->second;
}

SLayer* SLayer::add_layer(std::string name) { return add_child(std::make_unique<SLayer>(std::move(name))); }

void SLayer::resolve() {
    if (resolving_ || resolved_) return;
    resolving_ = true;
    // A base still on the resolution path closes a cycle of bases.
    if (base() && base()->resolving()) set_base(nullptr);
    if (base() && !base()->resolved()) base()->resolve();
    for (SLayer* child : layer_children(this)) child->resolve();
    if (base()) inherit_members(base(), this);
    resolving_ = false;
    resolved_ = true;
}

void SLayer::resolve_tree() {
    for (SAttribute* attribute : collect_attributes(this, false)) resolve_link(attribute);
    for (SLayer* child : layer_children(this)) child->resolve_tree();
}

std::unique_ptr<SLayer> SLayer::deep_copy(const SLayer& layer) {
    // Built apart and attached whole, so that copying a layer into its own subtree cannot keep
    // meeting its own copy.
    auto copy = std::make_unique<SLayer>(layer.name());
    copy->set_base(layer.base());
    copy->set_base_reference(layer.base_reference());
    copy->resolved_ = layer.resolved_;
    for (SAttribute* attribute : collect_attributes(&layer, false)) attribute->clone_into(copy.get());
    for (SLayer* child : layer_children(&layer)) copy->add_child(deep_copy(*child));
    return copy;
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
