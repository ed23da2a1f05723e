// Loading a site: the output folder, merged project configurations, page paths, parents, families and
// the slugs that are refused.
#include "builder_fixture.h"

#include "site/builder/project_entries.h"

namespace buildertest {
namespace {

using Quillmark::project_entry_json;

// Loads site configurations and checks the project list that comes out of them together with the
// errors logged on the way. Loading drops list elements of the wrong shape, merges each project's
// own configuration file into its entry, refuses unusable slugs and repeated projects, and then
// works out page paths, parents and families. A bad entry costs one line and its own place in the
// list, while the load still succeeds. Tests that loop over cases load the same builder again and
// clear the log before each load.
class ProjectEntries : public SiteTest {
protected:
    // Looks the list up again at each call, so after another load it shows the newest result.
    const json& projects() { return builder.site_config()["projects"]; }
};

TEST_F(ProjectEntries, OutputFolderIsResolvedAgainstTheConfigurationFolder) {
    // The folder is taken relative to the configuration file and its ".." steps are resolved as
    // text: "./public/../site" becomes "site" below the site folder, though no "public" folder was
    // made here.
    ASSERT_TRUE(load({{"output", "./public/../site"}}));
    EXPECT_EQ(builder.output_dir(), (site() / "site").string());
    struct Case {
        std::string config;
        std::string output;
    };
    // An absolute output does not depend on where the configuration lies. Without the key the
    // folder is an empty text, and a "projects" value of the wrong type does not make the load
    // fail.
    const Case cases[] = {{R"({"output": "/tmp/x/../y"})", "/tmp/y"}, {"{}", ""}, {R"({"projects": 5})", ""}};
    for (const Case& c : cases) {
        file("other/.quillmark-site", c.config);
        // A new builder for each case keeps an output folder from carrying over to a configuration
        // that names none.
        Quillmark::SiteBuilder other;
        ASSERT_TRUE(other.load((dir / "other/.quillmark-site").string()));
        EXPECT_EQ(other.output_dir(), c.output);
    }
}

TEST_F(ProjectEntries, DeepConfigurationsAreRefusedByName) {
    // 300000 levels are far beyond the limit of 512 that the message states.
    const std::string deep = R"({"x": )" + testsupport::nested_json_arrays(300000) + "}";
    file("site/deep/.quillmark-project", deep);
    // A project file that is too deep loses only its entry: the site still loads, with an empty
    // project list.
    ASSERT_TRUE(load({{"projects", {{{"config", "deep/.quillmark-project"}}}}}));
    const std::string project = (site() / "deep/.quillmark-project").string();
    EXPECT_EQ(errors(), std::vector<std::string>{"[Site] " + project + " is nested too deeply (more than 512 levels)"});
    EXPECT_TRUE(projects().empty());

    file("other/.quillmark-site", deep);
    Quillmark::SiteBuilder other;
    // The second builder has its own logger, which must be connected before the load for its error
    // to be collected here.
    log.listen_to(other.logger());
    const std::string config = (dir / "other/.quillmark-site").string();
    // The same depth in the site configuration itself leaves nothing to build from, so here the
    // load fails.
    EXPECT_FALSE(other.load(config));
    EXPECT_EQ(errors().back(), "[Site] " + config + " is nested too deeply (more than 512 levels)");
}

TEST_F(ProjectEntries, ProjectConfigurationsAreMergedOrDroppedWithOneLine) {
    // The entry in the site configuration names this project "Short", and the entry's value wins
    // over the file's "Long".
    file("site/lib/.quillmark-project", R"({"format": 1, "name": "Long", "slug": "lib", "tagline": "t"})");
    file("site/bad/.quillmark-project", R"({"name": )");
    file("site/new/.quillmark-project", R"({"format": 2})");
    file("site/zero/.quillmark-project", R"({"format": 0})");
    file("site/text/.quillmark-project", R"({"format": "1"})");
    file("site/list/.quillmark-project", R"([1, 2])");
    // Eleven entries go in, nine are refused with one line each, and two stay: the first "lib" and
    // "plain", which has no configuration file.
    ASSERT_TRUE(load({{"projects",
                       {{{"config", "lib/.quillmark-project"}, {"name", "Short"}},
                        {{"config", "missing/.quillmark-project"}},
                        {{"config", "bad/.quillmark-project"}},
                        {{"config", "new/.quillmark-project"}},
                        {{"config", "zero/.quillmark-project"}},
                        {{"config", "text/.quillmark-project"}},
                        {{"config", "list/.quillmark-project"}},
                        {{"config", 7}},
                        {{"slug", "plain"}},
                        "not an object",
                        {{"config", "./lib/../lib/.quillmark-project"}, {"name", "Again"}}}}}));
    const std::string s = site().string();
    // Entry 10, counted from one, is reported first although it stands near the end, because the
    // shape of the list is checked before any project file is read. The other lines follow the
    // order of the entries. Format 2 comes with the advice to update, format 0 does not, and the
    // text "1" is not taken for a number.
    const std::vector<std::string> expected = {
        "[Site] Skipping 'projects' entry 10: it must be a project entry (an object), not \"not an object\"",
        "[Site] Project config not found: " + s + "/missing/.quillmark-project",
        "[Site] Invalid project config " + s + "/bad/.quillmark-project: ",
        "[Site] Skipping project config " + s +
            "/new/.quillmark-project: declares format 2; this Quillmark reads up to format 1 (update Quillmark to open "
            "it)",
        "[Site] Skipping project config " + s +
            "/zero/.quillmark-project: declares format 0; this Quillmark reads up to format 1",
        "[Site] Skipping project config " + s +
            "/text/.quillmark-project: 'format' must be an integer (this Quillmark reads up to format 1)",
        "[Site] Skipping project config " + s + "/list/.quillmark-project: not a JSON object",
        "[Site] Skipping project entry: 'config' must be a text, not 7",
        // The same project listed again: only the first listing stays.
        "[Site] Skipping project entry: " + s + "/lib/.quillmark-project is listed in 'projects' already",
    };
    // A copy, so that the one line with a variable ending can be replaced once its start has been
    // checked; the whole list is then compared at once.
    std::vector<std::string> logged = errors();
    // Must stop the test on a mismatch, since the next lines index into the list.
    ASSERT_EQ(logged.size(), expected.size());
    // The reader's own message follows the path of the unparsable file.
    EXPECT_EQ(logged[2].rfind(expected[2] + "[json.exception.parse_error", 0), 0u) << logged[2];
    logged[2] = expected[2];
    EXPECT_EQ(logged, expected);

    ASSERT_EQ(projects().size(), 2u);
    // The merged entry no longer holds "config"; it holds the folder of that file instead, and a
    // page path made from the slug. The plain entry gets the path but no folder.
    const json lib = {{"__config_dir", s + "/lib"}, {"format", 1}, {"name", "Short"}, {"slug", "lib"}, {"tagline", "t"},
                      {"url_path", "lib"}};
    EXPECT_EQ(projects()[0], lib);
    EXPECT_EQ(projects()[1], json({{"slug", "plain"}, {"url_path", "plain"}}));
}

// A list key of the site configuration of another type, or an element of another shape, is named by its key
// with what it must be, and left out; null stands for none.
TEST_F(ProjectEntries, SiteListsOfTheWrongShape) {
    // The pointer says where in the loaded configuration to look, and "kept" is what must be found
    // there.
    struct Case {
        json config;
        std::vector<std::string> errors;
        const char* pointer;
        json kept;
    };
    // A value that is no list becomes an empty one, while in a real list just the wrong elements
    // go, counted from one in the messages. Long values are cut for the message: the 6 characters
    // before the first b, 51 of the 80 b's and the three dots make 60. The last case logs nothing,
    // for the null list and also for a "home" that is a text.
    const Case cases[] = {
        {{{"projects", "x"}},
         {"[Site] 'projects' must be a list, each element a project entry (an object), not \"x\"; it is left out"},
         "/projects",
         json::array()},
        {{{"static_dirs", {"str", 7, {{"src", "a"}}}}},
         {"[Site] Skipping 'static_dirs' entry 1: it must be a folder entry (an object with \"src\"), not \"str\"",
          "[Site] Skipping 'static_dirs' entry 2: it must be a folder entry (an object with \"src\"), not 7"},
         "/static_dirs",
         json::array({{{"src", "a"}}})},
        {{{"static_files", {{"a", std::string(80, 'b')}}}},
         {"[Site] 'static_files' must be a list, each element a file name (a text), not {\"a\":\"" +
          std::string(51, 'b') + "...; it is left out"},
         "/static_files",
         json::array()},
        {{{"home", {{"sections", {{"type", "projects"}}}}}},
         {"[Site] 'home.sections' must be a list, each element a section (an object), not {\"type\":\"projects\"}; it "
          "is left out"},
         "/home/sections",
         json::array()},
        {{{"socials", {{{"label", "L"}}, {"L"}}}, {"footer_links", {true}}},
         {"[Site] Skipping 'socials' entry 2: it must be a social link (an object), not [\"L\"]",
          "[Site] Skipping 'footer_links' entry 1: it must be a link (an object), not true"},
         "/socials",
         json::array({{{"label", "L"}}})},
        {{{"projects", nullptr}, {"home", "x"}}, {}, "/projects", nullptr},
    };
    for (const Case& c : cases) {
        // The builder and its log are shared by the cases; without this, the errors of earlier
        // cases would be compared again.
        log.lines.clear();
        ASSERT_TRUE(load(c.config));
        EXPECT_EQ(errors(), c.errors) << c.config.dump();
        EXPECT_EQ(builder.site_config()[json::json_pointer(c.pointer)], c.kept) << c.config.dump();
    }
}

// A project's own lists (from its entry or its configuration) of another type, or with an element that is
// no object, are named by project and key with what they must be; an object stays, read by its values.
TEST_F(ProjectEntries, ProjectListsOfTheWrongShape) {
    // Here "key" picks the list inside the single loaded project, which need not be the one the
    // error is about.
    struct Case {
        json entry;
        std::vector<std::string> errors;
        const char* key;
        json kept;
    };
    const json tab = {{"slug", "t"}, {"href", "/t"}};
    // Wrong elements are dropped one by one and the order of the rest is kept, so of three tabs
    // the first remains. In the third case "facts" is refused, yet "requires" in the same project,
    // an object of objects, is kept without a message.
    const Case cases[] = {
        {{{"slug", "a"}, {"downloads", "setup.exe"}},
         {"[Site] Project 'a': 'downloads' must be a list, each element a download (an object), not "
          "\"setup.exe\"; it is left out"},
         "downloads",
         json::array()},
        {{{"slug", "a"}, {"tabs", {tab, 7, "x"}}},
         {"[Site] Skipping 'tabs' entry 2 of project 'a': it must be a tab (an object), not 7",
          "[Site] Skipping 'tabs' entry 3 of project 'a': it must be a tab (an object), not \"x\""},
         "tabs",
         json::array({tab})},
        {{{"slug", "a"}, {"facts", true}, {"requires", {{"x", {{"name", "n"}}}}}},
         {"[Site] Project 'a': 'facts' must be a list, each element a fact (an object), not true; it is left out"},
         "requires",
         {{"x", {{"name", "n"}}}}},
        {{{"slug", "a"}, {"downloads", nullptr}}, {}, "downloads", nullptr},
    };
    for (const Case& c : cases) {
        log.lines.clear();
        ASSERT_TRUE(load({{"projects", {c.entry}}}));
        EXPECT_EQ(errors(), c.errors) << c.entry.dump();
        // A bad list never costs the project itself: it must still be there before its keys are
        // read.
        ASSERT_EQ(projects().size(), 1u);
        EXPECT_EQ(projects()[0][c.key], c.kept) << c.entry.dump();
    }
}

// Two projects on one page path would write each other's pages: the later one is not built.
TEST_F(ProjectEntries, ALaterProjectOnATakenPagePathIsSkipped) {
    // The check is on the whole page path, not on the slug alone: b lies under a as "a/b" and does
    // not clash, while the second a does.
    ASSERT_TRUE(load({{"projects",
                       {{{"slug", "a"}, {"name", "First"}},
                        {{"slug", "b"}, {"parent_slug", "a"}},
                        {{"slug", "a"}, {"name", "Second"}}}}}));
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "[Site] Skipping project \"a\": a project listed before it has the same page path \"a\""}));
    ASSERT_EQ(projects().size(), 2u);
    EXPECT_EQ(projects()[0]["name"], "First");
    EXPECT_EQ(projects()[1]["url_path"], "a/b");
}

