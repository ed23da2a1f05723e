// New projects and family members in a site, and the promotion of a project to a family, with every
// refusal and every undone failure leaving the site's files exactly as they were.
#include <gtest/gtest.h>

#include "common/json_io.h"
#include "studio/config/project_families.h"
#include "tests/support/test_support.h"
#include "write_failures.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillmark;
using testsupport::read_file;
using testsupport::TempDir;
using testsupport::write_file;

// A site folder with projects/<folder>/.quillmark-project for each project and the site's "projects"
// list naming them in the given order.
class Site {
public:
    // The folder name and the slug inside the configuration are independent, as with the folder
    // "core-api" whose slug is "api". The configuration text is written without being parsed, so a
    // test may pass broken JSON.
    struct Project {
        std::string folder;
        std::string config;  // the configuration's text
        std::string entry;   // the site's "config" text; empty: "./projects/<folder>/.quillmark-project"
    };

    // Writes the project files first and gathers the list on the way, then writes the site
    // configuration. The temporary folder is declared further down, but members are built before
    // this body runs, so it is ready for use here.
    explicit Site(const std::vector<Project>& projects) {
        std::string list;
        for (const Project& p : projects) {
            write_file(folder() / "projects" / p.folder / ".quillmark-project", p.config);
            // The folder "core" with an empty entry gives "./projects/core/.quillmark-project".
            // The text is pasted into JSON without escaping, so an entry must not contain quotes
            // or backslashes.
            std::string entry = p.entry.empty() ? "./projects/" + p.folder + "/.quillmark-project" : p.entry;
            list += std::string(list.empty() ? "" : ", ") + "{\"config\": \"" + entry + "\"}";
        }
        // The title is an unrelated key that must survive edits. The compact form also differs
        // from what a save writes, which makes a needless rewrite visible in a byte comparison.
        write_file(config_path(), "{\"title\": \"S\", \"projects\": [" + list + "]}");
    }
    // The site sits one level below the temporary folder, so a snapshot of that folder also
    // notices files that land beside the site.
    fs::path folder() const { return dir_.path() / "site"; }
    std::string config_path() const { return (folder() / ".quillmark-site").string(); }
    // Builds the path without looking at the disk, so it serves for configurations that are
    // expected to appear as well as for those already there.
    std::string project(const std::string& name) const {
        return (folder() / "projects" / name / ".quillmark-project").string();
    }
    std::map<std::string, std::string> snapshot() const { return studiotest::snapshot_tree(dir_.path()); }

private:
    TempDir dir_;
};

// The order matters. The family "core" has its entries at positions 0 and 2 with "other" between
// them, so a new member belongs at position 3, which is neither directly after the family's own
// entry nor at the end of the list.
const std::vector<Site::Project> FAMILY = {
    {"core", R"({"slug": "core", "name": "Core"})", ""},
    {"other", R"({"slug": "other"})", ""},
    {"core-api", R"({"slug": "api", "parent_slug": "core"})", ""},
    {"tools", R"({"slug": "tools"})", ""},
    {"ghost-x", R"({"slug": "x", "parent_slug": "ghost"})", ""},  // a member whose family has no entry
};

TEST(AddProjectToSite, TopLevelProject) {
    Site site({{"core", R"({"slug": "core"})", ""}, {"core-api", R"({"slug": "api", "parent_slug": "core"})", ""}});
    std::string path, message;
    // "api" is only a member's slug, so a top-level project may take it.
    ASSERT_TRUE(add_project_to_site(site.config_path(), {"API Tools", "api", "Tools for APIs", "", "ignored"}, &path,
                                    &message))
        << message;
    // A top-level project's folder is named after its slug alone.
    EXPECT_EQ(path, site.project("api"));
    // The family label "ignored" is not written, because it has a meaning only for a member. No
    // "parent_slug" key appears either, since the parent was empty.
    EXPECT_EQ(read_file(path), "{\n  \"format\": 1,\n  \"slug\": \"api\",\n  \"name\": \"API Tools\",\n"
                               "  \"tagline\": \"Tools for APIs\"\n}\n");
    EXPECT_EQ(read_file(site.config_path()),
              "{\n  \"title\": \"S\",\n  \"projects\": [\n    {\n      \"config\": \"./projects/core/.quillmark-project\"\n"
              "    },\n    {\n      \"config\": \"./projects/core-api/.quillmark-project\"\n    },\n    {\n"
              "      \"config\": \"./projects/api/.quillmark-project\"\n    }\n  ]\n}\n");
}

