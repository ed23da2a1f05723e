// The render-tree diff and the model's render step.
#include "lumora/core/diff.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "lumora/core/vapp.h"

namespace Lumora {

namespace {

// The compared members: all but the six that no consumer redraws for.
auto compared_members(const RenderProps& p) {
    // std::tie builds a tuple of references, so nothing is copied and the properties must outlive
    // the comparison. A property left out of this list can change without causing an Update.
    return std::tie(
        p.fill, p.fill_is_gradient, p.border_fill, p.border_is_gradient, p.border_thickness, p.radius_top_left,
        p.radius_top_right, p.radius_bottom_left, p.radius_bottom_right, p.text_color, p.margin_left, p.margin_top,
        p.margin_right, p.margin_bottom, p.padding_left, p.padding_top, p.padding_right, p.padding_bottom, p.font_size,
        p.font_weight, p.layout_direction, p.layout_align, p.layout_justify, p.layout_scroll, p.spacing, p.grow,
        p.width, p.height, p.max_width, p.aspect_ratio, p.opacity, p.collapsed, p.offset_x, p.offset_y, p.rotation,
        p.intent, p.overlay, p.secret, p.multiline, p.read_only, p.wrap, p.fit, p.autoplay, p.loop, p.muted, p.controls,
        p.placeholder, p.source, p.media_source, p.data, p.href, p.tag, p.anchor, p.code_background, p.disabled);
}

// Copies field by field so that a large subtree is not copied just to be dropped. A new field of
// RenderNode has to be added here to reach an Update.
RenderNode childless_copy(const RenderNode& node) {
    RenderNode copy;
    copy.kind = node.kind;
    copy.name = node.name;
    copy.path = node.path;
    copy.text = node.text;
    copy.props = node.props;
    copy.options = node.options;
    copy.selected = node.selected;
    return copy;
}

// The index is the child's place among the new children, and the patch carries a full copy of the
// subtree.
Patch insert_patch(const RenderNode& node, const std::string& parent_path, std::int32_t index) {
    return Patch{PatchKind::Insert, node.path, parent_path, index, node};
}

Patch remove_patch(const std::string& path) { return Patch{PatchKind::Remove, path, "", 0, RenderNode{}}; }

// Positions (into the sequence) of one longest strictly increasing subsequence.
std::vector<bool> longest_increasing(const std::vector<std::size_t>& sequence) {
    // For 2, 0, 1 the tails go from {0} to {1} to {1, 2}; walking back from position 2 marks
    // positions 2 and 1, so the values 0 and 1 are kept.
    std::vector<std::size_t> tails;  // positions ending the best run of each length
    // The sequence's size stands for no predecessor and ends the walk back.
    std::vector<std::size_t> previous(sequence.size(), sequence.size());
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        // The values at the tails are strictly increasing, which the binary search needs. An equal
        // value replaces a tail instead of extending it, so the run stays strict.
        auto at = std::lower_bound(tails.begin(), tails.end(), sequence[i],
                                   [&](std::size_t position, std::size_t value) { return sequence[position] < value; });
        if (at != tails.begin()) previous[i] = *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> kept(sequence.size(), false);
    // An empty sequence starts at its own size, so the loop does not run.
    for (std::size_t i = tails.empty() ? sequence.size() : tails.back(); i < sequence.size(); i = previous[i])
        kept[i] = true;
    return kept;
}

// Once the names agree place by place, checking one list for repeats covers both.
bool same_distinct_names(const std::vector<RenderNode>& a, const std::vector<RenderNode>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name) return false;
    // Short lists are compared pair by pair, at most 120 comparisons for 16 names, without
    // allocating memory.
    if (a.size() <= 16) {
        for (std::size_t i = 0; i < a.size(); ++i)
            for (std::size_t j = i + 1; j < a.size(); ++j)
                if (a[i].name == a[j].name) return false;
        return true;
    }
    std::vector<std::string_view> names;
    names.reserve(a.size());
    for (const RenderNode& node : a) names.emplace_back(node.name);
    // Sorting brings equal names together, so one pass over neighbours finds a repeat. Only the
    // views move, not the nodes.
    std::sort(names.begin(), names.end());
    return std::adjacent_find(names.begin(), names.end()) == names.end();
}

}  // namespace

bool same_props(const RenderProps& a, const RenderProps& b) { return compared_members(a) == compared_members(b); }

bool same_node_fields(const RenderNode& a, const RenderNode& b) {
    return a.text == b.text && a.options == b.options && a.selected == b.selected && same_props(a.props, b.props);
}

