// Declaration extraction over small headers parsed through libclang.
#include "parser_harness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Quillmark {
namespace {

using namespace testing_support;

// Compares whole lines, so the indentation after `[Parser]` counts: `[Parser]   Base: Base1` with
// three blanks is a different line from one with a single blank.
bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Matches a substring anywhere in a line. The tests use it to prove absence, where an exact
// comparison would pass too easily if the wording of the line around the word changed.
bool any_mentions(const std::vector<std::string>& lines, const std::string& word) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(word) != std::string::npos; });
}

// Joins scope and name and keeps the order of `result.classes`, so comparing the returned list
// also checks the order of extraction. An empty scope adds no leading `::`. The namespace is a
// separate field and is left out: a class in `lib::detail` comes back as plain `Outer`.
std::vector<std::string> qualified_names(const ParseResult& result) {
    std::vector<std::string> names;
    for (const auto& info : result.classes)
        names.push_back(info.scope.empty() ? info.name : info.scope + "::" + info.name);
    return names;
}

// One class holding each kind of nested declaration under public, protected and private access, so
// a single parse shows which are kept, which are skipped with a detail line and which vanish
// silently. The member types and the base order are repeated in the expectations below, so both
// must change together.
const char* const NESTING_SOURCE = R"(
struct Base1 { int a; };
struct Base2 { int b; };
namespace lib { namespace detail {
/// Outer doc
class Outer : public Base1, protected Base2 {
public:
    struct Middle { class Inner { int i; }; int m; };
    struct EmptyNested {};
    struct { int anonymous_member; };
    struct { int x; } unnamed_member;
    enum { AnonValue };
    enum class Mode : unsigned char { On = 1, Off };
    using Id = long;
    template <class T> using Ptr = T*;
    void run();
protected:
    struct Prot { int p; };
private:
    class Priv { int q; };
    enum Hidden { H };
    typedef int HiddenAlias;
};
void Outer::run() {}
}}
)";

TEST(DeclarationExtraction, NestedTypesScopesAndAccess) {
    const ParsedSnippet parsed = parse_snippet(NESTING_SOURCE);
    const ParseResult& r = parsed.result;
    // Stops the test on a failed parse and prints the parser's message, since the later mismatches
    // would only hide the cause.
    ASSERT_TRUE(r.ok) << r.error;
    // Outer classes precede their nested ones; namespaces never enter a scope.
    // A nested struct with an empty body is a type of its own.
    EXPECT_EQ(qualified_names(r), (std::vector<std::string>{"Base1", "Base2", "Outer", "Outer::Middle",
                                                            "Outer::Middle::Inner", "Outer::EmptyNested"}));
    // The header's own list holds just the classes outside any other class. `Outer::Middle` and
    // the other nested ones appear in `r.classes` alone.
    EXPECT_EQ(r.header.classes, (std::vector<std::string>{"Base1", "Base2", "Outer"}));

    const ClassInfo* outer = find_class(r, "Outer");
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->comment, "/// Outer doc");
    EXPECT_EQ(outer->line, 6);
    EXPECT_FALSE(outer->is_struct);
    // Bases keep their written order, and a protected base is listed just like a public one, with
    // no access in the entry.
    EXPECT_EQ(outer->bases, (std::vector<std::string>{"Base1", "Base2"}));
    // `Mode` is the one enum left: the enum holding `AnonValue` has no name and `Hidden` is
    // private.
    ASSERT_EQ(outer->enums.size(), 1u);
    EXPECT_EQ(outer->enums[0].name, "Mode");
    EXPECT_TRUE(outer->enums[0].is_scoped);
    EXPECT_EQ(outer->enums[0].underlying_type, "unsigned char");
    // The private typedef `HiddenAlias` is left out, which leaves `Id` and `Ptr` in declaration
    // order.
    ASSERT_EQ(outer->aliases.size(), 2u);
    EXPECT_EQ(outer->aliases[0].name, "Id");
    EXPECT_EQ(outer->aliases[0].target, "long");
    // The head is normalised: the source has a blank between `template` and `<`, the stored text
    // has none.
    EXPECT_EQ(outer->aliases[1].template_decl, "template<class T>");
    // The out-of-class definition neither adds a free function nor a second method.
    EXPECT_TRUE(r.header.functions.empty());
    EXPECT_EQ(outer->method_signatures, (std::set<std::string>{"run()"}));
    for (const auto& info : r.classes) EXPECT_EQ(info.header, r.file);
    EXPECT_EQ(r.header.file, r.file);

    // The expected lines are looked up one at a time, so this checks presence and wording but not
    // order. A skipped nested type is logged by its bare name, a kept one by its scoped name.
    const auto details = parsed.details();
    for (const char* line :
         {"[Parser] Class: Outer", "[Parser] Struct: Outer::Middle", "[Parser] Class: Outer::Middle::Inner",
          "[Parser]   Base: Base1", "[Parser]   Base: Base2", "[Parser] Struct: Outer::EmptyNested",
          "[Parser]   Skipping nested type: Prot", "[Parser]   Skipping nested type: Priv",
          "[Parser]   Nested enum: Mode", "[Parser]   Nested alias: Id", "[Parser]   Nested alias: Ptr"})
        EXPECT_TRUE(contains(details, line)) << line;
    // Private enums and aliases go without a line; unnamed nested types are skipped with an empty name.
    EXPECT_FALSE(any_mentions(details, "Hidden"));
    // Nothing follows the colon and its blank. Since `contains` compares whole lines, the lines
    // for `Prot` and `Priv` cannot satisfy this check.
    EXPECT_TRUE(contains(details, "[Parser]   Skipping nested type: "));
}

