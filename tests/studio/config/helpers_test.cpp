// Text clean-up and checks, the words of a failed save, asset paths, and the short reads and text parse of
// configurations.
#include <gtest/gtest.h>

#include "studio/config/asset_paths.h"
#include "studio/config/config_readers.h"
#include "studio/config/file_texts.h"
#include "studio/config/text_helpers.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillmark;
using testsupport::read_file;
using testsupport::TempDir;
using testsupport::write_file;

// Checks the small functions configuration code builds on: cleaning and judging typed text,
// turning references into paths on disk, copying assets and reading values from configuration
// files. Tables pin the edge cases, and file cases build their folders in a temporary directory.
// Lookups that find nothing give an empty string or an empty object, while a refused path or text
// gives an empty optional. A ".quillmark-site" file marks the folder that site references are
// resolved against.
TEST(TextHelpers, TrimAndSlugify) {
    EXPECT_EQ(trim_blanks(" \t x y\t \t"), "x y");
    // Only spaces and tabs are stripped. The leading newline is no blank here and also protects
    // the space behind it.
    EXPECT_EQ(trim_blanks("\n x "), "\n x");
    EXPECT_EQ(trim_blanks(" \t "), "");
    // Letters become lower case and a run of other characters becomes one hyphen, with none at the
    // ends. The two bytes of a non-ASCII letter count as such a run, so "Äpfel 2" loses its first
    // letter and gives "pfel-2".
    struct Case {
        const char* in;
        const char* slug;
    } cases[] = {
        {"Hello, World!", "hello-world"}, {" -- A - B -- ", "a-b"},
        {"\xC3\x84pfel 2", "pfel-2"},     {"?!.,", ""},
        {"Core2API", "core2api"},         {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(slugify(c.in), c.slug) << c.in;
}

TEST(TextHelpers, LogoHeights) {
    // Up to three digits with a value of at most 40, then optionally "p" or "px" in either case.
    // The empty text and the half-typed "12p" pass as well; "0040" fails for its fourth digit,
    // "41" for its value.
    for (const char* valid : {"", "0", "40", "040", "12p", "12PX", "7Px", "12pX"})
        EXPECT_TRUE(is_valid_logo_height(valid)) << valid;
    for (const char* invalid : {"41", "0040", "12 px", " 12", "px", "12pt", "1.5", "12pxx", "-1"})
        EXPECT_FALSE(is_valid_logo_height(invalid)) << invalid;
    // Reading is looser on range than the check above: "999PX" gives 999. Blanks around the text
    // are ignored, but one before the unit, a fourth digit or a lack of digits gives the fallback
    // of 28.
    struct Case {
        const char* in;
        int px;
    } cases[] = {{" 32px\t", 32}, {"32 px", 28}, {"px", 28}, {"1000", 28}, {"007", 7},
                 {"999PX", 999},  {"", 28},      {"x", 28},  {"4", 4}};
    for (const Case& c : cases) EXPECT_EQ(parse_height_px(c.in, 28), c.px) << c.in;
}

TEST(TextHelpers, StatusLabelsAndValueTexts) {
    EXPECT_EQ(version_status_label("excluded"), "Excluded");
    EXPECT_EQ(version_status_label("pending"), "Pending");
    EXPECT_EQ(version_status_label("complete"), "Complete");
    EXPECT_EQ(version_status_label("preview"), "Preview");
    EXPECT_EQ(version_status_label("Pending"), "Pending");
    // A word without a label of its own is returned as it is.
    EXPECT_EQ(version_status_label("latest"), "latest");
    // A string comes out without quotes and other values as compact JSON. Null, a missing key and
    // a root that is no object all give the empty text, so a caller cannot tell them apart.
    const ordered_json v = ordered_json::parse(R"({"s": "x", "n": 28, "b": true, "z": null, "o": {"a": [1, 2]}})");
    EXPECT_EQ(config_value_text(v, "s"), "x");
    EXPECT_EQ(config_value_text(v, "n"), "28");
    EXPECT_EQ(config_value_text(v, "b"), "true");
    EXPECT_EQ(config_value_text(v, "z"), "");
    EXPECT_EQ(config_value_text(v, "o"), R"({"a":[1,2]})");
    EXPECT_EQ(config_value_text(v, "missing"), "");
    EXPECT_EQ(config_value_text(ordered_json::array(), "s"), "");
}

TEST(TextHelpers, WriteFailureReasons) {
    // The first entry is a default error code, meaning no known cause; it gets the same words as a
    // refused permission.
    const std::pair<std::error_code, const char*> cases[] = {
        {{}, "the file or its folder is not writable"},
        {std::make_error_code(std::errc::permission_denied), "the file or its folder is not writable"},
        {std::make_error_code(std::errc::operation_not_permitted), "the file or its folder is not writable"},
        {std::make_error_code(std::errc::no_space_on_device), "no space left on device"},
        {std::make_error_code(std::errc::file_too_large), "file too large"},
    };
    for (const auto& [cause, words] : cases) EXPECT_EQ(write_failure_reason(cause), words) << cause.message();
}

TEST(AssetPaths, RelativeAndSiteFolders) {
    EXPECT_EQ(relative_to_base("/site", "/site/sub/logo.png"), "sub/logo.png");
    // The trailing slash of the base makes no difference. The target is first reduced to
    // "/site/c/x.png", which seen from "/site/a" is "../c/x.png".
    EXPECT_EQ(relative_to_base("/site/a/", "/site/./b/../c/x.png"), "../c/x.png");
    EXPECT_EQ(relative_to_base("/site", "rel/./x.png"), "rel/x.png");  // no relative form between the two

    TempDir dir;
    write_file(dir / "site" / ".quillmark-site", "{}");
    fs::create_directories(dir / "site" / "projects" / "core");
    fs::create_directories(dir / "alone");
    // The search begins in the given folder and goes up to the first one with a site file. If
    // there is none, the starting folder itself comes back, so the result is never empty here.
    EXPECT_EQ(find_site_dir_above((dir / "site" / "projects" / "core").string()), (dir / "site").string());
    EXPECT_EQ(find_site_dir_above((dir / "site").string()), (dir / "site").string());
    EXPECT_EQ(find_site_dir_above((dir / "alone").string()), (dir / "alone").string());
}

TEST(AssetPaths, ResolveAssets) {
    TempDir dir;
    const std::string site = (dir / "site").string();
    write_file(dir / "site" / "images" / "logo.svg", "<svg/>");
    write_file(dir / "site" / ".quillmark-site", "{}");
    write_file(dir / "lone" / "icon.png", "png");
    const std::string logo = (dir / "site" / "images" / "logo.svg").string();
    EXPECT_EQ(resolve_site_asset(site, "/images/logo.svg"), logo);
    // Leading slashes are dropped, so the reference starts at the site folder and not at the root
    // of the file system.
    EXPECT_EQ(resolve_site_asset(site, "//images/./logo.svg"), logo);
    // The result is empty unless something exists at the path; the next check shows that a folder
    // counts too.
    EXPECT_EQ(resolve_site_asset(site, "images/missing.svg"), "");
    EXPECT_EQ(resolve_site_asset(site, "/images"), (dir / "site" / "images").string());
    EXPECT_EQ(resolve_site_asset(site, "///"), "");
    EXPECT_EQ(resolve_site_asset(site, ""), "");
    // The project folder does not exist on disk, yet the search upwards still reaches the site
    // file. For the project without a site below, the reference is resolved against its own
    // folder.
    EXPECT_EQ(resolve_project_asset((dir / "site" / "projects" / "core").string(), "/images/logo.svg"), logo);
    EXPECT_EQ(resolve_project_asset((dir / "lone").string(), "icon.png"), (dir / "lone" / "icon.png").string());
}

TEST(AssetPaths, CopyFileIntoDir) {
    TempDir dir;
    write_file(dir / "pick" / "logo.png", "new");
    write_file(dir / "site" / "images" / "logo.png", "old");
    const std::string images = (dir / "site" / "images").string();
    const std::string taken = (dir / "site" / "images" / "logo.png").string();
    const std::string second = (dir / "site" / "images" / "logo-2.png").string();
    // Another project's logo keeps its name; the new one takes the first free one.
    EXPECT_EQ(copy_file_into_dir(images, (dir / "pick" / "logo.png").string()), second);
    EXPECT_EQ(read_file(taken), "old");
    EXPECT_EQ(read_file(second), "new");
    // The same bytes again are the copy made before; other bytes go on counting.
    EXPECT_EQ(copy_file_into_dir(images, (dir / "pick" / "logo.png").string()), second);
    write_file(dir / "other" / "logo.png", "newer");
    // Counting goes on until a name is free or holds the same bytes: logo.png has "old",
    // logo-2.png has "new", neither equals "newer", so the copy becomes logo-3.png.
    EXPECT_EQ(copy_file_into_dir(images, (dir / "other" / "logo.png").string()),
              (dir / "site" / "images" / "logo-3.png").string());
    write_file(dir / "same" / "logo.png", "old");
    // The bytes equal those of the first candidate, so the existing file is returned and no
    // numbered copy made.
    EXPECT_EQ(copy_file_into_dir(images, (dir / "same" / "logo.png").string()), taken);
    write_file(dir / "pick" / "archive.tar.gz", "a");
    write_file(dir / "site" / "images" / "archive.tar.gz", "b");
    // The number goes before the last extension only: the stem of "archive.tar.gz" is
    // "archive.tar".
    EXPECT_EQ(copy_file_into_dir(images, (dir / "pick" / "archive.tar.gz").string()),
              (dir / "site" / "images" / "archive.tar-2.gz").string());
    // Already in place, also when named through another spelling of the folder.
    EXPECT_EQ(copy_file_into_dir(images, (dir / "site" / "images" / ".." / "images" / "logo.png").string()), taken);
    EXPECT_EQ(read_file(taken), "old");
    // A missing target folder is created together with its parents, and the name is then free
    // without a number.
    EXPECT_EQ(copy_file_into_dir((dir / "fresh" / "deep").string(), (dir / "pick" / "logo.png").string()),
              (dir / "fresh" / "deep" / "logo.png").string());
    EXPECT_EQ(copy_file_into_dir((dir / "site").string(), (dir / "pick" / "missing.png").string()), "");
    // A plain file occupies the folder's name, so the folder cannot be created and the result is
    // empty, as for a missing source.
    write_file(dir / "blocker", "a file where a folder should be");
    EXPECT_EQ(copy_file_into_dir((dir / "blocker").string(), (dir / "pick" / "logo.png").string()), "");
}

TEST(AssetPaths, SitePathsStayInsideTheSite) {
    TempDir dir;
    const std::string site = (dir / "site").string();
    fs::create_directories(dir / "site" / "policies");
    fs::create_directories(dir / "outside");
    // A textual check would accept "linked/x.md", so the function has to resolve links on disk;
    // that takes a real folder and a real link.
    fs::create_directory_symlink(dir / "outside", dir / "site" / "linked");
    // An empty string means that the reference names nothing, nullopt that it leads out of the
    // site. Paths are accepted even if the file does not exist yet: "policies/./new/../terms.md"
    // is reduced to "policies/terms.md", and "//etc/passwd" stays below the site folder.
    struct Case {
        std::string reference;
        std::optional<std::string> path;
    } cases[] = {
        {"/policies/privacy.md", (dir / "site" / "policies" / "privacy.md").string()},
        {"policies/./new/../terms.md", (dir / "site" / "policies" / "terms.md").string()},
        {"//etc/passwd", (dir / "site" / "etc" / "passwd").string()},
        {"", std::string()},
        {"///", std::string()},
        {"../outside/x.md", std::nullopt},
        {"policies/../../outside/x.md", std::nullopt},
        {"linked/x.md", std::nullopt},  // a link inside the site that points out
    };
    for (const Case& c : cases) EXPECT_EQ(site_path_inside(site, c.reference), c.path) << c.reference;
}

TEST(ConfigReaders, DisplayNamesAndSiteLogo) {
    TempDir dir;
    write_file(dir / "widgets" / ".quillmark-project", R"({"slug": "w"})");
    write_file(dir / "named" / ".quillmark-project", R"({"name": "Named", "title": "T"})");
    write_file(dir / "site" / ".quillmark-site", R"({"title": "My Site", "branding": {"logo_path": "/img/l.svg"}})");
    write_file(dir / "site" / "img" / "l.svg", "<svg/>");
    write_file(dir / "broken" / ".quillmark-site", R"({"title": 5, "branding": {"logo_path": "/none.svg"}})");
    // The file has only a slug, which is not used as a display name; the folder's name steps in.
    EXPECT_EQ(config_display_name((dir / "widgets" / ".quillmark-project").string(), true), "widgets");
    EXPECT_EQ(config_display_name((dir / "named" / ".quillmark-project").string(), ConfigKind::Project), "Named");
    // The same file read as a site: the kind decides whether "name" or "title" is looked up.
    EXPECT_EQ(config_display_name((dir / "named" / ".quillmark-project").string(), ConfigKind::Site), "T");
    EXPECT_EQ(config_display_name((dir / "site" / ".quillmark-site").string(), false), "My Site");
    // A title that is no string counts as missing, so the folder's name is used. The next check
    // shows the same for a file that does not exist.
    EXPECT_EQ(config_display_name((dir / "broken" / ".quillmark-site").string(), false), "broken");
    EXPECT_EQ(config_display_name((dir / "gone" / "x").string(), false), "gone");
    // A bare file name has no folder to take a name from.
    EXPECT_EQ(config_display_name(".quillmark-site", false), "");
    EXPECT_EQ(site_logo_file((dir / "site" / ".quillmark-site").string()), (dir / "site" / "img" / "l.svg").string());
    EXPECT_EQ(site_logo_file((dir / "broken" / ".quillmark-site").string()), "");
    EXPECT_EQ(site_logo_file((dir / "widgets" / ".quillmark-project").string()), "");
    // The logo named here does exist, in the neighbouring site, so the empty result comes from
    // leaving the site folder and not from a missing file.
    write_file(dir / "outside" / ".quillmark-site", R"({"branding": {"logo_path": "/../site/img/l.svg"}})");
    EXPECT_EQ(site_logo_file((dir / "outside" / ".quillmark-site").string()), "");
}

TEST(ConfigReaders, ProjectIdentity) {
    TempDir dir;
    write_file(dir / "projects" / "a" / ".quillmark-project",
               R"({"slug": 3, "tagline": "T", "parent_slug": "core", "family_label": "API", "logo": "l.png"})");
    write_file(dir / "projects" / "b" / ".quillmark-project", R"({"tagline": null})");
    // The path is normalized as text, since the folder "x" in it does not exist.
    ProjectIdentity a = read_project_identity(dir.path().string(), "./projects/x/../a/.quillmark-project");
    EXPECT_EQ(a.config_path, (dir / "projects" / "a" / ".quillmark-project").string());
    // A number is turned into text, and as the file has no "name", the slug also serves as the
    // name.
    EXPECT_EQ(a.slug, "3");
    EXPECT_EQ(a.name, "3");
    EXPECT_EQ(a.tagline, "T");
    EXPECT_EQ(a.parent_slug, "core");
    EXPECT_EQ(a.family_label, "API");
    EXPECT_EQ(a.logo, "l.png");
    ProjectIdentity b = read_project_identity(dir.path().string(), "projects/b/.quillmark-project");
    // With neither name nor slug, the reference stands in as it was passed, not as the full path.
    EXPECT_EQ(b.name, "projects/b/.quillmark-project");
    EXPECT_EQ(b.tagline, "");
    // An absolute path needs no base folder. The file is missing, so the path is all there is for
    // a name.
    ProjectIdentity missing = read_project_identity("", (dir / "none" / ".quillmark-project").string());
    EXPECT_EQ(missing.config_path, (dir / "none" / ".quillmark-project").string());
    EXPECT_EQ(missing.name, missing.config_path);
    ProjectIdentity empty = read_project_identity(dir.path().string(), "");
    EXPECT_TRUE(empty.config_path.empty() && empty.name.empty());
}

TEST(ConfigReaders, SourceManifestAndMemberLogo) {
    TempDir dir;
    const std::string config = (dir / ".quillmark-project").string();
    write_file(dir / "src" / ".quillmark", R"({"format": 1, "build": {"z": 1, "a": 2}})");
    // The manifest is looked up in the source folder next to the configuration. "z" before "a"
    // shows that the order of keys survives.
    EXPECT_EQ(read_source_manifest(config, "src").dump(), R"({"format":1,"build":{"z":1,"a":2}})");
    // A format other than the 1 read above gives an empty object, not a partly read manifest.
    write_file(dir / "src" / ".quillmark", R"({"format": 2, "build": {}})");
    EXPECT_EQ(read_source_manifest(config, "src").dump(), "{}");
    write_file(dir / ".quillmark", "[1]");
    // An empty source means the configuration's own folder. The manifest there is an array and
    // gives an empty object too, like the missing one below.
    EXPECT_EQ(read_source_manifest(config, "").dump(), "{}");
    EXPECT_EQ(read_source_manifest(config, "nowhere").dump(), "{}");

    EXPECT_EQ(active_member_logo({}), "");
    // The active member wins wherever it stands in the list. Without an active one the first
    // member's logo is used, and an empty list gives the empty text.
    EXPECT_EQ(active_member_logo({{"a", "A", false, "a.png", ""}, {"b", "B", true, "b.png", ""}}), "b.png");
    EXPECT_EQ(active_member_logo({{"a", "A", false, "a.png", ""}, {"b", "B", false, "b.png", ""}}), "a.png");
}

// The whole text is one value, its keys in their order; anything after it, or nesting past the limit, is no
// configuration text.
TEST(ConfigReaders, ConfigurationTexts) {
    struct Case {
        std::string text;
        std::string parsed;  // empty: refused
    } cases[] = {
        {R"({"z": 1, "a": [true]})", R"({"z":1,"a":[true]})"},
        {" [1] \n", "[1]"},
        {"null", "null"},
        {R"({"a": 1} {"b": 2})", ""},
        {R"({"a": 1} x)", ""},
        {R"({"a": })", ""},
        {"", ""},
        {testsupport::nested_json_arrays(513), ""},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters because the nested text would flood the output of a failure.
        SCOPED_TRACE(c.text.substr(0, 40));
        const std::optional<ordered_json> parsed = parse_config_text(c.text);
        // No JSON value dumps to an empty text, so "" can stand for a refusal; even null is a
        // parsed value and gives "null".
        EXPECT_EQ(parsed ? parsed->dump() : "", c.parsed);
    }
    // The last depth that is accepted; one level more is refused in the table above.
    EXPECT_TRUE(parse_config_text(testsupport::nested_json_arrays(512)));

    // Asked for, the error says on which line the text went wrong.
    const std::pair<std::string, std::string> errors[] = {
        {"{\n\"a\": 1,\n\"b\": }",
         "line 3: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
        {R"({"a": 1} x)",
         "line 1: syntax error while parsing value - invalid literal; last read: '1} x'; expected end of input"},
        {testsupport::nested_json_arrays(513), "line 1: nested too deeply"},
    };
    for (const auto& [text, message] : errors) {
        std::string error;
        EXPECT_FALSE(parse_config_text(text, &error));
        EXPECT_EQ(error, message);
    }
    // On success the error text is left alone, so callers must look at the result and not at the
    // text.
    std::string untouched = "kept";
    EXPECT_TRUE(parse_config_text("[1]", &untouched));
    EXPECT_EQ(untouched, "kept");
}

}  // namespace
