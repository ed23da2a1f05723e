/*
 * Turns the clang cursors of one file into the records of the API model. visit_top_level goes down
 * through namespaces and linkage blocks, drops what lies in other files and passes each
 * declaration to the extract function for its kind. extract_class appends a record to the
 * context's class list and then walks the members with visit_class_member, which calls
 * extract_class again for public nested classes. Outer and nested classes thus share one flat list
 * that grows during the walk, so a class being filled is reached by index and not by reference.
 */
#include "docengine/parser/declaration_extractor.h"

#include "docengine/parser/clang_text.h"
#include "docengine/parser/declaration_names.h"
#include "docengine/parser/token_text.h"

#include <algorithm>

namespace Quillmark {

namespace {

bool is_alias_kind(CXCursorKind kind) {
    return kind == CXCursor_TypedefDecl || kind == CXCursor_TypeAliasDecl || kind == CXCursor_TypeAliasTemplateDecl;
}

// Unnamed types spell as "struct (unnamed struct at file:line:col)"; anonymous ones have no usable name.
bool has_usable_name(CXCursor cursor, const std::string& name) {
    return !name.empty() && name.find('(') == std::string::npos && !clang_Cursor_isAnonymous(cursor);
}

// None means that clang knows no access for the cursor, as with a declaration at namespace scope.
// visit_class_member treats that value as a case of its own.
Access access_of(CXCursor cursor) {
    switch (clang_getCXXAccessSpecifier(cursor)) {
    case CX_CXXPublic: return Access::Public;
    case CX_CXXProtected: return Access::Protected;
    case CX_CXXPrivate: return Access::Private;
    default: return Access::None;
    }
}

bool in_target_file(CXCursor cursor, CXFile target) {
    CXFile file = nullptr;
    // For a declaration written by a macro this gives the place where the macro is used, so the
    // declaration counts for that file. A location without a file, as built-in declarations have,
    // leaves `file` null and does not match.
    clang_getFileLocation(clang_getCursorLocation(cursor), &file, nullptr, nullptr, nullptr);
    return file && clang_File_isEqual(file, target);
}

// The children of a function also include type references and the like, so only parameters are
// taken. Continue does not go down a level: in `void f(int (*cb)(char c))` only cb is added, not
// c.
CXChildVisitResult visit_parameter(CXCursor cursor, CXCursor, CXClientData data) {
    if (clang_getCursorKind(cursor) == CXCursor_ParmDecl) {
        auto& params = *static_cast<std::vector<ParamInfo>*>(data);
        params.push_back(
            {cursor_spelling(cursor), readable_type(clang_getCursorType(cursor), cursor), initializer_text(cursor)});
    }
    return CXChildVisit_Continue;
}

CXChildVisitResult visit_enum_constant(CXCursor cursor, CXCursor, CXClientData data) {
    if (clang_getCursorKind(cursor) == CXCursor_EnumConstantDecl) {
        auto& values = *static_cast<std::vector<EnumValue>*>(data);
        values.push_back({cursor_spelling(cursor), initializer_text(cursor), cursor_comment(cursor)});
    }
    return CXChildVisit_Continue;
}

// Stores the first alias declaration and stops. If there is none, the cursor that the caller put
// into `data` stays as it was.
CXChildVisitResult find_alias_decl(CXCursor cursor, CXCursor, CXClientData data) {
    if (clang_getCursorKind(cursor) != CXCursor_TypeAliasDecl) return CXChildVisit_Continue;
    *static_cast<CXCursor*>(data) = cursor;
    return CXChildVisit_Break;
}

// libclang 14 reports a language linkage (extern "C" { ... }, also when a macro writes it) as an unexposed
// declaration; looking inside every such declaration finds what it holds.
bool is_linkage_block(CXCursorKind kind) { return kind == CXCursor_LinkageSpec || kind == CXCursor_UnexposedDecl; }

// Every record that documents a declaration starts with its name, comment and line; a trailing `///<`
// comment documents what it follows.
template <class Record>
Record described(CXCursor cursor) {
    // The name is the plain spelling; extract_class and extract_function replace it where that is
    // not enough.
    Record record;
    record.name = cursor_spelling(cursor);
    record.comment = declaration_comment(cursor);
    record.line = cursor_line(cursor);
    return record;
}

// A type without a declaration comes back either as a null cursor or as one of an invalid kind, so
// both are tested.
bool names_no_declaration(CXCursor declaration) {
    return clang_Cursor_isNull(declaration) || clang_isInvalid(clang_getCursorKind(declaration));
}

// `template struct X<int>;` names a specialisation of X without defining anything of its own.
bool is_instantiation(CXCursor cursor) {
    // The tokens are read only after the two tests on the cursor have passed. A partial
    // specialisation is ruled out first because only a full set of arguments can be instantiated.
    return clang_getCursorKind(cursor) != CXCursor_ClassTemplatePartialSpecialization && is_specialisation(cursor) &&
           is_explicit_instantiation(cursor_tokens(cursor));
}

// What the class walks of both levels share: false, with its line, for what is not documented as a class.
bool is_documented_class(VisitContext& context, CXCursor cursor, const std::string& name, const char* indent) {
    if (is_instantiation(cursor)) {
        context.log(std::string(indent) + "Skipping explicit instantiation: " + name);
        return false;
    }
    if (is_forward_declaration(cursor)) {
        // The indent also tells the level: it is empty for a top-level class and two spaces for a
        // member, which selects the wording.
        context.log(std::string(indent) + (*indent ? "Skipping nested type: " : "Skipping forward declaration: ") +
                    name);
        return false;
    }
    return true;
}

}  // namespace

bool is_forward_declaration(CXCursor cursor) { return !clang_isCursorDefinition(cursor); }

// The visitor goes into a block itself, passing on the same context, and then returns Continue, so
// libclang does not enter classes or functions on its own.
CXChildVisitResult visit_top_level(CXCursor cursor, CXCursor, CXClientData data) {
    auto& context = *static_cast<VisitContext*>(data);
    const CXCursorKind kind = clang_getCursorKind(cursor);
    if (kind == CXCursor_Namespace) {
        // A namespace without a name is skipped with everything in it, as its contents are local
        // to the translation unit.
        if (!clang_Cursor_isAnonymous(cursor)) clang_visitChildren(cursor, visit_top_level, data);
        return CXChildVisit_Continue;
    }
    if (is_linkage_block(kind)) {
        clang_visitChildren(cursor, visit_top_level, data);
        return CXChildVisit_Continue;
    }
    // This test comes after the namespaces and linkage blocks because such a block can be opened
    // in one file and include another inside it. The file of each declaration decides, not that of
    // the block around it.
    if (!in_target_file(cursor, context.target_file) || is_implicit_instantiation(cursor)) return CXChildVisit_Continue;

    const std::string name = cursor_spelling(cursor);
    if (is_class_kind(kind)) {
        if (!has_usable_name(cursor, name)) return CXChildVisit_Continue;
        // A definition outside its class (`struct Outer::In<char> { };`) keeps the scope it is declared in.
        if (is_documented_class(context, cursor, name, "")) extract_class(context, cursor, class_scope_of(cursor));
    } else if (kind == CXCursor_EnumDecl) {
        // An enum that is only declared, such as `enum class E : int;`, is left to its definition,
        // which has the values.
        if (!has_usable_name(cursor, name) || !clang_isCursorDefinition(cursor)) return CXChildVisit_Continue;
        context.header.enums.push_back(extract_enum(cursor));
        context.log("Enum: " + name);
    } else if (kind == CXCursor_FunctionDecl || kind == CXCursor_FunctionTemplate) {
        // An out-of-class definition of a member belongs to its class, not to the header.
        if (is_class_kind(clang_getCursorKind(clang_getCursorSemanticParent(cursor)))) return CXChildVisit_Continue;
        // A function outside a class has no access specifier, so it is recorded as public.
        FunctionInfo function = extract_function(cursor, Access::Public);
        const std::string signature = function_signature(function);
        HeaderInfo& header = context.header;
        // insert reports true only for the first function with this signature. The function is
        // moved away only in that branch, so the other one can still read its comment.
        if (header.function_signatures.insert(signature).second) {
            header.functions.push_back(std::move(function));
            context.log("Function: " + signature);
        } else if (!function.comment.empty()) {
            // A later declaration that carries the comment documents the one already taken.
            for (auto& taken : header.functions)
                if (taken.comment.empty() && function_signature(taken) == signature) taken.comment = function.comment;
        }
    } else if (is_alias_kind(kind)) {
        context.header.aliases.push_back(extract_alias(cursor));
        context.log("Alias: " + name);
    }
    return CXChildVisit_Continue;
}

// Adds the class to the list before walking its members, so an outer class stands ahead of its
// nested ones. `scope` is the chain of enclosing classes, empty for a class outside any other; the
// namespace is kept in a field of its own.
void extract_class(VisitContext& context, CXCursor cursor, const std::string& scope) {
    const CXCursorKind kind = clang_getCursorKind(cursor);
    ClassInfo info = described<ClassInfo>(cursor);
    const bool templated = kind == CXCursor_ClassTemplate || kind == CXCursor_ClassTemplatePartialSpecialization;
    // The cursor of a template only says that it is a class template, so the keyword comes from
    // the template's inner kind: `template <class T> struct X` counts as a struct.
    info.is_struct =
        kind == CXCursor_StructDecl || (templated && clang_getTemplateCursorKind(cursor) == CXCursor_StructDecl);
    // Has to be done before the name is logged and listed in the header below, so that both show
    // the specialisation's title.
    if (is_specialisation(cursor)) {
        info.name = class_title(cursor);
        info.specialises = class_full_name(clang_getSpecializedCursorTemplate(cursor));
    }
    context.log(std::string(info.is_struct ? "Struct: " : "Class: ") + (scope.empty() ? "" : scope + "::") + info.name);
    info.scope = scope;
    info.namespace_name = namespace_of(cursor);
    if (templated) {
        info.is_template = true;
        info.template_decl = template_prefix(cursor);
    }
    // Only classes without an enclosing class are listed in the header. The name is read before
    // the next line moves `info` away.
    if (scope.empty()) context.header.classes.push_back(info.name);
    context.classes.push_back(std::move(info));

    // Refers to the class just added by its index, which stays right when nested classes make the
    // vector reallocate.
    MemberVisitContext members{&context, context.classes.size() - 1};
    clang_visitChildren(cursor, visit_class_member, &members);
}

// Handles one member of the class at members.class_index. Fields and methods are recorded at every
// access level together with that access, while nested classes, enums and aliases are recorded
// only when public.
CXChildVisitResult visit_class_member(CXCursor cursor, CXCursor, CXClientData data) {
    auto& members = *static_cast<MemberVisitContext*>(data);
    VisitContext& context = *members.context;
    // Re-fetched after every step that may append: a nested class moves the list.
    auto owner = [&]() -> ClassInfo& { return context.classes[members.class_index]; };
    const CXCursorKind kind = clang_getCursorKind(cursor);

    if (kind == CXCursor_CXXBaseSpecifier) {
        const CXType type = clang_getCursorType(cursor);
        const CXCursor declaration = clang_getTypeDeclaration(type);
        const bool declared = !names_no_declaration(declaration);
        // A base that has no declaration to point at is shown by the text of its type.
        const std::string name = declared ? cursor_spelling(declaration) : readable_type(type, cursor);
        if (!name.empty()) {
            owner().bases.push_back(name);
            // Pushed together with the name even when there is no declaration, so that bases and
            // base_targets match index by index.
            owner().base_targets.push_back(class_full_name(declaration));
            context.log("  Base: " + name);
        }
        return CXChildVisit_Continue;
    }

    const std::string name = cursor_spelling(cursor);
    Access access = access_of(cursor);
    // A specialisation declared in its class has the access of its template.
    if (access == Access::None && is_class_kind(kind) && is_specialisation(cursor))
        access = access_of(clang_getSpecializedCursorTemplate(cursor));
    // The stricter of the two wins, which relies on Access being ordered from public to private: a
    // public member of an anonymous union in a private section gives max(Public, Private), so
    // Private. None is left alone.
    if (access != Access::None) access = std::max(access, members.outer_access);
    if ((kind == CXCursor_UnionDecl || kind == CXCursor_StructDecl) && clang_Cursor_isAnonymousRecordDecl(cursor)) {
        // `union { T x, r, s; };` declares members of the class itself.
        MemberVisitContext inner = members;
        // The inner walk keeps the same class index, so the members land in the enclosing class.
        // Only the access they inherit changes, and it adds up over several nested anonymous
        // records.
        inner.outer_access = access == Access::None ? members.outer_access : access;
        clang_visitChildren(cursor, visit_class_member, &inner);
        return CXChildVisit_Continue;
    }
    if (is_class_kind(kind)) {
        if (access != Access::Public || !has_usable_name(cursor, name)) {
            context.log("  Skipping nested type: " + name);
        } else if (is_documented_class(context, cursor, name, "  ")) {
            // This reference is used only to build the scope string, since extract_class appends
            // to the list and may invalidate it. A class B with scope A gives its nested classes
            // the scope A::B.
            const ClassInfo& outer = owner();
            const std::string scope = outer.scope.empty() ? outer.name : outer.scope + "::" + outer.name;
            extract_class(context, cursor, scope);
        }
    } else if (kind == CXCursor_EnumDecl) {
        if (access == Access::Public && has_usable_name(cursor, name) && clang_isCursorDefinition(cursor)) {
            owner().enums.push_back(extract_enum(cursor));
            context.log("  Nested enum: " + name);
        }
    } else if (kind == CXCursor_FieldDecl || kind == CXCursor_VarDecl) {
        FieldInfo field = described<FieldInfo>(cursor);
        field.type = readable_type(clang_getCursorType(cursor), cursor);
        field.default_value = initializer_text(cursor);
        field.access = access;
        // Within a class, clang uses the kind VarDecl for static data members and FieldDecl for
        // the others.
        field.is_static = kind == CXCursor_VarDecl;
        context.log("  Field: " + field.type + " " + field.name);
        owner().fields.push_back(std::move(field));
    } else if (is_alias_kind(kind)) {
        if (access == Access::Public) {
            owner().aliases.push_back(extract_alias(cursor));
            context.log("  Nested alias: " + name);
        }
    } else if (kind == CXCursor_CXXMethod || kind == CXCursor_Constructor || kind == CXCursor_Destructor ||
               kind == CXCursor_ConversionFunction || kind == CXCursor_FunctionTemplate) {
        FunctionInfo function = extract_function(cursor, access);
        const std::string signature = function_signature(function);
        // Nothing below appends to the class list, so this reference stays valid to the end of the
        // branch.
        ClassInfo& info = owner();
        // The first declaration with a signature is kept, and later ones are only logged.
        if (info.method_signatures.insert(signature).second) {
            info.methods.push_back(std::move(function));
            context.log("  Added method: " + signature);
        } else {
            context.log("  Skipping duplicate: " + signature);
        }
    }
    return CXChildVisit_Continue;
}

// Serves free functions and methods alike; the caller supplies the access because a free function
// has none of its own.
FunctionInfo extract_function(CXCursor cursor, Access access) {
    const CXCursorKind kind = clang_getCursorKind(cursor);
    // A constructor or destructor template is still a constructor or destructor.
    const CXCursorKind declared = kind == CXCursor_FunctionTemplate ? clang_getTemplateCursorKind(cursor) : kind;
    FunctionInfo function = described<FunctionInfo>(cursor);
    function.name = function_name(cursor);
    function.is_constructor = declared == CXCursor_Constructor;
    function.is_destructor = declared == CXCursor_Destructor;
    // Also true for a method that overrides a virtual one without repeating the keyword. Both this
    // query and the next answer 0 for a function that is not a member, so a free `static` function
    // is not marked static.
    function.is_virtual = clang_CXXMethod_isVirtual(cursor) != 0;
    function.is_static = clang_CXXMethod_isStatic(cursor) != 0;
    // A conversion function names its result type already: "operator bool", not "bool operator bool".
    if (!function.is_constructor && !function.is_destructor && declared != CXCursor_ConversionFunction)
        function.return_type = readable_type(clang_getResultType(clang_getCursorType(cursor)), cursor);
    // Inside a class template the name may carry the arguments, and `Box<T>` is cut to `Box`.
    // Other functions are not cut, as that would reduce `operator<` to `operator`.
    if (function.is_constructor || function.is_destructor) {
        if (auto cut = function.name.find('<'); cut != std::string::npos) function.name.erase(cut);
    }
    function.access = access;
    function.is_deleted = is_deleted_function(cursor);
    // `T get() const &` and `T get() const && = delete` are two overloads.
    switch (clang_Type_getCXXRefQualifier(clang_getCursorType(cursor))) {
    case CXRefQualifier_LValue: function.ref_qualifier = "&"; break;
    case CXRefQualifier_RValue: function.ref_qualifier = "&&"; break;
    default: break;
    }
    if (kind == CXCursor_FunctionTemplate) {
        function.is_template = true;
        function.template_decl = template_prefix(cursor);
    }
    // Appends the parameters in the order in which they are declared.
    clang_visitChildren(cursor, visit_parameter, &function.params);
    return function;
}

EnumInfo extract_enum(CXCursor cursor) {
    EnumInfo info = described<EnumInfo>(cursor);
    info.is_scoped = clang_EnumDecl_isScoped(cursor) != 0;
    info.underlying_type = enum_underlying_type(cursor);
    // Fills the values in source order; each visit adds one constant to the vector passed here.
    clang_visitChildren(cursor, visit_enum_constant, &info.values);
    return info;
}

AliasInfo extract_alias(CXCursor cursor) {
    AliasInfo info = described<AliasInfo>(cursor);
    // Starts as the alias itself, which is already right for a typedef or a plain `using`. For an
    // alias template the underlying type hangs on the declaration inside it, so find_alias_decl
    // replaces this cursor.
    CXCursor declaration = cursor;
    if (clang_getCursorKind(cursor) == CXCursor_TypeAliasTemplateDecl) {
        // Taken from the outer cursor, since the template head belongs to the template and not to
        // the alias inside it.
        info.template_decl = template_prefix(cursor);
        clang_visitChildren(cursor, find_alias_decl, &declaration);
    }
    info.target = readable_type(clang_getTypedefDeclUnderlyingType(declaration), declaration);
    return info;
}

}  // namespace Quillmark
