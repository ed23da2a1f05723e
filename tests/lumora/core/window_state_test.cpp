// Window size classes and shell states.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lumora/core/vapp.h"
#include "lumora_test_util.h"

namespace {

using Lumora::VApp;

// Checks how the application model turns window sizes, swipes and maximising into shell states,
// and which setter calls report a change. Each test drives a fresh VApp through its setters and
// reads the outcome from the bool they return and from the states and values left behind. The
// helper here joins whichever of the two width states is set: an empty string means neither, and
// "NarrowMedium" would show both at once.
std::string size_class(const VApp& app) {
    return std::string(app.has_app_state("Narrow") ? "Narrow" : "") + (app.has_app_state("Medium") ? "Medium" : "");
}

TEST(WindowState, WidthClasses) {
    struct Case {
        double width;
        const char* size_class;
    };
    // Narrow still includes 600 and Medium still includes 900, while 600.5 and 900.5 already
    // belong to the next class, so a width is not cut to a whole number before it is classed.
    for (const Case& c :
         {Case{600, "Narrow"}, Case{601, "Medium"}, Case{900, "Medium"}, Case{901, ""}, Case{600.5, "Medium"},
          Case{900.5, ""}, Case{0, "Narrow"}, Case{std::numeric_limits<double>::quiet_NaN(), ""}}) {
        VApp app;
        // 1200 has neither state, so the width under test must bring about its own.
        app.set_window_width(1200);
        app.set_window_width(c.width);
        EXPECT_EQ(size_class(app), c.size_class) << c.width;
    }
}

TEST(WindowState, LeavingNarrowShowsTheControlsAndForgetsTheSwipe) {
    VApp app;
    EXPECT_TRUE(app.set_window_width(500));
    EXPECT_FALSE(app.set_window_width(550));
    app.set_controls_hidden(true);
    // 10 stays below the swipe threshold, so it leaves a distance for the class change to clear.
    app.swipe(10);
    EXPECT_TRUE(app.set_window_width(700));
    EXPECT_EQ(app.app_states(), (std::set<std::string>{"Medium"}));
    EXPECT_EQ(app.swipe_distance(), 0);
    EXPECT_TRUE(app.set_window_width(1200));
    EXPECT_TRUE(app.app_states().empty());

    app.set_controls_hidden(true);
    EXPECT_FALSE(app.set_window_width(1300));  // no class change: the controls stay hidden
    EXPECT_TRUE(app.has_app_state("ControlsHidden"));
}

TEST(WindowState, Height) {
    VApp app;
    EXPECT_FALSE(app.set_window_height(700.4));  // stored, but no node sizes itself by the height
    EXPECT_EQ(app.window_height(), 700);
    lumoratest::compile_layouts(app, {"Page << Box:\n  Size.Height Viewport: 0.5\n"});
    app.set_root("Page");
    app.build_render_tree();  // now a node does
    ASSERT_TRUE(app.uses_viewport_height());
    // 699.6 rounds to the stored 700, so nothing changes; 700.5 rounds up to 701.
    EXPECT_FALSE(app.set_window_height(699.6));
    EXPECT_TRUE(app.set_window_height(700.5));
    EXPECT_EQ(app.window_height(), 701);
    EXPECT_TRUE(app.set_window_height(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(std::isnan(app.window_height()));
    EXPECT_TRUE(app.set_window_height(std::numeric_limits<double>::quiet_NaN()));  // NaN equals nothing
}

TEST(WindowState, Swipes) {
    VApp app;
    app.set_window_width(1000);
    EXPECT_FALSE(app.swipe(40));  // not Narrow: nothing accumulates
    EXPECT_EQ(app.swipe_distance(), 0);

    app.set_window_width(400);
    EXPECT_FALSE(app.swipe(20));
    // 20 + 15 = 35 passes the threshold, and crossing it sets the total back to 0.
    EXPECT_TRUE(app.swipe(15));
    EXPECT_TRUE(app.has_app_state("ControlsHidden"));
    EXPECT_EQ(app.swipe_distance(), 0);
    EXPECT_FALSE(app.swipe(31));  // threshold passed again, but the controls are already hidden
    EXPECT_EQ(app.swipe_distance(), 0);

    EXPECT_FALSE(app.swipe(-20));
    EXPECT_FALSE(app.swipe(-10));  // exactly -30 does nothing yet
    EXPECT_EQ(app.swipe_distance(), -30);
    // -30 - 1 = -31 is the first total beyond the limit in the other direction.
    EXPECT_TRUE(app.swipe(-1));
    EXPECT_FALSE(app.has_app_state("ControlsHidden"));
    EXPECT_EQ(app.swipe_distance(), 0);
    EXPECT_FALSE(app.swipe(-31));  // shown already
    EXPECT_EQ(app.swipe_distance(), 0);
}

TEST(WindowState, MaximizedAndControlsHidden) {
    VApp app;
    EXPECT_TRUE(app.set_maximized(true));
    EXPECT_FALSE(app.set_maximized(true));
    EXPECT_TRUE(app.set_maximized(false));
    EXPECT_FALSE(app.set_controls_hidden(false));
    EXPECT_TRUE(app.set_controls_hidden(true));
    EXPECT_FALSE(app.is_narrow());
}

}  // namespace