TEST(DeclarationExtraction, MembersOfEveryAccessWithFlagsAndInitialisers) {
    // The snippet declares its own `pair` and `make_pair`, so it can test qualified template types
    // and call initialisers without a standard header. The member `pair` shares its type's name,
    // so the two must not be confused when the declaration is read.
    const ParsedSnippet parsed = parse_snippet(R"(
namespace n { using u8 = unsigned char; template <class A, class B> struct pair { A a; B b; };
template <class A, class B> pair<A, B> make_pair(A a, B b) { return {a, b}; } }
class Shape {
public:
    Shape();
    explicit Shape(int sides);
    virtual ~Shape();
    static Shape unit();
    virtual double area() const = 0;
    operator bool() const;
    void resize(int w, int h = -1);
    void resize(int w, int h) const;
    void resize(double factor);
    void nudge(int by = limit - 1);
    static const int limit = 3;
    int corners[3] = {1, 2, 3};
    int braced{5};
    n::pair<int, int> pair = n::make_pair(1, 2);
protected:
    int guarded = 0;
    void touch();
private:
    long hidden_;
    void secret(int);
};
)");
    const ParseResult& r = parsed.result;
    ASSERT_TRUE(r.ok);
    const ClassInfo* shape = find_class(r, "Shape");
    ASSERT_TRUE(shape);

    // One expected method, looked up by signature: the name and the parameter types, without
    // parameter names, default values or a trailing `const`. `resize(int w, int h = -1)` is
    // therefore found as `resize(int, int)`.
    struct MethodCase {
        std::string signature;
        std::string name;
        std::string return_type;
        bool ctor, dtor, is_static, is_virtual;
        Access access;
    };
    // Unlike private nested types, protected and private methods are recorded, each with its
    // access. Constructors and the destructor have an empty result type. `nudge` is missing from
    // the table, which the count after the loop allows for.
    const MethodCase methods[] = {
        {"Shape()", "Shape", "", true, false, false, false, Access::Public},
        {"Shape(int)", "Shape", "", true, false, false, false, Access::Public},
        {"~Shape()", "~Shape", "", false, true, false, true, Access::Public},
        {"unit()", "unit", "Shape", false, false, true, false, Access::Public},
        {"area()", "area", "double", false, false, false, true, Access::Public},
        // A conversion function's result type is its name.
        {"operator bool()", "operator bool", "", false, false, false, false, Access::Public},
        {"resize(int, int)", "resize", "void", false, false, false, false, Access::Public},
        {"resize(double)", "resize", "void", false, false, false, false, Access::Public},
        {"touch()", "touch", "void", false, false, false, false, Access::Protected},
        {"secret(int)", "secret", "void", false, false, false, false, Access::Private},
    };
    for (const auto& m : methods) {
        const FunctionInfo* f = find_method(*shape, m.signature);
        // Ends the test before the pointer is used if no method has this signature, and names the
        // signature that was not found.
        ASSERT_TRUE(f) << m.signature;
        EXPECT_EQ(f->name, m.name) << m.signature;
        EXPECT_EQ(f->return_type, m.return_type) << m.signature;
        EXPECT_EQ(f->is_constructor, m.ctor) << m.signature;
        EXPECT_EQ(f->is_destructor, m.dtor) << m.signature;
        EXPECT_EQ(f->is_static, m.is_static) << m.signature;
        EXPECT_EQ(f->is_virtual, m.is_virtual) << m.signature;
        EXPECT_EQ(f->access, m.access) << m.signature;
    }
    // The const overload has the same signature: the first declaration wins.
    EXPECT_EQ(shape->methods.size(), std::size(methods) + 1);  // + nudge
    EXPECT_TRUE(contains(parsed.details(), "[Parser]   Skipping duplicate: resize(int, int)"));
    const FunctionInfo* resize = find_method(*shape, "resize(int, int)");
    ASSERT_EQ(resize->params.size(), 2u);
    EXPECT_EQ(resize->params[1].name, "h");
    // The default `-1` is written on the first `resize(int, int)` alone, so finding it shows that
    // the first declaration was kept and not overwritten by the const one.
    EXPECT_EQ(resize->params[1].default_value, "-1");
    // A default is stored as source text and not evaluated: `limit` is 3, yet the value stays
    // `limit - 1` and does not become 2.
    EXPECT_EQ(find_method(*shape, "nudge(int)")->params[0].default_value, "limit - 1");

    struct FieldCase {
        std::string name, type, default_value;
        Access access;
        bool is_static;
    };
    // Rows follow declaration order because the loop below compares by index. Initialisers lose
    // the `=` and their braces are spaced evenly, so `{1, 2, 3}` becomes `{ 1, 2, 3 }` and
    // `braced{5}` gives `{ 5 }`. An array's extent moves from the name into the type. The static
    // member `limit` is listed among the fields and marked as static.
    const FieldCase fields[] = {
        {"limit", "const int", "3", Access::Public, true},
        {"corners", "int[3]", "{ 1, 2, 3 }", Access::Public, false},
        {"braced", "int", "{ 5 }", Access::Public, false},
        {"pair", "n::pair<int, int>", "n::make_pair(1, 2)", Access::Public, false},
        {"guarded", "int", "0", Access::Protected, false},
        {"hidden_", "long", "", Access::Private, false},
    };
    // The sizes must agree before the loop starts, since it indexes both lists with the same
    // counter.
    ASSERT_EQ(shape->fields.size(), std::size(fields));
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        const FieldInfo& f = shape->fields[i];
        EXPECT_EQ(f.name, fields[i].name);
        EXPECT_EQ(f.type, fields[i].type) << f.name;
        EXPECT_EQ(f.default_value, fields[i].default_value) << f.name;
        EXPECT_EQ(f.access, fields[i].access) << f.name;
        EXPECT_EQ(f.is_static, fields[i].is_static) << f.name;
    }
    // The detail line shows type then name, so an array reads `int[3] corners` and not `int
    // corners[3]`.
    EXPECT_TRUE(contains(parsed.details(), "[Parser]   Field: int[3] corners"));
}

