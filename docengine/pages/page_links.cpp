/*
 * Turns names from the parsed sources into page file names, anchors and links. link_type_names
 * scans a type text and asks find_specialisation about a name followed by template arguments, then
 * find_type_link when that gives nothing. Both read the maps and scopes held in a PageLinks, so
 * these, and the index filled through SpecialisationIndex::add, must be ready before the first
 * lookup. Anchors come from one AnchorSet per class or header, and the same order of calls gives
 * the same ids each time.
 */
#include "docengine/pages/page_links.h"

#include "docengine/pages/html_writer.h"

#include <algorithm>

namespace Quillmark {

namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_start(char c) { return is_ascii_letter(c) || c == '_'; }
bool is_identifier_char(char c) { return is_identifier_start(c) || is_ascii_digit(c); }

std::size_t identifier_end(const std::string& text, std::size_t from) {
    while (from < text.size() && is_identifier_char(text[from])) ++from;
    return from;
}

// The ">" that closes the "<" at `open`, brackets inside parentheses left aside; npos when there is none.
std::size_t closing_bracket(const std::string& text, std::size_t open) {
    // Both counts start at zero because the scan begins on the opening bracket itself, which makes
    // the first count 1. In "<(a > b), T>" the inner ">" stands inside parentheses and is passed
    // over, so the last one is returned.
    int angles = 0;
    int parentheses = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(') ++parentheses;
        else if (c == ')') --parentheses;
        else if (parentheses == 0 && c == '<') ++angles;
        else if (parentheses == 0 && c == '>' && --angles == 0) return i;
    }
    return std::string::npos;
}

}  // namespace

std::string qualified_class_name(const ClassInfo& info) {
    return info.scope.empty() ? info.name : info.scope + "::" + info.name;
}

std::string page_file_name(const ClassInfo& info) {
    std::string qualified = qualified_class_name(info);
    std::string out;
    // The template arguments of a specialisation ("vec<3, T>") hold characters that file names and addresses
    // cannot: each run of them becomes one "-", as "::" does.
    auto separate = [&out] {
        // A separator is added only after other text and never twice in a row, so "vec<3, T>" runs
        // "vec", "-", "3", "-", "t", "-" and, with the trailing one dropped below, ends as
        // "vec-3-t.html".
        if (!out.empty() && out.back() != '-') out += '-';
    };
    for (std::size_t i = 0; i < qualified.size(); ++i) {
        const char c = qualified[i];
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':') {
            separate();
            ++i;
        } else if (is_identifier_char(c) || c == '.' || u >= 0x80) {
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        } else {
            separate();
        }
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out + ".html";
}

// The leading "::" keeps whole names apart from the shorter names in the same map: "::Box" is a
// Box in the global namespace, while "Box" alone does not tell its namespace.
std::string whole_name_key(const std::string& whole_name) { return "::" + whole_name; }

std::string whole_class_name(const ClassInfo& info) {
    const std::string qualified = qualified_class_name(info);
    return info.namespace_name.empty() ? qualified : info.namespace_name + "::" + qualified;
}

std::vector<std::string> class_scopes(const ClassInfo& info) {
    std::vector<std::string> scopes;
    // For "mini::Outer::Box" the result is that name, then "mini::Outer", then "mini". The order
    // matters, since lookups take the first scope that answers.
    std::string scope = whole_class_name(info);
    // Template arguments hold "::" of their own ("hash<mini::Box>"): only separators outside them count.
    auto last_separator = [](const std::string& text) {
        int depth = 0;
        // The scan runs from the right, so a ">" enters the arguments and a "<" leaves them. It
        // stops at index 1 to keep text[i - 1] in range, and the result is the position of the
        // first colon of the pair.
        for (std::size_t i = text.size(); i-- > 1;) {
            if (text[i] == '>') ++depth;
            else if (text[i] == '<') --depth;
            else if (depth == 0 && text[i] == ':' && text[i - 1] == ':') return i - 1;
        }
        return std::string::npos;
    };
    while (!scope.empty()) {
        scopes.push_back(scope);
        const std::size_t cut = last_separator(scope);
        scope = cut == std::string::npos ? std::string() : scope.substr(0, cut);
    }
    return scopes;
}

PageLinks PageLinks::excluding(const std::string& reference) const {
    PageLinks copy = *this;
    copy.excluded = reference;
    return copy;
}

