// Text forms of a layout tree and its values, shared by the tests and the strata_dump tool.
#pragma once

#include <string>

namespace Strata {
class SLayer;
class SAttribute;
class Value;
}  // namespace Strata

namespace stratatest {

// "none", "number 4", "flag true" or "text \"...\"" (with \" \\ \n \t escaped).
std::string describe_value(const Strata::Value& value);
// The value, or the link: its text, then "-> target path", "(unresolved)" or "(cyclic)".
std::string describe_attribute(const Strata::SAttribute& attribute);
// One line per object below the layer, depth first in child order: a layer's path (with "<< base path"
// when it has a base), an attribute's path, " = " and its description.
std::string dump_tree(const Strata::SLayer& layer);

}  // namespace stratatest
