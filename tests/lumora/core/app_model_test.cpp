// The application model: construction, state writes and reads, handlers, service hooks, user events.
#include <gtest/gtest.h>

#include "lumora/core/vapp.h"
#include "lumora_test_util.h"
#include "strata/layer.h"
#include "tests/support/test_support.h"

namespace {

using namespace Lumora;

TEST(AppModel, StartsEmptyWithAnUnnamedRootLayer) {
    VApp app;
    // The assertion ends the test on null, since the next lines dereference the pointer.
    ASSERT_NE(app.root_layer(), nullptr);
    EXPECT_EQ(app.root_layer()->name(), "");
    EXPECT_TRUE(app.root_layer()->children().empty());
    EXPECT_EQ(app.find_layer("Theme"), nullptr);
    EXPECT_EQ(app.mobile_icon_scale(), 1.5);
    EXPECT_EQ(app.mobile_font_scale(), 1.25);
    EXPECT_EQ(app.mobile_size_scale(), 1.25);
    EXPECT_EQ(app.swipe_distance(), 0);
    EXPECT_EQ(app.window_height(), 0);
    EXPECT_FALSE(app.uses_viewport_height());
    EXPECT_EQ(app.last_tree(), nullptr);
    EXPECT_TRUE(app.active_theme().empty() && app.themes().empty() && app.app_states().empty() && app.root().empty());
    app.set_root("App/Main");
    EXPECT_EQ(app.root(), "App/Main");
}

// With no hook installed, http, pick_file and run_process complete before they return, each with a
// result that means failure or no choice. A caller waiting for its completion is therefore not
// left hanging.
TEST(AppModel, ServicesWithoutHooksAnswerAtOnce) {
    VApp app;
    int calls = 0;
    // Filled with values the call must overwrite, so the checks below cannot pass on leftovers.
    HttpResponse response{200, "x", "y"};
    app.http(HttpRequest{"GET", "https://example.invalid/", {}, "", ""}, [&](const HttpResponse& r) {
        ++calls;
        response = r;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.body, "");
    EXPECT_EQ(response.error, "no http handler installed");
    app.http(HttpRequest{}, nullptr);  // an empty completion is simply not called

    // An empty path reports that nothing was picked; the different start value proves that the
    // completion ran.
    std::string picked = "unset";
    app.pick_file(PickRequest{"dir", "Pick", "", "", false}, [&](const std::string& path) { picked = path; });
    EXPECT_EQ(picked, "");

    int exit_code = 0, lines = 0;
    app.run_process(
        {"git", "status"}, [&](const std::string&) { ++lines; }, [&](int code) { exit_code = code; });
    // The exit completion gets -1 without a single output line before it. As exit_code started at
    // 0, this also shows that the completion was called.
    EXPECT_EQ(exit_code, -1);
    EXPECT_EQ(lines, 0);

    // Unlike the services above, a delayed function is not run on the spot when no timer hook
    // exists.
    bool ran = false;
    app.after(10, [&] { ran = true; });
    EXPECT_FALSE(ran);
}

TEST(AppModel, ServicesHandTheirRequestsToInstalledHooks) {
    VApp app;
    // The hook only stores what it is given, so the test decides when the time is up by calling
    // the stored function itself.
    std::vector<std::function<void()>> timers;
    app.timer_handler = [&](int ms, std::function<void()> run) {
        EXPECT_EQ(ms, 25);
        timers.push_back(std::move(run));
    };
    app.after(25, nullptr);
    EXPECT_TRUE(timers.empty());  // an empty function is not handed on
    bool ran = false;
    app.after(25, [&] { ran = true; });
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_FALSE(ran);
    timers[0]();
    EXPECT_TRUE(ran);

    // Keeping the completion past the hook's return stands for an answer that arrives later; until
    // it is called, status must hold its start value of -1.
    std::function<void(const HttpResponse&)> pending;
    app.http_handler = [&](const HttpRequest& request, std::function<void(const HttpResponse&)> done) {
        EXPECT_EQ(request.url, "https://example.invalid/latest.json");
        pending = std::move(done);
    };
    int status = -1;
    app.http(HttpRequest{"", "https://example.invalid/latest.json", {}, "", ""},
             [&](const HttpResponse& r) { status = r.status; });
    EXPECT_EQ(status, -1);  // answered later, by the hook
    pending(HttpResponse{200, "{}", ""});
    EXPECT_EQ(status, 200);

    app.process_handler = [](const std::vector<std::string>& argv, std::function<void(const std::string&)> on_line,
                             std::function<void(int)> on_exit) {
        // The hook drives both callbacks itself. Sending argv[0] back as a line shows that the
        // arguments arrived, and the exit code 3 can only have come from here.
        on_line(argv[0]);
        on_exit(3);
    };
    std::string line;
    int code = 0;
    app.run_process(
        {"quillmark-cli"}, [&](const std::string& l) { line = l; }, [&](int c) { code = c; });
    EXPECT_EQ(line, "quillmark-cli");
    EXPECT_EQ(code, 3);

    app.file_pick_handler = [](const PickRequest& request, std::function<void(const std::string&)> done) {
        // Building the path from request.kind shows that the request reaches the hook: "save"
        // becomes "/picked/save".
        done("/picked/" + request.kind);
    };
    std::string picked;
    app.pick_file(PickRequest{"save", "", "", "", true}, [&](const std::string& path) { picked = path; });
    EXPECT_EQ(picked, "/picked/save");
}

TEST(AppModel, OverridesAndVisibility) {
    VApp app;
    app.set_source("A/Logo", "logo.svg");
    app.set_href_override("A/Link", "https://example.invalid/");
    // For sources and links an empty string removes the override, so the lookup gives null again.
    // Text overrides below follow another rule.
    app.set_source("A/Logo", "");
    app.set_href_override("A/Link", "");
    EXPECT_EQ(app.source_override("A/Logo"), nullptr);
    EXPECT_EQ(app.href_override("A/Link"), nullptr);

    app.set_text_override("A/Title", "Hello");
    app.set_text_override("A/Title", "");
    ASSERT_NE(app.text_override("A/Title"), nullptr);  // an empty override still replaces the node's text
    EXPECT_EQ(*app.text_override("A/Title"), "");
    // Appending extends the stored override, which is empty at this point, so the result is "one".
    // The next line appends to a path that has no override yet.
    app.append_text_override("A/Title", "one");
    app.append_text_override("A/Log", "two");  // made empty first
    EXPECT_EQ(testsupport::text_or_none(app.text_override("A/Title")), "one");
    EXPECT_EQ(testsupport::text_or_none(app.text_override("A/Log")), "two");

    app.set_height_override("A/Logo", 40);
    EXPECT_EQ(app.height_override("A/Logo"), 40);
    // A height has no empty string to clear it with, so nullopt takes that part.
    app.set_height_override("A/Logo", std::nullopt);
    EXPECT_EQ(app.height_override("A/Logo"), std::nullopt);

    // Only hidden paths are recorded. Showing a path again takes it out of the set instead of
    // storing a second flag, which is why the set ends up empty.
    app.set_visible("A/Dialog", false);
    EXPECT_EQ(app.hidden_paths(), (std::set<std::string>{"A/Dialog"}));
    app.set_visible("A/Dialog", true);
    EXPECT_TRUE(app.hidden_paths().empty());
}

TEST(AppModel, NodeStates) {
    VApp app;
    app.set_checked("A/Box", false);
    // Writing "unchecked" still creates an entry for the node, with no state in it. Code that
    // looks for a key in node_states() must not take its presence for a state being on.
    ASSERT_EQ(app.node_states().count("A/Box"), 1u);
    EXPECT_TRUE(app.states_of("A/Box").empty());
    app.set_checked("A/Box", true);
    EXPECT_TRUE(app.is_checked("A/Box"));

    app.set_node_state("A/Row", "Locked", true);
    // Toggling one state leaves the others of the same node alone: "Locked" survives both toggles
    // of "Selected".
    app.toggle_state("A/Row", "Selected");
    EXPECT_EQ(app.states_of("A/Row"), (std::set<std::string>{"Locked", "Selected"}));
    app.toggle_state("A/Row", "Selected");
    EXPECT_EQ(app.states_of("A/Row"), (std::set<std::string>{"Locked"}));
    EXPECT_TRUE(app.has_state("A/Row", "Locked"));
    EXPECT_FALSE(app.has_state("A/Row", "Selected"));
}

// "Disabled" on a control or on a layer around it: the control takes no event.
TEST(AppModel, DisabledHereOrAbove) {
    VApp app;
    app.set_node_state("A/Bar", "Disabled", true);
    // A descendant with a state of its own, but not "Disabled", checks that the lookup goes on to
    // the layers above instead of stopping at the first node that has any state.
    app.set_node_state("A/Bar/Save/Label", "Locked", true);
    struct Case {
        const char* path;
        bool disabled;
    };
    // Inheritance runs downwards only and by whole path segments: "A" is above the disabled layer
    // and stays enabled, and "A/Barn" merely begins with the same letters as "A/Bar".
    for (const Case& c : {Case{"A/Bar", true}, Case{"A/Bar/Save", true}, Case{"A/Bar/Save/Label", true},
                          Case{"A", false}, Case{"A/Barn", false}, Case{"A/Other", false}, Case{"", false}})
        EXPECT_EQ(app.is_disabled(c.path), c.disabled) << c.path;
    app.set_node_state("A/Bar", "Disabled", false);
    EXPECT_FALSE(app.is_disabled("A/Bar/Save"));
}

// Each lookup uses a key that was never written and must answer with an empty value or null. A
// read that inserted its key, as operator[] of a std::map does, would show up in the last two
// checks, so these have to stay at the end.
TEST(AppModel, ReadsOfMissingKeysCreateNothing) {
    VApp app;
    EXPECT_EQ(app.value("A/Name"), "");
    EXPECT_FALSE(app.is_checked("A/Box"));
    EXPECT_EQ(app.setting("update.last_check"), "");
    EXPECT_FALSE(app.has_state("A/Box", "Checked"));
    EXPECT_TRUE(app.states_of("A/Box").empty());
    EXPECT_FALSE(app.is_disabled("A/Box/Save"));
    EXPECT_EQ(app.text_override("A/Title"), nullptr);
    EXPECT_TRUE(app.list("projects").empty());
    EXPECT_TRUE(app.options_of("A/Sort").empty());
    EXPECT_EQ(app.selected("A/Sort"), nullptr);
    EXPECT_EQ(app.field_value("A/Name"), nullptr);
    EXPECT_TRUE(app.node_states().empty());
    EXPECT_TRUE(app.settings().empty());
}

TEST(AppModel, ComboOptionsAndSelection) {
    struct Case {
        std::string before;
        ComboOptions options;
        std::string after;
    };
    ComboOptions abc{{"a", "A"}, {"b", "B"}, {"c", "C"}};
    // A selection survives new options if its value is still among them, otherwise the first
    // option takes over. With "b" selected, a, b, c keep "b"; with "z" or nothing selected they
    // give "a".
    for (const Case& c : {Case{"b", {}, ""}, Case{"b", abc, "b"}, Case{"z", abc, "a"}, Case{"", abc, "a"}}) {
        VApp app;
        // A list with a single option makes that option the selection, which sets up the state
        // before the real call. The empty case skips this and starts without options.
        if (!c.before.empty()) app.set_options("S", {{c.before, ""}});  // selects it
        app.set_options("S", c.options);
        EXPECT_EQ(testsupport::text_or_none(app.selected("S")), c.after) << "selected before: " << c.before;
        EXPECT_EQ(app.options_of("S"), c.options);
    }

    VApp app;
    app.set_selected("S", "a");  // no options: nothing is created
    EXPECT_EQ(app.selected("S"), nullptr);
    app.set_options("S", abc);
    // A value that is not among the options is ignored, so the "a" chosen by set_options stays.
    app.set_selected("S", "z");
    EXPECT_EQ(testsupport::text_or_none(app.selected("S")), "a");
    app.set_selected("S", "c");
    EXPECT_EQ(testsupport::text_or_none(app.selected("S")), "c");
}

TEST(AppModel, ListsCallTheirObserverOnEverySet) {
    VApp app;
    ListEntries entries{{"p1", {{"title", "One"}}}};
    // Set before the observer exists, so that the check after the registration can tell whether
    // current entries are reported.
    app.set_list("projects", entries);
    int calls = 0;
    std::size_t seen = 0;
    app.on_list_changed("projects", [&](const ListEntries& list) {
        ++calls;
        seen = list.size();
    });
    EXPECT_EQ(calls, 0);  // registering does not report the current entries
    app.set_list("projects", entries);
    app.set_list("projects", entries);  // equal entries are reported all the same
    // Observers belong to one list name; this write must not raise the count.
    app.set_list("other", entries);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen, 1u);
    EXPECT_EQ(app.list("projects")[0].fields.at("title"), "One");
}

TEST(AppModel, SettingsReportEveryWriteToTheStore) {
    VApp app;
    std::vector<std::pair<std::string, std::string>> stored;
    app.store_handler = [&](const std::string& key, const std::string& value) { stored.emplace_back(key, value); };
    app.set_setting("update.skip_version", "3.2.0");
    EXPECT_EQ(app.setting("update.skip_version"), "3.2.0");
    // An empty value erases the setting, yet the store still hears of it as a write with an empty
    // value. Without that call the stored copy would keep "3.2.0".
    app.set_setting("update.skip_version", "");
    EXPECT_TRUE(app.settings().empty());
    EXPECT_EQ(stored, (std::vector<std::pair<std::string, std::string>>{{"update.skip_version", "3.2.0"},
                                                                        {"update.skip_version", ""}}));
}

TEST(AppModel, LaterRegistrationReplacesEarlier) {
    VApp app;
    std::string called;
    // Both handlers append instead of assigning, so running both would give "firstsecond" and fail
    // the check.
    app.on_click("A/Save", [&] { called += "first"; });
    app.on_click("A/Save", [&] { called += "second"; });
    dispatch_event(app, "A/Save", "click");
    EXPECT_EQ(called, "second");
}

TEST(EventDispatch, TextScanAndSelection) {
    VApp app;
    std::vector<std::string> log;
    // Logs the argument and the stored value side by side, which shows that the text is stored
    // before the handler runs.
    app.on_input("A/Name",
                 [&](const std::string& text) { log.push_back("input " + text + " " + app.value("A/Name")); });
    app.on_scan("A/Scan", [&](const std::string& text) { log.push_back("scan " + text); });
    app.scan_status_handler = [&](const std::string& path, const std::string& status) {
        log.push_back("status " + path + " " + status);
    };
    app.on_select("A/Sort", [&](const std::string& value) { log.push_back("select " + value); });
    app.set_options("A/Sort", {{"name", "Name"}, {"date", "Date"}});

    // Only the first colon separates the event from its text, so "input:a:b" delivers "a:b".
    dispatch_event(app, "A/Name", "input:a:b");
    dispatch_event(app, "A/Other", "input:x");  // stored without a handler
    dispatch_event(app, "A/Scan", "scan:code");
    dispatch_event(app, "A/Scan", "scanstatus:ready");
    // set_options made "name", the first option, the selection, so this event changes nothing and
    // the handler stays silent. Only a real change to a listed option is reported, which leaves
    // "select date" as the one entry of its kind.
    dispatch_event(app, "A/Sort", "select:name");  // already selected
    dispatch_event(app, "A/Sort", "select:size");  // not an option
    dispatch_event(app, "A/Sort", "select:date");
    dispatch_event(app, "A/None", "select:date");  // no options
    // An event of unknown kind is dropped without a trace.
    dispatch_event(app, "A/Sort", "hover");
    EXPECT_EQ(log, (std::vector<std::string>{"input a:b a:b", "scan code", "status A/Scan ready", "select date"}));
    EXPECT_EQ(app.value("A/Other"), "x");
    EXPECT_EQ(testsupport::text_or_none(app.selected("A/Sort")), "date");
    EXPECT_EQ(app.selected("A/None"), nullptr);
}

// The theme list's items, the buttons' intents and the check boxes are what a render-tree build found.
const char* const CLICK_LAYOUT = R"(A << Box:
  Themes << Box:
    Bind: "ThemeList"
    Swatch << Button
  Projects << Box:
    Bind: "List:projects"
    Row << Box:
      Open << Button:
        Intent: "list:open"
  Other << Button:
    Intent: "list:go:unhandled"
  Agree << Check Box
  Plain << Button
)";

