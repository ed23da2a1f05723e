#include "docengine/parser/declaration_names.h"

#include "docengine/parser/clang_text.h"
#include "docengine/parser/token_text.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace Quillmark {

namespace {

bool is_template_kind(CXCursorKind kind) {
    return kind == CXCursor_FunctionTemplate || kind == CXCursor_ClassTemplate ||
           kind == CXCursor_ClassTemplatePartialSpecialization || kind == CXCursor_TypeAliasTemplateDecl;
}

bool is_template_parameter_kind(CXCursorKind kind) {
    return kind == CXCursor_TemplateTypeParameter || kind == CXCursor_NonTypeTemplateParameter ||
           kind == CXCursor_TemplateTemplateParameter;
}

CXChildVisitResult collect_template_parameter(CXCursor cursor, CXCursor, CXClientData data) {
    if (is_template_parameter_kind(clang_getCursorKind(cursor)))
        static_cast<std::vector<std::string>*>(data)->push_back(cursor_spelling(cursor));
    return CXChildVisit_Continue;
}

// The parameter names of every template around the cursor, by depth: the outermost template is depth 0.
std::vector<std::vector<std::string>> template_parameter_names(CXCursor cursor) {
    std::vector<std::vector<std::string>> levels;
    for (CXCursor c = cursor; !clang_Cursor_isNull(c) && !clang_isTranslationUnit(clang_getCursorKind(c)) &&
                              !clang_isInvalid(clang_getCursorKind(c));
         c = clang_getCursorSemanticParent(c)) {
        if (!is_template_kind(clang_getCursorKind(c))) continue;
        std::vector<std::string> names;
        clang_visitChildren(c, collect_template_parameter, &names);
        levels.push_back(std::move(names));
    }
    std::reverse(levels.begin(), levels.end());
    return levels;
}

// Written as `template <...> struct X<...>`: the tokens of an explicit or partial specialisation. An implicit
// instantiation spells the tokens of its template, a macro those of its invocation.
bool written_as_specialisation(const std::vector<std::string>& tokens) {
    return tokens.size() >= 2 && tokens[0] == "template" && tokens[1] == "<";
}

// "<3, T>" of a specialisation's type spelling "ns::vec<3, T>", when its tokens do not give it.
std::string arguments_from_type(CXCursor cursor) {
    const std::string spelled = readable_type(clang_getCursorType(cursor), cursor);
    const std::size_t open = spelled.find('<');
    return open == std::string::npos ? std::string() : spelled.substr(open);
}

unsigned file_offset(CXSourceLocation location, CXFile* file) {
    unsigned offset = 0;
    clang_getFileLocation(location, file, nullptr, nullptr, &offset);
    return offset;
}

// The text of an object-like macro's body on one line ("basic_json<ObjectType, ...>"), for the macro that a
// token expands; "" for any other token and for a function-like macro, which stays as written.
std::string object_macro_body(CXTranslationUnit unit, CXToken token) {
    if (clang_getTokenKind(token) != CXToken_Identifier) return {};
    const CXCursor expansion = clang_getCursor(unit, clang_getTokenLocation(unit, token));
    if (clang_getCursorKind(expansion) != CXCursor_MacroExpansion) return {};
    const CXCursor definition = clang_getCursorReferenced(expansion);
    if (clang_getCursorKind(definition) != CXCursor_MacroDefinition || clang_Cursor_isMacroFunctionLike(definition))
        return {};
    const CXSourceRange extent = clang_getCursorExtent(definition);
    CXFile begin_file = nullptr, end_file = nullptr;
    const unsigned begin = file_offset(clang_getRangeStart(extent), &begin_file);
    const unsigned end = file_offset(clang_getRangeEnd(extent), &end_file);
    std::size_t size = 0;
    const char* contents = begin_file ? clang_getFileContents(unit, begin_file, &size) : nullptr;
    const std::size_t body = begin + cursor_spelling(definition).size();
    if (!contents || !end_file || !clang_File_isEqual(begin_file, end_file) || body >= end || end > size) return {};
    std::string text(contents + body, end - body);
    // A definition goes on over lines that end in "\".
    for (std::size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at)) text[at] = ' ';
    return one_line_source(text);
}

