// The favicon section: From Logo on and off with the keys it writes, picked sources, the background
// inputs that regenerate, and generations in the background whose late answers are dropped.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include "site_fixture.h"
#include "studio/app/favicon_panel.h"
#include "studio/config/favicon_hook.h"
#include "tests/support/test_support.h"

using namespace Quillmark;
using apptest::OpenSite;
namespace fs = std::filesystem;

namespace {

const std::string HINT = FAVICON_PICKER_PATH + "/Hint";
const std::string FROM_LOGO = FAVICON_PICKER_PATH + "/Controls Row/From Logo Checkbox";
const std::string BACKGROUND = FAVICON_PICKER_PATH + "/Background Row/Background Field";
const std::string BROWSE = FAVICON_PICKER_PATH + "/Controls Row/Browse Button";
const std::string SMALL = FAVICON_PREVIEW_ROW_PATH + "/Small Cell/Tile/Image";
const std::string GENERATED = "Generated into favicon/ (ships with the next build).";
const std::string SVG = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>";

// A generator that records its requests and writes three of the files; the answer is set per test.
struct FakeGenerator {
    std::vector<FaviconRequest> requests;
    std::string answer;
    FaviconGenerator previous = favicon_hook();
    FakeGenerator() {
        favicon_hook() = [this](const FaviconRequest& request) {
            requests.push_back(request);
            if (answer.empty())
                for (const char* name : {"favicon-16x16.png", "favicon-32x32.png", "android-chrome-512x512.png"})
                    testsupport::write_file(fs::path(request.output_dir) / name, "png");
            return answer;
        };
    }
    ~FakeGenerator() { favicon_hook() = previous; }
};

struct NoGenerator {
    FaviconGenerator previous = favicon_hook();
    NoGenerator() { favicon_hook() = nullptr; }
    ~NoGenerator() { favicon_hook() = previous; }
};

const char* WITH_LOGO =
    R"({"title": "T", "branding": {"logo_path": "/images/logo.svg", "favicon_source": "/images/old.png"}})";

}  // namespace

TEST(FaviconPanel, FromLogoWritesAndRemovesItsKeys) {
    FakeGenerator generator;
    OpenSite s(WITH_LOGO, {{"images/logo.svg", SVG}, {"images/old.png", "png"}});
    EXPECT_EQ(favicon_source(*s.m.c), (s.folder / "images/old.png").string());
    EXPECT_TRUE(s.m.hidden(FAVICON_PREVIEW_ROW_PATH));     // no set generated yet
    s.m.type(SITE_FORM_PATH + "/Title Field", "Pending");  // a pending edit is saved before the file is rewritten
    s.click_box(FROM_LOGO);
    ASSERT_EQ(generator.requests.size(), 1u);
    EXPECT_EQ(generator.requests[0].source_path, (s.folder / "images/logo.svg").string());
    EXPECT_EQ(generator.requests[0].output_dir, (s.folder / "favicon").string());
    EXPECT_TRUE(s.m.has_state(FROM_LOGO, "Checked"));
    EXPECT_EQ(s.m.text(HINT), GENERATED);
    ordered_json config = s.json();
    EXPECT_EQ(config["title"], "Pending");
    EXPECT_EQ(config["branding"]["favicon_from_logo"], true);
    EXPECT_FALSE(config["branding"].contains("favicon_source"));
    EXPECT_EQ(s.m.app.value(SITE_FRAME_PATH + "/Text Panel/Text Editor"), s.text());
    s.m.advance(30);
    EXPECT_TRUE(s.shown(FAVICON_PREVIEW_ROW_PATH));
    EXPECT_EQ(testsupport::text_or_none(s.m.app.source_override(SMALL)),
              (s.folder / "favicon/favicon-16x16.png").string());

    s.click_box(FROM_LOGO);  // off: the key goes, the files and previews stay
    config = s.json();
    EXPECT_FALSE(config["branding"].contains("favicon_from_logo"));
    EXPECT_FALSE(config["branding"].contains("favicon_source"));
    EXPECT_TRUE(favicon_source(*s.m.c).empty());
    EXPECT_TRUE(s.m.hidden(HINT));
    EXPECT_TRUE(s.shown(FAVICON_PREVIEW_ROW_PATH));
}