TEST(EventDispatch, Clicks) {
    VApp app;
    lumoratest::compile_layouts(app, {CLICK_LAYOUT});
    app.add_theme_json(lumoratest::theme_text("Dark", "P"));
    app.add_theme_json(lumoratest::theme_text("Light", "P"));
    app.select_theme("Dark (P)");
    app.set_root("A");
    app.set_list("projects", {ListEntry{"p1", {}}});
    // Must come after the layouts, themes, root and list are set: dispatching looks up what this
    // build found, and "A/Projects/p1/Open" exists only because the list already holds "p1".
    app.build_render_tree();
    std::vector<std::string> log;
    // Click handlers go on the special controls too, to show that they do not run there: a theme
    // item switches the theme and a button with an intent runs the intent. Of these five only the
    // one for "A/Plain" is ever called, as that for "A/Agree" is replaced below. The path is
    // captured by value because the loop variable is gone when a handler runs.
    for (const char* path : {"A/Themes/Light (P)", "A/Projects/p1/Open", "A/Other", "A/Agree", "A/Plain"})
        app.on_click(path, [&log, path] { log.push_back(std::string("click ") + path); });
    app.on_intent("projects", [&](const std::string& intent, const std::string& id, const std::string& action) {
        log.push_back("intent " + intent + " " + id + " " + action);
    });

    dispatch_event(app, "A/Themes/Light (P)", "click");
    EXPECT_EQ(app.active_theme(), "Light (P)");
    // The button's intent names only the action "open"; the intent name "projects" and the id "p1"
    // come from the bound list and the item around it.
    dispatch_event(app, "A/Projects/p1/Open", "click");
    dispatch_event(app, "A/Other", "click");  // no handler for it and no fallback yet
    // Asked only when no handler is registered for the intent's name. "list:go:unhandled" splits
    // into the action "go" and the intent name "unhandled", which takes the place of a list's
    // name.
    app.fallback_intent_handler = [&](const std::string& intent, const std::string&, const std::string& action) {
        log.push_back("fallback " + intent + " " + action);
    };
    dispatch_event(app, "A/Other", "click");
    // The box flips before its handler runs, so the handler reads the new state: "on" after the
    // first click, "off" after the second.
    app.on_click("A/Agree", [&] { log.push_back(std::string("agree ") + (app.is_checked("A/Agree") ? "on" : "off")); });
    dispatch_event(app, "A/Agree", "click");
    dispatch_event(app, "A/Agree", "click");
    dispatch_event(app, "A/Plain", "click");
    dispatch_event(app, "A/Nothing", "click");
    EXPECT_EQ(log, (std::vector<std::string>{"intent projects p1 open", "fallback unhandled go", "agree on",
                                             "agree off", "click A/Plain"}));
    EXPECT_FALSE(app.has_state("A/Plain", "Checked"));
    // The result tells whether a handler was found. The call needs neither a button nor a list
    // item: "p2" is not in the list and is passed on as given.
    EXPECT_TRUE(app.run_intent("projects", "p2", "close"));
    EXPECT_FALSE(app.run_intent("unhandled", "", "go"));  // run_intent asks no fallback
    EXPECT_EQ(log.back(), "intent projects p2 close");
}

