// A configurator model loaded from the shipped framework and application layouts, built by build_app with
// recording hooks in place of the platform: no display, no network, no real clock.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lumora/core/vapp.h"

namespace apptest {

struct AppModel {
    Lumora::VApp app;
    std::vector<std::string> diagnostics;
    std::vector<std::pair<int, std::function<void()>>> timers;
    std::vector<std::string> opened;
    bool loaded = false;

    // Loads the assets with the given version and settings, installs recording hooks, then builds.
    explicit AppModel(const std::string& version = "3.2.0",
                      const std::vector<std::pair<std::string, std::string>>& settings = {});

    bool hidden(const std::string& path) const { return app.hidden_paths.count(path) > 0; }
    bool has_state(const std::string& path, const std::string& state) const;
    void click(const std::string& path);
};

}  // namespace apptest
