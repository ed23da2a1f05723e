// The configurator's named layer paths, composed once.
#pragma once

#include <string>

namespace Quillmark {

inline const std::string kRootPath = "App";
inline const std::string kWindowName = "Quillmark Window";
inline const std::string kWindowPath = kRootPath + "/" + kWindowName;
inline const std::string kAppPanePath = kWindowPath + "/App Pane";
inline const std::string kConfigPanePath = kWindowPath + "/Config Pane";
inline const std::string kLeftTabsPath = kWindowPath + "/Titlebar/Left Tabs";
inline const std::string kAppTabPath = kWindowPath + "/Titlebar/Right Tabs/App Tab";
inline const std::string kSiteFramePath = kConfigPanePath + "/Site Configurator";
inline const std::string kProjectFramePath = kConfigPanePath + "/Project Configurator";

inline const std::string kNewWebsiteDialog = "App/New Website Dialog";
inline const std::string kAddProjectDialog = "App/Add Project Dialog";
inline const std::string kAddTopicDialog = "App/Add Topic Dialog";
inline const std::string kAddDependencyDialog = "App/Add Dependency Dialog";
inline const std::string kPromoteDialog = "App/Promote Dialog";
inline const std::string kMessageDialog = "App/Message Dialog";
inline const std::string kConfirmDialog = "App/Confirm Dialog";

}  // namespace Quillmark