// A control shown "Disabled", or inside a layer that is, takes no event, so its handlers need not ask.
TEST(EventDispatch, ADisabledControlTakesNoEvent) {
    VApp app;
    // The added lines are indented by two spaces, so they become further children of "A".
    lumoratest::compile_layouts(app, {CLICK_LAYOUT + std::string("  Name << Editor\n  Sort << Combo Box\n")});
    app.add_theme_json(lumoratest::theme_text("Dark", "P"));
    app.add_theme_json(lumoratest::theme_text("Light", "P"));
    app.select_theme("Dark (P)");
    app.set_root("A");
    app.set_list("projects", {ListEntry{"p1", {}}});
    app.set_options("A/Sort", {{"a", "A"}, {"b", "B"}});
    app.build_render_tree();
    std::vector<std::string> log;
    app.on_click("A/Agree", [&] { log.push_back("agree"); });
    app.on_click("A/Plain", [&] { log.push_back("plain"); });
    app.on_intent("projects",
                  [&](const std::string&, const std::string&, const std::string&) { log.push_back("open"); });
    app.on_input("A/Name", [&](const std::string& text) { log.push_back("input " + text); });
    app.on_focus("A/Name", [&] { log.push_back("focus"); });
    app.on_select("A/Sort", [&](const std::string& value) { log.push_back("select " + value); });
    // The same events are sent twice, first with the controls disabled and then enabled. The
    // second pass proves that the silence of the first came from the state and not from a wrong
    // path.
    const std::vector<std::pair<std::string, std::string>> events{{"A/Themes/Light (P)", "click"},
                                                                  {"A/Projects/p1/Open", "click"},
                                                                  {"A/Agree", "click"},
                                                                  {"A/Plain", "click"},
                                                                  {"A/Name", "input:typed"},
                                                                  {"A/Name", "focus"},
                                                                  {"A/Sort", "select:b"}};
    // Disabled on the control itself, or on the box around the list.
    for (const char* path : {"A/Themes", "A/Projects", "A/Agree", "A/Plain", "A/Name", "A/Sort"})
        app.set_node_state(path, "Disabled", true);
    // The tree is not built again after the states were set, so dispatching has to look at the
    // current states and not at those of the last build.
    for (const auto& [path, event] : events) dispatch_event(app, path, event);
    EXPECT_TRUE(log.empty()) << testing::PrintToString(log);
    EXPECT_EQ(app.active_theme(), "Dark (P)");
    EXPECT_FALSE(app.is_checked("A/Agree"));
    // Disabled input is not even stored, whereas input to an enabled control is kept without any
    // handler.
    EXPECT_EQ(app.field_value("A/Name"), nullptr);
    EXPECT_EQ(testsupport::text_or_none(app.selected("A/Sort")), "a");

    for (const char* path : {"A/Themes", "A/Projects", "A/Agree", "A/Plain", "A/Name", "A/Sort"})
        app.set_node_state(path, "Disabled", false);
    for (const auto& [path, event] : events) dispatch_event(app, path, event);
    // Seven events leave six entries: the theme click calls no handler and shows only in the
    // active theme.
    EXPECT_EQ(log, (std::vector<std::string>{"open", "agree", "plain", "input typed", "focus", "select b"}));
    EXPECT_EQ(app.active_theme(), "Light (P)");
}

