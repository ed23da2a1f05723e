// Text forms of a layout tree and its values.
#include "tree_dump.h"

#include <charconv>

#include "strata/attribute.h"
#include "strata/layer.h"
#include "strata/tree.h"

namespace stratatest {

namespace {

// Escapes quotes, backslashes, line breaks and tabs, so a text value stays on its one line of the
// dump.
std::string quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

// Recurses once per level, so it suits ordinary trees and not ones as deep as in
// DeepTreesCostNoStack.
void dump_children(const Strata::SObject& object, std::string& out) {
    for (const auto& child : object.children()) {
        if (auto* layer = dynamic_cast<const Strata::SLayer*>(child.get())) {
            out += layer->path();
            if (layer->base()) out += " << " + Strata::layer_path(layer->base());
            out += "\n";
        } else if (auto* attribute = dynamic_cast<const Strata::SAttribute*>(child.get())) {
            out += attribute->path() + " = " + describe_attribute(*attribute) + "\n";
        }
        // Attributes are descended into as well, which is how an override such as Fill.Hover gets
        // its line right after Fill.
        dump_children(*child, out);
    }
}

}  // namespace

std::string describe_value(const Strata::Value& value) {
    if (const double* number = value.number()) {
        char buffer[64];
        // to_chars writes the shortest text that reads back as the same number, so 7.0 becomes
        // "7". It adds no terminating zero, hence the end pointer.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, *number);
        return "number " + std::string(buffer, result.ptr);
    }
    if (const bool* flag = value.flag()) return *flag ? "flag true" : "flag false";
    if (const std::string* text = value.text()) return "text " + quote(*text);
    return "none";
}

std::string describe_attribute(const Strata::SAttribute& attribute) {
    const Strata::AttributeLink* link = attribute.link_info();
    if (!link) return describe_value(attribute.value());
    std::string out = "link " + quote(link->text);
    // A target takes precedence over the cyclic flag, which is looked at only when there is none.
    if (link->target)
        out += " -> " + link->target->path();
    else
        out += link->cyclic ? " (cyclic)" : " (unresolved)";
    // An attribute can hold a value beside its link, and it is shown whether or not the link has a
    // target.
    if (!attribute.value().is_none()) out += ", fallback " + describe_value(attribute.value());
    return out;
}

// The layer passed in gets no line of its own, so a dump of the root starts with its first child.
std::string dump_tree(const Strata::SLayer& layer) {
    std::string out;
    dump_children(layer, out);
    return out;
}

}  // namespace stratatest
