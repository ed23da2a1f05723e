// The application model: construction, state writes and reads, handlers, service hooks, user events.
#include <gtest/gtest.h>

#include "lumora/core/vapp.h"
#include "lumora_test_util.h"
#include "strata/layer.h"

namespace {

using namespace Lumora;

TEST(AppModel, StartsEmptyWithAnUnnamedRootLayer) {
    VApp app;
    ASSERT_NE(app.root_layer(), nullptr);
    EXPECT_EQ(app.root_layer()->name(), "");
    EXPECT_TRUE(app.root_layer()->children().empty());
    EXPECT_EQ(app.find_layer("Theme"), nullptr);
    EXPECT_EQ(app.mobile_icon_scale, 1.5);
    EXPECT_EQ(app.mobile_font_scale, 1.25);
    EXPECT_EQ(app.mobile_size_scale, 1.25);
    EXPECT_EQ(app.swipe_distance, 0);
    EXPECT_EQ(app.window_height, 0);
    EXPECT_FALSE(app.uses_viewport_height);
    EXPECT_EQ(app.previous_tree, nullptr);
    EXPECT_TRUE(app.active_theme.empty() && app.themes.empty() && app.app_states.empty() && app.root_path.empty());
    app.set_root("App/Main");
    EXPECT_EQ(app.root_path, "App/Main");
}

TEST(AppModel, ServicesWithoutHooksAnswerAtOnce) {
    VApp app;
    int calls = 0;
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

    std::string picked = "unset";
    app.pick_file(PickRequest{"dir", "Pick", "", "", false}, [&](const std::string& path) { picked = path; });
    EXPECT_EQ(picked, "");

    int exit_code = 0, lines = 0;
    app.run_process({"git", "status"}, [&](const std::string&) { ++lines; }, [&](int code) { exit_code = code; });
    EXPECT_EQ(exit_code, -1);
    EXPECT_EQ(lines, 0);

    bool ran = false;
    app.after(10, [&] { ran = true; });
    EXPECT_FALSE(ran);
}

TEST(AppModel, ServicesHandTheirRequestsToInstalledHooks) {
    VApp app;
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
        on_line(argv[0]);
        on_exit(3);
    };
    std::string line;
    int code = 0;
    app.run_process({"quillmark-cli"}, [&](const std::string& l) { line = l; }, [&](int c) { code = c; });
    EXPECT_EQ(line, "quillmark-cli");
    EXPECT_EQ(code, 3);

    app.file_pick_handler = [](const PickRequest& request, std::function<void(const std::string&)> done) {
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
    app.set_source("A/Logo", "");
    app.set_href_override("A/Link", "");
    EXPECT_TRUE(app.source_overrides.empty());
    EXPECT_TRUE(app.href_overrides.empty());

    app.set_text_override("A/Title", "Hello");
    app.set_text_override("A/Title", "");
    ASSERT_EQ(app.text_overrides.count("A/Title"), 1u);  // an empty override still replaces the node's text
    EXPECT_EQ(app.text_overrides["A/Title"], "");

    app.set_visible("A/Dialog", false);
    EXPECT_EQ(app.hidden_paths, (std::set<std::string>{"A/Dialog"}));
    app.set_visible("A/Dialog", true);
    EXPECT_TRUE(app.hidden_paths.empty());
}

TEST(AppModel, NodeStates) {
    VApp app;
    app.set_checked("A/Box", false);
    ASSERT_EQ(app.node_states.count("A/Box"), 1u);
    EXPECT_TRUE(app.node_states["A/Box"].empty());
    app.set_checked("A/Box", true);
    EXPECT_TRUE(app.is_checked("A/Box"));

    app.node_states["A/Row"] = {"Locked"};
    app.toggle_state("A/Row", "Selected");
    EXPECT_EQ(app.node_states["A/Row"], (std::set<std::string>{"Locked", "Selected"}));
    app.toggle_state("A/Row", "Selected");
    EXPECT_EQ(app.node_states["A/Row"], (std::set<std::string>{"Locked"}));
}

TEST(AppModel, ReadsOfMissingKeysCreateNothing) {
    VApp app;
    EXPECT_EQ(app.value("A/Name"), "");
    EXPECT_FALSE(app.is_checked("A/Box"));
    EXPECT_EQ(app.setting("update.last_check"), "");
    EXPECT_TRUE(app.field_values.empty());
    EXPECT_TRUE(app.node_states.empty());
    EXPECT_TRUE(app.settings.empty());
}

TEST(AppModel, ComboOptionsAndSelection) {
    struct Case {
        std::string before;
        ComboOptions options;
        std::string after;
    };
    ComboOptions abc{{"a", "A"}, {"b", "B"}, {"c", "C"}};
    for (const Case& c : {Case{"b", {}, ""}, Case{"b", abc, "b"}, Case{"z", abc, "a"}, Case{"", abc, "a"}}) {
        VApp app;
        if (!c.before.empty()) app.combo_selected["S"] = c.before;
        app.set_options("S", c.options);
        EXPECT_EQ(app.combo_selected["S"], c.after) << "selected before: " << c.before;
        EXPECT_EQ(app.combo_options["S"], c.options);
    }

    VApp app;
    app.set_selected("S", "a");  // no options: nothing is created
    EXPECT_TRUE(app.combo_selected.empty());
    app.set_options("S", abc);
    app.set_selected("S", "z");
    EXPECT_EQ(app.combo_selected["S"], "a");
    app.set_selected("S", "c");
    EXPECT_EQ(app.combo_selected["S"], "c");
}

TEST(AppModel, ListsCallTheirObserverOnEverySet) {
    VApp app;
    ListEntries entries{{"p1", {{"title", "One"}}}};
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
    app.set_list("other", entries);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen, 1u);
    EXPECT_EQ(app.lists["projects"][0].fields["title"], "One");
}