TEST(EventDispatch, AnEmptyOptionChoosesNothing) {
    VApp app;
    std::vector<std::string> log;
    app.on_select("A/Kind", [&](const std::string& value) { log.push_back("select '" + value + "'"); });
    // The first option has an empty value and is selected at once, so the first "select:" repeats
    // the current choice and is not reported.
    app.set_options("A/Kind", {{"", "None"}, {"lib", "Library"}});
    dispatch_event(app, "A/Kind", "select:");  // nothing chosen yet
    EXPECT_EQ(testsupport::text_or_none(app.selected("A/Kind")), "");
    dispatch_event(app, "A/Kind", "select:lib");
    dispatch_event(app, "A/Kind", "select:");  // from a choice back to none is a change
    EXPECT_EQ(log, (std::vector<std::string>{"select 'lib'", "select ''"}));
}

TEST(EventDispatch, ShortcutsRunTheirHandlerElseCtrlSClicksTheSaveButtonAroundTheFocus) {
    VApp app;
    std::vector<std::string> log;
    for (const char* path : {"W/Readme/Bar/Save Button", "W/License/Bar/Save Button", "W/Hidden/Bar/Save Button"})
        app.on_click(path, [&log, path] { log.push_back(path); });
    // Hides the panel and not its button, so the lookup must respect a hidden layer above the
    // button it would click.
    app.set_visible("W/Hidden", false);
    // The focus and the button share the panel "W/License", the layer that holds the button's bar.
    // "W" alone is not enough, or a focus on "W/Tab" would save some panel's text.
    EXPECT_TRUE(dispatch_key(app, "Ctrl+S", "W/License/Editor"));
    EXPECT_FALSE(dispatch_key(app, "Ctrl+S", "W/Hidden/Editor"));  // its panel is hidden
    EXPECT_FALSE(dispatch_key(app, "Ctrl+S", "W/Tab"));            // beside the parts, in none of them
    EXPECT_FALSE(dispatch_key(app, "Ctrl+S", "X/Editor"));         // no Save Button around
    EXPECT_FALSE(dispatch_key(app, "Ctrl+S", ""));
    EXPECT_FALSE(dispatch_key(app, "Ctrl+W", "W/License/Editor"));  // no handler, no default
    app.set_node_state("W/License/Bar/Save Button", "Disabled", true);
    EXPECT_FALSE(dispatch_key(app, "Ctrl+S", "W/License/Editor"));  // nothing to save: the button is disabled
    app.set_node_state("W/License/Bar/Save Button", "Disabled", false);

    // The handler's return value decides whether the default still runs, and the test flips this
    // flag between two key presses.
    bool claim = false;
    app.on_key("Ctrl+S", [&](const std::string& focus) {
        log.push_back("key " + focus);
        return claim;
    });
    EXPECT_TRUE(dispatch_key(app, "Ctrl+S", "W/Readme/Editor"));  // declined: the default runs
    claim = true;
    EXPECT_TRUE(dispatch_key(app, "Ctrl+S", "W/Readme/Editor"));
    // The refused presses leave no entry. The declined one logs the key and then the click of the
    // Readme button, the claimed one logs the key alone.
    EXPECT_EQ(log, (std::vector<std::string>{"W/License/Bar/Save Button", "key W/Readme/Editor",
                                             "W/Readme/Bar/Save Button", "key W/Readme/Editor"}));
}

TEST(EventDispatch, HandlerMayReplaceItself) {
    VApp app;
    int first = 0, second = 0;
    std::string after;
    // The closure's own state is read after the replacement: the event runs a copy, so it is still alive.
    app.on_click("A/Once", [&, label = std::string("still here")] {
        ++first;
        app.on_click("A/Once", [&] { ++second; });
        after = label;
    });
    dispatch_event(app, "A/Once", "click");
    dispatch_event(app, "A/Once", "click");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(after, "still here");
}

}  // namespace
