// Includes: the callback and file search, the folder an include is resolved from, one resolution
// per name, the file error, cycles and depth bounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "site/template/environment.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Quillmark::Templates::Arguments;
using Quillmark::Templates::Environment;
using Quillmark::Templates::Error;
using testsupport::TempDir;
using testsupport::write_file;

// Catches only the template library's Error. Another exception type passes through and fails the
// test, and "no error" stands for an action that didn't throw.
std::string message_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

// An environment set up the way the site builder sets up its own: file search off, and a callback
// that looks in the base folder first, then beside the including template, with an optional head include.
class SiteEnvironment {
public:
    // The include callback captures this to reach base_, asked and env, so the object must stay
    // where it was built: a copied callback would still point at the first object.
    explicit SiteEnvironment(fs::path base) : base_(std::move(base)) {
        env.set_search_included_templates_in_files(false);
        env.set_include_callback([this](const fs::path& folder, const std::string& name) {
            // Recorded before any lookup, so a name that can't be found is listed too, and a name
            // missing from the list means the environment didn't ask for it.
            asked.push_back(name);
            // With an error code, exists reports a file system failure as false instead of
            // throwing out of the callback.
            std::error_code error;
            if (fs::exists(base_ / name, error)) return env.parse_template(base_ / name);
            if (fs::exists(folder / name, error)) return env.parse_template(folder / name);
            // Has to come after both lookups, otherwise a real head include would be replaced by
            // the empty template.
            if (name == "includes/lumora_head.html") return env.parse("");
            // Neither lookup found the file, so this parse is expected to fail; it produces the
            // file error with the path beside the including template.
            return env.parse_template(folder / name);
        });
        env.add_callback("render_markdown", 1, [](Arguments& args) {
            return args[0]->is_string() ? json("<p>" + args[0]->get<std::string>() + "</p>") : json("");
        });
    }

    // Includes are resolved while the file is parsed, so a missing include or a cycle throws
    // before rendering starts.
    std::string render_file(const fs::path& file, const json& data = json::object()) {
        return env.render(env.parse_template(file), data);
    }

    Environment env;
    // Names in the order the callback received them. A name the environment has already resolved
    // doesn't appear again.
    std::vector<std::string> asked;

private:
    fs::path base_;
};

// GoogleTest builds a new fixture object for each test, so each one works in its own TempDir and
// sees just the files it wrote.
class TemplateIncludes : public ::testing::Test {
protected:
    // Names may contain folders that don't exist yet, such as content/docs/sub; the tests rely on
    // write_file to create them.
    void file(const std::string& name, const std::string& text) { write_file(dir / name, text); }
    TempDir dir;
};

TEST_F(TemplateIncludes, BaseFolderFirstThenIncludingFolder) {
    file("content/includes/part.html", "P={{ site.title }}");
    // Shares its name with the part in the base folder. If the including folder were searched
    // first, "docs-part" would appear where the test expects "P=T".
    file("content/docs/includes/part.html", "docs-part");
    file("content/docs/only_here.html", "here");
    // leaf.html exists only in sub, so it's found only if the folder passed on is that of
    // nested.html and not that of page.html.
    file("content/docs/sub/nested.html", "<{% include \"leaf.html\" %}>");
    file("content/docs/sub/leaf.html", "leaf");
    file("content/docs/page.html",
         "A{{ \"{\" }}{x}}B|{{ build.stamp }}|{{ render_markdown(3) }}|{% include \"includes/lumora_head.html\" %}|"
         "{# c #}|{% include \"includes/part.html\" %}|{% include \"only_here.html\" %}|{% include \"sub/nested.html\" %}");
    SiteEnvironment site(dir / "content");
    json data = {{"site", {{"title", "T"}}}, {"build", {{"stamp", "S"}}}};
    // The printed "{" and the plain text "{x}}" join to "{{x}}", which isn't parsed again. The
    // four bars after S surround three empty results: render_markdown(3), the absent head include
    // and the comment.
    EXPECT_EQ(site.render_file(dir / "content/docs/page.html", data), "A{{x}}B|S||||P=T|here|<leaf>");
    const std::vector<std::string> asked = {"includes/lumora_head.html", "includes/part.html", "only_here.html",
                                            "sub/nested.html", "leaf.html"};
    // leaf.html comes last because it's asked for while nested.html, the page's last include, is
    // being parsed.
    EXPECT_EQ(site.asked, asked);

    // A head include that exists is used.
    file("content/includes/lumora_head.html", "<head-extra>");
    // The first environment has already resolved the head include to an empty template and would
    // keep it, so seeing the new file takes a new environment.
    SiteEnvironment fresh(dir / "content");
    EXPECT_EQ(fresh.env.render(fresh.env.parse("{% include \"includes/lumora_head.html\" %}"), data), "<head-extra>");
}