TEST(AppModel, SettingsReportEveryWriteToTheStore) {
    VApp app;
    std::vector<std::pair<std::string, std::string>> stored;
    app.store_handler = [&](const std::string& key, const std::string& value) { stored.emplace_back(key, value); };
    app.set_setting("update.skip_version", "3.2.0");
    EXPECT_EQ(app.setting("update.skip_version"), "3.2.0");
    app.set_setting("update.skip_version", "");
    EXPECT_TRUE(app.settings.empty());
    EXPECT_EQ(stored, (std::vector<std::pair<std::string, std::string>>{{"update.skip_version", "3.2.0"},
                                                                          {"update.skip_version", ""}}));
}

TEST(AppModel, LaterRegistrationReplacesEarlier) {
    VApp app;
    std::string called;
    app.on_click("A/Save", [&] { called += "first"; });
    app.on_click("A/Save", [&] { called += "second"; });
    dispatch_event(app, "A/Save", "click");
    EXPECT_EQ(called, "second");
}

TEST(EventDispatch, TextScanAndSelection) {
    VApp app;
    std::vector<std::string> log;
    app.on_input("A/Name", [&](const std::string& text) { log.push_back("input " + text + " " + app.value("A/Name")); });
    app.scan_handlers["A/Scan"] = [&](const std::string& text) { log.push_back("scan " + text); };
    app.scan_status_handler = [&](const std::string& path, const std::string& status) {
        log.push_back("status " + path + " " + status);
    };
    app.on_select("A/Sort", [&](const std::string& value) { log.push_back("select " + value); });
    app.set_options("A/Sort", {{"name", "Name"}, {"date", "Date"}});

    dispatch_event(app, "A/Name", "input:a:b");
    dispatch_event(app, "A/Other", "input:x");  // stored without a handler
    dispatch_event(app, "A/Scan", "scan:code");
    dispatch_event(app, "A/Scan", "scanstatus:ready");
    dispatch_event(app, "A/Sort", "select:name");  // already selected
    dispatch_event(app, "A/Sort", "select:size");  // not an option
    dispatch_event(app, "A/Sort", "select:date");
    dispatch_event(app, "A/None", "select:date");  // no options
    dispatch_event(app, "A/Sort", "hover");
    EXPECT_EQ(log, (std::vector<std::string>{"input a:b a:b", "scan code", "status A/Scan ready", "select date"}));
    EXPECT_EQ(app.value("A/Other"), "x");
    EXPECT_EQ(app.combo_selected["A/Sort"], "date");
    EXPECT_EQ(app.combo_selected.count("A/None"), 0u);
}

