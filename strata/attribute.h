// A named value or link of the layout tree; its children are its state overrides.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "strata/listener_registry.h"
#include "strata/object.h"
#include "strata/value.h"

namespace Strata {

class SAttribute;

struct AttributeLink {
    std::string text;              // the reference as written
    SAttribute* target = nullptr;  // null while unresolved
    bool cyclic = false;
};

// One state override with its state names (the override's name cut at ":").
struct OverrideEntry {
    SAttribute* override_attribute = nullptr;
    std::vector<std::string> states;
};

class SAttribute : public SObject {
public:
    explicit SAttribute(std::string name);
    ~SAttribute() override;

    // The stored value; while the attribute has a link it is only the fallback.
    const Value& value() const;
    // Stores a literal and drops any link; announces the change unless an equal value was stored.
    void set_value(Value value);
    // Starts an unresolved link; false, and nothing changes, for an empty text.
    bool set_link(std::string text);
    // Drops the link, keeping the value it last led to.
    void clear_link(bool notify);
    // The link's reference text, or null when the attribute has no link.
    const std::string* link() const;
    const AttributeLink* link_info() const;
    // Keeps the target's dependents in step; only while the attribute has a link.
    void set_link_target(SAttribute* target);
    void set_link_cyclic(bool cyclic);

    const std::vector<SAttribute*>& dependents() const;
    std::uint64_t dependents_revision() const;

    // Announce a value or link change to the listeners and down every link that ends here.
    void notify();
    void notify_link_changed();

    // Appends a copy (value, link text, overrides in name order) under the parent and returns it.
    SAttribute* clone_into(SObject* parent) const;

    // The overrides by name; with inherited set, also those of same-named attributes along the bases.
    std::map<std::string, SAttribute*> override_map(bool inherited) const;
    // The own sub-attribute of exactly this name (the last one added when there are several), or null.
    SAttribute* find_override(std::string_view name) const;
    // The override whose state names are all active, most names first, then first by name; or null.
    SAttribute* match_state_override(const std::vector<std::string>& active) const;
    void rebuild_override_cache() const;
    const std::vector<OverrideEntry>& override_cache() const;

    ListenerRegistry& value_listeners();
    ListenerRegistry& link_listeners();

private:
    friend class SObject;
    void drop_override_cache();
    // What destruction does first: the attributes linked here and this one's own link let go.
    void release_links();
    // Removes every occurrence of this attribute from the target's dependents.
    void leave_dependents_of(SAttribute* target);

    struct Record;
    std::unique_ptr<Record> attribute_;
};

// Moves on whenever a resolved link loses or changes its target, anywhere; what caches the chains of
// link targets compares it.
std::uint64_t link_target_changes();

// The stored value at the end of the attribute's chain of resolved links; states play no part.
const Value& resolved_value(const SAttribute* attribute);
// The number, or text, that the attribute has under the active states; null for another alternative
// or a null attribute.
const double* number_value(const SAttribute* attribute, const std::vector<std::string>& active);
const std::string* string_value(const SAttribute* attribute, const std::vector<std::string>& active);

}  // namespace Strata