// A member's folder is the family's slug, a dash and the member's slug, so "cli" goes to
// "core-cli". A slug that already starts with that prefix is used as it is: "core-cli" does not
// become "core-core-cli". Both rows thus share a folder name, and each needs a site of its own.
TEST(AddProjectToSite, MemberGoesAfterTheFamilysLastEntry) {
    struct Case {
        const char* slug;
        const char* folder;
    } cases[] = {{"cli", "core-cli"}, {"core-cli", "core-cli"}};
    for (const Case& c : cases) {
        Site site(FAMILY);
        std::string path, message;
        ASSERT_TRUE(add_project_to_site(site.config_path(), {"CLI", c.slug, "", "core", "Command line"}, &path, &message))
            << message;
        EXPECT_EQ(path, site.project(c.folder));
        // The slug is stored exactly as requested, whatever the folder is called. The empty
        // tagline leaves no key.
        EXPECT_EQ(read_file(path), "{\n  \"format\": 1,\n  \"slug\": \"" + std::string(c.slug) +
                                       "\",\n  \"parent_slug\": \"core\",\n  \"name\": \"CLI\",\n"
                                       "  \"family_label\": \"Command line\"\n}\n");
        ordered_json written = ordered_json::parse(read_file(site.config_path()));
        // The last entry of the family was "core-api" at position 2, so the new one takes 3 and
        // "tools" moves from 3 to 4.
        EXPECT_EQ(written["projects"][3]["config"], "./projects/" + std::string(c.folder) + "/.quillmark-project");
        EXPECT_EQ(written["projects"][4]["config"], "./projects/tools/.quillmark-project");
    }
}

TEST(AddProjectToSite, SiteWithoutProjectsGetsAList) {
    TempDir dir;
    const std::string site = (dir / ".quillmark-site").string();
    // A null "projects" is treated like a missing list and replaced in its place. Other types that
    // are not arrays are refused, as the file problems below show for an object.
    write_file(site, R"({"title": "S", "projects": null})");
    ASSERT_TRUE(add_project_to_site(site, {"One", "one", "", "", ""}));
    EXPECT_EQ(read_file(site), "{\n  \"title\": \"S\",\n  \"projects\": [\n    {\n      \"config\": "
                               "\"./projects/one/.quillmark-project\"\n    }\n  ]\n}\n");
}

// Top-level slugs must differ from other top-level slugs, and a member's slug must differ from
// those of its own family. A parent has to be a listed top-level project: "api" is itself a
// member, and "ghost" occurs only as the parent_slug of another entry, so neither can take a
// member. Bad slugs such as "Bad" and "a--b" are refused by their form.
TEST(AddProjectToSite, RefusalsChangeNothing) {
    struct Case {
        NewProjectRequest request;
        std::string message;
    } cases[] = {
        {{"", "x", "", "", ""}, "The project needs a name."},
        {{"X", "Bad", "", "", ""}, "Slug must be lowercase letters and digits in dash-separated runs (like \"profile-api\")."},
        {{"X", "a--b", "", "", ""}, "Slug must be lowercase letters and digits in dash-separated runs (like \"profile-api\")."},
        {{"X", "core", "", "", ""}, "A project with slug 'core' already exists in this site."},
        {{"X", "tools", "", "", ""}, "A project with slug 'tools' already exists in this site."},
        {{"X", "api", "", "core", ""}, "The family already has a project with slug 'api'."},
        {{"X", "new", "", "api", ""}, "No project with slug 'api' to add a member to."},
        {{"X", "new", "", "nobody", ""}, "No project with slug 'nobody' to add a member to."},
        {{"X", "new", "", "ghost", ""}, "No project with slug 'ghost' to add a member to."},
        {{"X", "other", "", "", ""}, "A project with slug 'other' already exists in this site."},
    };
    for (const Case& c : cases) {
        Site site(FAMILY);
        const auto before = site.snapshot();
        // The preset value shows that the path output is left alone on refusal, so a caller must
        // look at the result before using it.
        std::string message, path = "untouched";
        EXPECT_FALSE(add_project_to_site(site.config_path(), c.request, &path, &message)) << c.message;
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(path, "untouched");
        EXPECT_EQ(site.snapshot(), before) << c.message;
    }
}

