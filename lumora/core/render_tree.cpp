// Building a render tree from the resolved layer tree and the application model's state.
#include "lumora/core/render_tree.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "lumora/core/attribute_table.h"
#include "lumora/core/number_text.h"
#include "lumora/core/vapp.h"
#include "strata/layer.h"
#include "strata/tree.h"

namespace Lumora {

namespace {

using Fields = std::map<std::string, std::string>;

// What a list item hands down to its subtree.
struct ListItemContext {
    // Points at the fields of a ListEntry in the model's list; nothing is copied, so the context
    // must not outlive that entry.
    const Fields* fields = nullptr;  // none outside a list item
    std::string list_name;
    std::string entry_id;
};

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Children reserved for but hidden leave room that the tree would keep in every list item.
void drop_spare_room(std::vector<RenderNode>& children) {
    // Children removed by pop_back leave their reserved slots behind. Comparing size with capacity
    // first avoids asking for a reallocation when the vector is already full.
    if (children.size() < children.capacity()) children.shrink_to_fit();
}

// A field that is empty, "0" or "false" counts as off.
bool field_is_on(const std::string& value) { return !value.empty() && value != "0" && value != "false"; }

bool base_chain_names_detail(const Strata::SLayer* layer) {
    for (const Strata::SLayer* base : Strata::base_chain(layer))
        if (base->name() == "Detail") return true;
    return false;
}

}  // namespace

// Sees the model's private state: it reads the overrides and states and records what the build finds.
class RenderTreeBuilder {
public:
    // active_theme_ points into the model's own theme map, or is null when the active key has no
    // entry there, so every use has to test it. The builder is meant to live for one build only.
    explicit RenderTreeBuilder(VApp& app) : app_(app) {
        auto active = app.themes_.find(app.active_theme_);
        active_theme_ = active == app.themes_.end() ? nullptr : &active->second;
    }

    // Builds into a default node, in place, so that no node is moved on its way into the tree. States
    // reach the whole subtree; a node copies the list only when it adds states of its own.
    void build_node(RenderNode& node, const Strata::SLayer* layer, std::string path, const StateNames& inherited,
                    const ThemeData* listed_theme, const ListItemContext& item) {
        // The states pointer starts at the inherited list and moves to own at the first addition;
        // later additions append to the same copy. The parent's list is never changed, so siblings
        // don't see each other's states.
        const StateNames* states = &inherited;
        StateNames own;
        auto add_states = [&](auto first, auto last) {
            if (states != &own) {
                own = inherited;
                states = &own;
            }
            own.insert(own.end(), first, last);
        };
        // The look-up needs path, so it has to come before the move into node.path below.
        if (auto found = app_.node_states_.find(path); found != app_.node_states_.end())
            add_states(found->second.begin(), found->second.end());

        const LayerInfo& info = layer_info(layer);
        node.name = info.name;
        // From here on path is moved from and the text is read through at, which refers to the
        // characters held by node.path. Node.path must not be reassigned while at is in use.
        node.path = SharedText::own(std::move(path));
        node.kind = info.kind;
        const std::string& at = node.path;
        RenderProps& props = node.props;
        read_render_props_into(info.attributes, *states, props);
        // The Bind text is read under the states known so far. Its State: pieces may add states,
        // and those may in turn select another Bind text, hence the second split further down.
        std::vector<std::string> pieces = split_tokens(props.bind);
        if (item.fields) {
            StateNames bound = bound_states(pieces, *item.fields);
            if (!bound.empty()) {
                add_states(bound.begin(), bound.end());
                // Starts again from defaults so that no value of the first reading survives under
                // the new states. State: pieces that appear only in the second Bind text add
                // nothing, because bound states are worked out once.
                props = RenderProps{};
                read_render_props_into(info.attributes, *states, props);
                pieces = split_tokens(props.bind);
            }
        }
        // Scaling comes before the height overrides, so an overriding height is used as given and
        // not enlarged.
        props.apply_mobile_scale(layer, *states, node.kind == NodeKind::Icon, app_.mobile_icon_scale_,
                                 app_.mobile_font_scale_, app_.mobile_size_scale_);
        // Set after the possible reset of props. Since children inherit the states, a "Disabled"
        // here also disables the whole subtree.
        props.disabled = std::find(states->begin(), states->end(), "Disabled") != states->end();

        // The order sets the precedence: the layout's value first, then the model's overrides by
        // path, then the bindings applied below, which can replace both.
        node.text = props.text;
        if (auto it = app_.text_overrides_.find(at); it != app_.text_overrides_.end()) node.text = it->second;
        if (node.kind == NodeKind::Markdown && active_theme_)
            props.code_background = active_theme_->colour("Secondary");
        if (auto it = app_.source_overrides_.find(at); it != app_.source_overrides_.end())
            props.media_source = it->second;
        if (auto it = app_.href_overrides_.find(at); it != app_.href_overrides_.end()) props.href = it->second;
        if (auto it = app_.data_overrides_.find(at); it != app_.data_overrides_.end()) props.data = it->second;
        if (auto it = app_.height_overrides_.find(at); it != app_.height_overrides_.end()) props.height = it->second;

        // For a ThemeList or List: node the layer's children serve as templates, not as fixed
        // children. Both branches return early, so the node's own bindings and intent are not
        // processed.
        if (props.bind == "ThemeList") {
            build_theme_list_children(layer, node, *states);
            return;
        }
        if (starts_with(props.bind, "List:")) {
            build_list_children(layer, node, *states, props.bind.substr(5));
            return;
        }
        for (const std::string& piece : pieces) apply_binding(piece, node, listed_theme, item);
        if (node.kind == NodeKind::Button && starts_with(props.intent, "list:")) record_intent(at, props.intent, item);

        node.children.reserve(info.children.size());
        // Hidden paths are skipped before any work is done. Visibility is known only after the
        // child's bindings have run, so an invisible child is built first and then taken off the
        // end again.
        for (const Strata::SLayer* child : info.children) {
            std::string child_path = at + "/" + child->name();
            if (app_.hidden_paths_.count(child_path)) continue;
            RenderNode& built = node.children.emplace_back();
            build_node(built, child, std::move(child_path), *states, listed_theme, item);
            if (!built.props.visible) node.children.pop_back();
        }
        drop_spare_room(node.children);
    }

private:
    // What every node of one layer shares. Many nodes come from one layer (list items above all), so a
    // build looks each layer up once.
    struct LayerInfo {
        LayerAttributes attributes;
        NodeKind kind;
        std::vector<const Strata::SLayer*> children;
        SharedText name;
    };