TEST_F(ProjectEntries, FamiliesParentsAndPagePaths) {
    // The member b gives neither a name nor a label, and its own "url_path" must have no effect.
    const json head = {{"slug", "suite"}, {"name", "Suite"}, {"logo", "/images/s.svg"}, {"tagline", "All"}};
    const json members = {{{"slug", "a"}, {"name", "A"}, {"parent_slug", "suite"}, {"family_label", "Alpha"}},
                          {{"slug", "b"}, {"parent_slug", "suite"}, {"url_path", "ignored"}}};
    // A member's "parent" is a short summary of the head: the tagline is not part of it.
    const json parent = {{"slug", "suite"}, {"name", "Suite"}, {"logo", "/images/s.svg"}};
    const json a = {{"label", "Alpha"}, {"url_path", "suite/a"}, {"name", "A"}};
    const json b = {{"label", ""}, {"url_path", "suite/b"}};

    // The entry "lone" asks for the path "x/y" but gets "lone", since the path is always made from
    // the slugs and replaces what the entry says.
    ASSERT_TRUE(load({{"projects", {head, members[0], members[1], {{"slug", "lone"}, {"url_path", "x/y"}}}}}));
    EXPECT_EQ(errors(), std::vector<std::string>{});
    // A head is a family index unless it says otherwise. Its family then lists the members alone,
    // in the order of the project list, and the head and both members hold the same list.
    EXPECT_EQ(projects()[0]["family"], json({a, b}));
    EXPECT_EQ(projects()[0]["is_family_index"], true);
    for (int i : {1, 2}) {
        EXPECT_EQ(projects()[i]["parent"], parent);
        EXPECT_EQ(projects()[i]["family"], json({a, b}));
        // The mark belongs to the head alone, and on a member the key is absent rather than false.
        EXPECT_FALSE(projects()[i].contains("is_family_index"));
    }
    EXPECT_EQ(projects()[2]["url_path"], "suite/b");
    EXPECT_EQ(projects()[3], json({{"slug", "lone"}, {"url_path", "lone"}}));

    // Without a family index the head is the first of its own family.
    json listed = head;
    listed["family_index"] = false;
    ASSERT_TRUE(load({{"projects", {listed, members[0], members[1]}}}));
    // The head has no family label, so its name serves as the label; unlike in "parent", its
    // tagline is included here.
    const json self = {
        {"label", "Suite"}, {"url_path", "suite"}, {"name", "Suite"}, {"tagline", "All"}, {"logo", "/images/s.svg"}};
    for (int i : {0, 1, 2}) {
        EXPECT_EQ(projects()[i]["family"], json({self, a, b}));
        EXPECT_FALSE(projects()[i].contains("is_family_index"));
    }
}

