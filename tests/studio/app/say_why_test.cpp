// Say why instead of doing nothing: folders and addresses that cannot be opened are named in a message,
// the first section's up and the last one's down are disabled, a tab takes its new title as typed, and a
// project with nothing pending says so beside its Build button, and the panels of released files say
// where the published versions come from.
#include <gtest/gtest.h>

#include <filesystem>

#include "build_fixture.h"
#include "conformance.h"
#include "site_fixture.h"
#include "studio/app/builds.h"
#include "studio/app/project_paths.h"

using namespace Quillmark;
namespace fs = std::filesystem;

namespace {

const std::string MESSAGE = "App/Message Dialog/Body/Message";
const std::string SECTIONS = HOME_LAYOUT_PATH + "/Section List/";

}  // namespace

TEST(SayWhy, WhatCannotBeOpenedIsNamed) {
    apptest::OpenSite s(R"({"format": 1, "socials": [{"label": "Old", "url": "gopher://example.org"}]})");
    s.m.click(SITE_OUTPUT_BUTTON);  // nothing built yet
    EXPECT_EQ(s.m.text(MESSAGE), "There is no output folder to open yet: build first.");
    s.m.c->build.output_dir = (s.folder / "output").string();
    s.m.click(SITE_OUTPUT_BUTTON);
    EXPECT_EQ(s.m.text(MESSAGE), "Could not open " + (s.folder / "output").string() + ": the folder does not exist.");
    EXPECT_TRUE(s.m.opened.empty());
    fs::create_directories(s.folder / "output");
    s.m.click(SITE_OUTPUT_BUTTON);
    ASSERT_EQ(s.m.opened.size(), 1u);
    // The platform found nothing to open it with: the folder, not its address, is named.
    s.m.app.open_url_failed("file:///srv/my%20site/output");
    EXPECT_EQ(s.m.text(MESSAGE), "Could not open /srv/my site/output: no program to open it was found.");
    s.m.intent("socialCards", "social-0", "activate");
    EXPECT_EQ(s.m.text(MESSAGE), "Could not open gopher://example.org: only http, https and mailto addresses open.");
}

TEST(SayWhy, TheEndsOfTheSectionListAreDisabled) {
    apptest::OpenSite s(R"({"format": 1, "home": {"sections": [{"type": "head"}, {"type": "description"},)"
                        R"( {"type": "projects"}, {"type": "socials"}]}})");
    EXPECT_TRUE(s.m.has_state(SECTIONS + "home-1/Up Button", "Disabled"));  // the first one listed
    EXPECT_FALSE(s.m.has_state(SECTIONS + "home-1/Down Button", "Disabled"));
    EXPECT_FALSE(s.m.has_state(SECTIONS + "home-2/Up Button", "Disabled"));
    EXPECT_TRUE(s.m.has_state(SECTIONS + "home-3/Down Button", "Disabled"));
    const std::string before = s.text();
    s.click_box(SECTIONS + "home-1/Up Button");  // disabled: nothing moves, not even past the unlisted one
    EXPECT_EQ(s.text(), before);
    s.m.intent("homeSections", "home-3", "up");
    EXPECT_TRUE(s.m.has_state(SECTIONS + "home-3/Down Button", "Disabled"));  // projects is last now
    EXPECT_FALSE(s.m.has_state(SECTIONS + "home-2/Down Button", "Disabled"));
}

TEST(SayWhy, ATabTakesItsTitleAsTyped) {
    apptest::OpenSite s(R"({"format": 1, "title": "geomkit"})");
    const auto title = [&] { return s.m.app.list("leftTabs").at(0).fields.at("title"); };
    EXPECT_EQ(title(), "geomkit");
    EXPECT_EQ(s.m.app.list("leftTabs").at(0).fields.at("icon"), "site");
    s.m.type(SITE_FORM_PATH + "/Title Field", "geomkit docs");
    EXPECT_EQ(title(), "geomkit docs");
    s.m.type(SITE_FORM_PATH + "/Title Field", "");
    EXPECT_EQ(title(), "site");  // named after its folder, as on opening
}

TEST(SayWhy, NothingPendingSaysSoBesideTheBuildButton) {
    apptest::BuildBench b;
    b.open_project({apptest::version_line("1.0", "v1.0.0", "pending")});
    EXPECT_TRUE(b.m.hidden(PROJECT_BUILD_PANEL + "/Pending Note"));
    b.relist({apptest::version_line("1.0", "v1.0.0", "complete")});
    EXPECT_FALSE(b.m.hidden(PROJECT_BUILD_PANEL + "/Pending Note"));
    EXPECT_EQ(b.m.text(PROJECT_BUILD_PANEL + "/Pending Note"),
              "No version is pending: every released version is built. A new release tag, or a version included "
              "again, makes one pending.");
}

// The panels whose files are published from the release tags say so under their header.
TEST(SayWhy, FilesPanelsSayVersionsComeFromTheReleaseTags) {
    apptest::AppModel m;
    for (const std::string& panel : {README_PANEL_PATH, LICENSE_PANEL_PATH, TOPICS_PANEL_PATH}) {
        SCOPED_TRACE(panel);
        const Strata::SLayer* note = m.app.find_layer(panel + "/Header/Release Note");
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(
            apptest::text_attribute(note, "Text"),
            "Published versions are built from the release tags: edits here reach the site with the next release.");
    }
}