// The source text of the template argument list after the specialisation's name, on one line without its
// comments and preprocessor lines, with object-like macros replaced by what they stand for: "<3, T>"; empty
// when the tokens do not show one (a macro wrote it).
std::string written_template_arguments(CXCursor cursor) {
    CXTranslationUnit unit = clang_Cursor_getTranslationUnit(cursor);
    CXToken* tokens = nullptr;
    unsigned count = 0;
    // From the name on: what comes before it may start in another file (a macro that writes the template head).
    const CXSourceLocation location = clang_getCursorLocation(cursor);
    clang_tokenize(unit, clang_getRange(location, clang_getRangeEnd(clang_getCursorExtent(cursor))), &tokens, &count);
    if (!tokens) return {};
    unsigned name = count;
    for (unsigned i = 0; i < count && name == count; ++i)
        if (clang_equalLocations(clang_getTokenLocation(unit, tokens[i]), location)) name = i;
    std::string text;
    if (name + 1 < count && to_text(clang_getTokenSpelling(unit, tokens[name + 1])) == "<") {
        CXFile open_file = nullptr;
        const unsigned begin = file_offset(clang_getTokenLocation(unit, tokens[name + 1]), &open_file);
        std::size_t size = 0;
        const char* contents = open_file ? clang_getFileContents(unit, open_file, &size) : nullptr;
        std::string written;  // the source from "<" up to the token at hand, macros replaced
        unsigned copied = begin;
        int depth = 0;
        for (unsigned i = name + 1; i < count && contents; ++i) {
            const std::string spelling = to_text(clang_getTokenSpelling(unit, tokens[i]));
            if (spelling == "<")
                ++depth;
            else if (spelling == ">")
                --depth;
            else if (spelling == ">>")
                depth -= 2;
            if (depth < 0) break;
            const CXSourceRange token_extent = clang_getTokenExtent(unit, tokens[i]);
            CXFile close_file = nullptr;
            const unsigned token_begin = file_offset(clang_getRangeStart(token_extent), &close_file);
            const unsigned token_end = file_offset(clang_getRangeEnd(token_extent), nullptr);
            if (!close_file || !clang_File_isEqual(open_file, close_file) || token_begin < copied || token_end > size)
                break;
            if (const std::string body = object_macro_body(unit, tokens[i]); !body.empty()) {
                written.append(contents + copied, token_begin - copied);
                written += body;
                copied = token_end;
            }
            if (depth > 0) continue;
            written.append(contents + copied, token_end - copied);
            text = one_line_source(written);
            break;
        }
    }
    clang_disposeTokens(unit, tokens, count);
    return text;
}

// What a base specifier or type names: an implicit instantiation stands for the template it comes from.
CXCursor named_declaration(CXCursor declaration) {
    // Tokens of an implicit instantiation are its template's, which may read `template <...>` too.
    if (is_implicit_instantiation(declaration)) return clang_getSpecializedCursorTemplate(declaration);
    if (is_class_kind(clang_getCursorKind(declaration)) && is_specialisation(declaration) &&
        clang_getCursorKind(declaration) != CXCursor_ClassTemplatePartialSpecialization &&
        !written_as_specialisation(cursor_tokens(declaration)))
        return clang_getSpecializedCursorTemplate(declaration);
    return declaration;
}

bool is_conversion(CXCursor cursor) {
    const CXCursorKind kind = clang_getCursorKind(cursor);
    return kind == CXCursor_ConversionFunction ||
           (kind == CXCursor_FunctionTemplate && clang_getTemplateCursorKind(cursor) == CXCursor_ConversionFunction);
}

}  // namespace

