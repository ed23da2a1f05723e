// Appending entries to the lists of a configuration: keys in order, optional keys, checks and messages.
#include <gtest/gtest.h>

#include "edit_case.h"
#include "studio/config/list_additions.h"
#include "write_failures.h"

namespace {

using namespace Quillmark;
using studiotest::EditCase;

// Checks the functions that append one entry to a list in a project configuration, a site
// configuration or a build manifest. Table rows pair a starting text with a call, its result, the
// resulting file text and the message, and a null starting text stands for a missing file. The
// entry's required fields are checked before the file is read, then the list is created if absent
// or replaced if it holds another type, and the entry goes to its end. This constant is both the
// result of adding the first topic to a missing manifest and the starting text for the duplicate
// case.
const char* const INTRO_MANIFEST =
    "{\n  \"format\": 1,\n  \"build\": {\n    \"topics\": [\n      {\n        \"slug\": \"intro\",\n"
    "        \"label\": \"Intro\",\n        \"title\": \"Introduction\",\n        \"source\": \"docs/intro.md\"\n"
    "      }\n    ]\n  }\n}\n";
// The fourth field is the intro. It is empty here, which is why the expected manifest has no
// "intro" key between title and source.
const TopicEntry INTRO{"intro", "Intro", "Introduction", "", "docs/intro.md"};

// Required and optional fields differ in how an empty value is written. A dependency keeps an
// empty url and a fact keeps an empty value, but an empty icon, platform key, size, href or note
// leaves its key out, and "external" appears only when true. A list key holding a text or an
// object is replaced by a fresh array, so its former value is lost.
TEST(ListAdditions, ProjectConfigurationLists) {
    const EditCase cases[] = {
        {"dependency, all keys", R"({"b": 1, "a": 2})",
         [](auto& p, auto* m) { return add_dependency(p, {"fmt", "https://fmt.dev", "fmt.svg", true}, m); }, true,
         "{\n  \"b\": 1,\n  \"a\": 2,\n  \"requires\": [\n    {\n      \"name\": \"fmt\",\n      \"url\": "
         "\"https://fmt.dev\",\n      \"icon\": \"fmt.svg\",\n      \"external\": true\n    }\n  ]\n}\n",
         ""},
        {"dependency, empty url kept", R"({"requires": "x"})",
         [](auto& p, auto* m) { return add_dependency(p, {"fmt", "", "", false}, m); }, true,
         "{\n  \"requires\": [\n    {\n      \"name\": \"fmt\",\n      \"url\": \"\"\n    }\n  ]\n}\n", ""},
        {"dependency, no name", R"({})", [](auto& p, auto* m) { return add_dependency(p, {"", "u", "", false}, m); },
         false, "", "Dependency name is empty."},
        {"download, url and label only", R"({"downloads": [{"url": "a"}]})",
         [](auto& p, auto* m) { return add_download(p, {"/downloads/b.zip", "", "", "Linux", ""}, m); }, true,
         "{\n  \"downloads\": [\n    {\n      \"url\": \"a\"\n    },\n    {\n      \"url\": \"/downloads/b.zip\",\n"
         "      \"platform_label\": \"Linux\"\n    }\n  ]\n}\n",
         ""},
        {"download, all keys", R"({})",
         [](auto& p, auto* m) { return add_download(p, {"u", "linux", "tux.svg", "Linux", "2 MB"}, m); }, true,
         "{\n  \"downloads\": [\n    {\n      \"url\": \"u\",\n      \"platform_key\": \"linux\",\n      "
         "\"platform_icon\": \"tux.svg\",\n      \"platform_label\": \"Linux\",\n      \"size\": \"2 MB\"\n    }\n  ]\n}\n",
         ""},
        {"download, no url", R"({})", [](auto& p, auto* m) { return add_download(p, {"", "k", "", "L", ""}, m); },
         false, "", "Download URL is empty."},
        {"fact, value kept empty", R"({"facts": {}})", [](auto& p, auto* m) { return add_fact(p, {"C++", "", "", ""}, m); },
         true, "{\n  \"facts\": [\n    {\n      \"label\": \"C++\",\n      \"value\": \"\"\n    }\n  ]\n}\n", ""},
        {"fact, all keys", R"({})", [](auto& p, auto* m) { return add_fact(p, {"L", "V", "/h", "n"}, m); }, true,
         "{\n  \"facts\": [\n    {\n      \"label\": \"L\",\n      \"value\": \"V\",\n      \"href\": \"/h\",\n"
         "      \"note\": \"n\"\n    }\n  ]\n}\n",
         ""},
        {"fact, no label", R"({})", [](auto& p, auto* m) { return add_fact(p, {"", "v", "", ""}, m); }, false, "",
         "Fact label is empty."},
        // The input is checked before the file: a missing file gives the input's message.
        {"input checked first", nullptr, [](auto& p, auto* m) { return add_fact(p, {"", "v", "", ""}, m); }, false,
         "", "Fact label is empty."},
    };
    for (const EditCase& c : cases) studiotest::run_edit_case(c, ".quillmark-project");
}

// A policy writes its four texts even when they are empty, unlike a social entry, which drops an
// empty username or icon. The footer link takes its label from the policy's name, not its title,
// and its address from the slug: "privacy" becomes "/privacy.html". The duplicate search passes
// over entries that are not objects, such as the 3, and compares slugs case-sensitively, so "S"
// and "s" can stand side by side.
TEST(ListAdditions, SiteConfigurationLists) {
    const EditCase cases[] = {
        {"social, socials held a text", R"({"socials": "x"})",
         [](auto& p, auto* m) { return add_social(p, {"GitHub", "", "https://github.com", "", false}, m); }, true,
         "{\n  \"socials\": [\n    {\n      \"label\": \"GitHub\",\n      \"url\": \"https://github.com\"\n    }\n  ]\n}\n",
         ""},
        {"social, all keys, socials held an object", R"({"socials": {"a": 1}, "z": 0})",
         [](auto& p, auto* m) { return add_social(p, {"M", "@me", "u", "m.svg", true}, m); }, true,
         "{\n  \"socials\": [\n    {\n      \"label\": \"M\",\n      \"username\": \"@me\",\n      \"url\": \"u\",\n"
         "      \"icon\": \"m.svg\",\n      \"external\": true\n    }\n  ],\n  \"z\": 0\n}\n",
         ""},
        {"social, no label", R"({})", [](auto& p, auto* m) { return add_social(p, {"", "", "u", "", false}, m); },
         false, "", "Social label is empty."},
        {"policy with footer link", R"({"title": "T"})",
         [](auto& p, auto* m) { return add_policy(p, {"privacy", "Privacy", "Privacy Policy", "privacy.md", true}, m); },
         true,
         "{\n  \"title\": \"T\",\n  \"policies\": [\n    {\n      \"slug\": \"privacy\",\n      \"name\": \"Privacy\",\n"
         "      \"title\": \"Privacy Policy\",\n      \"file\": \"privacy.md\"\n    }\n  ],\n  \"footer_links\": [\n"
         "    {\n      \"label\": \"Privacy\",\n      \"href\": \"/privacy.html\"\n    }\n  ]\n}\n",
         ""},
        {"policy, empty texts kept", R"({})", [](auto& p, auto* m) { return add_policy(p, {"s", "", "", "", false}, m); },
         true,
         "{\n  \"policies\": [\n    {\n      \"slug\": \"s\",\n      \"name\": \"\",\n      \"title\": \"\",\n"
         "      \"file\": \"\"\n    }\n  ]\n}\n",
         ""},
        {"policy, duplicate", R"({"policies": [3, {"slug": "s"}]})",
         [](auto& p, auto* m) { return add_policy(p, {"s", "n", "t", "f", true}, m); }, false, "",
         "Policy 's' already exists."},
        {"policy, slug differs in case", R"({"policies": [{"slug": "S"}]})",
         [](auto& p, auto* m) { return add_policy(p, {"s", "n", "t", "f", false}, m); }, true,
         "{\n  \"policies\": [\n    {\n      \"slug\": \"S\"\n    },\n    {\n      \"slug\": \"s\",\n      \"name\": "
         "\"n\",\n      \"title\": \"t\",\n      \"file\": \"f\"\n    }\n  ]\n}\n",
         ""},
        {"policy, no slug", R"({})", [](auto& p, auto* m) { return add_policy(p, {"", "n", "t", "f", false}, m); },
         false, "", "Policy slug is empty."},
    };
    for (const EditCase& c : cases) studiotest::run_edit_case(c, ".quillmark-site");
}

// A missing manifest is created, but an existing empty one is a parse error and is not treated as
// new. When "format" is absent it is stamped as the first key, ahead of "name"; when present it
// keeps its place, even at the end. Label and title are written even when empty, while the intro
// is written only when it has text.
TEST(ListAdditions, TopicOnTheBuildManifest) {
    const EditCase cases[] = {
        {"missing manifest is created", nullptr, [](auto& p, auto* m) { return add_topic(p, INTRO, m); }, true,
         INTRO_MANIFEST, ""},
        {"second time", INTRO_MANIFEST, [](auto& p, auto* m) { return add_topic(p, INTRO, m); }, false, "",
         "Topic 'intro' already exists."},
        {"format stamped, build held a text", R"({"name": "n", "build": "x"})",
         [](auto& p, auto* m) { return add_topic(p, {"a", "", "", "About", "a.md"}, m); }, true,
         "{\n  \"format\": 1,\n  \"name\": \"n\",\n  \"build\": {\n    \"topics\": [\n      {\n        \"slug\": "
         "\"a\",\n        \"label\": \"\",\n        \"title\": \"\",\n        \"intro\": \"About\",\n        "
         "\"source\": \"a.md\"\n      }\n    ]\n  }\n}\n",
         ""},
        {"existing format kept in place", R"({"build": {"topics": [{"slug": "Intro"}], "k": 1}, "format": 1})",
         [](auto& p, auto* m) { return add_topic(p, {"intro", "L", "T", "", "s"}, m); }, true,
         "{\n  \"build\": {\n    \"topics\": [\n      {\n        \"slug\": \"Intro\"\n      },\n      {\n        "
         "\"slug\": \"intro\",\n        \"label\": \"L\",\n        \"title\": \"T\",\n        \"source\": \"s\"\n"
         "      }\n    ],\n    \"k\": 1\n  },\n  \"format\": 1\n}\n",
         ""},
        {"empty manifest", "", [](auto& p, auto* m) { return add_topic(p, INTRO, m); }, false, "",
         "Parse error: [json.exception.parse_error.101] parse error at line 1, column 1: syntax error while "
         "parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"manifest root an array", "[]", [](auto& p, auto* m) { return add_topic(p, INTRO, m); }, false, "",
         "Manifest root is not a JSON object."},
        {"no slug", nullptr, [](auto& p, auto* m) { return add_topic(p, {"", "l", "t", "", "s"}, m); }, false, "",
         "Topic slug is empty."},
        {"no source", nullptr, [](auto& p, auto* m) { return add_topic(p, {"s", "l", "t", "", ""}, m); }, false, "",
         "Topic source is empty."},
    };
    // The slug and source rows start without a file, and the input's own message is expected, so
    // bad input must be refused before a manifest is created.
    for (const EditCase& c : cases) studiotest::run_edit_case(c, ".quillmark");
}

TEST(ListAdditions, TopicManifestThatCannotBeWritten) {
    testsupport::TempDir dir;
    const std::string path = (dir / "src" / ".quillmark").string();
    // The folder has to exist before it is locked. The manifest itself is left out, so the call
    // must create a new file in a folder that refuses it.
    std::filesystem::create_directories(dir / "src");
    std::string message;
    {
        studiotest::UnwritableFolder locked(dir / "src");
        EXPECT_FALSE(add_topic(path, INTRO, &message));
    }
    // The message carries the full path, and the check below makes sure that no partly written
    // manifest is left behind.
    EXPECT_EQ(message, "Cannot write manifest: " + path);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Entries are compared by the place they point to but stored as given.
// "./projects/a/../a/.quillmark-project" reduces to the place of "projects/a/.quillmark-project"
// and is refused, while a new "./projects/a/.quillmark-project" keeps its leading "./". An entry
// whose "config" is a number matches nothing and stays in the list. This function takes no
// message, so a duplicate, an empty text and an unreadable site all look the same to the caller:
// false.
TEST(ListAdditions, RegisterProjectConfig) {
    const EditCase cases[] = {
        {"appended as written", R"({"projects": [{"config": 5}]})",
         [](auto& p, auto*) { return register_project_config(p, "./projects/a/.quillmark-project"); }, true,
         "{\n  \"projects\": [\n    {\n      \"config\": 5\n    },\n    {\n      \"config\": "
         "\"./projects/a/.quillmark-project\"\n    }\n  ]\n}\n",
         ""},
        {"projects created", R"({"title": "t"})",
         [](auto& p, auto*) { return register_project_config(p, "projects/a/.quillmark-project"); }, true,
         "{\n  \"title\": \"t\",\n  \"projects\": [\n    {\n      \"config\": \"projects/a/.quillmark-project\"\n"
         "    }\n  ]\n}\n",
         ""},
        {"same place without ./", R"({"projects": [{"config": "projects/a/.quillmark-project"}]})",
         [](auto& p, auto*) { return register_project_config(p, "./projects/a/../a/.quillmark-project"); }, false, "",
         ""},
        {"empty text", R"({})", [](auto& p, auto*) { return register_project_config(p, ""); }, false, "", ""},
        {"unreadable site", "{", [](auto& p, auto*) { return register_project_config(p, "x"); }, false, "", ""},
    };
    for (const EditCase& c : cases) studiotest::run_edit_case(c, ".quillmark-site");
}

TEST(ListAdditions, RegisterRecognisesAnAbsoluteTextForTheSamePlace) {
    testsupport::TempDir dir;
    const std::string site = (dir / ".quillmark-site").string();
    const std::string before = R"({"projects": [{"config": "./projects/a/.quillmark-project"}]})";
    testsupport::write_file(site, before);
    // The stored text is relative to the folder of the site configuration, and the argument is
    // built from the temporary folder's path. Both must be resolved against the site's folder
    // before they can be recognised as the same place.
    EXPECT_FALSE(register_project_config(site, (dir / "projects" / "a" / ".quillmark-project").string()));
    // The starting text is one line without a final newline, whereas a save writes indented text.
    // Equal bytes therefore show that the file was not rewritten, even with the same content.
    EXPECT_EQ(testsupport::read_file(site), before);
}

}  // namespace
