/*
 * Exercises the writer of class pages, header pages and api.json: a test builds a model in memory,
 * runs write_reference_pages on it and checks the files and log lines left behind. The fixture's
 * model, config and logger are shared between setup and checks, so a test fills the model and
 * config before the write and reads the output folder and the log afterwards. The tests that run
 * the writer twice clear the log in between, or lines of the first run would mix with those of the
 * second. The rules for include paths and group patterns, and the opening and closing of a page
 * file, are also checked by direct calls without a model.
 */
#include "docengine/pages/reference_pages.h"
#include "docengine/pages/page_file.h"
#include "docengine/pages/page_writer.h"
#include "docengine/pages/readme.h"
#include "docengine/pages/topics.h"
#include "output_fixture.h"

#include <nlohmann/json.hpp>

#include <map>
#include <set>

namespace fs = std::filesystem;
using namespace Quillmark;
using testsupport::OutputFixture;
using testsupport::read_file;
using testsupport::write_file;

namespace {

// The defaults give a public, uncommented function without parameters, so a call spells out just
// what differs. Free functions are built with it too. The constructor, destructor, static and
// template flags stay at their defaults here, and the caller sets them on the returned value.
FunctionInfo method(const std::string& name, const std::string& return_type, std::vector<ParamInfo> params = {},
                    const std::string& comment = "", Access access = Access::Public) {
    FunctionInfo f;
    f.name = name;
    f.return_type = return_type;
    f.params = std::move(params);
    f.comment = comment;
    f.access = access;
    return f;
}

// Counterpart of method() for member variables. The init argument is source text such as "{1, 2}"
// or "false", not a value, and leaving it out gives an empty default_value.
FieldInfo field(const std::string& name, const std::string& type, const std::string& init = "",
                const std::string& comment = "", Access access = Access::Public) {
    FieldInfo f;
    f.name = name;
    f.type = type;
    f.default_value = init;
    f.comment = comment;
    f.access = access;
    return f;
}

class ReferencePages : public OutputFixture {
protected:
    // With "include" in config.includes these paths lie below an include root, which is what lets
    // a header be shown as a/util.h instead of by its full path. ClassInfo::header and
    // HeaderInfo::file are given the same string, so a class and its header can be matched.
    std::string header_path(const std::string& relative) const { return project("include/" + relative).string(); }