bool is_class_kind(CXCursorKind kind) {
    return kind == CXCursor_StructDecl || kind == CXCursor_ClassDecl || kind == CXCursor_ClassTemplate ||
           kind == CXCursor_ClassTemplatePartialSpecialization;
}

bool is_specialisation(CXCursor cursor) {
    return clang_getCursorKind(cursor) == CXCursor_ClassTemplatePartialSpecialization ||
           !clang_Cursor_isNull(clang_getSpecializedCursorTemplate(cursor));
}

bool is_implicit_instantiation(CXCursor cursor) {
    const CXCursor pattern = clang_getSpecializedCursorTemplate(cursor);
    return !clang_Cursor_isNull(pattern) &&
           clang_equalLocations(clang_getCursorLocation(cursor), clang_getCursorLocation(pattern));
}

std::string class_title(CXCursor cursor) {
    std::string name = cursor_spelling(cursor);
    if (!is_specialisation(cursor)) return name;
    std::string arguments = written_template_arguments(cursor);
    if (arguments.empty()) arguments = arguments_from_type(cursor);
    return name + arguments;
}

std::string class_scope_of(CXCursor cursor) {
    std::string scope;
    for (CXCursor c = clang_getCursorSemanticParent(cursor); is_class_kind(clang_getCursorKind(c));
         c = clang_getCursorSemanticParent(c))
        scope = scope.empty() ? class_title(c) : class_title(c) + "::" + scope;
    return scope;
}

std::string namespace_of(CXCursor cursor) {
    std::string path;
    for (CXCursor c = clang_getCursorSemanticParent(cursor);
         !clang_Cursor_isNull(c) && !clang_isTranslationUnit(clang_getCursorKind(c)) &&
         !clang_isInvalid(clang_getCursorKind(c));
         c = clang_getCursorSemanticParent(c)) {
        if (clang_getCursorKind(c) != CXCursor_Namespace || clang_Cursor_isInlineNamespace(c)) continue;
        const std::string name = cursor_spelling(c);
        if (name.empty()) continue;
        path = path.empty() ? name : name + "::" + path;
    }
    return path;
}

std::string class_full_name(CXCursor cursor) {
    if (clang_Cursor_isNull(cursor) || !is_class_kind(clang_getCursorKind(cursor))) return {};
    cursor = named_declaration(cursor);
    if (clang_Cursor_isNull(cursor) || !is_class_kind(clang_getCursorKind(cursor))) return {};
    std::string name = class_title(cursor);
    if (name.empty()) return {};
    const std::string scope = class_scope_of(cursor);
    if (!scope.empty()) name = scope + "::" + name;
    const std::string space = namespace_of(cursor);
    return space.empty() ? name : space + "::" + name;
}

namespace {

// The tokens of a type's text: identifiers and numbers whole, any other character alone; blanks dropped.
std::vector<std::string> type_tokens(const std::string& text) {
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t end = i;
            while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
                ++end;
            tokens.push_back(text.substr(i, end - i));
            i = end;
        } else {
            tokens.emplace_back(1, c);
            ++i;
        }
    }
    return tokens;
}

// `spelled` with its names replaced by those at the same places of `written`, when the two differ in names
// only; else `written`.
std::string with_written_names(const std::string& spelled, const std::string& written) {
    const std::vector<std::string> theirs = type_tokens(spelled), ours = type_tokens(written);
    if (theirs.size() != ours.size()) return written;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const bool name = std::isalpha(static_cast<unsigned char>(ours[i][0])) || ours[i][0] == '_';
        if (ours[i] != theirs[i] &&
            !(name && (std::isalpha(static_cast<unsigned char>(theirs[i][0])) || theirs[i][0] == '_')))
            return written;
    }
    std::string out;
    std::size_t at = 0;
    for (std::size_t i = 0; i < theirs.size(); ++i) {
        const std::size_t found = spelled.find(theirs[i], at);
        out.append(spelled, at, found - at);
        out += ours[i];
        at = found + theirs[i].size();
    }
    return out + spelled.substr(at);
}