TEST(FaviconPanel, FromLogoNeedsALogoAndAGenerator) {
    {
        FakeGenerator generator;
        OpenSite s(R"({"branding": {}})");
        s.click_box(FROM_LOGO);
        EXPECT_FALSE(s.m.has_state(FROM_LOGO, "Checked"));
        EXPECT_EQ(s.m.text(HINT), "Set a logo above first.");
        EXPECT_TRUE(generator.requests.empty());
    }
    {
        NoGenerator none;
        OpenSite s(WITH_LOGO, {{"images/logo.svg", SVG}});
        s.click_box(FROM_LOGO);
        EXPECT_FALSE(s.m.has_state(FROM_LOGO, "Checked"));
        EXPECT_EQ(s.m.text(HINT), "Favicon generation is unavailable in this build.");
        EXPECT_EQ(s.text(), WITH_LOGO);
        // A picked source is still copied in, and nothing is recorded.
        testsupport::write_file(s.dir / "new.png", "png");
        s.m.pick_answers.push_back((s.dir / "new.png").string());
        s.m.click(BROWSE);
        EXPECT_EQ(s.file("images/new.png"), "png");
        EXPECT_TRUE(s.m.c->edits.config_edits.empty());
    }
    {
        FakeGenerator generator;
        generator.answer = "Could not read x as an image.";
        OpenSite s(WITH_LOGO, {{"images/logo.svg", SVG}});
        s.click_box(FROM_LOGO);
        EXPECT_FALSE(s.m.has_state(FROM_LOGO, "Checked"));
        EXPECT_EQ(s.m.text(HINT), "Could not read x as an image.");
        EXPECT_EQ(s.text(), WITH_LOGO);
    }
}

TEST(FaviconPanel, APickedSourceTakesOverFromTheLogo) {
    FakeGenerator generator;
    OpenSite s(R"({"branding": {"logo_path": "/images/logo.svg", "favicon_from_logo": true}})",
               {{"images/logo.svg", SVG}});
    EXPECT_TRUE(s.m.has_state(FROM_LOGO, "Checked"));
    EXPECT_EQ(favicon_source(*s.m.c), (s.folder / "images/logo.svg").string());
    testsupport::write_file(s.dir / "mark.png", "png");
    s.m.pick_answers.push_back((s.dir / "mark.png").string());
    s.m.click(BROWSE);
    EXPECT_EQ(s.m.picks.back().filter, "Images (*.svg *.png *.jpg *.jpeg *.webp)");
    EXPECT_FALSE(s.m.has_state(FROM_LOGO, "Checked"));
    EXPECT_FALSE(s.json()["branding"].contains("favicon_from_logo"));
    EXPECT_EQ(s.m.c->edits.config_edits.at("/branding/favicon_source"), "/images/mark.png");
    EXPECT_EQ(favicon_source(*s.m.c), (s.folder / "images/mark.png").string());
    EXPECT_EQ(s.m.text(HINT), GENERATED);
}

TEST(FaviconPanel, BackgroundInputsRegenerateOnlyWhenComplete) {
    FakeGenerator generator;
    OpenSite s(WITH_LOGO, {{"images/logo.svg", SVG}, {"images/old.png", "png"}});
    // A refused colour withdraws its edit; the set is made again on the colour the file keeps (here the
    // theme's) when a withdrawn one had been used.
    const std::string theme = s.m.app.themes().at("Dark (viravurododazede)").colour("Primary");
    struct Case {
        std::string typed;
        bool recorded;
        std::optional<std::string> regenerated_on;
    } cases[] = {{"#AABBCC", true, "#AABBCC"},
                 {"#aabbcc", true, "#aabbcc"},
                 {"#abc", false, theme},
                 {"red", false, std::nullopt},
                 {"#GGHHII", false, std::nullopt},
                 {"", true, std::nullopt}};  // empty is the theme's colour, which the set was made on just now
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.typed + "'");
        const std::size_t before = generator.requests.size();
        s.m.type(BACKGROUND, c.typed);
        EXPECT_EQ(s.m.c->edits.config_edits.count("/branding/favicon_background"), c.recorded ? 1u : 0u);
        EXPECT_EQ(s.m.has_state(BACKGROUND, "Invalid"), !c.recorded);
        ASSERT_EQ(generator.requests.size(), before + (c.regenerated_on ? 1 : 0));
        if (c.regenerated_on) {
            EXPECT_EQ(generator.requests.back().background, *c.regenerated_on);
        }
    }

    // Without a source a background is only recorded; the theme's colour stands in until one is typed.
    OpenSite bare(R"({"branding": {"favicon_from_logo": true, "favicon_source": "/missing.png"}})");
    EXPECT_TRUE(bare.m.has_state(FROM_LOGO, "Checked"));
    EXPECT_TRUE(favicon_source(*bare.m.c).empty());
    const std::string primary = bare.m.app.themes().at("Dark (viravurododazede)").colour("Primary");
    ASSERT_FALSE(primary.empty());
    EXPECT_EQ(bare.m.app.value(BACKGROUND), primary);
    const std::size_t before = generator.requests.size();
    bare.m.type(BACKGROUND, "#123456");
    EXPECT_EQ(generator.requests.size(), before);

    OpenSite themed(
        R"json({"lumora": {"default_theme": "Light (viravurododazede)"}, "branding": {"logo_path": "/l.svg"}})json",
        {{"l.svg", SVG}});
    EXPECT_EQ(themed.m.app.value(BACKGROUND), themed.m.app.themes().at("Light (viravurododazede)").colour("Primary"));
    themed.click_box(FROM_LOGO);
    EXPECT_EQ(generator.requests.back().background, themed.m.app.value(BACKGROUND));
    EXPECT_FALSE(themed.json()["branding"].contains("favicon_background"));  // used, not written
    OpenSite unknown(R"json({"lumora": {"default_theme": "Nowhere (x)"}})json");
    EXPECT_EQ(unknown.m.app.value(BACKGROUND), "#ffffff");
}