TEST(DeclarationExtraction, TemplatesAndTheirHeads) {
    // `Box` combines a nested default argument, ordinary constructors and a constructor template.
    // `Plain` is the opposite case, a class without a head that has a template method.
    const ParsedSnippet parsed = parse_snippet(R"(
template <class T> struct V { T t; };
template <typename T, typename A = V<V<T>>>
struct Box {
    Box();
    Box(int count);
    Box(const T& value);
    template <class U> Box(U&& other, int n = sizeof(U));
    T value;
};
template <class T, int N = 3> T biggest(const T (&items)[N]);
template <class T> using Boxes = V<Box<T>>;
struct Plain { template <class F> void each(F f); };
)");
    const ParseResult& r = parsed.result;
    const ClassInfo* box = find_class(r, "Box");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->is_template);
    EXPECT_TRUE(box->is_struct);
    // Default arguments belong to the head, and the closing `>>>` must stay in one piece with no
    // blanks put between the brackets.
    EXPECT_EQ(box->template_decl, "template<typename T, typename A = V<V<T>>>");
    // Types are spelled with a blank before the reference mark, so `U&&` turns into `U &&`. The
    // comparison uses a set, so it says nothing about the order of the constructors.
    EXPECT_EQ(box->method_signatures, (std::set<std::string>{"Box()", "Box(int)", "Box(const T &)", "Box(U &&, int)"}));
    for (const auto& m : box->methods) {
        EXPECT_EQ(m.name, "Box");
        // A constructor template is still a constructor, without a result type.
        EXPECT_TRUE(m.is_constructor) << function_signature(m);
        EXPECT_EQ(m.return_type, "");
    }
    const FunctionInfo* forwarding = find_method(*box, "Box(U &&, int)");
    EXPECT_TRUE(forwarding->is_template);
    EXPECT_EQ(forwarding->template_decl, "template<class U>");
    // A default that depends on the template parameter also stays as text, as no value for `U`
    // exists here.
    EXPECT_EQ(forwarding->params[1].default_value, "sizeof(U)");

    ASSERT_EQ(r.header.functions.size(), 1u);
    EXPECT_TRUE(r.header.functions[0].is_template);
    // A non-type parameter keeps its name and default in a function's head too.
    EXPECT_EQ(r.header.functions[0].template_decl, "template<class T, int N = 3>");
    EXPECT_EQ(r.header.functions[0].return_type, "T");
    // An alias template splits into a head and a target, so the target still names the unbound
    // `T`.
    ASSERT_EQ(r.header.aliases.size(), 1u);
    EXPECT_EQ(r.header.aliases[0].template_decl, "template<class T>");
    EXPECT_EQ(r.header.aliases[0].target, "V<Box<T>>");

    // Being a template is recorded for each declaration: the head of `each` sits on the method and
    // does not make `Plain` a template.
    const ClassInfo* plain = find_class(r, "Plain");
    EXPECT_FALSE(plain->is_template);
    EXPECT_EQ(plain->template_decl, "");
    EXPECT_EQ(plain->methods[0].template_decl, "template<class F>");
}

