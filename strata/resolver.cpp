// Base resolution, inheritance by copying, and link resolution with its reports. Every walk goes by
// lists rather than recursion, and the tests that would rescan long chains remember what they learnt.
#include "strata/resolver.h"

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "strata/attribute.h"
#include "strata/layer.h"
#include "strata/log.h"
#include "strata/tree.h"

namespace Strata {

namespace {

// A layer's pre-order number and the number after its last descendant: a layer is another or
// encloses it exactly when the other's number lies in its span.
struct Span {
    std::size_t first = 0;
    std::size_t end = 0;
};

std::unordered_map<const SLayer*, Span> number_layers(const SLayer* root) {
    std::unordered_map<const SLayer*, Span> spans;
    std::size_t counter = 0;
    struct Open {
        const SLayer* layer;
        std::vector<SLayer*> children;
        std::size_t next = 0;
    };
    std::vector<Open> open;
    spans[root].first = counter++;
    open.push_back({root, layer_children(root)});
    while (!open.empty()) {
        Open& top = open.back();
        if (top.next == top.children.size()) {
            spans[top.layer].end = counter;
            open.pop_back();
            continue;
        }
        SLayer* child = top.children[top.next++];
        spans[child].first = counter++;
        open.push_back({child, layer_children(child)});
    }
    return spans;
}

// The refusal test of base resolution, for the layers of one pass visited in pre-order: a candidate is
// refused when it or a layer on its chain of bases is the visited layer or encloses it. Every layer on a
// chain but the last has its base already, so it was resolved earlier in the pass or before it; once
// the pass has left a layer's span, that layer encloses nothing the pass still visits. Such layers are
// skipped, and the skips remembered, so that a long chain is walked about once in all.
class BaseRefusal {
public:
    explicit BaseRefusal(const SLayer* top) : spans_(number_layers(outermost_layer(const_cast<SLayer*>(top)))) {
        pass_end_ = spans_.at(top).end;
    }

    void visit(const SLayer* layer) { point_ = spans_.at(layer).first; }

    bool refused(const SLayer* candidate) {
        std::size_t steps = 0;
        for (const SLayer* layer = candidate; layer; layer = live_from(layer->base())) {
            if (encloses(layer)) return true;
            // Only a cycle of bases made outside resolution could go on longer.
            if (++steps > spans_.size()) return false;
        }
        return false;
    }

private:
    const Span* span(const SLayer* layer) const {
        auto it = spans_.find(layer);
        return it == spans_.end() ? nullptr : &it->second;
    }
    bool encloses(const SLayer* layer) const {
        const Span* s = span(layer);
        return s && s->first <= point_ && point_ < s->end;
    }
    bool left_behind(const SLayer* layer) const {
        const Span* s = span(layer);
        return !s || s->end <= point_ || s->first >= pass_end_;
    }
    // The first layer from here on along the chain that may still enclose a visited layer.
    const SLayer* live_from(const SLayer* layer) {
        std::vector<const SLayer*> skipped;
        while (layer && left_behind(layer) && skipped.size() <= spans_.size()) {
            skipped.push_back(layer);
            auto it = skip_.find(layer);
            layer = it != skip_.end() ? it->second : layer->base();
        }
        for (const SLayer* passed : skipped) skip_[passed] = layer;
        return layer;
    }