    const LayerInfo& layer_info(const Strata::SLayer* layer) {
        auto found = layers_.find(layer);
        if (found != layers_.end()) return found->second;
        // The initialiser follows the order of the fields in LayerInfo; keep the two in step.
        LayerInfo info{layer_attributes(layer), node_kind_of(layer), renderable_children(layer), layer->name()};
        // An unordered_map doesn't move its elements when it grows, so the references that
        // build_node holds stay valid while the recursion adds more layers.
        return layers_.emplace(layer, std::move(info)).first->second;
    }

    // The states that "State:<name>:<field>" pieces add because the entry's field is on.
    static StateNames bound_states(const std::vector<std::string>& pieces, const Fields& fields) {
        // With the piece "State:Done:finished" and a field finished = "1", the result gains
        // "Done"; with "0", "false", an empty value or no such field it gains nothing. A piece
        // without the second colon is skipped.
        StateNames added;
        for (const std::string& piece : pieces) {
            if (!starts_with(piece, "State:")) continue;
            std::string rest = piece.substr(6);
            std::size_t colon = rest.find(':');
            if (colon == std::string::npos) continue;
            auto field = fields.find(rest.substr(colon + 1));
            if (field != fields.end() && field_is_on(field->second)) added.push_back(rest.substr(0, colon));
        }
        return added;
    }

