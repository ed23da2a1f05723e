// Layer paths of the project frame's panels, the family bar and the project dialogs, composed once.
#pragma once

#include <string>

#include "studio/app/app_paths.h"

namespace Quillmark {

inline const std::string kProjectSidebarPath = kProjectFramePath + "/Editor Panel/Sidebar";
inline const std::string kProjectPanelsPath = kProjectFramePath + "/Editor Panel/Panels";
inline const std::string kFamilyBarPath = kProjectFramePath + "/Family Bar";
inline const std::string kFamilyDividerPath = kProjectFramePath + "/Family Divider";
inline const std::string kMemberTabsPath = kFamilyBarPath + "/Member Tabs";

inline const std::string kProjectPanelPath = kProjectPanelsPath + "/Project Panel";
inline const std::string kSourcePanelPath = kProjectPanelsPath + "/Source Panel";
inline const std::string kReadmePanelPath = kProjectPanelsPath + "/Readme Panel";
inline const std::string kLicensePanelPath = kProjectPanelsPath + "/License Panel";
inline const std::string kTopicsPanelPath = kProjectPanelsPath + "/Topics Panel";
inline const std::string kDependenciesPanelPath = kProjectPanelsPath + "/Dependencies Panel";
inline const std::string kDownloadsPanelPath = kProjectPanelsPath + "/Downloads Panel";

inline const std::string kProjectFormPath = kProjectPanelPath + "/Project Form";
inline const std::string kProjectLogoPickerPath = kProjectPanelPath + "/Logo Picker";
inline const std::string kAvatarPath = kProjectLogoPickerPath + "/Avatar";
inline const std::string kLogoImagePath = kAvatarPath + "/Logo Image";
inline const std::string kFactsFormPath = kProjectPanelPath + "/Facts Form";
inline const std::string kRepoFormPath = kSourcePanelPath + "/Repo Form";
inline const std::string kSourcePathFieldPath = kSourcePanelPath + "/Local Form/Source Path Field";
inline const std::string kReadmePathFieldPath = kReadmePanelPath + "/Path Form/Readme Path Field";
inline const std::string kLicensePathFieldPath = kLicensePanelPath + "/Path Form/License Path Field";
inline const std::string kTopicComboPath = kTopicsPanelPath + "/Selector Row/Item Combo";
inline const std::string kTopicMetaFormPath = kTopicsPanelPath + "/Meta Form";
inline const std::string kDepCardsPath = kDependenciesPanelPath + "/Dep Cards";
inline const std::string kDownloadCardsPath = kDownloadsPanelPath + "/Download Cards";

inline const std::string kAddFactDialog = "App/Add Fact Dialog";
inline const std::string kAddDownloadDialog = "App/Add Download Dialog";

}  // namespace Quillmark