    // A header ui/widget.h with a rich class template, a nested struct, a derived class and free declarations.
    void add_widget_header() {
        config.includes = {"include"};
        const std::string file = header_path("ui/widget.h");

        ClassInfo widget;
        widget.name = "Widget";
        widget.header = file;
        widget.is_template = true;
        widget.template_decl = "template<typename T>";
        // A heading, a code span and doubled braces stand in one block comment, so comment
        // markers, Markdown and template syntax pass through the page writer together. The golden
        // page records the result.
        widget.comment =
            "/**\n * A widget that draws itself.\n *\n * ## Usage\n * Call `draw()` on a {{ canvas }}.\n */";
        // The first base is a library template that the model holds no class for; the second names
        // a class that it does hold.
        widget.bases = {"std::enable_shared_from_this<Widget>", "Base"};
        FunctionInfo ctor = method("Widget", "", {{"size", "int", "4"}}, "/// Makes a widget.");
        ctor.is_constructor = true;
        FunctionInfo dtor = method("~Widget", "");
        dtor.is_destructor = true;
        FunctionInfo create = method("create", "std::unique_ptr<Widget>", {{"", "Color", ""}});
        create.is_static = true;
        FunctionInfo convert = method("convert", "U", {{"value", "const T&", ""}}, "/// Converts.");
        convert.is_template = true;
        convert.template_decl = "template<typename U>";
        // Coverage counts six of these nine methods: the destructor, the private helper and the
        // protected hook are left out. The constructor, draw() and convert carry comments, which
        // gives "3 of 6 documented" in the log test, so a method added here can change that line
        // as well as the golden page.
        widget.methods = {ctor,
                          dtor,
                          method("draw", "void", {}, "/// Draws once."),
                          method("draw", "void", {{"times", "int", ""}}),
                          method("draw", "void", {{"style", "const Style&", ""}, {"color", "Color", "Color::Red"}}),
                          method("helper", "void", {}, "/// Hidden.", Access::Private),
                          method("hook", "void", {}, "", Access::Protected),
                          create,
                          convert};
        FieldInfo count = field("count", "const int", "3");
        count.is_static = true;
        // The private field is not counted although it has a comment, so coverage reports 2 of 3:
        // values and draw are documented, count is not. The field draw shares its name with three
        // overloads, a clash that the golden page has to settle.
        widget.fields = {field("values", "std::vector<int>", "{1, 2}", "///< The values."), count,
                         field("draw", "bool", "false", "/// Shadows the method name."),
                         field("secret", "int", "", "/// Private.", Access::Private)};
        EnumInfo color;
        color.name = "Color";
        color.is_scoped = true;
        color.underlying_type = "std::uint8_t";
        color.comment = "/// Paint colours.";
        // Green has an empty value between "1" and "4": the model carries the text of the source,
        // not computed numbers.
        color.values = {{"Red", "1", "///< Warm."}, {"Green", "", ""}, {"Blue", "4", ""}};
        EnumInfo flags;
        flags.name = "Flags";
        flags.values = {{"None", "", ""}, {"All", "", ""}};
        widget.enums = {color, flags};
        // A parameter of one draw overload has the type const Style&, so the class page mentions a
        // type name that the class itself declares.
        AliasInfo style;
        style.name = "Style";
        style.target = "Base::Style";
        AliasInfo ptr;
        ptr.name = "Ptr";
        ptr.target = "std::shared_ptr<U>";
        ptr.template_decl = "template<typename U>";
        ptr.comment = "/// Shared handle.";
        widget.aliases = {style, ptr};

        ClassInfo part;
        part.name = "Part";
        // The scope is what makes this a nested class: the index names it Widget::Part, gives it
        // the parent Widget and the page widget-part.html. Because is_struct is set, its kind is
        // "struct" and coverage counts it apart from the classes.
        part.scope = "Widget";
        part.is_struct = true;
        part.header = file;
        part.comment = "/// One part of a widget.";

        ClassInfo button;
        button.name = "Button";
        button.header = file;
        button.bases = {"Widget"};
        button.comment = "/// Clickable. Second sentence.\n/// Same paragraph.\n///\n/// Details.";

        ClassInfo base;
        base.name = "Base";
        base.header = header_path("ui/base.h");
        base.comment = "/// Root of all widgets.";

        HeaderInfo header;
        header.file = file;
        // Part is not listed here although it comes from the same file. Its own header field still
        // gives its index entry the link to widget.h.html.
        header.classes = {"Widget", "Button"};
        AliasInfo widget_ptr;
        widget_ptr.name = "WidgetPtr";
        widget_ptr.target = "std::shared_ptr<Widget>";
        header.aliases = {widget_ptr};
        EnumInfo mode;
        mode.name = "Mode";
        mode.comment = "/// How widgets draw.";
        mode.values = {{"Fast", "", "///< Skips shadows."}, {"Nice", "", ""}};
        EnumInfo state;
        state.name = "State";
        state.is_scoped = true;
        header.enums = {mode, state};
        // Three overloads of one name, told apart by their parameters. One has a comment, hence "1
        // of 3 documented" for functions.
        FunctionInfo make = method("make_widget", "Widget*", {}, "/// Makes one.");
        FunctionInfo make_sized =
            method("make_widget", "Widget*", {{"size", "int", ""}, {"mode", "Mode", "Mode::Fast"}});
        FunctionInfo make_any = method("make_widget", "T", {{"", "Args&&...", ""}});
        make_any.is_template = true;
        make_any.template_decl = "template<typename T, typename... Args>";
        header.functions = {make, make_sized, make_any};

        HeaderInfo base_header;
        base_header.file = base.header;
        base_header.classes = {"Base"};

        // Neither list is in alphabetical order: Widget precedes Base, and widget.h precedes
        // base.h. The sorted index and log lines therefore come from the writer and not from the
        // input.
        model.classes = {widget, part, button, base};
        model.headers = {header, base_header};
    }