    std::unordered_map<const SLayer*, Span> spans_;
    std::unordered_map<const SLayer*, const SLayer*> skip_;
    std::size_t point_ = 0;
    std::size_t pass_end_ = 0;
};

// Whether the layer lies on the chain of bases that follows start (start itself not counted).
bool on_base_chain(const SLayer* start, const SLayer* layer) {
    // Brent's walk: every layer of the chain is met before a cycle is noticed, and no set is needed.
    const SLayer* mark = start;
    std::size_t power = 1, length = 1;
    for (const SLayer* at = start->base(); at; at = at->base(), ++length) {
        if (at == layer) return true;
        if (at == mark) return false;
        if (length == power) {
            mark = at;
            power *= 2;
            length = 0;
        }
    }
    return false;
}

// True when making base the base of layer would close a cycle of bases.
bool closes_cycle(const SLayer* base, const SLayer* layer) {
    if (base == layer) return true;
    // Only a layer that is some layer's base can lie on a chain of bases.
    return layer->derived_count() > 0 && on_base_chain(base, layer);
}

// The object and everything below it, counted up to the limit.
std::size_t count_objects(const SObject* object, std::size_t limit) {
    std::size_t count = 0;
    std::vector<const SObject*> pending{object};
    while (!pending.empty() && count <= limit) {
        const SObject* next = pending.back();
        pending.pop_back();
        ++count;
        for (const auto& child : next->children()) pending.push_back(child.get());
    }
    return count;
}

// Takes the copy of an object from the budget; once one does not fit, none does any more.
bool afford_copy(InheritanceBudget& budget, const SObject* original, const SLayer* derived) {
    if (budget.exhausted) return false;
    std::size_t count = count_objects(original, budget.remaining);
    if (count <= budget.remaining) {
        budget.remaining -= count;
        return true;
    }
    budget.exhausted = true;
    strata_log("engine: layer `" + layer_path(derived) + "` does not inherit `" + original->path() +
               "`: inheritance would copy more than " + std::to_string(MAX_INHERITED_COPIES) + " objects.");
    return false;
}

void inherit_attributes(SLayer* base, SLayer* derived, InheritanceBudget& budget) {
    std::map<std::string, SAttribute*> own_attributes;
    for (SAttribute* attribute : collect_attributes(derived, false)) own_attributes[attribute->name()] = attribute;

    for (SAttribute* inherited : collect_attributes(base, false)) {
        auto own = own_attributes.find(inherited->name());
        if (own == own_attributes.end()) {
            if (afford_copy(budget, inherited, derived)) inherited->clone_into(derived);
            continue;
        }
        SAttribute* declared = own->second;
        // An attribute declared only for its state overrides takes the base's link or value.
        if (!declared->link() && declared->value().is_none()) {
            if (const std::string* link = inherited->link())
                declared->set_link(*link);
            else
                declared->set_value(resolved_value(inherited));
        }
        // Through its own base the declared attribute reaches every override of this namesake already.
        if (derived->base() == base && base->find_attribute(inherited->name()) == inherited) continue;
        // A copy adds only its own name to what the declared attribute reaches, so one map serves.
        std::map<std::string, SAttribute*> reached = declared->override_map(true);
        for (const auto& [name, sub] : inherited->override_map(true))
            if (reached.emplace(name, sub).second && afford_copy(budget, sub, derived)) sub->clone_into(declared);
    }
}

// Targets as they stand form a forest, since resolution never links an attribute to one whose chain
// of targets leads back to it. While links are only added to attributes that have no target, the end
// of each chain is found through remembered skips; a target lost or changed anywhere clears them.
class LinkForest {
public:
    const SAttribute* chain_end(const SAttribute* start) {
        if (link_target_changes() != changes_) {
            skip_.clear();
            changes_ = link_target_changes();
        }
        std::vector<const SAttribute*> walked;
        const SAttribute* at = start;
        while (true) {
            auto it = skip_.find(at);
            const SAttribute* next = it != skip_.end() ? it->second : target_of(at);
            if (!next) break;
            walked.push_back(at);
            at = next;
        }
        for (const SAttribute* passed : walked) skip_[passed] = at;
        return at;
    }

