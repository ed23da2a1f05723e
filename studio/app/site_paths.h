// Layer paths of the site frame's panels and of the dialogs they open.
#pragma once

#include <filesystem>
#include <string>

#include "studio/app/app_paths.h"
#include "studio/app/app_state.h"

namespace Quillmark {

inline const std::string kSitePanelsPath = kSiteFramePath + "/Editor Panel/Panels";
inline const std::string kWebsitePanelPath = kSitePanelsPath + "/Website Panel";
inline const std::string kProjectsPanelPath = kSitePanelsPath + "/Projects Panel";
inline const std::string kSocialsPanelPath = kSitePanelsPath + "/Socials Panel";
inline const std::string kPoliciesPanelPath = kSitePanelsPath + "/Policies Panel";

// Inside the Website panel.
inline const std::string kSiteFormPath = kWebsitePanelPath + "/Site Form";
inline const std::string kMainTabFormPath = kWebsitePanelPath + "/Main Tab Group/Main Tab Form";
inline const std::string kSiteLogoPickerPath = kWebsitePanelPath + "/Logo Picker";
inline const std::string kTabsRowPath = kWebsitePanelPath + "/Main Tab Group/Tab Preview/Tabs Row";
inline const std::string kFaviconPickerPath = kWebsitePanelPath + "/Favicon Picker";
inline const std::string kFaviconPreviewRowPath = kFaviconPickerPath + "/Preview Row";
inline const std::string kHomeLayoutPath = kWebsitePanelPath + "/Home Layout";

inline const std::string kAddPolicyDialog = "App/Add Policy Dialog";
inline const std::string kEditSectionDialog = "App/Edit Section Dialog";
inline const std::string kAddSectionDialog = "App/Add Section Dialog";
inline const std::string kAddSocialDialog = "App/Add Social Dialog";

// What a panel says instead of reading a file that a configuration names outside its site folder.
inline std::string outside_site_message(const std::string& what, const std::string& reference) {
    return what + " \"" + reference + "\" leads outside the site folder, so it is not opened.";
}

}  // namespace Quillmark