// A logo picked in the Website panel makes the set again from the new logo while From Logo is on, and
// only then; a failed generation keeps the set's source.
TEST(FaviconPanel, ANewLogoRegeneratesWhileFromLogoIsOn) {
    const std::string logo_browse = SITE_LOGO_PICKER_PATH + "/Controls Row/Browse Button";
    struct Case {
        const char* name;
        bool from_logo;
        std::string answer;
        std::size_t requests;
        std::string hint;
    } cases[] = {
        {"From Logo on", true, "", 1, GENERATED},
        {"From Logo off", false, "", 0, ""},
        {"a generation that fails", true, "Could not read x as an image.", 1, "Could not read x as an image."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGenerator generator;
        generator.answer = c.answer;
        OpenSite s(c.from_logo ? R"({"branding": {"logo_path": "/images/logo.svg", "favicon_from_logo": true}})"
                               : R"({"branding": {"logo_path": "/images/logo.svg"}})",
                   {{"images/logo.svg", SVG}});
        const std::string old_source = favicon_source(*s.m.c);
        testsupport::write_file(s.dir / "new.svg", SVG);
        s.m.pick_answers.push_back((s.dir / "new.svg").string());
        s.m.click(logo_browse);
        const std::string copy = (s.folder / "images/new.svg").string();
        ASSERT_EQ(generator.requests.size(), c.requests);
        if (c.requests) {
            EXPECT_EQ(generator.requests[0].source_path, copy);
        }
        EXPECT_EQ(s.m.text(HINT), c.hint);
        EXPECT_EQ(favicon_source(*s.m.c), c.requests && c.answer.empty() ? copy : old_source);
        s.m.advance(30);
        EXPECT_EQ(s.shown(FAVICON_PREVIEW_ROW_PATH), c.requests && c.answer.empty());
    }
}

TEST(FaviconPanel, PreviewsNeedThe32PixelFile) {
    OpenSite s(R"({})", {{"favicon/favicon-16x16.png", "png"}});
    EXPECT_TRUE(s.m.hidden(FAVICON_PREVIEW_ROW_PATH));
    OpenSite made(R"({})", {{"favicon/favicon-32x32.png", "png"}});
    EXPECT_TRUE(made.shown(FAVICON_PREVIEW_ROW_PATH));
}

namespace {

// A wait on the generator's worker, at most five seconds: a fault makes the test fail, never hang.
bool wait_briefly(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                  const std::function<bool()>& done, const char* what) {
    if (changed.wait_for(lock, std::chrono::seconds(5), done)) return true;
    ADD_FAILURE() << "waited five seconds for " << what;
    return false;
}

}  // namespace

// With a post hook the generator runs on a worker: typing goes on while it works, and an answer that
// arrives after its site was closed changes nothing.
TEST(FaviconPanel, SlowGenerationsRunInTheBackground) {
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    int started = 0;
    std::vector<std::function<void()>> posted;
    FaviconGenerator previous = favicon_hook();
    favicon_hook() = [&](const FaviconRequest&) {
        std::unique_lock<std::mutex> lock(mutex);
        ++started;
        changed.notify_all();
        wait_briefly(
            changed, lock, [&] { return release; }, "the test to release the generator");
        return std::string();
    };
    {
        OpenSite s(WITH_LOGO, {{"images/logo.svg", SVG}, {"images/old.png", "png"}});
        s.m.app.post_handler = [&](std::function<void()> run) {
            std::lock_guard<std::mutex> lock(mutex);
            posted.push_back(std::move(run));
            changed.notify_all();
        };
        s.m.type(BACKGROUND, "#000000");  // returns while the generator waits
        EXPECT_EQ(s.m.text(HINT), "Generating the favicon set\u2026");
        s.m.type(BACKGROUND, "#000");  // refused: made again on the colour the file keeps, behind the first
        s.m.type(SITE_FORM_PATH + "/Title Field", "Typed on");
        {
            std::unique_lock<std::mutex> lock(mutex);
            wait_briefly(
                changed, lock, [&] { return started == 1; }, "the first generation to start");
        }
        s.click_box(FROM_LOGO);  // a third generation waits behind them
        s.m.intent("leftTabs", s.m.c->current.id, "close");
        {
            std::unique_lock<std::mutex> lock(mutex);
            release = true;
            changed.notify_all();
            wait_briefly(
                changed, lock, [&] { return posted.size() == 3; }, "three answers");
        }
        for (auto& run : posted) run();
        EXPECT_EQ(s.m.text(HINT), "Generating the favicon set\u2026");  // every answer dropped
        EXPECT_FALSE(s.json()["branding"].contains("favicon_from_logo"));
        EXPECT_EQ(s.json()["title"], "Typed on");  // the close saved the typing
    }
    favicon_hook() = previous;
}

// An answer that a later From Logo, Browse or background action overtook is dropped; the newest settings
// are made and settle the file, the previews and the icons together.
TEST(FaviconPanel, AnOvertakenAnswerNeverWins) {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<FaviconRequest> requests;
    FaviconGenerator previous = favicon_hook();
    favicon_hook() = [&](const FaviconRequest& request) {
        testsupport::write_file(fs::path(request.output_dir) / "favicon-32x32.png", request.background);
        std::lock_guard<std::mutex> lock(mutex);
        requests.push_back(request);
        return std::string();
    };
    struct Case {
        std::string name;
        std::function<void(OpenSite&)> act;  // after From Logo was turned on
        std::size_t generations;
        bool from_logo;
        std::string icon;  // the 32-pixel file's bytes: the background it was made on
    } cases[] = {
        {"From Logo off again", [](OpenSite& s) { s.click_box(FROM_LOGO); }, 1, false, "#ffffff"},
        {"a background meanwhile", [](OpenSite& s) { s.m.type(BACKGROUND, "#123456"); }, 2, true, "#123456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSite s(R"({"title": "T", "branding": {"logo_path": "/images/logo.svg", "favicon_background": "#ffffff"}})",
                   {{"images/logo.svg", SVG}});
        std::vector<std::function<void()>> posted;
        s.m.app.post_handler = [&](std::function<void()> run) {
            std::lock_guard<std::mutex> lock(mutex);
            posted.push_back(std::move(run));
            changed.notify_all();
        };
        requests.clear();
        s.click_box(FROM_LOGO);
        c.act(s);
        {
            std::unique_lock<std::mutex> lock(mutex);
            wait_briefly(
                changed, lock, [&] { return posted.size() == c.generations; }, "every answer");
        }
        for (auto& run : posted) run();
        s.m.advance(500);
        s.m.advance(30);
        EXPECT_EQ(s.m.has_state(FROM_LOGO, "Checked"), c.from_logo);
        EXPECT_EQ(s.json()["branding"].contains("favicon_from_logo"), c.from_logo);
        EXPECT_EQ(s.file("favicon/favicon-32x32.png"), c.icon);
        EXPECT_EQ(s.json()["branding"]["favicon_background"], c.icon);
        if (c.from_logo) {
            EXPECT_EQ(s.m.text(HINT), GENERATED);
            EXPECT_EQ(testsupport::text_or_none(
                          s.m.app.source_override(FAVICON_PREVIEW_ROW_PATH + "/Medium Cell/Tile/Image")),
                      (s.folder / "favicon/favicon-32x32.png").string());
        }
        s.m.app.post_handler = nullptr;
    }
    favicon_hook() = previous;
}