TEST(DeclarationExtraction, FileLevelSkipsAndFreeFunctions) {
    const ParsedSnippet parsed = parse_snippet(R"(struct Fwd;
struct Empty {};
/// Really here
struct Fwd { int k; };
typedef struct { int a; } Plain;
struct { int u; } unnamed_var;
enum { FileAnon };
enum Forward : int;
union Bits { int i; float f; };
int plain_var = 3;
int first_undocumented(int);
/// Defined with a comment
int first_undocumented(int) { return 0; }
/// Declared with a comment
int first_documented(int);
/** Other comment */
int first_documented(int);
extern "C" { void c_call(void); }
namespace { struct Hidden { int h; }; }
)");
    const ParseResult& r = parsed.result;
    // `Fwd` comes after `Empty` because a class takes the place of its definition, not of its
    // forward declaration. The unnamed structs, the union and the struct in the unnamed namespace
    // give no class.
    EXPECT_EQ(qualified_names(r), (std::vector<std::string>{"Empty", "Fwd"}));
    EXPECT_EQ(find_class(r, "Fwd")->comment, "/// Really here");
    // A typedef of an unnamed struct counts as an alias named `Plain`, not as a class.
    ASSERT_EQ(r.header.aliases.size(), 1u);
    EXPECT_EQ(r.header.aliases[0].name, "Plain");
    // `FileAnon` belongs to an enum without a name, and `Forward` is declared without any values,
    // so neither is recorded.
    EXPECT_TRUE(r.header.enums.empty());

    std::vector<std::string> functions;
    // Puts signature and comment into one string so that a single comparison checks both along
    // with the order. A function without a comment leaves a blank at the end, as in `c_call() `.
    for (const auto& f : r.header.functions) functions.push_back(function_signature(f) + " " + f.comment);
    // Repeated declarations give one entry, holding the first comment found: `first_undocumented`
    // takes its comment from the later definition, while `first_documented` keeps its own and
    // ignores the second. The `extern "C"` block is entered, and its `(void)` parameter list
    // becomes an empty one.
    EXPECT_EQ(functions, (std::vector<std::string>{"first_undocumented(int) /// Defined with a comment",
                                                   "first_documented(int) /// Declared with a comment", "c_call() "}));
    EXPECT_EQ(r.header.function_signatures,
              (std::set<std::string>{"first_undocumented(int)", "first_documented(int)", "c_call()"}));

    const auto details = parsed.details();
    // Counted, not just looked for, because the later definition of `Fwd` must not add a second
    // line.
    EXPECT_EQ(std::count(details.begin(), details.end(), "[Parser] Skipping forward declaration: Fwd"), 1);
    // `Empty` has a body with nothing in it, which is a definition and must not be taken for a
    // forward declaration.
    EXPECT_FALSE(any_mentions(details, "forward declaration: Empty"));
    EXPECT_TRUE(contains(details, "[Parser] Alias: Plain"));
    // Declarations in an unnamed namespace are dropped without a detail line, as is the union
    // checked next.
    EXPECT_FALSE(any_mentions(details, "Hidden"));
    EXPECT_FALSE(any_mentions(details, "Bits"));
}