TEST(AddProjectToSite, FileProblems) {
    {
        TempDir dir;
        const std::string site = (dir / ".quillmark-site").string();
        std::string message;
        // The path output may be null when the caller wants only the message.
        EXPECT_FALSE(add_project_to_site(site, {"X", "x", "", "", ""}, nullptr, &message));
        EXPECT_EQ(message, "Cannot read site config: " + site);
        write_file(site, R"({"projects": {}})");
        EXPECT_FALSE(add_project_to_site(site, {"X", "x", "", "", ""}, nullptr, &message));
        EXPECT_EQ(message, "'projects' is not an array in the site config.");
    }
    {
        // A configuration already at the planned place, though the site does not list it.
        Site site({{"core", R"({"slug": "core"})", ""}});
        // The slug check cannot catch this one because the site does not list the project. The
        // file already at the planned place has to stop the call, or its text would be
        // overwritten.
        write_file(site.project("stray"), "{}");
        const auto before = site.snapshot();
        std::string message;
        EXPECT_FALSE(add_project_to_site(site.config_path(), {"S", "stray", "", "", ""}, nullptr, &message));
        EXPECT_EQ(message, site.project("stray") + " already exists.");
        EXPECT_EQ(site.snapshot(), before);
    }
    {
        // The site configuration cannot be written: the new configuration goes, its folder stays.
        Site site({{"core", R"({"slug": "core"})", ""}});
        const std::string before = read_file(site.config_path());
        std::string message;
        {
            // The lock is on the site's folder while the projects folder below stays writable. The
            // new configuration is therefore created first, and the failure comes afterwards, when
            // the site configuration is saved.
            studiotest::UnwritableFolder locked(site.folder());
            EXPECT_FALSE(add_project_to_site(site.config_path(), {"N", "new", "", "", ""}, nullptr, &message));
        }
        EXPECT_EQ(message, "Could not write " + site.config_path());
        EXPECT_EQ(read_file(site.config_path()), before);
        EXPECT_TRUE(fs::is_directory(site.folder() / "projects" / "new"));
        EXPECT_FALSE(fs::exists(site.project("new")));
    }
    {
        Site site({{"core", R"({"slug": "core"})", ""}});
        std::string message;
        {
            // Here the projects folder itself refuses new entries, so the call fails at its first
            // step on disk and the message includes the system's reason.
            studiotest::UnwritableFolder locked(site.folder() / "projects");
            EXPECT_FALSE(add_project_to_site(site.config_path(), {"N", "new", "", "", ""}, nullptr, &message));
        }
        EXPECT_EQ(message, "Could not create " + (site.folder() / "projects" / "new").string() + ": Permission denied");
    }
}

// Keys out of order, four-space indentation and no final newline make each rewrite visible. The
// content covers what a promotion must sort out: name, tagline and logo go to both configurations,
// "includes" belongs to the member alone, and the old family label must give way to the new one.
const char* const CORE_CONFIG = "{\n    \"name\": \"Core\",\n    \"slug\": \"core\",\n    \"tagline\": \"The core\",\n"
                                "    \"logo\": \"/images/core.svg\",\n    \"family_label\": \"old\",\n"
                                "    \"format\": 1,\n    \"includes\": [\"include\"]\n}";

// The project's folder moves from "core" to "core-api", and a new overview configuration is
// written at the old place. The existing site entry thus goes on pointing at the family, and the
// member's entry is inserted right after it.
TEST(PromoteToFamily, ProjectBecomesTheFamilysFirstMember) {
    Site site({{"tools", R"({"slug": "tools"})", ""}, {"core", CORE_CONFIG, ""}});
    std::string overview, member, message;
    ASSERT_TRUE(promote_to_family(site.config_path(), site.project("core"), "api", "Core API", &overview, &member,
                                  &message))
        << message;
    EXPECT_EQ(overview, site.project("core"));
    EXPECT_EQ(member, site.project("core-api"));
    // The overview keeps the slug, name, tagline and logo. "includes" is left out because it now
    // belongs to the member.
    EXPECT_EQ(read_file(overview), "{\n  \"format\": 1,\n  \"slug\": \"core\",\n  \"name\": \"Core\",\n"
                                   "  \"tagline\": \"The core\",\n  \"logo\": \"/images/core.svg\"\n}\n");
    // The member takes the new slug and names the old one as its parent. It keeps the display name
    // "Core", while "Core API" replaces the old label.
    EXPECT_EQ(read_file(member), "{\n  \"format\": 1,\n  \"slug\": \"api\",\n  \"parent_slug\": \"core\",\n"
                                 "  \"name\": \"Core\",\n  \"tagline\": \"The core\",\n  \"logo\": \"/images/core.svg\",\n"
                                 "  \"includes\": [\n    \"include\"\n  ],\n  \"family_label\": \"Core API\"\n}\n");
    EXPECT_EQ(read_file(site.config_path()),
              "{\n  \"title\": \"S\",\n  \"projects\": [\n    {\n      \"config\": \"./projects/tools/.quillmark-project\"\n"
              "    },\n    {\n      \"config\": \"./projects/core/.quillmark-project\"\n    },\n    {\n"
              "      \"config\": \"./projects/core-api/.quillmark-project\"\n    }\n  ]\n}\n");
}

