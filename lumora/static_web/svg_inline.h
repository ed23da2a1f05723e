// String work on SVG text for inline icons and tinted images: attribute lookup and edits, style
// properties, exclude comments and aspect ratios. There is no XML parser: searches are byte-exact.
#pragma once

#include <cstddef>
#include <set>
#include <string>

namespace Lumora {

// Width divided by height of the root element (its viewBox, else its width and height), or 0.
double svg_aspect_ratio(const std::string& svg);
// The ids that comments holding exclude="<ids>" name, wherever they stand.
std::set<std::string> svg_excluded_ids(const std::string& svg);

// The value of the attribute in markup[start, end), unescaped as written, or an empty text; found tells an
// empty value from a missing attribute.
std::string tag_attribute_value(const std::string& markup, std::size_t start, std::size_t end,
                                const std::string& name, bool* found = nullptr);
// Replaces the attribute's value; the change in length, 0 when the attribute is absent.
int replace_attribute_value(std::string& markup, std::size_t start, std::size_t end, const std::string& name,
                            const std::string& value);
// Sets one property in the tag's style attribute, adding the attribute before the tag's ">" (or "/>") when
// it has none; end is the position of that ">". The change in length.
int set_style_property(std::string& markup, std::size_t start, std::size_t end, const std::string& property,
                       const std::string& value);
// "a: b; fill: red" with fill := x gives "a: b; fill:x"; a missing property is appended after a ";".
std::string set_css_property(const std::string& declarations, const std::string& property, const std::string& value);
// The text after the first ":" that follows the first "fill" of a style text, up to ";".
std::string style_fill_value(const std::string& style);
// The id of the first url(#id) of a paint text, or an empty text.
std::string url_reference_id(const std::string& paint);

}  // namespace Lumora