// Specialisations are classes of their own, titled with their arguments as written; instantiations name
// nothing new.
TEST(DeclarationExtraction, SpecialisationsAreClassesAndInstantiationsAreSkipped) {
    // `std::hash` is declared by the snippet itself, so no standard header is needed. Some
    // specialisations are defined, while `vec` and `vec<2, float>` are only declared. The
    // arguments of `vec<3, T>` are split over two lines to check that the title joins them with a
    // single blank.
    const ParsedSnippet parsed = parse_snippet(R"(
namespace std { template <class T> struct hash; }
namespace lib {
/// The primary.
template <class T> struct formatter { void format(const T& value); };
struct bigint { int digits; };
/// Formats big numbers.
template <> struct formatter<bigint> { void format_big(); };
template <class T> struct formatter<T*> { void format_pointer(); };
template <int N, class T> struct vec;
template <typename T> struct vec<3,
    T> { T x, y, z; };
template <> struct vec<2, float>;
template struct vec<3, float>;
extern template struct vec<3, double>;
class Outer {
public:
    template <class T> struct In { T t; };
    template <> struct In<int> { int special; };
};
template <> struct Outer::In<char> { char other; };
}
template <> struct std::hash<lib::bigint> { unsigned long operator()(const lib::bigint&) const; };
)",
                                               "specialisations.h");
    const ParseResult& r = parsed.result;
    ASSERT_TRUE(r.ok) << r.error;
    // `vec` and `vec<2, float>` have no definition and are missing, as are both explicit
    // instantiations. `Outer::In<char>` gets its scope from the class it belongs to, although it
    // is written outside the body of `Outer`.
    EXPECT_EQ(qualified_names(r), (std::vector<std::string>{"formatter", "bigint", "formatter<bigint>", "formatter<T*>",
                                                            "vec<3, T>", "Outer", "Outer::In", "Outer::In<int>",
                                                            "Outer::In<char>", "hash<lib::bigint>"}));
    // `Outer::In<char>` is absent here even though it is written at namespace level: what counts
    // is its scope, not where its text stands.
    EXPECT_EQ(r.header.classes, (std::vector<std::string>{"formatter", "bigint", "formatter<bigint>", "formatter<T*>",
                                                          "vec<3, T>", "Outer", "hash<lib::bigint>"}));

    struct SpecialisationCase {
        std::string qualified, specialises, namespace_name, template_decl, comment;
    };
    // A full specialisation, written with `template <>`, has an empty head, while a partial one
    // keeps the parameters left open. `hash<lib::bigint>` is written at file level but belongs to
    // `std`, the namespace of its primary template. The last row is a primary template, whose
    // `specialises` must stay empty.
    const SpecialisationCase cases[] = {
        {"formatter<bigint>", "lib::formatter", "lib", "", "/// Formats big numbers."},
        {"formatter<T*>", "lib::formatter", "lib", "template<class T>", ""},
        {"vec<3, T>", "lib::vec", "lib", "template<typename T>", ""},
        {"Outer::In<int>", "lib::Outer::In", "lib", "", ""},
        {"Outer::In<char>", "lib::Outer::In", "lib", "", ""},
        {"hash<lib::bigint>", "std::hash", "std", "", ""},
        {"formatter", "", "lib", "template<class T>", "/// The primary."},
    };
    for (const auto& c : cases) {
        const ClassInfo* info = find_class(r, c.qualified);
        ASSERT_TRUE(info) << c.qualified;
        EXPECT_EQ(info->specialises, c.specialises) << c.qualified;
        EXPECT_EQ(info->namespace_name, c.namespace_name) << c.qualified;
        EXPECT_EQ(info->template_decl, c.template_decl) << c.qualified;
        // The flag must agree with the head: `formatter<T*>` counts as a template and
        // `formatter<bigint>` does not.
        EXPECT_EQ(info->is_template, !c.template_decl.empty()) << c.qualified;
        EXPECT_EQ(info->comment, c.comment) << c.qualified;
        EXPECT_TRUE(info->is_struct) << c.qualified;
    }
    // A specialisation has just the members it declares itself; `format` from the primary template
    // is not carried over.
    EXPECT_EQ(find_class(r, "formatter<bigint>")->method_signatures, (std::set<std::string>{"format_big()"}));
    // The single declaration `T x, y, z;` gives three separate fields.
    EXPECT_EQ(find_class(r, "vec<3, T>")->fields.size(), 3u);
    EXPECT_EQ(find_class(r, "Outer::In<char>")->scope, "Outer");

    const auto details = parsed.details();
    // One line comes from the `template struct` definition and one from the `extern template`
    // declaration. Both use the bare name without arguments.
    EXPECT_EQ(std::count(details.begin(), details.end(), "[Parser] Skipping explicit instantiation: vec"), 2);
    EXPECT_TRUE(contains(details, "[Parser] Skipping forward declaration: vec"));
    EXPECT_TRUE(contains(details, "[Parser] Struct: formatter<bigint>"));
    EXPECT_TRUE(contains(details, "[Parser] Struct: Outer::In<char>"));
}