bool PageLinks::is_excluded(const std::string& reference) const {
    if (excluded.empty()) return false;
    // A reference into the page can be written short or with the file name: with "#error" excluded
    // on "box.html", "box.html#error" is excluded too.
    return reference == excluded || (!page.empty() && excluded.front() == '#' && reference == page + excluded);
}

const std::string* PageLinks::find(const std::string& name, bool own_too) const {
    // An excluded own entry does not end the search: the shared map may still hold another
    // reference for the name. The result points into one of the two maps, so it is valid only as
    // long as that map keeps the entry.
    if (own_too) {
        if (auto it = own.find(name); it != own.end() && !is_excluded(it->second)) return &it->second;
    }
    if (!shared) return nullptr;
    auto it = shared->find(name);
    return it == shared->end() || is_excluded(it->second) ? nullptr : &it->second;
}

std::vector<std::string> split_template_arguments(const std::string& text) {
    std::vector<std::string> arguments;
    // The four kinds of bracket share one depth, and a comma splits only at depth zero: "3,
    // pair<A, B>, T" gives "3", "pair<A, B>" and "T".
    int depth = 0;
    std::string current;
    auto finish = [&] {
        const std::size_t first = current.find_first_not_of(' ');
        const std::size_t last = current.find_last_not_of(' ');
        arguments.push_back(first == std::string::npos ? std::string() : current.substr(first, last - first + 1));
        current.clear();
    };
    for (char c : text) {
        if (c == '<' || c == '(' || c == '[' || c == '{') ++depth;
        else if (c == '>' || c == ')' || c == ']' || c == '}') --depth;
        if (c == ',' && depth == 0) {
            finish();
            continue;
        }
        current += c;
    }
    // The last argument has no comma after it. An empty text also passes here and gives one empty
    // argument, not an empty list.
    finish();
    return arguments;
}

namespace {

// The names of the parameters of a template head "template<typename T, qualifier Q = q>": the last name of each
// before its default.
std::vector<std::string> template_parameter_names(const std::string& template_decl) {
    const std::size_t open = template_decl.find('<');
    const std::size_t close = template_decl.rfind('>');
    if (open == std::string::npos || close == std::string::npos || close <= open) return {};
    std::vector<std::string> names;
    for (const std::string& parameter : split_template_arguments(template_decl.substr(open + 1, close - open - 1))) {
        // Cutting at "=" drops the default, and the walk back from the end then finds the name:
        // "qualifier Q = q" leaves "qualifier Q " and gives "Q".
        std::string head = parameter.substr(0, parameter.find('='));
        std::size_t end = head.size();
        while (end > 0 && !is_identifier_char(head[end - 1])) --end;
        std::size_t begin = end;
        while (begin > 0 && is_identifier_char(head[begin - 1])) --begin;
        names.push_back(head.substr(begin, end - begin));
    }
    return names;
}

std::string without_blanks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

// How well a specialisation fits written arguments: the number of its arguments that are not its own
// parameters, each equal to the written one, or -1 when it does not fit. A parameter stands for one argument,
// the same one wherever it appears.
int match_score(const SpecialisationLink& link, const std::vector<std::string>& written) {
    // With arguments "3", "T", "Q" and parameters "T", "Q", the written "3", "float", "defaultp"
    // score 1: only "3" is compared literally, the others are bound.
    if (link.arguments.size() != written.size()) return -1;
    std::map<std::string, std::string> bound;
    int score = 0;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const std::string& argument = link.arguments[i];
        const std::string text = without_blanks(written[i]);
        const bool parameter =
            std::find(link.parameters.begin(), link.parameters.end(), argument) != link.parameters.end();
        if (parameter) {
            // emplace leaves an earlier binding as it is, so a repeated parameter is checked
            // against its first text: "T", "T" does not fit "int", "float".
            auto [it, inserted] = bound.emplace(argument, text);
            if (!inserted && it->second != text) return -1;
        } else if (without_blanks(argument) == text) {
            ++score;
        } else {
            return -1;
        }
    }
    return score;
}

}  // namespace

