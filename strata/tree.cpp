// Walks, lookups and paths over the layout tree.
#include "strata/tree.h"

#include <utility>

#include "strata/attribute.h"
#include "strata/layer.h"

namespace Strata {

namespace {

// Depth first from a list of open levels rather than by recursion, so that depth costs no stack.
template <class T>
void collect(const SObject* object, bool recursive, std::vector<T*>& out) {
    if (!recursive) {
        for (const auto& child : object->children())
            if (auto* match = dynamic_cast<T*>(child.get())) out.push_back(match);
        return;
    }
    // Each entry pairs a parent with the index of its next child; the top entry is the level being
    // walked.
    std::vector<std::pair<const SObject*, std::size_t>> open{{object, 0}};
    while (!open.empty()) {
        // `next` is a reference into the stack, so `next++` below advances the stored index.
        auto& [parent, next] = open.back();
        if (next == parent->children().size()) {
            open.pop_back();
            continue;
        }
        SObject* child = parent->children()[next++].get();
        if (auto* match = dynamic_cast<T*>(child)) out.push_back(match);
        // Comes last because growing the vector may invalidate `parent` and `next`. Pushing every
        // child, matching or not, puts its descendants before its next sibling.
        open.emplace_back(child, 0);
    }
}

// Keeps empty pieces at the start and in the middle: "/a//b/" gives "", "a", "", "b".
template <class Container>
Container split(std::string_view text, char delimiter) {
    Container pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(delimiter, start);
        if (end == std::string_view::npos) end = text.size();
        pieces.emplace_back(text.substr(start, end - start));
        // After the last piece this is one past the size, which ends the loop.
        start = end + 1;
    }
    return pieces;
}

}  // namespace

std::vector<SAttribute*> collect_attributes(const SObject* object, bool recursive) {
    std::vector<SAttribute*> out;
    collect(object, recursive, out);
    return out;
}

std::vector<SLayer*> collect_layer_children(const SObject* object, bool recursive) {
    std::vector<SLayer*> out;
    collect(object, recursive, out);
    return out;
}

std::vector<SLayer*> layer_children(const SLayer* layer) { return collect_layer_children(layer, false); }

std::deque<std::string> split_path(std::string_view text, char delimiter) {
    return split<std::deque<std::string>>(text, delimiter);
}

std::vector<std::string> split_text(std::string_view text, char delimiter) {
    return split<std::vector<std::string>>(text, delimiter);
}

SLayer* find_child_layer(const SLayer* layer, std::string_view name) { return layer->child_layer(name); }

SLayer* find_layer_by_path(const SLayer* start, std::string_view path) {
    return find_layer_by_parts(start, split_path(path, '/'));
}

// The first part is sought among the children of `start`, so the name of `start` itself does not
// belong in the path.
SLayer* find_layer_by_parts(const SLayer* start, const std::deque<std::string>& parts) {
    // An empty path text also ends here, since it splits into no parts.
    if (parts.empty()) return nullptr;
    SLayer* current = nullptr;
    for (const std::string& part : parts) {
        current = find_child_layer(current ? current : start, part);
        if (!current) return nullptr;
    }
    return current;
}

// Passes over ancestors of other kinds; the object itself is not considered, even when it is a
// layer.
SLayer* enclosing_layer(const SObject* object) {
    for (SObject* up = object->parent(); up; up = up->parent())
        if (auto* layer = dynamic_cast<SLayer*>(up)) return layer;
    return nullptr;
}

SLayer* top_level_layer(SLayer* layer) {
    while (auto* parent = dynamic_cast<SLayer*>(layer->parent())) {
        // The parent is the root, so the climb stops one level short. With Root > A > B, B moves
        // to A and stops there; Root itself is returned unchanged.
        if (!dynamic_cast<SLayer*>(parent->parent())) break;
        layer = parent;
    }
    return layer;
}

// Goes by direct parents only, so unlike enclosing_layer it stops at a parent that is not a layer.
SLayer* outermost_layer(SLayer* layer) {
    while (auto* parent = dynamic_cast<SLayer*>(layer->parent())) layer = parent;
    return layer;
}

// Built from the inside out, outermost name first. Unnamed ancestors leave no empty part: B in an
// unnamed layer inside A gives "A/B".
std::string layer_path(const SLayer* layer) {
    std::string path = layer->name();
    for (SLayer* up = enclosing_layer(layer); up; up = enclosing_layer(up))
        if (!up->name().empty()) path = up->name() + "/" + path;
    return path;
}

}  // namespace Strata
