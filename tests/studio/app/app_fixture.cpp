#include "app_fixture.h"

#include <gtest/gtest.h>

#include "studio/app/build_app.h"
#include "strata/log.h"

namespace apptest {

AppModel::AppModel(const std::string& version, const std::vector<std::pair<std::string, std::string>>& settings) {
    const std::string assets = std::string(QUILLMARK_SOURCE_DIR) + "/assets";
    Strata::LogHook previous =
        Strata::set_strata_log_hook([this](const std::string& message) { diagnostics.push_back(message); });
    app.app_states.insert("Desktop");
    loaded = app.load(assets + "/lumora/themes", assets + "/lumora/styles", "Dark (viravurododazede)",
                      {assets + "/app/styles"});
    Strata::set_strata_log_hook(previous);
    app.app_version = version;
    for (const auto& [key, value] : settings) app.settings[key] = value;
    app.timer_handler = [this](int ms, std::function<void()> run) { timers.emplace_back(ms, std::move(run)); };
    app.open_url_handler = [this](const std::string& url) { opened.push_back(url); };
    Lumora::build_app(app);
}

bool AppModel::has_state(const std::string& path, const std::string& state) const {
    auto it = app.node_states.find(path);
    return it != app.node_states.end() && it->second.count(state);
}

void AppModel::click(const std::string& path) { Lumora::dispatch_event(app, path, "click"); }

}  // namespace apptest