// The new entry copies the style of the project's present one, so without a leading "./" there,
// none is added. A project without a name gets its slug as the overview's name, but the member
// receives neither a name nor an empty family label.
TEST(PromoteToFamily, EntryWithoutDotSlashAndNoLabel) {
    Site site({{"core", R"({"slug": "core"})", "projects/core/.quillmark-project"}});
    ASSERT_TRUE(promote_to_family(site.config_path(), site.project("core"), "lib", ""));
    EXPECT_EQ(read_file(site.project("core")), "{\n  \"format\": 1,\n  \"slug\": \"core\",\n  \"name\": \"core\"\n}\n");
    EXPECT_EQ(read_file(site.project("core-lib")),
              "{\n  \"format\": 1,\n  \"slug\": \"lib\",\n  \"parent_slug\": \"core\"\n}\n");
    ordered_json written = ordered_json::parse(read_file(site.config_path()));
    EXPECT_EQ(written["projects"].dump(), R"([{"config":"projects/core/.quillmark-project"},)"
                                          R"({"config":"projects/core-lib/.quillmark-project"}])");
}

// The order of the checks shows in the rows. "Bad" is refused for its form although "core" in that
// site is already a family, which would be a refusal too. A slug that is a number counts as no
// slug. An existing target folder stops the promotion before anything is moved.
TEST(PromoteToFamily, RefusalsChangeNothing) {
    struct Case {
        const char* project;  // folder under projects/
        const char* new_slug;
        std::string message;  // "{dir}" stands for the projects folder
        // The sites differ because "core" already has a member in the shared family list, and that
        // refusal would hide the one about keeping the same slug.
        std::vector<Site::Project> projects;
    } cases[] = {
        {"core", "Bad", "Slug must be lowercase letters and digits in dash-separated runs (like \"core\").", FAMILY},
        {"core", "core", "Choose a different slug \u2014 'core' stays with the family.",
         {{"core", R"({"slug": "core"})", ""}}},
        {"core", "api", "'core' is already a project family.", FAMILY},
        {"core-api", "x", "This project is already a family member.", FAMILY},
        {"loose", "x", "This project isn't registered in the site's config.", FAMILY},
        {"noslug", "x", "The project's config has no slug.", {{"noslug", R"({"slug": 4})", ""}}},
        {"core", "x", "{dir}/core-x already exists.", {{"core", R"({"slug": "core"})", ""}, {"core-x", "{}", ""}}},
    };
    for (const Case& c : cases) {
        Site site(c.projects);
        // Written for all rows but not listed in any site, this project serves the row about an
        // unregistered one. It has to come before the snapshot, or it would count as a change.
        write_file(site.project("loose"), R"({"slug": "loose"})");
        const auto before = site.snapshot();
        std::string message;
        EXPECT_FALSE(promote_to_family(site.config_path(), site.project(c.project), c.new_slug, "L", nullptr, nullptr,
                                       &message));
        std::string expected = c.message;
        // The temporary folder's path is known only once the site has been built, so the table
        // holds a placeholder. The 5 below is the length of "{dir}".
        if (auto at = expected.find("{dir}"); at != std::string::npos)
            expected.replace(at, 5, (site.folder() / "projects").string());
        EXPECT_EQ(message, expected);
        EXPECT_EQ(site.snapshot(), before) << c.message;
    }
}

// One site is reused, and each step overwrites a single file, so earlier damage remains. The
// project configuration is still nested too deeply when the site's "projects" becomes a text, and
// yet the site's message is expected: the site configuration is checked before the project's.
TEST(PromoteToFamily, UnreadableFiles) {
    Site site({{"core", "{\"slug\": ", ""}});
    std::string message;
    EXPECT_FALSE(promote_to_family(site.config_path(), site.project("core"), "api", "", nullptr, nullptr, &message));
    EXPECT_EQ(message, "Cannot read project config: " + site.project("core"));
    // The 513 nested arrays alone pass the limit of 512 levels. The text is otherwise well formed,
    // so it gets a message of its own and not the one for an unreadable file.
    write_file(site.project("core"), R"({"slug": "core", "x": )" + testsupport::nested_json_arrays(513) + "}");
    EXPECT_FALSE(promote_to_family(site.config_path(), site.project("core"), "api", "", nullptr, nullptr, &message));
    EXPECT_EQ(message, site.project("core") + " is nested too deeply (more than 512 levels)");
    write_file(site.config_path(), R"({"projects": "x"})");
    EXPECT_FALSE(promote_to_family(site.config_path(), site.project("core"), "api", "", nullptr, nullptr, &message));
    EXPECT_EQ(message, "'projects' is not an array in the site config.");
    // An empty array is valid JSON, but a root that is not an object is reported as unreadable.
    write_file(site.config_path(), "[]");
    EXPECT_FALSE(promote_to_family(site.config_path(), site.project("core"), "api", "", nullptr, nullptr, &message));
    EXPECT_EQ(message, "Cannot read site config: " + site.config_path());
}

