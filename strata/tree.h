// Walks, lookups and paths over the layout tree.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace Strata {

class SObject;
class SLayer;
class SAttribute;

// The direct attribute children, in child order; with recursive set each child is followed by the
// same collection over its own children, whatever its kind.
std::vector<SAttribute*> collect_attributes(const SObject* object, bool recursive);
std::vector<SLayer*> collect_layer_children(const SObject* object, bool recursive);
std::vector<SLayer*> layer_children(const SLayer* layer);

// Cut like lines read from a stream: no piece for an empty text, no empty last piece.
std::deque<std::string> split_path(std::string_view text, char delimiter);
std::vector<std::string> split_text(std::string_view text, char delimiter);

// The first direct child layer object of that exact name, or null.
SLayer* find_child_layer(const SLayer* layer, std::string_view name);
SLayer* find_layer_by_path(const SLayer* start, std::string_view path);
SLayer* find_layer_by_parts(const SLayer* start, const std::deque<std::string>& parts);

SLayer* enclosing_layer(const SObject* object);
// The ancestor directly below the root (the layer itself when it is a child of the root).
SLayer* top_level_layer(SLayer* layer);
SLayer* outermost_layer(SLayer* layer);
std::string layer_path(const SLayer* layer);

}  // namespace Strata
