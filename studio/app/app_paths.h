// The configurator's named layer paths, composed once.
#pragma once

#include <string>

namespace Quillmark {

// Composes the window's layer paths from the root down, so a renamed root or window carries
// through to the panes, tabs and frames under it. The order of the definitions matters, since a
// path must be initialised before another is built from it. All are inline, giving the program one
// shared copy of each.
inline const std::string ROOT_PATH = "App";
inline const std::string WINDOW_NAME = "Quillmark Window";
inline const std::string WINDOW_PATH = ROOT_PATH + "/" + WINDOW_NAME;
inline const std::string APP_PANE_PATH = WINDOW_PATH + "/App Pane";
inline const std::string CONFIG_PANE_PATH = WINDOW_PATH + "/Config Pane";
inline const std::string LEFT_TABS_PATH = WINDOW_PATH + "/Titlebar/Left Tabs";
inline const std::string APP_TAB_PATH = WINDOW_PATH + "/Titlebar/Right Tabs/App Tab";
inline const std::string SITE_FRAME_PATH = CONFIG_PANE_PATH + "/Site Configurator";
inline const std::string PROJECT_FRAME_PATH = CONFIG_PANE_PATH + "/Project Configurator";

// The dialogs sit beside the window, not in it, and spell out "App" themselves, so a change to
// ROOT_PATH must be repeated here.
inline const std::string NEW_WEBSITE_DIALOG = "App/New Website Dialog";
inline const std::string ADD_PROJECT_DIALOG = "App/Add Project Dialog";
inline const std::string ADD_TOPIC_DIALOG = "App/Add Topic Dialog";
inline const std::string ADD_DEPENDENCY_DIALOG = "App/Add Dependency Dialog";
inline const std::string PROMOTE_DIALOG = "App/Promote Dialog";
inline const std::string MESSAGE_DIALOG = "App/Message Dialog";
inline const std::string CONFIRM_DIALOG = "App/Confirm Dialog";

}  // namespace Quillmark