    // Applies one piece of a Bind text to a node whose props are already read. State: pieces match
    // no branch here, since bound_states has dealt with them.
    void apply_binding(const std::string& piece, RenderNode& node, const ThemeData* listed_theme,
                       const ListItemContext& item) const {
        RenderProps& props = node.props;
        // Returns null both outside a list item and for a field the entry lacks, so most branches
        // treat the two cases alike.
        auto field = [&](const std::string& key) -> const std::string* {
            if (!item.fields) return nullptr;
            auto it = item.fields->find(key);
            return it == item.fields->end() ? nullptr : &it->second;
        };
        auto non_empty_field = [&](const std::string& key) -> const std::string* {
            const std::string* value = field(key);
            return value && !value->empty() ? value : nullptr;
        };
        // Numbers that the field's text does not begin with leave the property alone.
        auto number_field = [&](const std::string& key, double& property, bool zero_allowed) {
            // Zero passes only for Grow:, where an entry may need to turn off the layout's growth.
            // For the other properties 0 means not set, so it leaves the layout's value in place.
            const std::string* value = non_empty_field(key);
            double number = 0;
            if (value && read_leading_number(*value, number) && (number > 0 || (zero_allowed && number == 0)))
                property = number;
        };
        if (piece == "ActiveThemeName" || piece == "ActiveThemePublisher") {
            if (active_theme_) node.text = piece == "ActiveThemeName" ? active_theme_->name : active_theme_->publisher;
        } else if (piece == "ThemeName" || piece == "ThemePublisher") {
            if (listed_theme) node.text = piece == "ThemeName" ? listed_theme->name : listed_theme->publisher;
        } else if (starts_with(piece, "Field:")) {
            // What a missing value does depends on the kind. An Icon keeps the layout's source, an
            // Image or Video is hidden when the value is missing or empty, and other kinds are
            // hidden only when the field is missing: an empty text is still shown as empty.
            std::string key = piece.substr(6);
            const std::string* value = field(key);
            if (node.kind == NodeKind::Icon) {
                if (value && !value->empty()) props.source = *value;
            } else if (node.kind == NodeKind::Image || node.kind == NodeKind::Video) {
                props.media_source = value ? *value : std::string();
                props.visible = value && !value->empty();
            } else if (value) {
                node.text = *value;
            } else {
                props.visible = false;
            }
        } else if (starts_with(piece, "Href:")) {
            if (const std::string* value = non_empty_field(piece.substr(5))) props.href = *value;
        } else if (starts_with(piece, "MaxWidth:")) {
            number_field(piece.substr(9), props.max_width, false);
        } else if (starts_with(piece, "Aspect:")) {
            number_field(piece.substr(7), props.aspect_ratio, false);
        } else if (starts_with(piece, "Indent:")) {
            number_field(piece.substr(7), props.margin_left, false);
        } else if (starts_with(piece, "Grow:")) {
            number_field(piece.substr(5), props.grow, true);
        } else if (starts_with(piece, "Placeholder:")) {
            if (const std::string* value = non_empty_field(piece.substr(12))) props.placeholder = *value;
        } else if (starts_with(piece, "Opacity:")) {
            // Unlike a hidden node, one with opacity 0 stays in the tree. A missing field counts
            // as off, but outside a list item the layout's opacity is kept.
            if (item.fields) {
                const std::string* value = field(piece.substr(8));
                props.opacity = value && field_is_on(*value) ? 1 : 0;
            }
        }
    }

    // Inside a list item the list and entry come from the context and the whole rest is stored.
    // Elsewhere the intent must name its list: "list:add:songs" leaves "add:songs", which is split
    // at the first colon into "add" and "songs" with an empty entry id. Without that colon nothing
    // is recorded.
    void record_intent(const std::string& path, const std::string& intent, const ListItemContext& item) {
        std::string rest = intent.substr(5);
        if (item.fields && !item.list_name.empty()) {
            app_.node_intents_[path] = NodeIntent{item.list_name, item.entry_id, rest};
            return;
        }
        std::size_t colon = rest.find(':');
        if (colon != std::string::npos)
            app_.node_intents_[path] = NodeIntent{rest.substr(colon + 1), "", rest.substr(0, colon)};
    }

    void build_list_children(const Strata::SLayer* layer, RenderNode& node, const StateNames& states,
                             const std::string& list_name) {
        // The first child layer is the template of each entry, the optional second one the
        // separator between entries; further children are ignored. An unknown list leaves the node
        // without children.
        const std::vector<const Strata::SLayer*>& templates = layer_info(layer).children;
        if (templates.empty()) return;
        auto list = app_.lists_.find(list_name);
        if (list == app_.lists_.end()) return;
        const Strata::SLayer* separator = templates.size() > 1 ? templates[1] : nullptr;
        const ListEntries& entries = list->second;
        // Three entries with separators reserve 6 places but fill at most 5, as none follows the
        // last entry; the spare one is dropped at the end.
        node.children.reserve(separator ? 2 * entries.size() : entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const ListEntry& entry = entries[i];
            // Only the two ends need a copy of the states. The sole entry of a list is both, and
            // gets "First" as well as "Last".
            StateNames edge_states;
            bool first = i == 0, last = i + 1 == entries.size();
            if (first || last) {
                edge_states = states;
                if (first) edge_states.push_back("First");
                if (last) edge_states.push_back("Last");
            }
            RenderNode& built_item = node.children.emplace_back();
            build_node(built_item, templates[0], node.path + "/" + entry.id, first || last ? edge_states : states,
                       nullptr, ListItemContext{&entry.fields, list_name, entry.id});
            // build_node has set the name to the template layer's, the same for each entry, so the
            // entry id replaces it afterwards.
            built_item.name = entry.id;
            if (separator && i + 1 < entries.size()) {
                RenderNode& built = node.children.emplace_back();
                // A separator gets the list's plain states and an empty item context, so it can't
                // read the fields of the entry before it.
                build_node(built, separator, node.path + "/" + entry.id + ":sep", states, nullptr, {});
                built.name = entry.id + ":sep";
                if (!built.props.visible) node.children.pop_back();
            }
        }
        drop_spare_room(node.children);
    }

