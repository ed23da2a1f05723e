// A named layer object: attributes and child layer objects, and at most one base layer.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "strata/object.h"

namespace Strata {

struct InheritanceBudget;

class SLayer : public SObject {
public:
    // The unnamed root of a tree.
    SLayer();
    explicit SLayer(std::string name);
    ~SLayer() override;

    SLayer* base() const;
    void set_base(SLayer* base);
    // How many layer objects have this one as their base.
    std::size_t derived_count() const;
    const std::string& base_reference() const;
    void set_base_reference(std::string reference);

    // The direct attribute of exactly this name (the last one added when there are several), or null.
    // A dotted name such as "Font.Size" names one attribute.
    SAttribute* find(const char* name) const;
    SAttribute* find_attribute(std::string_view name) const;
    // The first direct child layer object of exactly this name, or null.
    SLayer* child_layer(std::string_view name) const;

    SLayer* add_layer(std::string name);

    bool resolving() const { return resolving_; }
    bool resolved() const { return resolved_; }

    // Resolves the base first, then the child layer objects, then copies in what the base adds; once.
    // Walks without recursion, so that neither deep trees nor long chains of bases cost stack.
    void resolve();
    // The same, drawing the copies of inheritance from a budget that several resolutions share.
    void resolve(InheritanceBudget& budget);
    // Resolves the links of every attribute at and below this layer object.
    void resolve_tree();
    // Appends a deep copy under the parent and returns it; links in the copy are left unresolved.
    SLayer* clone_into(SLayer* parent) const;

private:
    friend class SObject;
    // Drops the base without touching it, for a teardown in which the base may already be gone.
    void forget_base();
    static std::unique_ptr<SLayer> deep_copy(const SLayer& layer);

    struct Record;
    std::unique_ptr<Record> layer_;
    bool resolving_ = false;
    bool resolved_ = false;
};

// The bases of a layer object in order (its base, that one's base, ...), ending before any layer
// object that would come round again.
std::vector<SLayer*> base_chain(const SLayer* layer);

}  // namespace Strata