// Names as C++ writes them, trailing comments on every kind of declaration, and bases known by the class
// they name rather than by a name that another namespace may share.
TEST(DeclarationExtraction, ConversionNamesTrailingCommentsAndBaseTargets) {
    const ParsedSnippet parsed = parse_snippet(R"(
namespace mini {
namespace detail { struct error { int code; }; }
namespace detail2 { template <class T> struct probe {}; }
namespace detail { template <class T> struct probe : detail2::probe<T> {}; }
inline namespace v1 { struct tag {}; }
/// A box.
/** It holds things. */
class Box : public detail::error, public tag {
public:
    using error = detail::error; ///< Its error type.
    explicit Box(int n); ///< Makes a box.
    explicit operator bool() const; ///< True when not empty.
    template <typename U> operator U() const; ///< Converts to U.
    template <typename U>
    operator const U*() const;
    virtual void run() = 0; ///< Runs.
    void first(); void second(); ///< Only the second.
    void body() {} ///< After a body.
};
template <class T> struct Holder {
    operator T() const;
    template <class U> U as(T value) const;
};
using Id = int; ///< An id.
void free_call(); /**< Free. */
}
)");
    const ParseResult& r = parsed.result;
    ASSERT_TRUE(r.ok) << r.error;
    const ClassInfo* box = find_class(r, "Box");
    ASSERT_TRUE(box);
    // Neighbouring doc comments are joined with a line break even when their styles differ, and
    // each keeps its own marks.
    EXPECT_EQ(box->comment, "/// A box.\n/** It holds things. */");
    EXPECT_EQ(box->namespace_name, "mini");
    // `bases` holds the last part of each name, `base_targets` the full path of the class it
    // refers to, in the same order. `detail::error` thus gives `error` and `mini::detail::error`.
    // The inline namespace `v1` is left out of the path, so `tag` becomes `mini::tag`.
    EXPECT_EQ(box->bases, (std::vector<std::string>{"error", "tag"}));
    EXPECT_EQ(box->base_targets, (std::vector<std::string>{"mini::detail::error", "mini::tag"}));
    ASSERT_EQ(box->aliases.size(), 1u);
    // An alias target stays as written, `detail::error`, and is not expanded to the full path as a
    // base target is.
    EXPECT_EQ(box->aliases[0].target, "detail::error");
    EXPECT_EQ(box->aliases[0].comment, "///< Its error type.");

    struct MethodCase {
        std::string signature, name, return_type, comment;
    };
    // `first` and `second` share a source line, and the trailing comment belongs to the nearer
    // one, `second`. A conversion operator's name includes its type with even spacing, so `const
    // U*` reads `const U *`, and its result type stays empty even when it is a template.
    const MethodCase methods[] = {
        {"Box(int)", "Box", "", "///< Makes a box."},
        {"operator bool()", "operator bool", "", "///< True when not empty."},
        {"operator U()", "operator U", "", "///< Converts to U."},
        {"operator const U *()", "operator const U *", "", ""},
        {"run()", "run", "void", "///< Runs."},
        {"first()", "first", "void", ""},
        {"second()", "second", "void", "///< Only the second."},
        {"body()", "body", "void", "///< After a body."},
    };
    EXPECT_EQ(box->methods.size(), std::size(methods));
    for (const auto& m : methods) {
        const FunctionInfo* f = find_method(*box, m.signature);
        ASSERT_TRUE(f) << m.signature;
        EXPECT_EQ(f->name, m.name) << m.signature;
        EXPECT_EQ(f->return_type, m.return_type) << m.signature;
        EXPECT_EQ(f->comment, m.comment) << m.signature;
    }
    EXPECT_EQ(find_method(*box, "operator U()")->template_decl, "template<typename U>");

    // Two classes named probe: the one in detail derives from the one in detail2, not from itself.
    std::vector<std::string> probe_targets;
    // Walks all classes instead of using `find_class`, because the bare name `probe` fits two of
    // them and the namespace has to be shown to tell them apart. GoogleTest prints an empty list
    // as `{}` and puts quotes around strings, which explains the form of the expected text.
    for (const ClassInfo& info : r.classes)
        if (info.name == "probe")
            probe_targets.push_back(info.namespace_name + ": " + testing::PrintToString(info.base_targets));
    EXPECT_EQ(probe_targets,
              (std::vector<std::string>{"mini::detail2: {}", "mini::detail: { \"mini::detail2::probe\" }"}));

    const ClassInfo* holder = find_class(r, "Holder");
    ASSERT_TRUE(holder);
    // Here the conversion type is the parameter of the class, not of the operator, and it still
    // forms part of the name.
    EXPECT_EQ(holder->method_signatures, (std::set<std::string>{"operator T()", "as(T)"}));
    EXPECT_EQ(find_method(*holder, "as(T)")->return_type, "U");

    // Only `Id` is counted at header level; the alias `error` inside `Box` belongs to that class.
    ASSERT_EQ(r.header.aliases.size(), 1u);
    EXPECT_EQ(r.header.aliases[0].comment, "///< An id.");
    ASSERT_EQ(r.header.functions.size(), 1u);
    EXPECT_EQ(r.header.functions[0].comment, "/**< Free. */");
}