TEST_F(ProjectEntries, ParentsThatAreMembersOrMissing) {
    // A chain of three, plus a project whose parent does not exist. The missing parent is an
    // error, but the project stays in the list.
    ASSERT_TRUE(load({{"projects",
                       {{{"slug", "top"}},
                        {{"slug", "mid"}, {"parent_slug", "top"}},
                        {{"slug", "leaf"}, {"parent_slug", "mid"}},
                        {{"slug", "orphan"}, {"parent_slug", "nobody"}}}}}));
    EXPECT_EQ(errors(), std::vector<std::string>{"[Site] Project 'orphan' parent_slug 'nobody' not found"});
    // A member cannot head a family: leaf gets its parent and page path, but nobody gets a family from it.
    EXPECT_EQ(projects()[2]["parent"], json({{"slug", "mid"}, {"name", ""}, {"logo", ""}}));
    // The path holds just the direct parent's slug: "mid/leaf", not "top/mid/leaf".
    EXPECT_EQ(projects()[2]["url_path"], "mid/leaf");
    EXPECT_FALSE(projects()[2].contains("family"));
    // The family of top has one member, mid; leaf is not counted in it.
    EXPECT_EQ(projects()[1]["family"].size(), 1u);
    // The path keeps the slug of the parent that was not found, while the keys "parent" and
    // "family" are left out.
    EXPECT_EQ(projects()[3]["url_path"], "nobody/orphan");
    EXPECT_FALSE(projects()[3].contains("parent"));
    EXPECT_FALSE(projects()[3].contains("family"));
}

