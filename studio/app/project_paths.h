// Layer paths of the project frame's panels, the family bar and the project dialogs, composed once.
#pragma once

#include <string>

#include "studio/app/app_paths.h"

namespace Quillmark {

// Builds the layer paths as a tree, each string appended to its parent's, so that moving a layer
// means changing one line. A constant must stay below the one it is built from, because these
// strings are initialised at run time in the order they are defined. The frame's own path comes
// from the included header.
inline const std::string PROJECT_SIDEBAR_PATH = PROJECT_FRAME_PATH + "/Editor Panel/Sidebar";
inline const std::string PROJECT_PANELS_PATH = PROJECT_FRAME_PATH + "/Editor Panel/Panels";
inline const std::string FAMILY_BAR_PATH = PROJECT_FRAME_PATH + "/Family Bar";
inline const std::string FAMILY_DIVIDER_PATH = PROJECT_FRAME_PATH + "/Family Divider";
// The loader appends "/member-N" to this path to reach a single tab.
inline const std::string MEMBER_TABS_PATH = FAMILY_BAR_PATH + "/Member Tabs";

inline const std::string PROJECT_PANEL_PATH = PROJECT_PANELS_PATH + "/Project Panel";
inline const std::string SOURCE_PANEL_PATH = PROJECT_PANELS_PATH + "/Source Panel";
inline const std::string README_PANEL_PATH = PROJECT_PANELS_PATH + "/Readme Panel";
inline const std::string LICENSE_PANEL_PATH = PROJECT_PANELS_PATH + "/License Panel";
inline const std::string TOPICS_PANEL_PATH = PROJECT_PANELS_PATH + "/Topics Panel";
inline const std::string DEPENDENCIES_PANEL_PATH = PROJECT_PANELS_PATH + "/Dependencies Panel";
inline const std::string DOWNLOADS_PANEL_PATH = PROJECT_PANELS_PATH + "/Downloads Panel";

inline const std::string PROJECT_FORM_PATH = PROJECT_PANEL_PATH + "/Project Form";
inline const std::string PROJECT_LOGO_PICKER_PATH = PROJECT_PANEL_PATH + "/Logo Picker";
inline const std::string AVATAR_PATH = PROJECT_LOGO_PICKER_PATH + "/Avatar";
// Four constants deep: the frame's path followed by "/Editor Panel/Panels/Project Panel/Logo
// Picker/Avatar/Logo Image". Hiding the avatar is therefore done on the parent path.
inline const std::string LOGO_IMAGE_PATH = AVATAR_PATH + "/Logo Image";
inline const std::string FACTS_FORM_PATH = PROJECT_PANEL_PATH + "/Facts Form";
inline const std::string REPO_FORM_PATH = SOURCE_PANEL_PATH + "/Repo Form";
inline const std::string SOURCE_PATH_FIELD_PATH = SOURCE_PANEL_PATH + "/Local Form/Source Path Field";
inline const std::string README_PATH_FIELD_PATH = README_PANEL_PATH + "/Path Form/Readme Path Field";
inline const std::string LICENSE_PATH_FIELD_PATH = LICENSE_PANEL_PATH + "/Path Form/License Path Field";
inline const std::string TOPIC_COMBO_PATH = TOPICS_PANEL_PATH + "/Selector Row/Item Combo";
inline const std::string TOPIC_META_FORM_PATH = TOPICS_PANEL_PATH + "/Meta Form";
inline const std::string DEP_CARDS_PATH = DEPENDENCIES_PANEL_PATH + "/Dep Cards";
inline const std::string DOWNLOAD_CARDS_PATH = DOWNLOADS_PANEL_PATH + "/Download Cards";

// The dialogs start at "App" and not at the frame, so a change to the frame's path does not reach
// them.
inline const std::string ADD_FACT_DIALOG = "App/Add Fact Dialog";
inline const std::string ADD_DOWNLOAD_DIALOG = "App/Add Download Dialog";

}  // namespace Quillmark