TEST(DeclarationExtraction, EnumsAndTheirValues) {
    const ParsedSnippet parsed = parse_snippet(R"(
namespace n { using u8 = unsigned char; }
/// Flags doc
enum class Flags : n::u8 {
    /// first
    A = 1 << 3,
    B,
    C = -1
};
enum Plain { X, Y = X + 2 };
enum struct Wide : unsigned long long { W };
)");
    const auto& enums = parsed.result.header.enums;
    ASSERT_EQ(enums.size(), 3u);
    EXPECT_EQ(enums[0].name, "Flags");
    EXPECT_EQ(enums[0].comment, "/// Flags doc");
    EXPECT_TRUE(enums[0].is_scoped);
    // The underlying type is kept as written, so the alias `n::u8` is not resolved to `unsigned
    // char`.
    EXPECT_EQ(enums[0].underlying_type, "n::u8");
    ASSERT_EQ(enums[0].values.size(), 3u);
    // Values are source text: `A` stays `1 << 3` and is not turned into 8.
    EXPECT_EQ(enums[0].values[0].value, "1 << 3");
    EXPECT_EQ(enums[0].values[0].comment, "/// first");
    // An enumerator without an initialiser has an empty value. The 9 that C++ gives `B` is not
    // worked out.
    EXPECT_EQ(enums[0].values[1].value, "");
    EXPECT_EQ(enums[0].values[2].value, "-1");
    EXPECT_FALSE(enums[1].is_scoped);
    // Empty means that the source names no underlying type; no default is filled in.
    EXPECT_EQ(enums[1].underlying_type, "");
    EXPECT_EQ(enums[1].values[1].value, "X + 2");
    // `enum struct` counts as scoped just like `enum class`.
    EXPECT_TRUE(enums[2].is_scoped);
    EXPECT_EQ(enums[2].underlying_type, "unsigned long long");
    EXPECT_TRUE(contains(parsed.details(), "[Parser] Enum: Flags"));
}

TEST(DeclarationExtraction, IncludedHeadersNeverAppear) {
    // The second argument supplies `dep.h` by name and text. It holds a struct, a function, an
    // enum and an alias in the same namespace as `Mine`, so filtering by namespace would let them
    // through; they have to be told apart by the file they come from.
    const ParsedSnippet parsed = parse_snippet_with(R"(#include "dep.h"
namespace lib {
struct Mine : FromDep { int b; };
}
)",
                                                    {{"dep.h",
                                                      "namespace lib { struct FromDep { int a; }; void dep_fn(); "
                                                      "enum DepEnum { D }; using DepAlias = int; }\n"}});
    const ParseResult& r = parsed.result;
    EXPECT_EQ(qualified_names(r), (std::vector<std::string>{"Mine"}));
    // The base is still named although its own class is not recorded, so a base entry need not
    // have a match in `r.classes`.
    EXPECT_EQ(find_class(r, "Mine")->bases, (std::vector<std::string>{"FromDep"}));
    EXPECT_TRUE(r.header.functions.empty());
    EXPECT_TRUE(r.header.enums.empty());
    EXPECT_TRUE(r.header.aliases.empty());
}