TEST_F(TemplateIncludes, EachNameIsResolvedOncePerEnvironment) {
    file("content/a/x.html", "A{{ n }}");
    file("content/b/x.html", "B");
    file("content/a/page.html", "{% include \"x.html\" %}{% include \"x.html\" %}{% include \"twice.html\" %}");
    file("content/a/twice.html", "{% include \"x.html\" %}");
    file("content/b/page.html", "{% include \"x.html\" %}");
    SiteEnvironment site(dir / "content");
    // x.html is included twice by the page and once through twice.html, yet one resolution serves
    // all three.
    EXPECT_EQ(site.render_file(dir / "content/a/page.html", {{"n", 1}}), "A1A1A1");
    // The name keeps its first resolution, whichever folder asks again.
    EXPECT_EQ(site.render_file(dir / "content/b/page.html", {{"n", 2}}), "A2");
    EXPECT_EQ(site.asked, (std::vector<std::string>{"x.html", "twice.html"}));
    SiteEnvironment other(dir / "content");
    // With nothing resolved beforehand, the same page now finds the x.html in its own folder.
    EXPECT_EQ(other.render_file(dir / "content/b/page.html"), "B");
}

TEST_F(TemplateIncludes, MissingFileGivesTheFileErrorText) {
    file("content/bad.html", "x\n{% include \"includes/missing.html\" %}");
    SiteEnvironment site(dir / "content");
    // Must be joined as the callback joins folder and name, because the message quotes the path as
    // text.
    const fs::path missing = dir / "content" / "includes/missing.html";
    try {
        site.render_file(dir / "content/bad.html");
        FAIL() << "no error";
    } catch (const Error& e) {
        // The message is the bare file error: the position of the include in bad.html isn't put in
        // front of it.
        EXPECT_EQ(std::string(e.what()), "failed accessing file at '" + missing.string() + "'");
        EXPECT_EQ(e.kind(), Error::Kind::File);
    }
    Environment env;
    EXPECT_EQ(message_of([&] { env.parse_template(dir / "none.html"); }),
              "failed accessing file at '" + (dir / "none.html").string() + "'");
    // A folder can't be read as a template and gives the same text as an absent file.
    EXPECT_EQ(message_of([&] { env.parse_template(dir / "content"); }),
              "failed accessing file at '" + (dir / "content").string() + "'");

    // A failed include leaves nothing behind: once the file is there, the same environment finds it.
    file("content/includes/missing.html", "found");
    EXPECT_EQ(site.render_file(dir / "content/bad.html"), "x\nfound");
}

TEST_F(TemplateIncludes, CyclesAndDepthAreErrors) {
    file("a.html", "{% include \"b.html\" %}");
    file("b.html", "\n {% include \"a.html\" %}");
    file("self.html", "{% include \"self.html\" %}");
    Environment env;
    // a.html is first parsed by path and not as an include, so the chain starts at b.html. b.html
    // then includes a.html by name, and the include in that a.html asks for b.html again, which is
    // why the error points at a.html:1:1.
    EXPECT_EQ(message_of([&] { env.parse_template(dir / "a.html"); }),
              (dir / "a.html").string() + ":1:1: include cycle: b.html -> a.html -> b.html");
    EXPECT_EQ(message_of([&] { env.parse_template(dir / "self.html"); }),
              (dir / "self.html").string() + ":1:1: include cycle: self.html -> self.html");

    // Each file includes the next one and t40.html ends the chain, so there is no cycle and only
    // the depth limit of 32 can stop the parse.
    for (int i = 0; i < 40; ++i) file("t" + std::to_string(i) + ".html", "{% include \"t" + std::to_string(i + 1) + ".html\" %}");
    file("t40.html", "end");
    EXPECT_NE(message_of([&] { env.parse_template(dir / "t0.html"); }).find("includes nested deeper than 32 templates"),
              std::string::npos);

    // Blocks and includes together: three templates of 60 nested blocks each.
    auto nested = [](const std::string& inner) {
        std::string text;
        // 60 stays under the limit of 64 nested statements in one template, so each file is
        // acceptable alone. Two files together reach about 120 levels; the third passes the shared
        // limit of 128.
        for (int i = 0; i < 60; ++i) text += "{% if true %}";
        text += inner;
        for (int i = 0; i < 60; ++i) text += "{% endif %}";
        return text;
    };
    file("n1.html", nested("{% include \"n2.html\" %}"));
    file("n2.html", nested("{% include \"n3.html\" %}"));
    file("n3.html", nested("x"));
    EXPECT_NE(message_of([&] { env.render(env.parse_template(dir / "n1.html"), json::object()); })
                  .find("statements and includes nested deeper than 128 levels"),
              std::string::npos);
}