// A project configuration beside the site configuration, or above it: moving its folder would move the site.
TEST(PromoteToFamily, RefusesAProjectFolderThatHoldsTheSite) {
    TempDir dir;
    const fs::path root = dir / "work";
    write_file(root / ".quillmark-project", R"({"slug": "core"})");
    write_file(root / ".quillmark-site", R"({"projects": [{"config": "./.quillmark-project"}]})");
    // This second site lies below the project's folder and reaches the project through "..".
    // Comparing the two folders for equality would miss it, so the check must also recognise a
    // site deeper inside.
    write_file(root / "web" / ".quillmark-site", R"({"projects": [{"config": "../.quillmark-project"}]})");
    for (const fs::path& site : {root / ".quillmark-site", root / "web" / ".quillmark-site"}) {
        // Taken from the temporary folder, one level above the project's folder, so a moved folder
        // would show up as well.
        const auto before = studiotest::snapshot_tree(dir.path());
        std::string message;
        EXPECT_FALSE(promote_to_family(site.string(), (root / ".quillmark-project").string(), "api", "", nullptr,
                                       nullptr, &message));
        EXPECT_EQ(message, "The project's folder " + root.string() +
                               " holds the site configuration; move the project into a folder of its own before "
                               "making it a family.");
        EXPECT_EQ(studiotest::snapshot_tree(dir.path()), before);
    }
}

// Failures after the move are undone: the listing, modes and bytes are as before.
TEST(PromoteToFamily, FailuresAfterTheMoveAreUndone) {
    struct Case {
        const char* name;
        // An empty text locks the site's own folder, because joining it to a path still names the
        // same directory.
        const char* locked;  // the folder below the site that refuses writes
        std::string message;  // "{site}", "{projects}" stand for the site configuration and the projects folder
    } cases[] = {
        {"projects folder read-only", "projects", "Could not move {projects}/core: Permission denied"},
        {"project folder read-only", "projects/core", "Could not write {projects}/core-api/.quillmark-project"},
        {"site configuration cannot be written", "", "Could not write {site}"},
    };
    // The rows fail at later and later steps. A read-only projects folder stops the move itself. A
    // read-only project folder can still be renamed within its parent and takes its mode along, so
    // the first write in "core-api" fails. With the site's folder locked, the move and both
    // project configurations succeed, and only the last save fails, which leaves the most to undo.
    for (const Case& c : cases) {
        Site site({{"tools", R"({"slug": "tools"})", ""}, {"core", CORE_CONFIG, ""}});
        // A file the promotion never edits travels with the folder, so the undo has to bring back
        // the whole folder and not just the configuration.
        write_file(site.folder() / "projects" / "core" / "docs" / "intro.md", "# Intro\n");
        // An owner-only mode differs from what a newly created file usually gets. Restoring the
        // text through a new file without restoring its mode would show in the snapshot.
        fs::permissions(site.project("core"), fs::perms::owner_read | fs::perms::owner_write);
        const auto before = site.snapshot();
        std::string message, overview = "untouched";
        {
            // The lock lives only inside this block, so its own change of mode is not part of the
            // comparison with the earlier snapshot.
            studiotest::UnwritableFolder locked(site.folder() / c.locked);
            EXPECT_FALSE(promote_to_family(site.config_path(), site.project("core"), "api", "API", &overview, nullptr,
                                           &message));
        }
        std::string expected = c.message;
        // The paths depend on this row's temporary folder, so they are filled in here. Each
        // placeholder is replaced once, which is enough because no message repeats one.
        for (auto [key, value] : {std::pair<std::string, std::string>{"{site}", site.config_path()},
                                  {"{projects}", (site.folder() / "projects").string()}})
            if (auto at = expected.find(key); at != std::string::npos) expected.replace(at, key.size(), value);
        EXPECT_EQ(message, expected) << c.name;
        // The overview path must not be handed out after an undone promotion, even where the new
        // overview had been written for a moment.
        EXPECT_EQ(overview, "untouched") << c.name;
        EXPECT_EQ(site.snapshot(), before) << c.name;
    }
}

}  // namespace