TEST_F(ProjectEntries, SlugsThatWouldLeaveTheOutputFolderAreSkipped) {
    const std::string rule = "a slug must not be \".\" or \"..\" or hold \"/\", \"\\\" or a control character";
    struct Case {
        json entry;
        std::string error;
    };
    // The slug is quoted as in JSON, so a backslash and a line break appear escaped in the
    // message, while the character 7f appears as it is. A bad parent_slug drops the project too,
    // as it would become part of its page path. A slug that is a number cannot name its project,
    // so that message speaks of an entry.
    const Case cases[] = {
        {{{"slug", ".."}}, "[Site] Skipping project \"..\": " + rule},
        {{{"slug", "."}}, "[Site] Skipping project \".\": " + rule},
        {{{"slug", "a/b"}}, "[Site] Skipping project \"a/b\": " + rule},
        {{{"slug", "a\\b"}}, "[Site] Skipping project \"a\\\\b\": " + rule},
        {{{"slug", "a\nb"}}, "[Site] Skipping project \"a\\nb\": " + rule},
        {{{"slug", "a\x7f"}}, "[Site] Skipping project \"a\x7f\": " + rule},
        {{{"slug", "ok"}, {"parent_slug", "../x"}},
         "[Site] Skipping project \"ok\": its parent_slug \"../x\" breaks the rule: " + rule},
        {{{"slug", 3}}, "[Site] Skipping project entry: 'slug' must be a text, not 3"},
    };
    for (const Case& c : cases) {
        log.lines.clear();
        // The good project after each refused one shows that loading goes on and that the refusal
        // costs exactly one line.
        ASSERT_TRUE(load({{"projects", {c.entry, {{"slug", "good"}}}}}));
        EXPECT_EQ(errors(), std::vector<std::string>{c.error}) << c.entry.dump();
        EXPECT_EQ(projects(), json::array({{{"slug", "good"}, {"url_path", "good"}}})) << c.entry.dump();
    }
}