TEST(EventDispatch, Clicks) {
    VApp app;
    app.add_theme_json(lumoratest::theme_text("Dark", "P"));
    app.add_theme_json(lumoratest::theme_text("Light", "P"));
    app.select_theme("Dark (P)");
    std::vector<std::string> log;
    for (const char* path : {"A/Themes/Light (P)", "A/Open", "A/Other", "A/Agree", "A/Plain"})
        app.on_click(path, [&log, path] { log.push_back(std::string("click ") + path); });
    app.theme_buttons["A/Themes/Light (P)"] = "Light (P)";
    app.node_intents["A/Open"] = NodeIntent{"projects", "p1", "open"};
    app.node_intents["A/Other"] = NodeIntent{"unhandled", "", "go"};
    app.check_box_paths.insert("A/Agree");
    app.on_intent("projects", [&](const std::string& intent, const std::string& id, const std::string& action) {
        log.push_back("intent " + intent + " " + id + " " + action);
    });

    dispatch_event(app, "A/Themes/Light (P)", "click");
    EXPECT_EQ(app.active_theme, "Light (P)");
    dispatch_event(app, "A/Open", "click");
    dispatch_event(app, "A/Other", "click");  // no handler for it and no fallback yet
    app.fallback_intent_handler = [&](const std::string& intent, const std::string&, const std::string& action) {
        log.push_back("fallback " + intent + " " + action);
    };
    dispatch_event(app, "A/Other", "click");
    app.on_click("A/Agree", [&] { log.push_back(std::string("agree ") + (app.is_checked("A/Agree") ? "on" : "off")); });
    dispatch_event(app, "A/Agree", "click");
    dispatch_event(app, "A/Agree", "click");
    dispatch_event(app, "A/Plain", "click");
    dispatch_event(app, "A/Nothing", "click");
    EXPECT_EQ(log, (std::vector<std::string>{"intent projects p1 open", "fallback unhandled go", "agree on",
                                             "agree off", "click A/Plain"}));
    EXPECT_FALSE(app.node_states["A/Plain"].count("Checked"));
}

TEST(EventDispatch, AnEmptyOptionChoosesNothingWhenNothingIsSelected) {
    VApp app;
    std::vector<std::string> log;
    app.on_select("A/Kind", [&](const std::string& value) { log.push_back("select '" + value + "'"); });
    app.combo_options["A/Kind"] = {{"", "None"}, {"lib", "Library"}};
    dispatch_event(app, "A/Kind", "select:");  // nothing selected yet
    EXPECT_EQ(app.combo_selected.count("A/Kind"), 0u);
    dispatch_event(app, "A/Kind", "select:lib");
    dispatch_event(app, "A/Kind", "select:");  // from a choice back to none is a change
    EXPECT_EQ(log, (std::vector<std::string>{"select 'lib'", "select ''"}));
}

TEST(EventDispatch, ShortcutsRunTheirHandlerElseCtrlSClicksTheSaveButtonAroundTheFocus) {
    VApp app;
    std::vector<std::string> log;
    for (const char* path : {"W/Readme/Bar/Save Button", "W/License/Bar/Save Button", "W/Hidden/Bar/Save Button"})
        app.on_click(path, [&log, path] { log.push_back(path); });
    app.set_visible("W/Hidden", false);
    EXPECT_TRUE(dispatch_key(app, "Ctrl+S", "W/License/Editor"));
    EXPECT_FALSE(dispatch_key(app, "Ctrl+S", "W/Hidden/Editor"));  // its panel is hidden
    EXPECT_FALSE(dispatch_key(app, "Ctrl+S", "W/Tab"));            // beside the parts, in none of them
    EXPECT_FALSE(dispatch_key(app, "Ctrl+S", "X/Editor"));         // no Save Button around
    EXPECT_FALSE(dispatch_key(app, "Ctrl+S", ""));
    EXPECT_FALSE(dispatch_key(app, "Ctrl+W", "W/License/Editor"));  // no handler, no default

    bool claim = false;
    app.on_key("Ctrl+S", [&](const std::string& focus) {
        log.push_back("key " + focus);
        return claim;
    });
    EXPECT_TRUE(dispatch_key(app, "Ctrl+S", "W/Readme/Editor"));  // declined: the default runs
    claim = true;
    EXPECT_TRUE(dispatch_key(app, "Ctrl+S", "W/Readme/Editor"));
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
