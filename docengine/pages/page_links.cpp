#include "docengine/pages/page_links.h"

#include "docengine/pages/html_writer.h"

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

std::string whole_name_key(const std::string& whole_name) { return "::" + whole_name; }

std::string whole_class_name(const ClassInfo& info) {
    const std::string qualified = qualified_class_name(info);
    return info.namespace_name.empty() ? qualified : info.namespace_name + "::" + qualified;
}

std::vector<std::string> class_scopes(const ClassInfo& info) {
    std::vector<std::string> scopes;
    std::string scope = whole_class_name(info);
    // Template arguments hold "::" of their own ("hash<mini::Box>"): only separators outside them count.
    auto last_separator = [](const std::string& text) {
        int depth = 0;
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
    return reference == excluded || (!page.empty() && excluded.front() == '#' && reference == page + excluded);
}

const std::string* PageLinks::find(const std::string& name, bool own_too) const {
    if (own_too) {
        if (auto it = own.find(name); it != own.end() && !is_excluded(it->second)) return &it->second;
    }
    if (!shared) return nullptr;
    auto it = shared->find(name);
    return it == shared->end() || is_excluded(it->second) ? nullptr : &it->second;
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
            std::string reference = find_type_link(name, links);
            if (reference.empty())
                out += name;
            else
                out += "<a class=\"page_link\" href=\"" + escape_html(reference) + "\">" + name + "</a>";
            i = end;
        } else if (is_ascii_digit(c)) {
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

std::string AnchorSet::unique_anchor(const std::string& name) {
    std::int32_t count = ++counts[name];
    return count == 1 ? name : name + "-" + std::to_string(count);
}

std::vector<const FunctionInfo*> public_methods(const ClassInfo& info) {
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
    AnchorSet set;
    ClassAnchors anchors;
    for (const FunctionInfo* method : public_methods(info)) anchors.methods.push_back(set.unique_anchor(method->name));
    for (const FieldInfo* field : public_fields(info)) anchors.fields.push_back(set.unique_anchor(field->name));
    for (const EnumInfo& item : info.enums) anchors.enums.push_back(set.unique_anchor(item.name));
    for (const AliasInfo& item : info.aliases) anchors.aliases.push_back(set.unique_anchor(item.name));
    return anchors;
}

HeaderAnchors header_anchors(const HeaderInfo& info) {
    AnchorSet set;
    HeaderAnchors anchors;
    for (const FunctionInfo& item : info.functions) anchors.functions.push_back(set.unique_anchor(item.name));
    for (const AliasInfo& item : info.aliases) anchors.aliases.push_back(set.unique_anchor(item.name));
    for (const EnumInfo& item : info.enums) anchors.enums.push_back(set.unique_anchor(item.name));
    return anchors;
}

}  // namespace Quillmark
