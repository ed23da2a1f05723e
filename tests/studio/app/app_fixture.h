// A configurator model on the shipped framework and application layouts, built by build_app with fakes in
// place of the platform: a manual clock, scripted file-dialog answers, recorded processes and addresses.
// No display; files live in the test's own temporary folder.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lumora/core/vapp.h"
#include "studio/app/app_state.h"

namespace apptest {

struct ProcessRun {
    std::vector<std::string> argv;
    std::function<void(const std::string&)> on_line;
    std::function<void(int)> on_exit;
};

struct AppModel {
    Lumora::VApp app;
    std::shared_ptr<Quillmark::Configurator> c;
    std::vector<std::string> diagnostics;
    std::vector<std::string> opened;
    std::deque<std::string> pick_answers;  // the file dialog's answers, in order; none left: cancelled
    std::vector<Lumora::PickRequest> picks;
    std::vector<ProcessRun> processes;
    bool loaded = false;

    // Loads the assets with the given version and settings, installs the fakes, then builds.
    explicit AppModel(const std::string& version = "3.2.0",
                      const std::vector<std::pair<std::string, std::string>>& settings = {});

    // The manual clock: runs every timer that falls due within the next milliseconds, in time order.
    void advance(int ms);
    std::vector<int> pending_timer_delays() const;

    void click(const std::string& path);
    void type(const std::string& path, const std::string& text);
    void intent(const std::string& list, const std::string& id, const std::string& action);
    void quit();

    bool hidden(const std::string& path) const { return app.is_hidden(path); }
    bool has_state(const std::string& path, const std::string& state) const;
    std::string text(const std::string& path) const;

private:
    struct Timer {
        long long due;
        long long order;
        std::function<void()> run;
    };
    std::vector<Timer> timers_;
    long long now_ = 0, next_order_ = 0;
};

}  // namespace apptest
