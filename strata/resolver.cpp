// Base resolution, inheritance by copying, and link resolution with its reports.
#include "strata/resolver.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "strata/attribute.h"
#include "strata/layer.h"
#include "strata/log.h"
#include "strata/tree.h"

namespace Strata {

namespace {

// A candidate is refused when it or a layer on its chain of bases is the layer or encloses it.
bool refused_base(const SLayer* candidate, const SLayer* layer) {
    std::unordered_set<const SObject*> forbidden{layer};
    for (SObject* up = layer->parent(); up; up = up->parent()) forbidden.insert(up);
    if (forbidden.count(candidate)) return true;
    for (SLayer* base : base_chain(candidate))
        if (forbidden.count(base)) return true;
    return false;
}

// True when making base the base of layer would close a cycle of bases.
bool closes_cycle(const SLayer* base, const SLayer* layer) {
    if (base == layer) return true;
    std::vector<SLayer*> chain = base_chain(base);
    return std::find(chain.begin(), chain.end(), layer) != chain.end();
}

}  // namespace

void resolve_base_references(SLayer* layer) {
    if (!layer->base() && !layer->base_reference().empty()) {
        std::deque<std::string> parts = split_path(layer->base_reference(), '/');
        SLayer* found = find_layer_by_parts(top_level_layer(layer), parts);
        if (!found || refused_base(found, layer)) {
            found = find_layer_by_parts(outermost_layer(layer), parts);
            if (found && refused_base(found, layer)) found = nullptr;
        }
        layer->set_base(found);
    }
    for (SLayer* child : layer_children(layer)) resolve_base_references(child);
}

void inherit_members(SLayer* base, SLayer* derived) {
    std::map<std::string, SAttribute*> own_attributes;
    for (SAttribute* attribute : collect_attributes(derived, false)) own_attributes[attribute->name()] = attribute;
    std::map<std::string, SLayer*> own_layers;
    for (SLayer* child : layer_children(derived)) own_layers[child->name()] = child;

    for (SAttribute* inherited : collect_attributes(base, false)) {
        auto own = own_attributes.find(inherited->name());
        if (own == own_attributes.end()) {
            inherited->clone_into(derived);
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
        for (const auto& [name, sub] : inherited->override_map(true))
            if (!declared->override_map(true).count(name)) sub->clone_into(declared);
    }

    std::set<std::string> base_names;
    std::vector<SObject*> order;
    std::unordered_set<SObject*> ordered;
    auto place = [&](SObject* child) {
        if (ordered.insert(child).second) order.push_back(child);
    };
    for (SLayer* child : layer_children(base)) {
        base_names.insert(child->name());
        auto own = own_layers.find(child->name());
        if (own != own_layers.end()) {
            inherit_members(child, own->second);
            place(own->second);
        } else {
            place(child->clone_into(derived));
        }
    }
    for (SLayer* child : layer_children(derived))
        if (!base_names.count(child->name())) place(child);
    derived->reorder_children(order);

    if (!derived->base() && !closes_cycle(base, derived)) derived->set_base(base);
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

void resolve_link(SAttribute* attribute) {
    if (const AttributeLink* link = attribute->link_info()) {
        std::string text = link->text;
        SAttribute* target = find_link_target(attribute, text);
        // Targets are taken as they stand, so the link that would close a cycle is the one refused.
        bool cyclic = false;
        for (SAttribute* step = target; step; step = step->link_info() ? step->link_info()->target : nullptr)
            if (step == attribute) {
                cyclic = true;
                break;
            }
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
    for (const auto& entry : attribute->override_map(false)) resolve_link(entry.second);
    attribute->value_listeners().run();
}

}  // namespace Strata