    // A text that is not valid JSON gives a discarded value here instead of an exception. The
    // ordered type keeps the keys in the order of the file.
    nlohmann::ordered_json api_json() const {
        return nlohmann::ordered_json::parse(read_out("api.json"), nullptr, false);
    }
};

// Whole pages are compared, so an intended change of markup also means new golden files for the
// class page, the header page and the nested struct's page.
TEST_F(ReferencePages, RichClassAndHeaderPagesMatchTheirGoldenFiles) {
    add_widget_header();
    write_reference_pages(model, config, logger);
    expect_golden("widget.html", read_out("widget.html"));
    expect_golden("widget.h.html", read_out("widget.h.html"));
    expect_golden("widget-part.html", read_out("widget-part.html"));
    EXPECT_TRUE(errors().empty());
}

TEST_F(ReferencePages, IndexEntriesKeysAndLogLines) {
    add_widget_header();
    config.name = "Kit";
    write_reference_pages(model, config, logger);
    // The index is compared as text, which fixes the key order and indentation too. Classes come
    // before headers, and both parts follow the page names: widget-part.html precedes widget.html
    // because '-' sorts before '.'. Keys without a value are left out, so the outer classes have
    // no "parent" and the headers no "header".
    EXPECT_EQ(read_out("api.json"),
              "[\n"
              "  {\n    \"name\": \"Base\",\n    \"kind\": \"class\",\n    \"href\": \"base.html\",\n"
              "    \"header\": \"base.h.html\"\n  },\n"
              "  {\n    \"name\": \"Button\",\n    \"kind\": \"class\",\n    \"href\": \"button.html\",\n"
              "    \"header\": \"widget.h.html\"\n  },\n"
              "  {\n    \"name\": \"Widget::Part\",\n    \"kind\": \"struct\",\n    \"href\": \"widget-part.html\",\n"
              "    \"parent\": \"Widget\",\n    \"header\": \"widget.h.html\"\n  },\n"
              "  {\n    \"name\": \"Widget\",\n    \"kind\": \"class\",\n    \"href\": \"widget.html\",\n"
              "    \"header\": \"widget.h.html\"\n  },\n"
              "  {\n    \"name\": \"base.h\",\n    \"kind\": \"header\",\n    \"href\": \"base.h.html\"\n  },\n"
              "  {\n    \"name\": \"widget.h\",\n    \"kind\": \"header\",\n    \"href\": \"widget.h.html\"\n  }\n"
              "]\n");
    // The lines come in the order of the work: class pages, header pages, the index, then the
    // coverage summary. A part with undocumented items adds their number in brackets; a fully
    // documented one ends after "documented".
    const std::vector<std::string> expected_info = {
        "[Engine] Generated: base.html",
        "[Engine] Generated: button.html",
        "[Engine] Generated: widget-part.html",
        "[Engine] Generated: widget.html",
        "[Engine] Generated: base.h.html",
        "[Engine] Generated: widget.h.html",
        "[Engine] Generated: api.json",
        "[Engine] Doc comment coverage:",
        "[Engine]   classes: 3 of 3 documented",
        "[Engine]   structs: 1 of 1 documented",
        "[Engine]   member functions: 3 of 6 documented (3 undocumented)",
        "[Engine]   member variables: 2 of 3 documented (1 undocumented)",
        "[Engine]   functions: 1 of 3 documented (2 undocumented)",
        "[Engine]   type aliases: 1 of 3 documented (2 undocumented)",
        "[Engine]   enums: 2 of 4 documented (2 undocumented)",
    };
    EXPECT_EQ(infos(), expected_info);
    auto details = lines(Logger::Level::Detail);
    // Stops the test here when no detail was logged, since front() on an empty vector is
    // undefined.
    ASSERT_FALSE(details.empty());
    EXPECT_EQ(details.front(), "[Engine]     undocumented: Widget::draw(int)");  // destructors are not counted
    // Details name a function by its parameter types alone, so the overload taking size and mode
    // reads make_widget(int, Mode). The count of 1 also rules out a repeated line.
    EXPECT_EQ(std::count(details.begin(), details.end(), "[Engine]     undocumented: make_widget(int, Mode)"), 1);
    // The project name reaches the page title HTML-escaped.
    EXPECT_NE(read_out("base.html").find("<title>Base Class - Kit 2.1</title>"), std::string::npos);
}

// With no classes and no headers the index is still written, as an empty array. The coverage
// heading is logged without lines below it, because kinds that do not occur get no "0 of 0" line.
TEST_F(ReferencePages, EmptyProjectWritesAnEmptyIndex) {
    write_reference_pages(model, config, logger);
    EXPECT_EQ(read_out("api.json"), "[]\n");
    EXPECT_EQ(infos(), (std::vector<std::string>{"[Engine] Generated: api.json", "[Engine] Doc comment coverage:"}));
}

// A page counts as generated when its first line is the marker. The cases vary what may follow it
// (a carriage return, the end of the file) and what disqualifies a file: another first line, a
// leading space, another extension or a subfolder.
TEST_F(ReferencePages, PruningDeletesOnlyMarkedPagesDirectlyInTheFolder) {
    write_file(out("old.html"), std::string(GENERATED_PAGE_MARKER) + "\r\n<html>");
    write_file(out("bare.html"), GENERATED_PAGE_MARKER);
    write_file(out("notes.html"), "<!-- mine -->\n" + std::string(GENERATED_PAGE_MARKER));
    write_file(out("indented.html"), " " + std::string(GENERATED_PAGE_MARKER) + "\n");
    write_file(out("upper.HTML"), std::string(GENERATED_PAGE_MARKER) + "\n");
    write_file(out("page.htm"), std::string(GENERATED_PAGE_MARKER) + "\n");
    write_file(out("sub/nested.html"), std::string(GENERATED_PAGE_MARKER) + "\n");
    // Removed by its name and reported in a line of its own, so it does not add to the two pruned
    // pages.
    write_file(out("classes.json"), "[]");
    write_reference_pages(model, config, logger);
    EXPECT_FALSE(out_exists("old.html"));
    EXPECT_FALSE(out_exists("bare.html"));
    for (const char* kept : {"notes.html", "indented.html", "upper.HTML", "page.htm", "sub/nested.html"})
        EXPECT_TRUE(out_exists(kept)) << kept;
    EXPECT_TRUE(logged("[Engine] Pruned 2 previously generated pages"));
    auto details = lines(Logger::Level::Detail);
    // A folder is listed in no particular order, so the lines are sorted before they are compared.
    std::sort(details.begin(), details.end());
    EXPECT_EQ(details, (std::vector<std::string>{"[Engine] Pruned: bare.html", "[Engine] Pruned: old.html"}));
    EXPECT_FALSE(out_exists("classes.json"));
    EXPECT_TRUE(logged("[Engine] Removed legacy classes.json"));
}

// A link among the pages that leads to a generated page elsewhere is removed itself; that page stays.
TEST_F(ReferencePages, PruningRemovesALinkNeverWhatItLeadsTo) {
    const std::string page = std::string(GENERATED_PAGE_MARKER) + "\n<html>";
    write_file(tmp / "elsewhere/page.html", page);
    fs::create_directories(out());
    fs::create_symlink(tmp / "elsewhere/page.html", out("linked.html"));
    write_reference_pages(model, config, logger);
    // symlink_status looks at the link itself. A plain exists() on the path would follow the link
    // and say nothing about a link whose target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(out("linked.html"))));
    EXPECT_EQ(read_file(tmp / "elsewhere/page.html"), page);
}

// Six is the four class pages plus the two header pages; api.json is no HTML page and is not
// counted. The second run finds them by the marker that the first run wrote, so this fails if a
// generated page does not start with it.
TEST_F(ReferencePages, SecondRunPrunesWhatTheFirstWroteAndWritesTheSamePages) {
    add_widget_header();
    write_reference_pages(model, config, logger);
    const std::string first = read_out("widget.html");
    clear_log();
    write_reference_pages(model, config, logger);
    EXPECT_TRUE(logged("[Engine] Pruned 6 previously generated pages"));
    EXPECT_EQ(read_out("widget.html"), first);
}

// A header is shown by its file name as long as that is unique. Three headers here are called
// util.h, so those are shown by include path, while core.h keeps its short name. In page names the
// slashes turn into dashes, so a/util.h gets a-util.h.html.
TEST_F(ReferencePages, HeaderNamesAndPagesFollowTheirIncludePaths) {
    config.includes = {"include"};
    // Adds a header and one class declared in it, both with the same file string.
    auto header = [&](const std::string& file, const std::string& cls) {
        HeaderInfo h;
        h.file = file;
        h.classes = {cls};
        ClassInfo c;
        c.name = cls;
        c.header = file;
        model.classes.push_back(c);
        model.headers.push_back(h);
    };
    header(header_path("a/util.h"), "A");
    header(header_path("b/util.h"), "B");
    header(header_path("core.h"), "Core");
    // This path lies below no include root, so the full path is its name, and the leading slash
    // becomes the leading dash of -elsewhere-src-util.h.html.
    header("/elsewhere/src/util.h", "Far");
    // A .cpp file gets no header page, and the index entry of its class has no "header" key. The
    // class still gets its own page.
    header(project("src/impl.cpp").string(), "Impl");
    // Nothing is declared in this header as far as the model knows, so it gets neither a page nor
    // an index entry.
    HeaderInfo macros_only;
    macros_only.file = header_path("macros.h");
    model.headers.push_back(macros_only);
    write_reference_pages(model, config, logger);

    auto index = api_json();
    std::vector<std::string> names, hrefs;
    for (const auto& entry : index)
        if (entry["kind"] == "header") {
            names.push_back(entry["name"]);
            hrefs.push_back(entry["href"]);
            // No api_groups are configured here, so the key is absent instead of empty.
            EXPECT_FALSE(entry.contains("group"));
        }
    EXPECT_EQ(names, (std::vector<std::string>{"/elsewhere/src/util.h", "a/util.h", "b/util.h", "core.h"}));
    EXPECT_EQ(hrefs, (std::vector<std::string>{"-elsewhere-src-util.h.html", "a-util.h.html", "b-util.h.html",
                                               "core.h.html"}));
    for (const auto& entry : index)
        if (entry["name"] == "Impl") {
            EXPECT_FALSE(entry.contains("header"));
        }
    EXPECT_FALSE(out_exists("macros.h.html"));
    EXPECT_FALSE(out_exists("impl.cpp.html"));
    // The include line shows the path below the include root, with its angle brackets escaped for
    // HTML, and links it to the header's page.
    EXPECT_NE(read_out("a.html").find("#include <a class=\"page_link\" href=\"a-util.h.html\">&lt;a/util.h&gt;</a>"),
              std::string::npos);
    // A class of a .cpp file has no include block at all.
    EXPECT_EQ(read_out("impl.html").find("include_statement"), std::string::npos);
}

// The function is called directly with a config of its own, which hides the fixture's. Relative
// roots start at the folder of config_path, so "include/" means /p/include.
TEST_F(ReferencePages, HeaderIncludePathTakesTheOutermostRoot) {
    ProjectConfig config;
    config.config_path = "/p/.quillmark-project";
    // One root lies inside the other, and the outer one wins: /p/include/lib/x.h becomes lib/x.h,
    // not x.h. The empty entry is skipped; taken as the project folder it would be the outermost
    // root and give include/lib/x.h.
    config.includes = {"include/lib", "", "include/"};
    config.external = {"/ext"};
    EXPECT_EQ(header_include_path(config, "/p/include/lib/x.h"), "lib/x.h");
    // Dots are resolved before the roots are compared: the path becomes /p/include/y.hpp and
    // leaves y.hpp.
    EXPECT_EQ(header_include_path(config, "/p/include/./lib/../y.hpp"), "y.hpp");
    EXPECT_EQ(header_include_path(config, "/ext/deep/z.hxx"), "deep/z.hxx");
    // An empty result means that there is no include path. The extension decides first, with case
    // taken into account, so .cpp and .H fail even below a root.
    EXPECT_EQ(header_include_path(config, "/p/include/lib/x.cpp"), "");
    EXPECT_EQ(header_include_path(config, "/p/include/lib/x.H"), "");
    EXPECT_EQ(header_include_path(config, "/other/x.h"), "");
}

// Groups take their place in the order of the configuration, a parent before its children, and
// headers are listed in that order. Headers that match no group follow under "Other".
TEST_F(ReferencePages, GroupsRankHeadersAndPutUnlistedOnesUnderOther) {
    config.includes = {"include"};
    ApiGroup detail{"Detail", {"include/core/detail"}, {}};
    ApiGroup core{"Core", {"include/core"}, {detail}};
    // The star stays within one path component: extra/e.h matches, extra/sub/s.h does not and
    // draws the warning below.
    ApiGroup extra{"Extra", {"include/extra/*.h"}, {}};
    config.api_groups = {core, extra};
    for (const char* file : {"core/detail/x.h", "extra/e.h", "extra/sub/s.h", "zzz.h", "aaa.h"}) {
        HeaderInfo h;
        h.file = header_path(file);
        // One alias is enough content for a header to get a page and an index entry.
        h.aliases = {AliasInfo{"T", "int", "", 1, ""}};
        model.headers.push_back(h);
    }
    write_reference_pages(model, config, logger);
    auto index = api_json();
    std::vector<std::pair<std::string, nlohmann::ordered_json>> got;
    for (const auto& entry : index) got.emplace_back(entry["name"], entry["group"]);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].first, "x.h");
    // The header lies in both include/core and include/core/detail, but the patterns of the parent
    // are tried before its children, so the group is Core and Detail does not appear.
    EXPECT_EQ(got[0].second, nlohmann::ordered_json({"Core"}));
    EXPECT_EQ(got[1].first, "e.h");
    EXPECT_EQ(got[1].second, nlohmann::ordered_json({"Extra"}));
    // Unlisted headers come last, in path order.
    EXPECT_EQ(got[2].first, "aaa.h");
    EXPECT_EQ(got[3].first, "s.h");
    EXPECT_EQ(got[4].first, "zzz.h");
    EXPECT_EQ(got[4].second, nlohmann::ordered_json({"Other"}));
    EXPECT_TRUE(
        logged("[Engine] Warning: no group in build.api_groups lists extra/sub/s.h, so the API sidebar lists "
               "it under \"Other\""));
    EXPECT_NE(read_out("x.h.html").find("<p class=\"page_group\">Core</p>"), std::string::npos);

    // On a miss, rank has counted the groups passed, here Core, Detail and Extra, which gives 3
    // and places the header after those that matched. No group names are left in the vector.
    std::vector<std::string> names;
    std::int32_t rank = 0;
    ASSERT_FALSE(find_api_group(config.api_groups, config.config_path, header_path("none.h"), names, rank));
    EXPECT_EQ(rank, 3);
    EXPECT_TRUE(names.empty());
    // A has no patterns and matches nothing itself, but it stays in the names as the parent of B.
    // It takes rank 0, so B has rank 1. The call resets rank because the search counts on from the
    // value passed in.
    ASSERT_TRUE(find_api_group({ApiGroup{"A", {}, {ApiGroup{"B", {"include/b"}, {}}}}}, config.config_path,
                               header_path("b/q.h"), names, rank = 0));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(rank, 1);
}

