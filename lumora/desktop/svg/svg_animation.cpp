// The animation model's handle, its parse in three steps, and the attribute lookups the steps share.
#include "lumora/desktop/svg/svg_animation.h"

#include <algorithm>
#include <array>

namespace Lumora {

// Builds the read-only model behind a handle: the parse steps fill one SvgModel in turn, then it
// moves into a const allocation that nothing changes afterwards. The attribute lookups work on
// single elements and keep no state.
SvgAnimation::SvgAnimation() = default;

SvgAnimation::SvgAnimation(SvgModel model) : model_(std::make_unique<const SvgModel>(std::move(model))) {}

const SvgModel& SvgAnimation::model() const {
    // One shared empty model answers for a default-constructed or moved-from handle, so callers
    // get empty lists instead of a null to check.
    static const SvgModel empty;
    return model_ ? *model_ : empty;
}

SvgAnimation parse_svg_animation(std::string svg) {
    SvgModel model;
    model.source = std::move(svg);
    // Must run first: the CSS step looks for style elements in the table filled here.
    scan_svg_elements(model);
    parse_svg_smil_animations(model);
    parse_svg_css_animations(model);
    // Fixed tracks do not count, so a file whose only track is a rule's own transform is not
    // animated, yet its frames still carry that transform.
    model.animated = std::any_of(model.tracks.begin(), model.tracks.end(),
                                 [](const AnimationTrack& track) { return track.animated; });
    return SvgAnimation(std::move(model));
}

const SvgAttribute* find_attribute(const SvgElement& element, std::string_view name) {
    for (const SvgAttribute& attribute : element.attributes)
        if (attribute.name == name) return &attribute;
    return nullptr;
}

std::string attribute_value(const SvgElement& element, std::string_view name) {
    const SvgAttribute* attribute = find_attribute(element, name);
    return attribute ? attribute->value : std::string();
}

bool is_animatable_attribute(std::string_view name) {
    static constexpr std::array<std::string_view, 18> names = {
        "x",  "y",  "width", "height", "cx", "cy", "r", "rx", "ry", "x1", "y1", "x2", "y2", "stroke-width",
        "stroke-dashoffset", "offset", "fill-opacity", "stroke-opacity"};
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace Lumora