void SpecialisationIndex::add(const std::string& template_whole_name, const std::string& title,
                              const std::string& template_decl, const std::string& page) {
    const std::size_t open = title.find('<');
    const std::size_t close = title.rfind('>');
    if (open == std::string::npos || close == std::string::npos || close <= open) return;
    std::vector<SpecialisationLink>& links = by_template[template_whole_name];
    // Only the first specialisation of a template registers its name; a repeated entry would make
    // the lookup by own name see two templates and give up.
    if (links.empty()) {
        const std::size_t separator = template_whole_name.rfind("::");
        templates_by_name[separator == std::string::npos ? template_whole_name : template_whole_name.substr(separator + 2)]
            .push_back(template_whole_name);
    }
    links.push_back({split_template_arguments(title.substr(open + 1, close - open - 1)),
                     template_parameter_names(template_decl), page});
}

const std::string* PageLinks::find_specialisation(const std::string& name, const std::string& arguments) const {
    if (!specialisations || specialisations->by_template.empty()) return nullptr;
    const auto& by_template = specialisations->by_template;
    // The template as C++ looks it up from the page's scopes; else the one template of that name.
    const std::vector<SpecialisationLink>* candidates = nullptr;
    // The innermost scope that holds the template wins, even when none of its specialisations
    // fits; outer templates of the same name are then hidden, as in C++.
    for (const std::string& scope : scopes) {
        if (auto it = by_template.find(scope + "::" + name); it != by_template.end()) {
            candidates = &it->second;
            break;
        }
    }
    if (!candidates) {
        if (auto it = by_template.find(name); it != by_template.end()) candidates = &it->second;
    }
    if (!candidates) {
        // The name may be written with part of its qualification: "detail::vec" fits
        // "glm::detail::vec", but "tail::vec" does not, because "::" must stand right before the
        // matched end.
        const std::size_t separator = name.rfind("::");
        const std::string own = separator == std::string::npos ? name : name.substr(separator + 2);
        auto named = specialisations->templates_by_name.find(own);
        if (named == specialisations->templates_by_name.end()) return nullptr;
        const std::string* only = nullptr;
        for (const std::string& whole : named->second) {
            const bool fits = whole == name || (whole.size() > name.size() + 2 &&
                                                whole.compare(whole.size() - name.size(), name.size(), name) == 0 &&
                                                whole.compare(whole.size() - name.size() - 2, 2, "::") == 0);
            if (!fits) continue;
            if (only) return nullptr;  // two templates could be meant
            only = &whole;
        }
        if (!only) return nullptr;
        candidates = &by_template.at(*only);
    }
    const std::vector<std::string> written = split_template_arguments(arguments);
    const SpecialisationLink* best = nullptr;
    int best_score = -1;
    for (const SpecialisationLink& link : *candidates) {
        const int score = match_score(link, written);
        // Starting from -1 shuts out those that do not fit, while a score of 0, where every
        // argument is a parameter, still counts. Each literal match raises the score, so the more
        // specific one wins; on a tie the first filed stays.
        if (score > best_score) {
            best = &link;
            best_score = score;
        }
    }
    return best && !is_excluded(best->page) ? &best->page : nullptr;
}

std::string find_whole_name_link(const std::string& whole_name, const PageLinks& links) {
    if (whole_name.empty()) return {};
    const std::string* found = links.find(whole_name_key(whole_name), false);
    return found ? *found : std::string();
}

std::string find_type_link(const std::string& name, const PageLinks& links) {
    if (name.rfind("std::", 0) == 0) return {};
    // A page's own names are unqualified; "detail::error" on the page of a class with an alias "error" is
    // another type.
    const bool qualified = name.find("::") != std::string::npos;
    if (!qualified) {
        if (const std::string* found = links.find(name)) return *found;
    }
    for (const std::string& scope : links.scopes)
        if (const std::string* found = links.find(whole_name_key(scope + "::" + name), false)) return *found;
    if (const std::string* found = links.find(whole_name_key(name), false)) return *found;
    // Leading qualifiers are dropped one at a time: "a::b::Box" is tried, then "b::Box", then
    // "Box". The flag comes from the name as written, so a shortened name still does not match the
    // page's own names.
    std::string candidate = name;
    while (true) {
        if (const std::string* found = links.find(candidate, !qualified)) return *found;
        std::size_t separator = candidate.find("::");
        if (separator == std::string::npos) return {};
        candidate.erase(0, separator + 2);
    }
}