// A slug is written into file names and links as it is: one that is not lowercase letters and digits in
// dash-separated runs is not published.
TEST_F(ProjectEntries, SlugsThatAreNotSlugsAreSkippedByName) {
    const std::string form = "lowercase letters and digits in dash-separated runs (like \"geom-kit\")";
    struct Case {
        json entry;
        std::string error;
    };
    // These slugs hold nothing the rule on path characters forbids, so they get a message of their
    // own. It names the project by its name if there is one and by its slug otherwise. Capitals
    // are refused, not lowered, and "a--b" fails for the empty run between its dashes.
    const Case cases[] = {
        {{{"slug", "geom kit"}, {"name", "Geom Kit"}},
         "[Site] Skipping project \"Geom Kit\": its slug \"geom kit\" is not a slug: " + form},
        {{{"slug", "Geom"}}, "[Site] Skipping project \"Geom\": its slug \"Geom\" is not a slug: " + form},
        {{{"slug", "a--b"}}, "[Site] Skipping project \"a--b\": its slug \"a--b\" is not a slug: " + form},
        {{{"slug", "ok"}, {"parent_slug", "geom kit"}},
         "[Site] Skipping project \"ok\": its parent_slug \"geom kit\" is not a slug: " + form},
    };
    for (const Case& c : cases) {
        log.lines.clear();
        ASSERT_TRUE(load({{"projects", {c.entry, {{"slug", "good"}}}}}));
        EXPECT_EQ(errors(), std::vector<std::string>{c.error}) << c.entry.dump();
        EXPECT_EQ(projects(), json::array({{{"slug", "good"}, {"url_path", "good"}}})) << c.entry.dump();
    }
}

TEST(ProjectEntryJson, SummaryKeysAndDefaults) {
    // Without a name or a label, "label" is still present as an empty text, while "name" is left
    // out; the path falls back to the slug.
    EXPECT_EQ(project_entry_json({{"slug", "s"}}), json({{"label", ""}, {"url_path", "s"}}));
    EXPECT_EQ(
        project_entry_json({{"name", "N"}, {"family_label", ""}, {"tagline", ""}, {"logo", "l"}, {"url_path", "p/s"}}),
        json({{"label", ""}, {"url_path", "p/s"}, {"name", "N"}, {"logo", "l"}}));
    // The name becomes the label only when "family_label" is absent. In the case above it is
    // present but empty, and the label stays empty despite the name "N"; the empty tagline there
    // is left out.
    EXPECT_EQ(project_entry_json({{"name", "N"}, {"slug", "s"}}),
              json({{"label", "N"}, {"url_path", "s"}, {"name", "N"}}));
}

}  // namespace
}  // namespace buildertest