// "a/b/c" gives "a/b", and "a" gives the empty text.
std::string parent_node_path(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void diff_node(const RenderNode& old_node, const RenderNode& new_node, PatchList& patches) {
    if (old_node.kind != new_node.kind) {
        // Replace carries the whole new subtree, so the children are not compared; going on would
        // patch them twice.
        patches.push_back(Patch{PatchKind::Replace, new_node.path, parent_node_path(new_node.path), 0, new_node});
        return;
    }
    if (!same_node_fields(old_node, new_node))
        patches.push_back(Patch{PatchKind::Update, new_node.path, "", 0, childless_copy(new_node)});
    diff_children(old_node, new_node, patches);
}

void diff_children(const RenderNode& old_node, const RenderNode& new_node, PatchList& patches) {
    const std::vector<RenderNode>& old_children = old_node.children;
    const std::vector<RenderNode>& new_children = new_node.children;
    // The common case, children that kept their distinct names and their order, pairs them up directly.
    if (same_distinct_names(old_children, new_children)) {
        for (std::size_t i = 0; i < new_children.size(); ++i) diff_node(old_children[i], new_children[i], patches);
        return;
    }

    // Of several old children with one name, the last is the one matched.
    std::unordered_map<std::string_view, std::size_t> old_by_name;
    // The keys are views of the old children's names, valid here because the old tree is not
    // changed during the diff.
    for (std::size_t i = 0; i < old_children.size(); ++i) old_by_name[old_children[i].name] = i;

    // The first new child of each matched name decides whether its old child keeps its place.
    std::vector<std::size_t> matched_old;  // old index, in new order
    std::vector<std::size_t> matched_new;  // the new index beside it
    std::unordered_map<std::string_view, bool> seen;
    for (std::size_t j = 0; j < new_children.size(); ++j) {
        auto found = old_by_name.find(new_children[j].name);
        // The name is marked as seen only once an old child is found for it; emplace fails on the
        // second new child of that name, which then counts as unmatched.
        if (found == old_by_name.end() || !seen.emplace(new_children[j].name, true).second) continue;
        matched_old.push_back(found->second);
        matched_new.push_back(j);
    }
    // Old A, B, C against new C, A, B gives the old indexes 2, 0, 1. A and B stay, and C is
    // removed and inserted again at index 0.
    std::vector<bool> kept_in_order = longest_increasing(matched_old);
    // Starts as removed, so unmatched old children, and earlier ones of a repeated name, need no
    // step of their own.
    std::vector<char> old_state(old_children.size(), 0);  // 0 removed, 1 kept
    std::vector<char> new_moved(new_children.size(), 0);
    std::vector<char> new_matched(new_children.size(), 0);
    for (std::size_t j : matched_new) new_matched[j] = 1;
    for (std::size_t k = 0; k < matched_old.size(); ++k) {
        if (kept_in_order[k])
            old_state[matched_old[k]] = 1;
        else
            new_moved[matched_new[k]] = 1;
    }

    // Removing first leaves the kept children in their new relative order. Going through the new
    // children from the front, an Insert at j then finds the j children before it already in
    // place.
    for (std::size_t i = 0; i < old_children.size(); ++i)
        if (!old_state[i]) patches.push_back(remove_patch(old_children[i].path));

    // A later new child of a matched name has no old child of its own: the one there is the first's.
    for (std::size_t j = 0; j < new_children.size(); ++j) {
        const RenderNode& child = new_children[j];
        // A moved child is inserted whole, with its new content, so it is not diffed against its
        // old self.
        if (!new_matched[j] || new_moved[j])
            patches.push_back(insert_patch(child, new_node.path, static_cast<std::int32_t>(j)));
        else
            diff_node(old_children[old_by_name.at(child.name)], child, patches);
    }
}

PatchList VApp::render() {
    RenderNode tree = build_render_tree();
    PatchList patches;
    // The first render has nothing to compare with and sends the whole tree as one Insert at the
    // root, with an empty parent path.
    if (previous_tree_)
        diff_node(*previous_tree_, tree, patches);
    else
        patches.push_back(insert_patch(tree, "", 0));
    // Must follow the diff, which still reads the old tree. The patches hold their own copies, so
    // moving the tree does not affect them.
    previous_tree_ = std::make_unique<RenderNode>(std::move(tree));
    // Editor texts come after the tree patches, so a node inserted in this same render is there
    // before its text is set.
    for (const auto& [path, text] : pending_editor_texts_) {
        Patch patch{PatchKind::SetText, path, "", 0, RenderNode{}};
        patch.node.text = text;
        patches.push_back(std::move(patch));
    }
    // Clearing the list sends each pending text once.
    pending_editor_texts_.clear();
    return patches;
}

}  // namespace Lumora