    static const SAttribute* target_of(const SAttribute* attribute) {
        const AttributeLink* link = attribute->link_info();
        return link ? link->target : nullptr;
    }

private:
    std::unordered_map<const SAttribute*, const SAttribute*> skip_;
    std::uint64_t changes_ = link_target_changes();
};

// Whether following resolved targets from start, as they stand, reaches the attribute.
bool leads_to(const SAttribute* start, const SAttribute* attribute, LinkForest* forest) {
    const SAttribute* current = LinkForest::target_of(attribute);
    // A link that stays as it is cannot close a cycle: targets never form one.
    if (start == current) return false;
    if (!current && forest) return forest->chain_end(start) == attribute;
    for (const SAttribute* step = start; step; step = LinkForest::target_of(step))
        if (step == attribute) return true;
    return false;
}

void resolve_link_in(SAttribute* attribute, LinkForest* forest) {
    if (const AttributeLink* link = attribute->link_info()) {
        std::string text = link->text;
        SAttribute* target = find_link_target(attribute, text);
        // Targets are taken as they stand, so the link that would close a cycle is the one refused.
        bool cyclic = target && leads_to(target, attribute, forest);
        attribute->set_link_cyclic(cyclic);
        if (cyclic) {
            target = nullptr;
            attribute->set_link_target(nullptr);
        } else if (target) {
            attribute->set_link_target(target);
        }
        if (!target)
            strata_log(std::string("engine: ") + (cyclic ? "cyclic" : "unresolved") + " link `" + text +
                       "` on attribute `" + attribute->path() + "`.");
    }
    for (const auto& entry : attribute->override_map(false)) resolve_link_in(entry.second, forest);
    attribute->value_listeners().run();
}

}  // namespace

void resolve_base_references(SLayer* top) {
    BaseRefusal refusal(top);
    // Pre-order, each layer before its children and those in child order.
    std::vector<SLayer*> pending{top};
    while (!pending.empty()) {
        SLayer* layer = pending.back();
        pending.pop_back();
        refusal.visit(layer);
        if (!layer->base() && !layer->base_reference().empty()) {
            std::deque<std::string> parts = split_path(layer->base_reference(), '/');
            SLayer* found = find_layer_by_parts(top_level_layer(layer), parts);
            if (!found || refusal.refused(found)) {
                found = find_layer_by_parts(outermost_layer(layer), parts);
                if (found && refusal.refused(found)) found = nullptr;
            }
            layer->set_base(found);
        }
        std::vector<SLayer*> children = layer_children(layer);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

void inherit_members(SLayer* base, SLayer* derived) {
    InheritanceBudget budget;
    inherit_members(base, derived, budget);
}

void inherit_members(SLayer* base, SLayer* derived, InheritanceBudget& budget) {
    // One frame per pair of same-named child layers being merged, innermost last.
    struct Frame {
        SLayer* base = nullptr;
        SLayer* derived = nullptr;
        std::map<std::string, SLayer*> own_layers;
        std::vector<SLayer*> base_layers;
        std::size_t next = 0;
        std::set<std::string> base_names;
        std::vector<SObject*> order;
        std::unordered_set<SObject*> ordered;
        void place(SObject* child) {
            if (ordered.insert(child).second) order.push_back(child);
        }
    };
    std::vector<Frame> frames;
    auto begin = [&frames, &budget](SLayer* from, SLayer* into) {
        Frame frame;
        frame.base = from;
        frame.derived = into;
        // The derived layer's own children are recorded before anything is copied.
        for (SLayer* child : layer_children(into)) frame.own_layers[child->name()] = child;
        inherit_attributes(from, into, budget);
        frame.base_layers = layer_children(from);
        frames.push_back(std::move(frame));
    };
    begin(base, derived);
    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.next < frame.base_layers.size()) {
            SLayer* child = frame.base_layers[frame.next++];
            frame.base_names.insert(child->name());
            auto own = frame.own_layers.find(child->name());
            if (own == frame.own_layers.end()) {
                if (afford_copy(budget, child, frame.derived)) frame.place(child->clone_into(frame.derived));
            } else {
                frame.place(own->second);
                begin(child, own->second);
            }
            continue;
        }
        for (SLayer* child : layer_children(frame.derived))
            if (!frame.base_names.count(child->name())) frame.place(child);
        frame.derived->reorder_children(frame.order);
        if (!frame.derived->base() && !closes_cycle(frame.base, frame.derived)) frame.derived->set_base(frame.base);
        frames.pop_back();
    }
}

SAttribute* find_link_target(const SAttribute* attribute, std::string_view text) {
    if (text.empty()) return nullptr;
    std::deque<std::string> parts = split_path(text, '/');
    if (parts.empty()) return nullptr;
    std::string name = parts.back();
    parts.pop_back();
    SLayer* enclosing = enclosing_layer(attribute);
    if (parts.empty()) {
        for (SLayer* layer = enclosing; layer; layer = enclosing_layer(layer))
            if (SAttribute* found = layer->find_attribute(name)) return found;
        return nullptr;
    }
    if (!enclosing) return nullptr;
    SLayer* layer = find_layer_by_parts(top_level_layer(enclosing), parts);
    if (!layer) layer = find_layer_by_parts(outermost_layer(enclosing), parts);
    return layer ? layer->find_attribute(name) : nullptr;
}

void resolve_link(SAttribute* attribute) { resolve_link_in(attribute, nullptr); }

void resolve_links_below(SLayer* top) {
    LinkForest forest;
    std::vector<SLayer*> pending{top};
    while (!pending.empty()) {
        SLayer* layer = pending.back();
        pending.pop_back();
        for (SAttribute* attribute : collect_attributes(layer, false)) resolve_link_in(attribute, &forest);
        std::vector<SLayer*> children = layer_children(layer);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

}  // namespace Strata
