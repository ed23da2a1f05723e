// Attribute values and links, change announcements, and reads under active states.
#include "strata/attribute.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>

#include "strata/child_index.h"
#include "strata/layer.h"
#include "strata/tree.h"

namespace Strata {

// Stores an attribute's value, its optional link to another attribute and a cache of the
// sub-attributes that override it under named states. set_link records only text; set_link_target
// later joins both ends by entering this attribute among the target's dependents. Changes travel
// from a target to its dependents through notify, while reads go the other way, following targets
// until there is none. Both ends of a link must change together, and dependents_revision has to
// rise with each change of the list, because announce relies on it.
struct SAttribute::Record {
    SAttribute* owner = nullptr;
    std::vector<SAttribute*> dependents;
    std::uint64_t dependents_revision = 0;
    std::optional<AttributeLink> link;
    Value value;
    ListenerRegistry value_listeners;
    ListenerRegistry link_listeners;
    std::vector<OverrideEntry> override_cache;
    std::vector<std::pair<const SObject*, std::uint64_t>> cache_revisions;
    // Made at the first lookup by name: most attributes are never asked.
    std::unique_ptr<ChildIndex> override_index;
};

namespace {

// Counts targets that were left, by clearing or replacing; a link that gains its first target does
// not count. Relaxed order is enough for a bare counter that guards no other data.
std::atomic<std::uint64_t> target_changes{0};

// The own sub-attributes by name, the last of several with one name winning.
std::map<std::string, SAttribute*> own_overrides(const SAttribute* attribute) {
    std::map<std::string, SAttribute*> map;
    for (SAttribute* child : collect_attributes(attribute, false)) map[child->name()] = child;
    return map;
}

}  // namespace

SAttribute::SAttribute(std::string name) : attribute_(std::make_unique<Record>()) {
    attribute_->owner = this;
    set_name(std::move(name));
}

SAttribute::~SAttribute() { release_links(); }

void SAttribute::release_links() {
    // A copy is needed because each clear_link below removes its dependent from the original list.
    // The dependents keep the value they last read through this attribute.
    std::vector<SAttribute*> linked = attribute_->dependents;
    for (SAttribute* dependent : linked) dependent->clear_link(false);
    clear_link(false);
}

const Value& SAttribute::value() const { return attribute_->value; }

void SAttribute::set_value(Value value) {
    Record& record = *attribute_;
    // Setting a value ends the link and announces even if the value is the same; without a link,
    // an equal value is silently ignored. The new value is stored after clear_link, which would
    // otherwise overwrite it.
    if (record.link) {
        clear_link(false);
        record.value = std::move(value);
        notify();
        return;
    }
    if (record.value == value) return;
    record.value = std::move(value);
    notify();
}

bool SAttribute::set_link(std::string text) {
    if (text.empty()) return false;
    Record& record = *attribute_;
    // Emptied before clear_link, so an old unresolved link leaves no fallback, while a resolved
    // one refills it.
    record.value = Value();
    // A resolved link leaves the value it led to as the fallback.
    clear_link(false);
    record.link = AttributeLink{std::move(text), nullptr, false};
    notify_link_changed();
    notify();
    return true;
}

void SAttribute::clear_link(bool notify_change) {
    Record& record = *attribute_;
    if (!record.link) return;
    if (SAttribute* target = record.link->target) {
        // Read while the target is still joined; if the target is linked too, this takes the value
        // at the end of the chain.
        record.value = Value(resolved_value(target));
        leave_dependents_of(target);
        record.link->target = nullptr;
        target_changes.fetch_add(1, std::memory_order_relaxed);
    }
    record.link.reset();
    // Runs after the reset, so listeners find no link. Only this attribute's own listeners hear of
    // it, not its dependents.
    record.link_listeners.run();
    if (notify_change) notify();
}

const std::string* SAttribute::link() const { return attribute_->link ? &attribute_->link->text : nullptr; }

const AttributeLink* SAttribute::link_info() const { return attribute_->link ? &*attribute_->link : nullptr; }

void SAttribute::set_link_target(SAttribute* target) {
    Record& record = *attribute_;
    // Without a link there is nothing to join, and the same target again must not add a second
    // entry to its dependents. Neither the value nor the listeners are touched here.
    if (!record.link || record.link->target == target) return;
    if (SAttribute* old = record.link->target) {
        leave_dependents_of(old);
        target_changes.fetch_add(1, std::memory_order_relaxed);
    }
    record.link->target = target;
    if (target) {
        target->attribute_->dependents.push_back(this);
        ++target->attribute_->dependents_revision;
    }
}

void SAttribute::set_link_cyclic(bool cyclic) {
    if (attribute_->link) attribute_->link->cyclic = cyclic;
}

void SAttribute::leave_dependents_of(SAttribute* target) {
    std::vector<SAttribute*>& list = target->attribute_->dependents;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    ++target->attribute_->dependents_revision;
}

const std::vector<SAttribute*>& SAttribute::dependents() const { return attribute_->dependents; }

std::uint64_t SAttribute::dependents_revision() const { return attribute_->dependents_revision; }

namespace {

// Runs the listeners, then walks the dependents that are still linked here, depth first.
template <class Step>
void announce(SAttribute* attribute, ListenerRegistry& listeners, Step step) {
    listeners.run();
    // Taken after the listeners ran, so links they made are included; links made during the walk
    // are not visited.
    std::vector<SAttribute*> snapshot = attribute->dependents();
    std::uint64_t revision = attribute->dependents_revision();
    for (SAttribute* dependent : snapshot) {
        const auto& now = attribute->dependents();
        // An unchanged revision proves the snapshot current and saves the search. Otherwise the
        // pointer is only compared, not followed, until it is found in the list, as that dependent
        // may be gone.
        if (attribute->dependents_revision() == revision || std::find(now.begin(), now.end(), dependent) != now.end())
            step(dependent);
    }
}

}  // namespace

void SAttribute::notify() {
    announce(this, attribute_->value_listeners, [](SAttribute* dependent) { dependent->notify(); });
}

void SAttribute::notify_link_changed() {
    announce(this, attribute_->link_listeners, [](SAttribute* dependent) { dependent->notify_link_changed(); });
}

SAttribute* SAttribute::clone_into(SObject* parent) const {
    SAttribute* copy = parent->add_attribute(name());
    copy->attribute_->value = attribute_->value;
    // set_link empties the value copied above, so a linked copy starts with the link text alone,
    // without value or target.
    if (attribute_->link) copy->set_link(attribute_->link->text);
    for (const auto& [name, sub] : own_overrides(this)) sub->clone_into(copy);
    return copy;
}

std::map<std::string, SAttribute*> SAttribute::override_map(bool inherited) const {
    std::map<std::string, SAttribute*> map = own_overrides(this);
    if (!inherited) return map;
    auto* layer = dynamic_cast<SLayer*>(parent());
    if (!layer) return map;
    // Nearer bases come first, so their overrides hide farther ones of the same name.
    for (SLayer* base : base_chain(layer)) {
        SAttribute* namesake = base->find_attribute(name());
        // The walk ends at the first base lacking this attribute, even if a farther one has it;
        // rebuild_override_cache must stop at the same place.
        if (!namesake) break;
        for (const auto& entry : own_overrides(namesake)) map.insert(entry);
    }
    return map;
}

SAttribute* SAttribute::find_override(std::string_view name) const {
    if (!attribute_->override_index) attribute_->override_index = std::make_unique<ChildIndex>();
    return attribute_->override_index->attribute(*this, name);
}

void SAttribute::rebuild_override_cache() const {
    Record& record = *attribute_;
    record.override_cache.clear();
    record.cache_revisions.clear();
    record.cache_revisions.emplace_back(this, children_revision());
    if (auto* layer = dynamic_cast<SLayer*>(parent())) {
        for (SLayer* base : base_chain(layer)) {
            // Recorded before the namesake is tested, so adding the missing attribute to this base
            // later makes the cache stale.
            record.cache_revisions.emplace_back(base, base->children_revision());
            SAttribute* namesake = base->find_attribute(name());
            if (!namesake) break;
            record.cache_revisions.emplace_back(namesake, namesake->children_revision());
        }
    }
    for (const auto& [name, sub] : override_map(true)) record.override_cache.push_back({sub, split_text(name, ':')});
}

const std::vector<OverrideEntry>& SAttribute::override_cache() const { return attribute_->override_cache; }

void SAttribute::drop_override_cache() {
    attribute_->override_cache.clear();
    // With no revisions left, match_state_override takes the cache as stale and rebuilds it at the
    // next call.
    attribute_->cache_revisions.clear();
}

SAttribute* SAttribute::match_state_override(const std::vector<std::string>& active) const {
    const Record& record = *attribute_;
    bool stale = record.cache_revisions.empty();
    for (const auto& [object, revision] : record.cache_revisions)
        if (object->children_revision() != revision) stale = true;
    if (stale) rebuild_override_cache();

    SAttribute* best = nullptr;
    std::size_t best_count = 0;
    for (const OverrideEntry& entry : record.override_cache) {
        // More states win, and on a tie the earlier name does. With hover and pressed active,
        // "hover" is chosen first, "hover:pressed" replaces it with two states, and "pressed" is
        // skipped.
        if (entry.states.empty() || entry.states.size() <= best_count) continue;
        bool all_active = std::all_of(entry.states.begin(), entry.states.end(), [&](const std::string& state) {
            return std::find(active.begin(), active.end(), state) != active.end();
        });
        if (all_active) {
            best = entry.override_attribute;
            best_count = entry.states.size();
        }
    }
    return best;
}

ListenerRegistry& SAttribute::value_listeners() { return attribute_->value_listeners; }

ListenerRegistry& SAttribute::link_listeners() { return attribute_->link_listeners; }

std::uint64_t link_target_changes() { return target_changes.load(std::memory_order_relaxed); }

const Value& resolved_value(const SAttribute* attribute) {
    while (const AttributeLink* link = attribute->link_info()) {
        // An unresolved link falls back to the attribute's own stored value.
        if (!link->target) break;
        attribute = link->target;
    }
    return attribute->value();
}

namespace {

// The value that the attribute has under the active states; an override's read is final.
const Value& value_under_states(const SAttribute* attribute, const std::vector<std::string>& active) {
    while (true) {
        // Overrides are tried at each attribute before its link is followed, so a nearer override
        // beats one on the target.
        if (!active.empty())
            if (SAttribute* chosen = attribute->match_state_override(active)) return resolved_value(chosen);
        const AttributeLink* link = attribute->link_info();
        if (!link || !link->target) return attribute->value();
        attribute = link->target;
    }
}

}  // namespace

const double* number_value(const SAttribute* attribute, const std::vector<std::string>& active) {
    // A null attribute gives null, so a failed search can be passed straight in.
    if (!attribute) return nullptr;
    return value_under_states(attribute, active).number();
}

const std::string* string_value(const SAttribute* attribute, const std::vector<std::string>& active) {
    if (!attribute) return nullptr;
    return value_under_states(attribute, active).text();
}

}  // namespace Strata
