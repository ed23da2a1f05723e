// Names, file names, anchors and type links shared by every reference page and by api.json.
#pragma once

#include "docengine/model/api_model.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Quillmark {

// Qualified class names, nested "Class::Enum" names and header-level type names to page references; and,
// under "::" followed by the whole name (namespaces included), the classes and their nested enums and aliases,
// which tell apart two classes of one name in different namespaces.
using LinkMap = std::map<std::string, std::string>;

// The key of a whole name ("mini::Box") in a LinkMap.
std::string whole_name_key(const std::string& whole_name);

// A documented specialisation, as a type written with its template is matched against it.
struct SpecialisationLink {
    std::vector<std::string> arguments;   // as its title writes them: "3", "T", "Q"
    std::vector<std::string> parameters;  // the names of its own template parameters: "T", "Q"
    std::string page;
};

// The documented specialisations of each template, by the template's whole name ("glm::vec"), and those whole
// names by the template's own name ("vec").
struct SpecialisationIndex {
    std::map<std::string, std::vector<SpecialisationLink>> by_template;
    std::map<std::string, std::vector<std::string>> templates_by_name;

    // Files a specialisation of `template_whole_name` whose title is `title` ("vec<3, T, Q>") and whose
    // template head is `template_decl`.
    void add(const std::string& template_whole_name, const std::string& title, const std::string& template_decl,
             const std::string& page);
};

// The top-level arguments of a template argument list without its brackets ("3, float, defaultp"), each
// without blanks at either end.
std::vector<std::string> split_template_arguments(const std::string& text);

// The names one page links: its own first (a class page's nested enums, aliases and classes), then the run's
// map, which every page shares by reference and none copies.
class PageLinks {
public:
    // A plain map links as itself; it must outlive the view.
    PageLinks(const LinkMap& shared) : shared(&shared) {}
    explicit PageLinks(const LinkMap* shared, LinkMap own = {}) : shared(shared), own(std::move(own)) {}

    // The reference of exactly this name, or null; `own_too` false looks in the run's map only.
    const std::string* find(const std::string& name, bool own_too = true) const;

    // The whole names of the scopes a name on this page is looked up in, innermost first (a class page:
    // the class, its enclosing classes, its namespaces); the global scope comes last by itself.
    std::vector<std::string> scopes;
    // The page's own file name, so that a reference into the page itself is known as one.
    std::string page;
    // A reference that no name on the page links to (a type alias's own anchor, in its heading).
    std::string excluded;

    // The same view with `reference` excluded.
    PageLinks excluding(const std::string& reference) const;

    // The run's specialisations, or null.
    const SpecialisationIndex* specialisations = nullptr;
    // The page of the specialisation of the template `name` (as a page writes it, maybe qualified) whose
    // arguments match `arguments` (the text between the brackets), or null.
    const std::string* find_specialisation(const std::string& name, const std::string& arguments) const;

private:
    bool is_excluded(const std::string& reference) const;

    const LinkMap* shared = nullptr;
    LinkMap own;
};

std::string qualified_class_name(const ClassInfo& info);
// "::" becomes "-", ASCII letters are lowered, ".html" appended.
std::string page_file_name(const ClassInfo& info);

// "" for names in std::; else the reference of the name as C++ looks it up from the page's scopes (whole names
// first), and failing that of the name or of its shorter qualifications.
std::string find_type_link(const std::string& name, const PageLinks& links);
// The page of a class or nested type known by its whole name, or "".
std::string find_whole_name_link(const std::string& whole_name, const PageLinks& links);
// "mini::Box": the class's namespaces and qualified name.
std::string whole_class_name(const ClassInfo& info);
// The scopes a class page looks names up in: the class, its enclosing classes, then its namespaces.
std::vector<std::string> class_scopes(const ClassInfo& info);
// HTML of a type text with every known (qualified) name linked to its page.
std::string link_type_names(const std::string& type, const PageLinks& links);
// What follows a field's name: " {..}" for brace initialisers, " = .." otherwise, escaped.
std::string initializer_suffix(const std::string& initializer);

// A member's name as an HTML id, which holds no blank: each blank becomes "-" ("operator bool" is
// "operator-bool"); names without one are their own id.
std::string anchor_id(const std::string& name);

class AnchorSet {
public:
    // anchor_id of the name; its second and later uses end in "-2", "-3", ...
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
