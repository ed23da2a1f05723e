// Window size classes and shell states of the application model.
#include <cmath>

#include "lumora/core/vapp.h"

namespace Lumora {

namespace {

// Adds or removes the state; answers whether that changed anything.
bool set_state(std::set<std::string>& states, const std::string& state, bool on) {
    return on ? states.insert(state).second : states.erase(state) > 0;
}

constexpr double swipe_threshold = 30;

}  // namespace

bool VApp::set_window_width(double width) {
    // Comparisons with NaN are false, so a width that is not a number is neither class.
    bool narrow = width <= 600;
    bool medium = width > 600 && width <= 900;
    if (narrow == (app_states_.count("Narrow") > 0) && medium == (app_states_.count("Medium") > 0)) return false;
    if (narrow) {
        app_states_.insert("Narrow");
    } else {
        app_states_.erase("Narrow");
        app_states_.erase("ControlsHidden");
        swipe_distance_ = 0;
    }
    set_state(app_states_, "Medium", medium);
    return true;
}

bool VApp::set_window_height(double height) {
    double rounded = std::round(height);
    if (rounded == window_height_) return false;
    window_height_ = rounded;
    return uses_viewport_height_;
}

bool VApp::set_maximized(bool maximized) { return set_state(app_states_, "Maximized", maximized); }

bool VApp::set_controls_hidden(bool hidden) { return set_state(app_states_, "ControlsHidden", hidden); }

bool VApp::swipe(double distance) {
    if (!is_narrow()) return false;
    swipe_distance_ += distance;
    if (swipe_distance_ > swipe_threshold) {
        swipe_distance_ = 0;
        return set_controls_hidden(true);
    }
    if (swipe_distance_ < -swipe_threshold) {
        swipe_distance_ = 0;
        return set_controls_hidden(false);
    }
    return false;
}

bool VApp::is_narrow() const { return app_states_.count("Narrow") > 0; }

}  // namespace Lumora