std::string link_type_names(const std::string& type, const PageLinks& links) {
    std::string out;
    std::size_t i = 0;
    while (i < type.size()) {
        char c = type[i];
        if (is_identifier_start(c)) {
            std::size_t end = identifier_end(type, i);
            while (end + 2 < type.size() && type.compare(end, 2, "::") == 0 && is_identifier_start(type[end + 2]))
                end = identifier_end(type, end + 2);
            std::string name = type.substr(i, end - i);
            std::string reference;
            // "vec<3, float, defaultp>" names the specialisation whose arguments match, when one is documented.
            if (end < type.size() && type[end] == '<' && name.rfind("std::", 0) != 0) {
                const std::size_t close = closing_bracket(type, end);
                if (close != std::string::npos) {
                    if (const std::string* page = links.find_specialisation(name, type.substr(end + 1, close - end - 1)))
                        reference = *page;
                }
            }
            if (reference.empty()) reference = find_type_link(name, links);
            if (reference.empty())
                out += name;
            else
                out += "<a class=\"page_link\" href=\"" + escape_html(reference) + "\">" + name + "</a>";
            // Only the name has been consumed. The scan resumes at whatever follows it, so
            // template arguments are examined in turn and may carry links of their own.
            i = end;
        } else if (is_ascii_digit(c)) {
            // A number is taken with its letters, so the "u" of "3u" or the "xFF" of "0xFF" is not
            // looked up as a type name.
            std::size_t end = identifier_end(type, i);
            out.append(type, i, end - i);
            i = end;
        } else {
            out += escape_html(std::string(1, c));
            ++i;
        }
    }
    return out;
}

std::string initializer_suffix(const std::string& initializer) {
    if (initializer.empty()) return {};
    return (initializer.front() == '{' ? " " : " = ") + escape_html(initializer);
}

std::string anchor_id(const std::string& name) {
    std::string id = name;
    for (char& c : id)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') c = '-';
    return id;
}

std::string AnchorSet::unique_anchor(const std::string& name) {
    const std::string id = anchor_id(name);
    // A new id starts at zero in the map, so its first use counts 1 and stays bare. The count
    // belongs to the id, not the name, so names that differ only in the kind of blank share it.
    std::int32_t count = ++counts[id];
    return count == 1 ? id : id + "-" + std::to_string(count);
}

std::vector<const FunctionInfo*> public_methods(const ClassInfo& info) {
    // The pointers lead into info.methods, so they last only while `info` lives and that list is
    // unchanged.
    std::vector<const FunctionInfo*> out;
    for (const FunctionInfo& method : info.methods)
        if (method.access == Access::Public) out.push_back(&method);
    return out;
}

std::vector<const FieldInfo*> public_fields(const ClassInfo& info) {
    std::vector<const FieldInfo*> out;
    for (const FieldInfo& field : info.fields)
        if (field.access == Access::Public) out.push_back(&field);
    return out;
}

ClassAnchors class_anchors(const ClassInfo& info) {
    // One set serves all four kinds, as ids must be unique within a page: a second overload of
    // "size" becomes "size-2". The first two lists run parallel to public_methods and
    // public_fields, not to the unfiltered members. Another order of the loops would hand the
    // suffixes to other members.
    AnchorSet set;
    ClassAnchors anchors;
    for (const FunctionInfo* method : public_methods(info)) anchors.methods.push_back(set.unique_anchor(method->name));
    for (const FieldInfo* field : public_fields(info)) anchors.fields.push_back(set.unique_anchor(field->name));
    for (const EnumInfo& item : info.enums) anchors.enums.push_back(set.unique_anchor(item.name));
    for (const AliasInfo& item : info.aliases) anchors.aliases.push_back(set.unique_anchor(item.name));
    return anchors;
}

HeaderAnchors header_anchors(const HeaderInfo& info) {
    // Aliases come before enums here, unlike in class_anchors; changing the order moves the
    // suffixes when names repeat.
    AnchorSet set;
    HeaderAnchors anchors;
    for (const FunctionInfo& item : info.functions) anchors.functions.push_back(set.unique_anchor(item.name));
    for (const AliasInfo& item : info.aliases) anchors.aliases.push_back(set.unique_anchor(item.name));
    for (const EnumInfo& item : info.enums) anchors.enums.push_back(set.unique_anchor(item.name));
    return anchors;
}

}  // namespace Quillmark
