// Names, file names, anchors and type links shared by every reference page and by api.json.
#pragma once

#include "docengine/model/api_model.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Quillmark {

// Qualified class names, nested "Class::Enum" names and header-level type names to page references.
using LinkMap = std::map<std::string, std::string>;

// The names one page links: its own first (a class page's nested enums, aliases and classes), then the run's
// map, which every page shares by reference and none copies.
class PageLinks {
public:
    // A plain map links as itself; it must outlive the view.
    PageLinks(const LinkMap& shared) : shared(&shared) {}
    explicit PageLinks(const LinkMap* shared, LinkMap own = {}) : shared(shared), own(std::move(own)) {}

    // The reference of exactly this name, or null.
    const std::string* find(const std::string& name) const;

private:
    const LinkMap* shared = nullptr;
    LinkMap own;
};

std::string qualified_class_name(const ClassInfo& info);
// "::" becomes "-", ASCII letters are lowered, ".html" appended.
std::string page_file_name(const ClassInfo& info);

// "" for names in std::, else the reference of the name or of its shorter qualifications.
std::string find_type_link(const std::string& name, const PageLinks& links);
// HTML of a type text with every known (qualified) name linked to its page.
std::string link_type_names(const std::string& type, const PageLinks& links);
// What follows a field's name: " {..}" for brace initialisers, " = .." otherwise, escaped.
std::string initializer_suffix(const std::string& initializer);

class AnchorSet {
public:
    std::string unique_anchor(const std::string& name);

private:
    std::map<std::string, std::int32_t> counts;
};

struct ClassAnchors {
    std::vector<std::string> methods;
    std::vector<std::string> fields;
    std::vector<std::string> enums;
    std::vector<std::string> aliases;
};

struct HeaderAnchors {
    std::vector<std::string> functions;
    std::vector<std::string> aliases;
    std::vector<std::string> enums;
};

// Reference pages document public members only; these keep declaration order.
std::vector<const FunctionInfo*> public_methods(const ClassInfo& info);
std::vector<const FieldInfo*> public_fields(const ClassInfo& info);

ClassAnchors class_anchors(const ClassInfo& info);
HeaderAnchors header_anchors(const HeaderInfo& info);

}  // namespace Quillmark