// libclang spells a partial specialisation's own type from its canonical arguments, where an array bound is
// named as in whichever template of the unit made that array type first (`T[_Size]` once <type_traits> is
// read): within a partial specialisation its own type reads with the names its header writes.
std::string with_written_self(std::string text, CXCursor context, const std::vector<std::vector<std::string>>& names) {
    for (CXCursor c = context; !clang_Cursor_isNull(c) && !clang_isTranslationUnit(clang_getCursorKind(c)) &&
                               !clang_isInvalid(clang_getCursorKind(c));
         c = clang_getCursorSemanticParent(c)) {
        if (clang_getCursorKind(c) != CXCursor_ClassTemplatePartialSpecialization) continue;
        std::string self = type_spelling(clang_getCursorType(c));
        if (self.find("type-parameter-") != std::string::npos) self = name_template_parameters(self, names);
        const std::string name = cursor_spelling(c);
        const std::size_t open = self.find(name + "<");
        const std::string arguments = written_template_arguments(c);
        if (open == std::string::npos || arguments.empty()) continue;
        self.erase(0, open);
        const std::string written = with_written_names(self, name + arguments);
        if (written == self) continue;
        for (std::size_t at = text.find(self); at != std::string::npos; at = text.find(self, at + written.size()))
            text.replace(at, self.size(), written);
    }
    return text;
}

}  // namespace

std::string readable_text(const std::string& text, CXCursor context) {
    const std::vector<std::vector<std::string>> names = template_parameter_names(context);
    const std::string named =
        text.find("type-parameter-") == std::string::npos ? text : name_template_parameters(text, names);
    return with_written_self(named, context, names);
}

std::string readable_type(CXType type, CXCursor context) { return readable_text(type_spelling(type), context); }

std::string function_name(CXCursor cursor) {
    if (is_conversion(cursor)) {
        int position = -1;
        const std::vector<std::string> tokens = cursor_tokens(cursor, &position);
        std::string written = conversion_name_of(tokens, position);
        if (!written.empty()) return written;
    }
    return readable_text(cursor_spelling(cursor), cursor);
}

namespace {

// The text of the file the cursor's extent ends in, and the offset of that end; empty when libclang has none.
std::string_view text_at_extent_end(CXCursor cursor, std::size_t& offset) {
    CXFile file = nullptr;
    unsigned end = 0;
    clang_getFileLocation(clang_getRangeEnd(clang_getCursorExtent(cursor)), &file, nullptr, nullptr, &end);
    offset = end;
    if (!file) return {};
    std::size_t size = 0;
    const char* contents = clang_getFileContents(clang_Cursor_getTranslationUnit(cursor), file, &size);
    return contents ? std::string_view(contents, size) : std::string_view();
}

}  // namespace

bool is_deleted_function(CXCursor cursor) {
    // libclang reports a deleted function (not a template of one) as unavailable, also where a macro wrote it;
    // the extent of a template ends before its "= delete".
    if (clang_getCursorKind(cursor) != CXCursor_FunctionTemplate &&
        clang_getCursorAvailability(cursor) == CXAvailability_NotAvailable)
        return true;
    std::size_t offset = 0;
    const std::string_view text = text_at_extent_end(cursor, offset);
    return !text.empty() && deleted_after(text, offset);
}

std::string declaration_comment(CXCursor cursor) {
    std::string comment = cursor_comment(cursor);
    if (!comment.empty()) return comment;
    std::size_t offset = 0;
    const std::string_view text = text_at_extent_end(cursor, offset);
    return text.empty() ? std::string() : trailing_comment_after(text, offset);
}

}  // namespace Quillmark
