// The attribute table: which layout attribute fills which render property, and by which reading rule.
#include "lumora/core/attribute_table.h"

#include <string_view>
#include <unordered_map>

#include "lumora/core/number_text.h"
#include "strata/attribute.h"
#include "strata/layer.h"

namespace Lumora {

namespace {

// Numbers: 0 unless the value under the states is a number. Texts: empty unless it is a text. Flags: only
// a number changes them (not 0 is true), never a true/false value, a text or a colour.
struct NumberField {
    // The name holds the full dotted path as one string; lookup compares it whole, so
    // "Margins.Left" is a single key.
    const char* attribute;
    // A pointer to member lets one loop fill differently named properties from a table row.
    double RenderProps::*member;
};

// A row here changes its property only when the value under the states is a text; otherwise the
// property keeps what it held before the read.
struct TextField {
    const char* attribute;
    SharedText RenderProps::*member;
};

// A flag without a number keeps its earlier value, so defaults of true and of false both survive a
// missing attribute.
struct FlagField {
    const char* attribute;
    bool RenderProps::*member;
};

// A row's position is its slot number: the name map and read_render_props_into both count through
// the tables in this order. A new row also shifts the later slots and raises slot_end, so
// attribute_slot_count must grow with it.
constexpr NumberField number_fields[] = {
    {"Corner Radii.Top Left", &RenderProps::radius_top_left},
    {"Corner Radii.Top Right", &RenderProps::radius_top_right},
    {"Corner Radii.Bottom Left", &RenderProps::radius_bottom_left},
    {"Corner Radii.Bottom Right", &RenderProps::radius_bottom_right},
    {"Margins.Left", &RenderProps::margin_left},
    {"Margins.Top", &RenderProps::margin_top},
    {"Margins.Right", &RenderProps::margin_right},
    {"Margins.Bottom", &RenderProps::margin_bottom},
    {"Padding.Left", &RenderProps::padding_left},
    {"Padding.Top", &RenderProps::padding_top},
    {"Padding.Right", &RenderProps::padding_right},
    {"Padding.Bottom", &RenderProps::padding_bottom},
    {"Font.Size", &RenderProps::font_size},
    {"Font.Weight", &RenderProps::font_weight},
    {"Layout.Spacing", &RenderProps::spacing},
    {"Layout.Grow", &RenderProps::grow},
    {"Size.Width", &RenderProps::width},
    {"Size.Height", &RenderProps::height},
    {"Size.Max Width", &RenderProps::max_width},
    {"Aspect Ratio", &RenderProps::aspect_ratio},
    {"Transform.Offset X", &RenderProps::offset_x},
    {"Transform.Offset Y", &RenderProps::offset_y},
    {"Transform.Rotation", &RenderProps::rotation},
    {"Size.Height Viewport", &RenderProps::height_viewport},
};

// The position in this table also picks the cached text in LayerAttributes::texts, so a new row
// needs a higher text_slot_count as well.
constexpr TextField text_fields[] = {
    {"Font.Family", &RenderProps::font_family},
    {"Layout.Direction", &RenderProps::layout_direction},
    {"Layout.Align", &RenderProps::layout_align},
    {"Layout.Justify", &RenderProps::layout_justify},
    {"Layout.Scroll", &RenderProps::layout_scroll},
    {"Intent", &RenderProps::intent},
    {"Overlay", &RenderProps::overlay},
    {"Fit", &RenderProps::fit},
    {"Text", &RenderProps::text},
    {"Placeholder", &RenderProps::placeholder},
    {"Source", &RenderProps::source},
    {"Data", &RenderProps::data},
    {"Href", &RenderProps::href},
    {"Tag", &RenderProps::tag},
    {"Anchor", &RenderProps::anchor},
    {"Bind", &RenderProps::bind},
};

constexpr FlagField flag_fields[] = {
    {"Visible", &RenderProps::visible},   {"Collapsed", &RenderProps::collapsed},
    {"Secret", &RenderProps::secret},     {"Multiline", &RenderProps::multiline},
    {"Read Only", &RenderProps::read_only}, {"Wrap", &RenderProps::wrap},
    {"Autoplay", &RenderProps::autoplay}, {"Loop", &RenderProps::loop},
    {"Muted", &RenderProps::muted},       {"Controls", &RenderProps::controls},
};

// Slots after the three tables.
constexpr std::size_t text_base = std::size(number_fields);
// With 24 numbers, 16 texts and 10 flags, texts start at slot 24, flags at 40 and the special
// slots at 50, which puts slot_end at 59.
constexpr std::size_t flag_base = text_base + std::size(text_fields);
// These slots have reading rules of their own and so no table. Their order must match the list of
// names at the end of slot_of_name, which the static_assert on the count cannot check.
enum Special : std::size_t {
    text_color_slot = flag_base + std::size(flag_fields),
    shrink_slot,
    opacity_slot,
    fill_slot,
    fill_start_slot,
    fill_start_colour_slot,
    fill_end_slot,
    fill_end_colour_slot,
    thickness_slot,
    slot_end,
};
// The header gives the count as a plain number because the tables are private to this file; this
// stops the build when the two drift apart.
static_assert(slot_end == attribute_slot_count);

// The last texts of a layer's slots: its text slots, then the text colour's and the fill's.
constexpr std::size_t text_color_text = std::size(text_fields);
// Cached texts are numbered apart from the slots: 16 table texts take 0 to 15, the text colour 16
// and the fill 17, which makes 18.
constexpr std::size_t fill_text = text_color_text + 1;
static_assert(fill_text + 1 == text_slot_count);

// The map is built on the first call and then reused. Its keys are views of string literals, which
// live as long as the program.
const std::unordered_map<std::string_view, std::size_t>& slot_of_name() {
    static const std::unordered_map<std::string_view, std::size_t> slots = [] {
        std::unordered_map<std::string_view, std::size_t> map;
        std::size_t slot = 0;
        // The slot is counted up even if emplace finds the name already there, so the numbers stay
        // in step with the table positions.
        for (const NumberField& field : number_fields) map.emplace(field.attribute, slot++);
        for (const TextField& field : text_fields) map.emplace(field.attribute, slot++);
        for (const FlagField& field : flag_fields) map.emplace(field.attribute, slot++);
        for (const char* name : {"Text Color", "Layout.Shrink", "Opacity", "Fill", "Fill.Start", "Fill.Start Color",
                                 "Fill.End", "Fill.End Color", "Thickness"})
            map.emplace(name, slot++);
        return map;
    }();
    return slots;
}

// The same choice as the layer's own lookup by name: of several attributes with one name, the last.
std::array<const Strata::SAttribute*, attribute_slot_count> slots_of(const Strata::SLayer* layer) {
    // The braces set each slot to null, which is how an attribute the layer lacks is told apart
    // later.
    std::array<const Strata::SAttribute*, attribute_slot_count> slots{};
    const auto& names = slot_of_name();
    for (const auto& child : layer->children())
        if (auto* attribute = dynamic_cast<const Strata::SAttribute*>(child.get())) {
            // Children that are not attributes fail the cast above, and attributes with a name
            // outside the tables are skipped here. A later attribute of the same name overwrites
            // the slot. The pointers are borrowed, so the layer must outlive the result.
            auto found = names.find(attribute->name());
            if (found != names.end()) slots[found->second] = attribute;
        }
    return slots;
}

using Slots = std::array<const Strata::SAttribute*, attribute_slot_count>;

// Many nodes read one value of one layer: they share one text without looking it up again.
void assign_text(SharedText& member, SlotText& last, const std::string& value) {
    // The address is compared, not the characters, which makes a repeat read cheap. It relies on
    // the layer not changing the string in place while the cache is in use. Other states may give
    // another string, which then replaces the cached one.
    if (last.value != &value) {
        last.text = value;
        last.value = &value;
    }
    member = last.text;
}

// A value that is not a number gives 0, and the caller stores that 0 over the property's default.
// Properties that must keep their default go through read_present_number instead.
double number_in(const Slots& slots, std::size_t slot, const StateNames& states) {
    const double* value = Strata::number_value(slots[slot], states);
    return value ? *value : 0;
}

// Leaves both outputs untouched when there is neither a full pair of gradient colours nor a plain
// fill.
void read_fill_slots(const Slots& slots, SlotText& last_fill, const StateNames& states, SharedText& fill,
                     bool& is_gradient) {
    const std::string* start_colour = Strata::string_value(slots[fill_start_colour_slot], states);
    const std::string* end_colour = Strata::string_value(slots[fill_end_colour_slot], states);
    // A gradient needs both colours and then wins over a plain fill. With just one of them the
    // plain fill is tried.
    if (start_colour && end_colour) {
        // Start 0 with "red" and end 0.5 with "blue" give "0:red,0.5:blue". A missing position
        // reads as 0. This text is built anew on each read and does not pass through the cache.
        fill = format_number(number_in(slots, fill_start_slot, states)) + ":" + *start_colour + "," +
               format_number(number_in(slots, fill_end_slot, states)) + ":" + *end_colour;
        is_gradient = true;
    } else if (const std::string* plain = Strata::string_value(slots[fill_slot], states)) {
        assign_text(fill, last_fill, *plain);
        is_gradient = false;
    }
}

// Read only when the attribute has a value under the states; then a text reads as 0. An attribute given
// only for a state ("@Disabled: Opacity: 0.45") leaves the default while that state is off.
void read_present_number(const Strata::SAttribute* attribute, const StateNames& states, double& number) {
    // No attribute at all leaves the caller's default, as does a value that is neither number nor
    // text.
    if (!attribute) return;
    if (const double* value = Strata::number_value(attribute, states)) {
        number = *value;
    } else if (Strata::string_value(attribute, states)) {
        number = 0;
    }
}

}  // namespace

// Looks at direct children only, and the first match wins, whereas among attributes of one name
// the last wins.
const Strata::SLayer* border_layer(const Strata::SLayer* layer) {
    for (const auto& child : layer->children())
        if (auto* found = dynamic_cast<const Strata::SLayer*>(child.get()); found && found->name() == "Border")
            return found;
    return nullptr;
}

LayerAttributes layer_attributes(const Strata::SLayer* layer) {
    LayerAttributes attributes;
    attributes.layer = layer;
    // The record for a null layer keeps its null layer pointer, which read_render_props_into takes
    // as nothing to read.
    if (!layer) return attributes;
    attributes.slots = slots_of(layer);
    attributes.border = border_layer(layer);
    // The border goes through the same name map, though only its fill and thickness slots are read
    // afterwards.
    if (attributes.border) attributes.border_slots = slots_of(attributes.border);
    return attributes;
}

// The record is const but its cached texts are mutable and written here, so two threads must not
// read through one record at the same time.
void read_render_props_into(const LayerAttributes& attributes, const StateNames& states, RenderProps& props) {
    if (!attributes.layer) return;
    const Slots& slots = attributes.slots;
    read_fill_slots(slots, attributes.texts[fill_text], states, props.fill, props.fill_is_gradient);
    if (attributes.border) {
        read_fill_slots(attributes.border_slots, attributes.border_fill, states, props.border_fill,
                        props.border_is_gradient);
        // Without a border layer the thickness keeps its default; with one that gives no thickness
        // it becomes 0.
        props.border_thickness = number_in(attributes.border_slots, thickness_slot, states);
    }
    // One counter runs on through the three loops below, so they must keep the table order
    // numbers, texts, flags.
    std::size_t slot = 0;
    for (const NumberField& field : number_fields) props.*field.member = number_in(slots, slot++, states);
    for (const TextField& field : text_fields) {
        if (const std::string* value = Strata::string_value(slots[slot], states))
            assign_text(props.*field.member, attributes.texts[slot - text_base], *value);
        // Counted outside the condition, so a text without a value still uses up its slot.
        // Font.Family is slot 24 and cached text 0.
        ++slot;
    }
    for (const FlagField& field : flag_fields) {
        if (const double* value = Strata::number_value(slots[slot++], states)) props.*field.member = *value != 0;
    }
    if (const std::string* colour = Strata::string_value(slots[text_color_slot], states))
        assign_text(props.text_color, attributes.texts[text_color_text], *colour);
    read_present_number(slots[shrink_slot], states, props.shrink);
    read_present_number(slots[opacity_slot], states, props.opacity);
    // Must follow the text loop, which is where source gets its value.
    props.media_source = props.source;
}

// For a single read: the slots and cached texts are built for this call and dropped after it.
// Repeated reads of one layer are cheaper through a kept LayerAttributes.
RenderProps read_render_props(const Strata::SLayer* layer, const StateNames& states) {
    RenderProps props;
    read_render_props_into(layer_attributes(layer), states, props);
    return props;
}

void read_fill(const Strata::SLayer* layer, const StateNames& states, std::string& fill, bool& is_gradient) {
    if (!layer) return;
    // Starts from the caller's fill, so that a layer without a fill hands the same text back.
    SharedText shared = fill;
    SlotText last_fill;
    read_fill_slots(slots_of(layer), last_fill, states, shared, is_gradient);
    fill = shared;
}

}  // namespace Lumora