// Compares the complete list of detail lines, where the other tests look for single ones. A line
// that is added, moved or reworded fails here.
TEST(DeclarationExtraction, DetailLinesInWalkOrder) {
    const ParsedSnippet parsed = parse_snippet(R"(struct Base { int id; };
/// A point
struct Point : Base {
    int x = 0;
    void move(int dx);
    void move(int dx) const;
    struct Tag { int t; };
    enum Axis { X };
    using Coord = int;
};
enum Color { Red };
typedef int Count;
void draw(Point p);
)");
    // The lines of `Point::Tag` appear where the walk meets it, between the methods and the enum
    // of `Point`, and its field has the same indentation as those of the outer class. Field lines
    // leave out the initialiser, so `int x = 0` shows as `int x`. The const `move` is logged as a
    // duplicate under the same signature.
    const std::vector<std::string> expected = {
        "[Parser] Struct: Base",
        "[Parser]   Field: int id",
        "[Parser] Struct: Point",
        "[Parser]   Base: Base",
        "[Parser]   Field: int x",
        "[Parser]   Added method: move(int)",
        "[Parser]   Skipping duplicate: move(int)",
        "[Parser] Struct: Point::Tag",
        "[Parser]   Field: int t",
        "[Parser]   Nested enum: Axis",
        "[Parser]   Nested alias: Coord",
        "[Parser] Enum: Color",
        "[Parser] Alias: Count",
        "[Parser] Function: draw(Point)",
    };
    EXPECT_EQ(parsed.details(), expected);
}

// Deleted functions are marked however libclang reports them; members of anonymous unions and structs are the
// class's own, with no more access than the union has.
TEST(DeclarationExtraction, DeletedFunctionsAndMembersOfAnonymousUnions) {
    // `NO_COPY` puts `= delete` inside a macro, so those words do not appear in the class body,
    // and `take(T)` has a comment before its `= delete`. The anonymous union contains an anonymous
    // struct, which checks that members are collected through more than one level.
    const ParsedSnippet parsed = parse_snippet(R"(
#define NO_COPY(T) T(const T&) = delete;
struct Holder {
    NO_COPY(Holder)
    Holder& operator=(const Holder&) = delete;
    template <class T> void take(T) /* no */ = delete;
    void take(int);
    bool operator==(const Holder&) const;
    int get() const&;
    int get() const&& = delete;
    int& get() &;
    union { int a; struct { int b, c; }; };
    struct { int named_inner; } named;
protected:
    union { int guarded; };
private:
    struct { int secret; };
};
void gone(double) = delete;
void kept(int);
)");
    const ParseResult& r = parsed.result;
    ASSERT_TRUE(r.ok);
    const ClassInfo* holder = find_class(r, "Holder");
    ASSERT_TRUE(holder);
    // Deletion belongs to a single overload: `take(T)` is deleted and `take(int)` is not. The `=`
    // signs in `operator==` must not be read as the start of `= delete`. `get() const&&` is listed
    // as `get() &&`, since the signature keeps the ref-qualifier and drops `const`.
    const std::pair<const char*, bool> methods[] = {{"Holder(const Holder &)", true},
                                                    {"operator=(const Holder &)", true},
                                                    {"take(T)", true},
                                                    {"take(int)", false},
                                                    {"operator==(const Holder &)", false},
                                                    {"get() &", false},
                                                    {"get() &&", true}};
    for (const auto& [signature, deleted] : methods) {
        const FunctionInfo* f = find_method(*holder, signature);
        ASSERT_TRUE(f) << signature;
        EXPECT_EQ(f->is_deleted, deleted) << signature;
    }
    // Ref-qualifiers tell overloads apart; constness does not: the non-const `get() &` is the first one's twin.
    EXPECT_EQ(std::count_if(holder->methods.begin(), holder->methods.end(),
                            [](const FunctionInfo& f) { return f.name == "get"; }),
              2);
    // A deleted free function is still recorded and carries the flag, in source order: `gone`,
    // then `kept`.
    ASSERT_EQ(r.header.functions.size(), 2u);
    EXPECT_TRUE(r.header.functions[0].is_deleted);
    EXPECT_FALSE(r.header.functions[1].is_deleted);

    std::vector<std::pair<std::string, Access>> fields;
    // Pairs each name with its access and keeps the field order, so one comparison covers all
    // three.
    for (const FieldInfo& f : holder->fields) fields.emplace_back(f.name, f.access);
    // `a`, `b` and `c` come up from the nested anonymous types. `named` is a real member of an
    // unnamed type, so it is listed itself and `named_inner` is not. `guarded` and `secret` would
    // be public inside their own union and struct, but take the protected and private access of
    // the place where those stand in `Holder`.
    EXPECT_EQ(fields, (std::vector<std::pair<std::string, Access>>{{"a", Access::Public},
                                                                   {"b", Access::Public},
                                                                   {"c", Access::Public},
                                                                   {"named", Access::Public},
                                                                   {"guarded", Access::Protected},
                                                                   {"secret", Access::Private}}));
}

}  // namespace
}  // namespace Quillmark
