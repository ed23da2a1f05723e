// The page writer: relative links per folder depth, the forms that are kept, and pages that may not be written.
#include "builder_fixture.h"

#include "site/builder/page_writer.h"

namespace buildertest {
namespace {

using Quillmark::page_path_below_output;
using Quillmark::read_text_file;
using Quillmark::rewrite_link;
using Quillmark::rewrite_links;
using testsupport::read_file;

// The prefix is the chain of "../" that leads from a page's folder up to the output folder. It
// takes the place of a leading slash, and a path that is empty or ends in a slash gains
// "index.html" so that the link works without a server.
TEST(RewriteLink, ValuesOnPagesAtEveryDepth) {
    struct Case {
        const char* value;
        const char* prefix;
        const char* expected;
    };
    // For "/?q=1" with "../../../", the slash gives way to the prefix, the path before "?" is
    // empty and becomes index.html, and the query follows unchanged. "docs/" has no leading slash,
    // so it gains index.html but no prefix. Slashes inside a query, as in "?x=/y", play no part.
    const Case cases[] = {
        {"/css/site.css", "", "css/site.css"},
        {"/", "", "index.html"},
        {"/docs/", "", "docs/index.html"},
        {"/#top", "", "index.html#top"},
        {"/a/b.html", "", "a/b.html"},
        {"/images/logo.svg", "../../../", "../../../images/logo.svg"},
        {"/?q=1", "../../../", "../../../index.html?q=1"},
        {"/p.html?x=/y#z", "../", "../p.html?x=/y#z"},
        {"docs/", "../", "docs/index.html"},
        {"docs/page.html", "../", "docs/page.html"},
        {"", "../", ""},
        {"?q=1", "../", "?q=1"},
        {"#top", "../", "#top"},
        {"https://x.org/", "../", "https://x.org/"},
        {"http://x.org/", "../", "http://x.org/"},
        {"//cdn.x.org/a.js", "../", "//cdn.x.org/a.js"},
        {"mailto:a@x.org", "../", "mailto:a@x.org"},
        {"tel:123", "../", "tel:123"},
        {"data:image/png;base64,AA", "../", "data:image/png;base64,AA"},
        {"javascript:void(0)", "../", "javascript:void(0)"},
        // Kept forms are compared exactly.
        {"HTTPS://X.ORG/", "../", "HTTPS://X.ORG/index.html"},
    };
    for (const Case& c : cases) EXPECT_EQ(rewrite_link(c.value, c.prefix), c.expected) << c.value << " / " << c.prefix;
}

// The four are href, src, data-href and data-close-href. The start of the text counts like white
// space before the name, as the case without a tag shows.
TEST(RewriteLinks, OnlyTheFourAttributesWrittenAfterWhiteSpace) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // "xhref" and "data-src" end in a known name, but no white space stands before that part, so
    // they stay. The base cases show that only the base tag's own href is kept: links after it are
    // still rewritten, and "basefont" is not taken for "base".
    const Case cases[] = {
        {R"(<a href="/x.html">)", R"(<a href="../x.html">)"},
        {R"(<img src='/images/logo.svg'>)", R"(<img src='../images/logo.svg'>)"},
        {R"(<b data-href="/a/" data-close-href="/">)",
         R"(<b data-href="../a/index.html" data-close-href="../index.html">)"},
        {"<a\thref=\"/t.html\">", "<a\thref=\"../t.html\">"},
        {"<a\nhref=\"/n.html\">", "<a\nhref=\"../n.html\">"},
        {R"(href="/start.html")", R"(href="../start.html")"},
        // Left alone: another case, blanks around "=", other attributes, a value without its closing quote.
        {R"(<a HREF="/x.html">)", R"(<a HREF="/x.html">)"},
        {R"(<a href = "/x.html">)", R"(<a href = "/x.html">)"},
        {R"(<a href= "/x.html">)", R"(<a href= "/x.html">)"},
        {R"(<img data-src="/a.png" srcset="/b.png 2x">)", R"(<img data-src="/a.png" srcset="/b.png 2x">)"},
        {R"(<a xhref="/x.html">)", R"(<a xhref="/x.html">)"},
        {R"(<a href=/x.html>)", R"(<a href=/x.html>)"},
        {R"(<a href="/x.html)", R"(<a href="/x.html)"},
        {R"(<a href=")", R"(<a href=")"},
        // The first matching quote closes the value; the other quote kind is part of it.
        {R"(<a href="/it's.html" src='/"q'>)", R"(<a href="../it's.html" src='../"q'>)"},
        {R"(<a href="">)", R"(<a href="">)"},
        // A base address is what the others resolve against: kept, in either case of the tag.
        {R"(<base href="/"><a href="/x.html">)", R"(<base href="/"><a href="../x.html">)"},
        {"<BASE\thref='/docs/'>", "<BASE\thref='/docs/'>"},
        {R"(<basefont href="/x.html">)", R"(<basefont href="../x.html">)"},
        {R"(<base target="_self"> <a href="/x.html">)", R"(<base target="_self"> <a href="../x.html">)"},
    };
    // The prefix is fixed at one level, so a changed value can be told by its single "../".
    for (const Case& c : cases) EXPECT_EQ(rewrite_links(c.text, "../"), c.expected) << c.text;
}

class PageWriter : public SiteTest {
protected:
    // Every test here starts with an empty configuration loaded. GoogleTest's ASSERT macros cannot
    // be used in a constructor, hence EXPECT, which records a failed load but does not stop the
    // test.
    PageWriter() { EXPECT_TRUE(load(json::object())); }
};

// Links are rewritten only in a whole document, which is recognised by how its text begins. The
// prefix comes from the page's place below the output folder.
TEST_F(PageWriter, WholeDocumentsGetLinksRelativeToTheirFolder) {
    const std::string page =
        "<!DOCTYPE html>\n<link href=\"/css/site.css\"><a href=\"/\">home</a>"
        "<a href=\"https://x.org/\">x</a><img src='/images/logo.svg'>";
    // A page directly in the output folder has an empty prefix, so "/css/site.css" only loses its
    // slash.
    ASSERT_TRUE(builder.write_page(out() / "index.html", page));
    EXPECT_EQ(read_file(out() / "index.html"),
              "<!DOCTYPE html>\n<link href=\"css/site.css\"><a href=\"index.html\">home</a>"
              "<a href=\"https://x.org/\">x</a><img src='images/logo.svg'>");

    // The folders are created; each level below the output folder adds one "../".
    ASSERT_TRUE(builder.write_page(out() / "proj/versions.html", "<html><a href=\"/proj.html\">"));
    EXPECT_EQ(read_file(out() / "proj/versions.html"), "<html><a href=\"../proj.html\">");
    ASSERT_TRUE(builder.write_page(out() / "proj/docs/1.2/index.html", "<!doctype html><a href=\"/?q=1\">"));
    // The page lies three folders down, in proj, docs and 1.2, so the link climbs three levels.
    EXPECT_EQ(read_file(out() / "proj/docs/1.2/index.html"), "<!doctype html><a href=\"../../../index.html?q=1\">");

    // A page path with "." and ".." segments inside the output folder counts its real depth.
    ASSERT_TRUE(builder.write_page(out() / "a/./b/../c.html", "<html><a href=\"/x.html\">"));
    // Counting the raw segments of "a/./b/../c.html" would give too many levels. The path comes
    // down to "a/c.html", one folder deep, so there is one "../".
    EXPECT_EQ(read_file(out() / "a/c.html"), "<html><a href=\"../x.html\">");
}

TEST_F(PageWriter, FragmentsAreWrittenByteForByte) {
    // The last two look like documents, but the opening is compared with its case: "<!Doctype" and
    // "<HTML>" do not match, so their links stay untouched. The first shows that "\r\n" is not
    // converted.
    const std::string fragments[] = {"<a href=\"/x.html\">\r\n", "<!Doctype html><a href=\"/x.html\">",
                                     "<HTML><a href=\"/x.html\">"};
    for (const std::string& text : fragments) {
        ASSERT_TRUE(builder.write_page(out() / "sub/f.html", text));
        EXPECT_EQ(read_file(out() / "sub/f.html"), text);
    }
    // An earlier file of that name is replaced.
    ASSERT_TRUE(builder.write_page(out() / "sub/f.html", "short"));
    // The new text is shorter than the one before, so any tail left over from the old file would
    // show up here.
    EXPECT_EQ(read_file(out() / "sub/f.html"), "short");
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(PageWriter, PagesOutsideTheOutputFolderAreRefused) {
    // The ".." leads from the output folder up to the site folder, which is where the next check
    // looks for a stray file.
    ASSERT_FALSE(builder.write_page(out() / "../escape.html", "<html>"));
    EXPECT_FALSE(fs::exists(site() / "escape.html"));

    // A link inside the output folder that leads out of it.
    fs::create_directories(out());
    fs::create_directories(dir / "elsewhere");
    // By its text alone, "linked/p.html" lies inside the output folder. Only following the link
    // shows that the page would land elsewhere, so the check has to resolve links before writing.
    fs::create_directory_symlink(dir / "elsewhere", out() / "linked");
    ASSERT_FALSE(builder.write_page(out() / "linked/p.html", "<html>"));
    EXPECT_FALSE(fs::exists(dir / "elsewhere/p.html"));

    // The downloads folder holds staged downloads and their sentinel, never a page.
    ASSERT_FALSE(builder.write_page(out() / "downloads/p.html", "<html>"));
    // The refusal comes before any folder is created, so not even an empty downloads folder is
    // left behind.
    EXPECT_FALSE(fs::exists(out() / "downloads"));
    // The name merely begins with "downloads". The rule applies to the folder as a whole path
    // segment, not to a matching run of letters.
    ASSERT_TRUE(builder.write_page(out() / "downloads-page.html", "<html>"));

    // Each message quotes the path as the caller gave it, with ".." and links unresolved. The
    // downloads refusal has its own reason, since that page does lie inside the output folder.
    EXPECT_EQ(errors(), (std::vector<std::string>{"[Site] Page refused: " + (out() / "../escape.html").string() +
                                                      " lies outside the output folder " + out().string(),
                                                  "[Site] Page refused: " + (out() / "linked/p.html").string() +
                                                      " lies outside the output folder " + out().string(),
                                                  "[Site] Page refused: " + (out() / "downloads/p.html").string() +
                                                      " lies in the downloads folder, which holds downloads only"}));
}

// Two different steps fail here: creating the page's folder, and putting the page in place. Both
// must return false and log one line, so that a single bad page does not end the run with an
// exception.
TEST_F(PageWriter, FailuresAreReportedNotThrown) {
    file("site/out/blocker", "a file where a folder must go");
    EXPECT_FALSE(builder.write_page(out() / "blocker/p.html", "x"));
    // The page's own name is taken by a folder, so the parent exists and the failure comes later
    // than in the first case.
    fs::create_directories(out() / "folder.html");
    EXPECT_FALSE(builder.write_page(out() / "folder.html", "x"));
    const auto failures = errors();
    ASSERT_EQ(failures.size(), 2u);
    // Only the beginning is compared, up to the colon after the folder, because the reason that
    // follows is the system's own text.
    EXPECT_EQ(failures[0].rfind("[Site] Could not write page " + (out() / "blocker/p.html").string() +
                                    ": create_directories " + (out() / "blocker").string() + ": ",
                                0),
              0u)
        << failures[0];
    EXPECT_EQ(failures[1], "[Site] Could not write page " + (out() / "folder.html").string() + ": Is a directory");
}

// A write that fails part-way (a full disk) leaves the page as the last whole write left it, and nothing beside it.
TEST_F(PageWriter, AFailedWriteKeepsTheEarlierPage) {
    ASSERT_TRUE(builder.write_page(out() / "docs/index.html", "<html>earlier</html>"));
    {
        // The inner braces end the limit before the checks and the further writes below.
        testsupport::FileSizeLimit limit(1024);
        // The text is 8205 bytes long, well over the limit of 1024, so the write breaks off after
        // it has begun rather than failing at the start.
        EXPECT_FALSE(builder.write_page(out() / "docs/index.html", "<html>" + std::string(8192, 'x') + "</html>"));
    }
    EXPECT_EQ(read_file(out() / "docs/index.html"), "<html>earlier</html>");
    // The listing holds the page alone, so a partly written file must be removed when the write
    // fails.
    EXPECT_EQ(files_below(out()), std::vector<std::string>{"docs/index.html"});
    EXPECT_EQ(errors(), std::vector<std::string>{"[Site] Could not write page " + (out() / "docs/index.html").string() +
                                                 ": File too large"});

    // A link to another page of the output is replaced by the page; the other page stays as it was.
    ASSERT_TRUE(builder.write_page(out() / "other.html", "other"));
    // Writing through this link would overwrite other.html, which is a page in its own right.
    fs::create_symlink(out() / "other.html", out() / "linked.html");
    ASSERT_TRUE(builder.write_page(out() / "linked.html", "linked"));
    // The link itself has to give way to a regular file, and the next check shows that its target
    // was not touched.
    EXPECT_FALSE(fs::is_symlink(out() / "linked.html"));
    EXPECT_EQ(read_file(out() / "other.html"), "other");
}

// Paths from the configuration are held to a stricter rule than those given to write_page: a ".."
// segment is refused even where the result would stay inside, as in "a/../b.html".
TEST_F(PageWriter, PagePathsFromConfigurationText) {
    struct Case {
        const char* text;
        const char* expected;  // nullptr: refused
    };
    // "." segments and doubled slashes are dropped, so "a/./b//c.html" becomes "a/b/c.html".
    // "...html" is an ordinary name that happens to begin with dots, and it is accepted.
    const Case cases[] = {
        {"about.html", "about.html"},
        {"guide/intro.html", "guide/intro.html"},
        {"a/./b//c.html", "a/b/c.html"},
        {"x/...html", "x/...html"},
        {"/etc/passwd.html", nullptr},
        {"../up.html", nullptr},
        {"a/../../up.html", nullptr},
        {"a/../b.html", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // The result is optional. The value_or below turns a wrong refusal into a readable
        // mismatch instead of reading an empty optional.
        const auto path = page_path_below_output(c.text);
        if (c.expected == nullptr)
            EXPECT_FALSE(path) << c.text;
        else
            EXPECT_EQ(path.value_or("(refused)").generic_string(), c.expected) << c.text;
    }
    // The builder's method applies the same rule, then joins the path to the output folder. It
    // also logs the refusal.
    EXPECT_EQ(builder.output_page_path("a/b.html"), out() / "a/b.html");
    EXPECT_FALSE(builder.output_page_path("/abs.html"));
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "[Site] Page path refused: '/abs.html' must name a place inside the output folder"});
}

TEST(ReadTextFile, WholeFileOrEmpty) {
    testsupport::TempDir dir;
    // The length is given because a string built from a plain literal would stop at the zero byte.
    // 14 counts "one", "\r\n", "two", the zero and "three": 3 + 2 + 3 + 1 + 5.
    testsupport::write_file(dir / "a.txt", std::string("one\r\ntwo\0three", 14));
    EXPECT_EQ(read_text_file(dir / "a.txt"), std::string("one\r\ntwo\0three", 14));
    // A missing file and a folder both read as empty text without an exception, so a caller cannot
    // tell them from an empty file by the result.
    EXPECT_EQ(read_text_file(dir / "missing.txt"), "");
    EXPECT_EQ(read_text_file(dir.path()), "");
}

}  // namespace
}  // namespace buildertest
