// How a declaration is named on the pages: titles of specialisations, enclosing namespaces and classes,
// whole names that tell apart classes of one name in two namespaces, and readable type spellings.
// Private to the parser target.
#pragma once

#include <clang-c/Index.h>

#include <string>
#include <vector>

namespace Quillmark {

bool is_class_kind(CXCursorKind kind);

// A partial or explicit specialisation: a class cursor that libclang relates to a template.
bool is_specialisation(CXCursor cursor);
// What the compiler made from a template for a use of it: it stands where its template stands. Walking the
// units's own declarations after a precompiled preamble meets these too.
bool is_implicit_instantiation(CXCursor cursor);
// The name, and for a specialisation its template arguments as the source writes them ("vec<3, T>").
std::string class_title(CXCursor cursor);
// The titles of the enclosing classes, outermost first, joined by "::"; "" at namespace level.
std::string class_scope_of(CXCursor cursor);
// The enclosing named namespaces, outermost first, joined by "::"; inline namespaces are left out, as
// libclang's type spellings leave them out.
std::string namespace_of(CXCursor cursor);
// Namespaces, enclosing classes and title of the class a declaration names, joined by "::" (an implicit
// instantiation names its template); "" for anything but a class.
std::string class_full_name(CXCursor declaration);

// The type's spelling with template parameters that libclang spells canonically named as declared around
// `context` (the declaration whose type it is).
std::string readable_type(CXType type, CXCursor context);
std::string readable_text(const std::string& text, CXCursor context);

// "operator T" as written for a conversion function (template), else the cursor spelling made readable.
std::string function_name(CXCursor cursor);

// Declared `= delete`, also by a macro or as a template.
bool is_deleted_function(CXCursor cursor);
// The raw comment libclang attaches, or else a trailing `///<`-style comment after the declaration.
std::string declaration_comment(CXCursor cursor);

}  // namespace Quillmark