TEST_F(TemplateIncludes, IncludedTemplatesSeeLoopAndSetVariables) {
    file("page.html", "{% set s = \"S\" %}{% for x in xs %}{% include \"item.html\" %}{% endfor %}{{ after }}");
    // Reads a variable set by the page, the loop's own variable and its index, then sets one that
    // the page prints after the loop. The rounds give Sa0 and Sb1, and the last value of after
    // adds the final b.
    file("item.html", "{{ s }}{{ x }}{{ loop.index }}{% set after = x %}");
    file("broken.html", "{% for x in xs %}{% include \"bad_item.html\" %}{% endfor %}");
    file("bad_item.html", "ok\n  {{ x.name }}");
    Environment env;
    json data = {{"xs", {"a", "b"}}};
    EXPECT_EQ(env.render(env.parse_template(dir / "page.html"), data), "Sa0Sb1b");
    // A render error names the included file and its line.
    EXPECT_EQ(message_of([&] { env.render(env.parse_template(dir / "broken.html"), data); }),
              (dir / "bad_item.html").string() + ":2:6: variable 'x.name' not found");
}

TEST_F(TemplateIncludes, FileSearchAndItsSwitch) {
    file("site/page.html", "{% include \"part.html\" %}|{% include \"sub/a.html\" %}");
    file("site/part.html", "part");
    file("site/sub/a.html", "{% include \"b.html\" %}");
    file("site/sub/b.html", "b");
    // Searching files is on by default. part.html is found beside the page, and b.html beside
    // sub/a.html, which includes it.
    Environment search;
    EXPECT_EQ(search.render(search.parse_template(dir / "site/page.html"), json::object()), "part|b");

    // A base folder serves relative paths and templates parsed from text.
    Environment based(dir / "site");
    EXPECT_EQ(based.render(based.parse_template("sub/a.html"), json::object()), "b");
    // A template parsed from text has no folder of its own, so its includes are looked up from the
    // base folder.
    EXPECT_EQ(based.render("{% include \"part.html\" %}", json::object()), "part");

    // With a callback as well, a file beside the template wins; other names go to the callback.
    Environment both;
    both.set_include_callback([&both](const fs::path&, const std::string& name) { return both.parse("cb:" + name); });
    // The first include is an absolute path to an existing file, so the callback never sees it.
    // The second matches no file, and the callback's "cb:" prefix shows who answered.
    EXPECT_EQ(both.render("{% include \"" + (dir / "site/part.html").string() + "\" %}|{% include \"nothing.html\" %}",
                          json::object()),
              "part|cb:nothing.html");

    Environment off;
    off.set_search_included_templates_in_files(false);
    EXPECT_EQ(message_of([&] { off.parse_template(dir / "site/page.html"); }),
              (dir / "site/page.html").string() +
                  ":1:1: no template named 'part.html' (searching files is off and no include callback is set)");
    // Registered names are found although file search is off. They have to be registered before
    // the page is parsed, since that is when its includes are resolved.
    off.include_template("part.html", off.parse("registered"));
    // A default-constructed template is valid and renders as nothing, hence the empty text after
    // the bar.
    off.include_template("sub/a.html", Quillmark::Templates::Template());
    EXPECT_EQ(off.render(off.parse_template(dir / "site/page.html"), json::object()), "registered|");
}

}  // namespace
