/*
 * Builds a whole configurator in memory and lets a test play the part of the platform. The
 * constructor loads the layouts, stores the settings, installs recording handlers and builds last,
 * so that whatever the build starts already lands in the fakes. After that, clicks and text go in
 * as dispatched events, timers run only when advance() moves the clock, and results are read back
 * from layer states and the recording lists.
 */
#include "app_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "strata/log.h"
#include "studio/app/build_app.h"

namespace apptest {

AppModel::AppModel(const std::string& version, const std::vector<std::pair<std::string, std::string>>& settings) {
    const std::string assets = std::string(QUILLMARK_SOURCE_DIR) + "/assets";
    // The hook captures this, so it is in place for the load alone and the earlier one is put
    // back: diagnostics holds what loading logged and nothing later.
    Strata::LogHook previous =
        Strata::set_strata_log_hook([this](const std::string& message) { diagnostics.push_back(message); });
    app.set_app_state("Desktop", true);
    loaded = app.load(assets + "/lumora/themes", assets + "/lumora/styles", "Dark (viravurododazede)",
                      {assets + "/app/styles"});
    Strata::set_strata_log_hook(previous);
    app.set_app_version(version);
    for (const auto& [key, value] : settings) app.load_setting(key, value);
    app.timer_handler = [this](int ms, std::function<void()> run) {
        timers_.push_back(Timer{now_ + ms, next_order_++, std::move(run)});
    };
    app.open_url_handler = [this](const std::string& url) { opened.push_back(url); };
    app.file_pick_handler = [this](const Lumora::PickRequest& request, std::function<void(const std::string&)> done) {
        picks.push_back(request);
        std::string answer;
        if (!pick_answers.empty()) {
            answer = pick_answers.front();
            pick_answers.pop_front();
        }
        done(answer);
    };
    app.process_handler = [this](const std::vector<std::string>& argv, std::function<void(const std::string&)> on_line,
                                 std::function<void(int)> on_exit) {
        processes.push_back(ProcessRun{argv, std::move(on_line), std::move(on_exit)});
    };
    c = Quillmark::build_configurator(app);
}

void AppModel::advance(int ms) {
    const long long until = now_ + ms;
    // The earliest timer is looked up afresh each round because a callback may set another one.
    // With advance(100), a timer due at 40 that asks for 50 more ms sets one due at 90, and both
    // run in the same call.
    while (true) {
        auto next = std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == timers_.end() || next->due > until) break;
        now_ = next->due;
        // Moved out and erased before the call: the callback may append to timers_, which would
        // invalidate the iterator.
        std::function<void()> run = std::move(next->run);
        timers_.erase(next);
        run();
    }
    now_ = until;
}

std::vector<int> AppModel::pending_timer_delays() const {
    std::vector<int> delays;
    for (const Timer& t : timers_) delays.push_back(static_cast<int>(t.due - now_));
    return delays;
}

void AppModel::click(const std::string& path) { Lumora::dispatch_event(app, path, "click"); }
void AppModel::type(const std::string& path, const std::string& text) {
    Lumora::dispatch_event(app, path, "input:" + text);
}

void AppModel::intent(const std::string& list, const std::string& id, const std::string& action) {
    if (!app.run_intent(list, id, action)) ADD_FAILURE() << "no intent handler for the list " << list;
}

void AppModel::quit() {
    if (app.about_to_quit) app.about_to_quit();
}

bool AppModel::has_state(const std::string& path, const std::string& state) const { return app.has_state(path, state); }

std::string AppModel::text(const std::string& path) const {
    const std::string* text = app.text_override(path);
    return text ? *text : std::string("<none>");
}

}  // namespace apptest