TEST_F(ReferencePages, GroupPatterns) {
    struct Case {
        const char* pattern;
        const char* file;
        bool match;
    };
    // A pattern is compared component by component and also matches what lies below it: /p/include
    // covers /p/include/sub/a.h, but /p/inc does not match /p/include. A pattern longer than the
    // file's path fails. The star may match nothing, so c*e* fits core, while the question mark is
    // an ordinary character. Both sides' dots are not needed for a match: the pattern with "./"
    // and "../" equals its plain form.
    const Case cases[] = {
        {"/p/include/*.h", "/p/include/a.h", true},
        {"/p/include/*.h", "/p/include/sub/a.h", false},
        {"/p/include", "/p/include/sub/a.h", true},
        {"/p/include/", "/p/include/a.h", true},
        {"/p/include/*/detail", "/p/include/core/detail/x.h", true},
        {"/p/include/c*e*", "/p/include/core/x.h", true},
        {"/p/include/c?re", "/p/include/core/x.h", false},
        {"/p/include/core/widget.h", "/p/include/core/widget.h", true},
        {"/p/include/core/widget.h/more", "/p/include/core/widget.h", false},
        {"/p/./include/../include/a.h", "/p/include/a.h", true},
        {"", "/p/anything.h", true},
        {"/p/inc", "/p/include/a.h", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(match_group_pattern(c.pattern, c.file), c.match) << c.pattern << " ~ " << c.file;
}

// a::Widget and b::Widget (namespaces never enter the model), a second Widget in a's header and a class
// widget: each keeps a page of its own, named like repeated heading ids.
TEST_F(ReferencePages, ClassesSharingAPageNameEachGetAPage) {
    config.includes = {"include"};
    auto make = [&](const std::string& name, const std::string& header, const std::string& comment) {
        ClassInfo info;
        info.name = name;
        info.header = header_path(header);
        info.comment = comment;
        return info;
    };
    const ClassInfo a = make("Widget", "a/widget.h", "/// From a.");
    const ClassInfo b = make("Widget", "b/widget.h", "/// From b.");
    // Same name and same header as the first class, so neither can tell the two apart; what is
    // left is their order in the model.
    const ClassInfo again = make("Widget", "a/widget.h", "/// Again in a.");
    const ClassInfo lower = make("widget", "c/lower.h", "");
    ClassInfo part = make("Part", "b/widget.h", "/// Part of b.");
    part.scope = "Widget";
    model.classes = {a, b, part, again, lower};
    auto header = [&](const std::string& file, std::vector<std::string> classes) {
        HeaderInfo info;
        info.file = header_path(file);
        info.classes = std::move(classes);
        return info;
    };
    // Widget is listed twice for a/widget.h, once for each of its two classes of that name. The
    // checks on the header page below expect a link to both pages.
    model.headers = {header("a/widget.h", {"Widget", "Widget"}), header("b/widget.h", {"Widget"}),
                     header("c/lower.h", {"widget"})};
    write_reference_pages(model, config, logger);

    EXPECT_TRUE(errors().empty());
    // The message names the first class of the clash each time, also for the third and fourth.
    // Page names are in lower case, which is why the class widget joins the clash.
    for (const auto& [owner, page] :
         std::vector<std::pair<std::string, std::string>>{{"Widget (" + b.header + ")", "widget-2.html"},
                                                          {"Widget (" + again.header + ")", "widget-3.html"},
                                                          {"widget (" + lower.header + ")", "widget-4.html"}})
        EXPECT_TRUE(logged("[Engine] Classes Widget (" + a.header + ") and " + owner +
                           " would share the page widget.html; the second gets " + page))
            << page;
    const std::vector<std::pair<std::string, std::string>> pages = {
        {"widget.html", "From a."}, {"widget-2.html", "From b."}, {"widget-3.html", "Again in a."}};
    for (const auto& [page, text] : pages) EXPECT_NE(read_out(page).find(text), std::string::npos) << page;
    EXPECT_TRUE(out_exists("widget-4.html"));
    // The nested class is listed on its own outer class's page only.
    EXPECT_NE(read_out("widget-2.html").find("href=\"widget-part.html\""), std::string::npos);
    EXPECT_EQ(read_out("widget.html").find("widget-part.html"), std::string::npos);

    std::vector<std::string> hrefs;
    for (const auto& entry : api_json())
        if (entry["kind"] == "class") hrefs.push_back(entry["href"]);
    // Entries follow the page name a class would have had alone, then the order in the model.
    // Sorted by their final names, widget-2.html would come before widget-part.html.
    EXPECT_EQ(hrefs, (std::vector<std::string>{"widget-part.html", "widget.html", "widget-2.html", "widget-3.html",
                                               "widget-4.html"}));
    EXPECT_TRUE(logged("[Engine]   classes: 4 of 5 documented (1 undocumented)"));
    // Each header page lists its own classes, each once.
    const std::string a_page = read_out("a-widget.h.html");
    for (const char* href : {"href=\"widget.html\"", "href=\"widget-3.html\""}) {
        // The first search proves that the link is there; the second starts one character later
        // and proves that it is not repeated.
        const std::size_t first = a_page.find(href);
        EXPECT_NE(first, std::string::npos) << href;
        EXPECT_EQ(a_page.find(href, first + 1), std::string::npos) << href;
    }
    EXPECT_EQ(a_page.find("widget-2.html"), std::string::npos);
    EXPECT_NE(read_out("b-widget.h.html").find("href=\"widget-2.html\""), std::string::npos);
}

// a/b.h and c/b.h are shown by include path, so a/b.h wants the page of the header a-b.h.
TEST_F(ReferencePages, HeadersSharingAPageNameEachGetAPage) {
    config.includes = {"include"};
    for (const char* file : {"a-b.h", "a/b.h", "c/b.h"}) {
        HeaderInfo info;
        info.file = header_path(file);
        info.aliases = {AliasInfo{std::string("T") + file[0], "int", "", 1, ""}};
        model.headers.push_back(info);
    }
    write_reference_pages(model, config, logger);
    EXPECT_TRUE(errors().empty());
    // The header whose name needs no rewriting comes first and keeps a-b.h.html. The message gives
    // the full paths as well, since the shown names alone do not say where the files are.
    EXPECT_TRUE(logged("[Engine] Headers a-b.h (" + header_path("a-b.h") + ") and a/b.h (" + header_path("a/b.h") +
                       ") would share the page a-b.h.html; the second gets a-b.h-2.html"));
    std::vector<std::string> entries;
    for (const auto& entry : api_json())
        entries.push_back(entry["name"].get<std::string>() + " " + entry["href"].get<std::string>());
    EXPECT_EQ(entries, (std::vector<std::string>{"a-b.h a-b.h.html", "a/b.h a-b.h-2.html", "c/b.h c-b.h.html"}));
    EXPECT_NE(read_out("a-b.h-2.html").find("a/b.h Header"), std::string::npos);
}

TEST_F(ReferencePages, HeaderFileNamesThatAreNotUtf8DoNotStopTheIndex) {
    HeaderInfo h;
    // A lone byte 0xE9 is not valid UTF-8, and the JSON library throws by default when it has to
    // write such a string.
    h.file = project("include/caf\xe9.h").string();
    h.aliases = {AliasInfo{"T", "int", "", 1, ""}};
    model.headers = {h};
    write_reference_pages(model, config, logger);
    EXPECT_TRUE(errors().empty());
    auto index = api_json();
    ASSERT_EQ(index.size(), 1u);
    // In the index the bad byte is replaced by U+FFFD, the three bytes EF BF BD. The page file
    // keeps the original byte in its name, as the last check shows.
    EXPECT_EQ(index[0]["name"], "caf\xef\xbf\xbd.h");
    EXPECT_TRUE(out_exists("caf\xe9.h.html"));
}

TEST_F(ReferencePages, AnUnwritableOutputFolderIsAnErrorAndTheRunGoesOn) {
    // A regular file stands where a parent folder is needed, so creating the output folder fails
    // whatever rights the test runs with.
    write_file(tmp / "blocker", "a file where the output folder should be");
    config.output = (tmp / "blocker/out").string();
    // The sources exist, so a missing input cannot be the cause of the errors counted below.
    write_file(project("README.md"), "readme");
    write_file(project("LICENSE"), "licence");
    write_file(project("guide.md"), "guide");
    config.readme = "README.md";
    config.license = "LICENSE";
    config.topics = {{"guide", "Guide", "", "", "guide.md"}};
    // Every step reports the folder it cannot create and the next one still runs.
    write_reference_pages(model, config, logger);
    write_topics(config, logger);
    write_readme(config, logger);
    write_license(config, logger);
    // One error from each of the four steps: reference pages, topics, readme and license.
    ASSERT_EQ(errors().size(), 4u);
    for (const std::string& error : errors())
        EXPECT_EQ(error.rfind("[Engine] Cannot create output folder " + config.output + ": ", 0), 0u) << error;
    // Nothing is logged as generated, and the coverage summary is left out too.
    EXPECT_TRUE(infos().empty());
}

// Names past the 255 bytes of a file name are shortened the same way in every run, and every page they
// name is written and found from the index, the header page and the link map.
TEST_F(ReferencePages, LongPageNamesAreShortenedAndStillLinked) {
    config.includes = {"include"};
    // Two headers of one file name are shown by include path; the cut falls inside the "\xc3\xa9".
    const std::string name = std::string(81, 'b') + "\xc3\xa9" + std::string(100, 'f') + ".h";
    const std::string file = header_path(std::string(150, 'd') + "/" + name);
    ClassInfo first;
    first.name = std::string(300, 'N');
    first.header = file;
    ClassInfo second;
    second.name = "Second";
    second.header = file;
    second.bases = {first.name};
    ClassInfo clash = first;  // the same long name in another header: its "-2" page is shortened too
    clash.header = header_path("other.h");
    HeaderInfo header;
    header.file = file;
    header.classes = {first.name, "Second"};
    header.aliases = {AliasInfo{"Size", "int", "", 1, ""}};
    HeaderInfo twin = header;
    twin.file = header_path("x/" + name);
    model.classes = {first, second, clash};
    model.headers = {header, twin};

    // The header page is part of the key because two classes share a name: without it their
    // entries would overwrite each other, and the size check below would find four instead of
    // five.
    std::map<std::string, std::string> runs[2];  // "<name> <kind> <header page>" -> page
    for (auto& pages : runs) {
        clear_log();
        write_reference_pages(model, config, logger);
        EXPECT_TRUE(errors().empty());
        for (const auto& entry : api_json())
            pages[entry["name"].get<std::string>().substr(0, 8) + " " + entry["kind"].get<std::string>() + " " +
                  entry.value("header", "")] = entry["href"].get<std::string>();
    }
    EXPECT_EQ(runs[0], runs[1]);
    ASSERT_EQ(runs[0].size(), 5u);
    std::set<std::string> distinct;
    for (const auto& [key, page] : runs[0]) {
        distinct.insert(page);
        EXPECT_LE(page.size(), 255u) << key;
        EXPECT_EQ(page.substr(page.size() - 5), ".html");
        EXPECT_TRUE(out_exists(page)) << key;
        // The parser rejects a string with a broken UTF-8 sequence, so this fails if the cut left
        // half of the two-byte character behind.
        EXPECT_FALSE(nlohmann::json::parse("\"" + page + "\"", nullptr, false).is_discarded())
            << "whole UTF-8 characters";
    }
    // Shortening must not merge pages: the two classes with the same 300 letters still have
    // different names.
    EXPECT_EQ(distinct.size(), 5u);
    // The start of the long name survives the cut, so the page can still be recognised: 150
    // letters, the dash for the slash and the first two of the file name.
    const std::string header_page = runs[0]["dddddddd header "];
    EXPECT_EQ(header_page.substr(0, 153), std::string(150, 'd') + "-bb");
    const std::string first_page = runs[0]["NNNNNNNN class " + header_page];
    ASSERT_FALSE(first_page.empty());
    EXPECT_EQ(first_page.substr(0, 20), std::string(20, 'n'));
    EXPECT_NE(read_out(header_page).find("href=\"" + first_page + "\""), std::string::npos);
    EXPECT_NE(read_out(runs[0]["Second class " + header_page]).find("href=\"" + first_page + "\""), std::string::npos)
        << "the base links to its page";
}

TEST_F(ReferencePages, APageThatCannotBeWrittenIsACountedErrorAndNotLoggedAsGenerated) {
    ClassInfo locked;
    locked.name = "Locked";
    ClassInfo full;
    full.name = "Full";
    // The expected errors name full.html first: pages are written in the order of their names, not
    // in that of the model.
    model.classes = {locked, full};
    fs::create_directories(out("locked.html"));  // a folder in the page's place: the open fails
    // The content is not the generated marker, so pruning leaves the link in place and the write
    // is what meets it.
    testsupport::write_file(tmp / "elsewhere.html", "kept");
    fs::create_symlink(tmp / "elsewhere.html", out("full.html"));  // a link out of the output
    testing::internal::CaptureStderr();
    write_reference_pages(model, config, logger);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // nothing bypasses the Logger
    const std::vector<std::string> expected = {
        "Error: Cannot write to output file " + out().string() +
            "/full.html: it is a symbolic link, which is never written through",
        "Error: Cannot write to output file " + out().string() + "/locked.html: Is a directory"};
    EXPECT_EQ(errors(), expected);
    EXPECT_EQ(logger.errors_logged(), static_cast<std::int64_t>(expected.size()));  // what --strict reads
    EXPECT_EQ(testsupport::read_file(tmp / "elsewhere.html"), "kept");
    EXPECT_FALSE(logged("[Engine] Generated: locked.html"));
    EXPECT_FALSE(logged("[Engine] Generated: full.html"));
}

TEST_F(ReferencePages, AWriteThatFailsAfterTheOpenIsACountedError) {
    // This device accepts an open and fails writes with "No space left on device". Platforms
    // without it skip the test.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ClassInfo full;
    full.name = "Full";
    model.classes = {full};
    std::ofstream device;
    // The page file itself opens fine; every write to it fails, as on a full disk.
    ASSERT_TRUE(Quillmark::open_page_file(logger, device, "/dev/full"));
    // The stream may pass these 65536 bytes on at once or hold some back until it is closed. In
    // both cases close_page_file has to return false and log the error once.
    device << std::string(1 << 16, 'x');
    EXPECT_FALSE(Quillmark::close_page_file(logger, device, "/dev/full"));
    EXPECT_EQ(errors(),
              std::vector<std::string>{"Error: Cannot write to output file /dev/full: No space left on device"});
}

}  // namespace

namespace {

// Configured text is escaped twice over: for HTML, and for the template syntax of the generated
// pages. The brace that opens a tag is replaced by an expression that prints a brace, so {%
// include becomes {{ "{" }}% include and is shown as text. The closing marks stay as they are.
TEST_F(ReferencePages, ConfiguredTextOnReferencePagesIsEscaped) {
    config.includes = {"include"};
    config.name = "<Kit> {% include \"x\" %}";
    // Of two opening braces just the first is replaced, which gives {{ "{" }}{v}} in the title.
    config.version = "{{v}}";
    config.api_groups = {ApiGroup{"{# Core & more #}", {"include"}, {}}};
    ClassInfo c;
    c.name = "Box";
    c.header = header_path("box.h");
    HeaderInfo h;
    h.file = c.header;
    h.classes = {"Box"};
    model.classes = {c};
    model.headers = {h};
    write_reference_pages(model, config, logger);
    for (const char* page : {"box.html", "box.h.html"}) {
        const std::string text = read_out(page);
        EXPECT_NE(text.find(" - &lt;Kit&gt; {{ \"{\" }}% include &quot;x&quot; %} {{ \"{\" }}{v}}</title>"),
                  std::string::npos)
            << page;
        EXPECT_NE(text.find("<p class=\"page_group\">{{ \"{\" }}# Core &amp; more #}</p>"), std::string::npos) << page;
    }
}

}  // namespace
