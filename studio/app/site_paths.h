// Layer paths of the site frame's panels and of the dialogs they open.
#pragma once

#include <filesystem>
#include <string>

#include "studio/app/app_paths.h"
#include "studio/app/app_state.h"

namespace Quillmark {

inline const std::string SITE_PANELS_PATH = SITE_FRAME_PATH + "/Editor Panel/Panels";
inline const std::string WEBSITE_PANEL_PATH = SITE_PANELS_PATH + "/Website Panel";
inline const std::string PROJECTS_PANEL_PATH = SITE_PANELS_PATH + "/Projects Panel";
inline const std::string SOCIALS_PANEL_PATH = SITE_PANELS_PATH + "/Socials Panel";
inline const std::string POLICIES_PANEL_PATH = SITE_PANELS_PATH + "/Policies Panel";

// Inside the Website panel.
inline const std::string SITE_FORM_PATH = WEBSITE_PANEL_PATH + "/Site Form";
inline const std::string MAIN_TAB_FORM_PATH = WEBSITE_PANEL_PATH + "/Main Tab Group/Main Tab Form";
inline const std::string SITE_LOGO_PICKER_PATH = WEBSITE_PANEL_PATH + "/Logo Picker";
inline const std::string TABS_ROW_PATH = WEBSITE_PANEL_PATH + "/Main Tab Group/Tab Preview/Tabs Row";
inline const std::string FAVICON_PICKER_PATH = WEBSITE_PANEL_PATH + "/Favicon Picker";
inline const std::string FAVICON_PREVIEW_ROW_PATH = FAVICON_PICKER_PATH + "/Preview Row";
inline const std::string HOME_LAYOUT_PATH = WEBSITE_PANEL_PATH + "/Home Layout";

inline const std::string ADD_POLICY_DIALOG = "App/Add Policy Dialog";
inline const std::string EDIT_SECTION_DIALOG = "App/Edit Section Dialog";
inline const std::string ADD_SECTION_DIALOG = "App/Add Section Dialog";
inline const std::string ADD_SOCIAL_DIALOG = "App/Add Social Dialog";

// What a panel says instead of reading a file that a configuration names outside its site folder.
inline std::string outside_site_message(const std::string& what, const std::string& reference) {
    return what + " \"" + reference + "\" leads outside the site folder, so it is not opened.";
}

}  // namespace Quillmark