    void build_theme_list_children(const Strata::SLayer* layer, RenderNode& node, const StateNames& states) {
        const std::vector<const Strata::SLayer*>& templates = layer_info(layer).children;
        if (templates.empty()) return;
        std::string active_key = active_theme_ ? active_theme_->key() : std::string();
        for (const auto& [key, theme] : app_.themes_) {
            std::string item_path = node.path + "/" + key;
            RenderNode& item = node.children.emplace_back();
            // The item is built before it is coloured, because build_node writes the props and
            // creates the children that the theme's colours then overwrite.
            build_node(item, templates[0], item_path, states, &theme, {});
            item.name = key;
            std::string foreground = theme.colour("Foreground");
            item.props.fill = theme.colour("Primary");
            bool active = key == active_key;
            item.props.border_fill = active ? foreground : theme.colour("Tertiary");
            item.props.border_thickness = active ? 3 : 1;
            item.props.border_is_gradient = false;
            if (item.kind == NodeKind::Text || item.kind == NodeKind::Icon) item.props.text_color = foreground;
            for (RenderNode& child : item.children) set_text_colour_recursive(child, foreground);
            // Uses the path again after the build, which is why build_node was given a copy of
            // item_path and not the string itself.
            app_.theme_buttons_[item_path] = key;
        }
    }

    VApp& app_;
    const ThemeData* active_theme_ = nullptr;
    std::unordered_map<const Strata::SLayer*, LayerInfo> layers_;
};

std::vector<std::string> split_tokens(std::string_view text) {
    std::vector<std::string> pieces;
    constexpr std::string_view blanks = " \t\n\v\f\r";
    std::size_t start = 0;
    // The last piece ends at text.size(), which moves start one past the end and stops the loop.
    // For example " ThemeName ;; Grow:size" gives "ThemeName" and "Grow:size".
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        std::size_t first = piece.find_first_not_of(blanks);
        if (first != std::string_view::npos) {
            std::size_t last = piece.find_last_not_of(blanks);
            pieces.emplace_back(piece.substr(first, last - first + 1));
        }
        start = end + 1;
    }
    return pieces;
}

// The pointers are borrowed from the layer tree, which must outlive the result. A child that is no
// SLayer fails the cast and is left out.
std::vector<const Strata::SLayer*> renderable_children(const Strata::SLayer* layer) {
    std::vector<const Strata::SLayer*> children;
    for (const auto& child : layer->children())
        if (auto* child_layer = dynamic_cast<const Strata::SLayer*>(child.get()))
            if (!base_chain_names_detail(child_layer)) children.push_back(child_layer);
    return children;
}

void set_text_colour_recursive(RenderNode& node, const std::string& colour) {
    if (node.kind == NodeKind::Text || node.kind == NodeKind::Icon) node.props.text_color = colour;
    for (RenderNode& child : node.children) set_text_colour_recursive(child, colour);
}

void apply_viewport_height(RenderNode& node, double window_height,
                           const std::map<std::string, double>& height_overrides, bool& uses_viewport_height) {
    if (node.props.height_viewport > 0) {
        // Set even when the window height is still unknown or an override wins. It is never
        // cleared here, so the caller sets it to false first.
        uses_viewport_height = true;
        // A fraction of 0.5 in a window 801 high gives 400.5, rounded to 401.
        if (window_height > 0 && !height_overrides.count(node.path))
            node.props.height = std::round(window_height * node.props.height_viewport);
    }
    for (RenderNode& child : node.children)
        apply_viewport_height(child, window_height, height_overrides, uses_viewport_height);
}

void register_check_boxes(const RenderNode& node, std::set<std::string>& check_box_paths) {
    if (node.kind == NodeKind::CheckBox) check_box_paths.insert(node.path);
    for (const RenderNode& child : node.children) register_check_boxes(child, check_box_paths);
}

RenderNode VApp::build_render_tree() {
    const Strata::SLayer* root = find_layer(root_path_);
    if (!root) return RenderNode{};
    StateNames states(app_states_.begin(), app_states_.end());
    // Both maps are filled during the build, so they are emptied before it; entries for paths that
    // no longer exist would otherwise remain.
    theme_buttons_.clear();
    node_intents_.clear();
    RenderNode tree;
    RenderTreeBuilder(*this).build_node(tree, root, root_path_, states, nullptr, {});
    check_box_paths_.clear();
    // Works on the finished tree, so check boxes removed as invisible are not registered.
    register_check_boxes(tree, check_box_paths_);
    uses_viewport_height_ = false;
    apply_viewport_height(tree, window_height_, height_overrides_, uses_viewport_height_);
    tree.fill_options(combo_options_, combo_selected_);
    return tree;
}

}  // namespace Lumora
