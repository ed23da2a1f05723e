// The configurator's window paths, composed once.
#pragma once

namespace Quillmark {

inline constexpr const char* kRootPath = "App";
inline constexpr const char* kWindowName = "Quillmark Window";
inline constexpr const char* kWindowPath = "App/Quillmark Window";
inline constexpr const char* kAppPanePath = "App/Quillmark Window/App Pane";
inline constexpr const char* kConfigPanePath = "App/Quillmark Window/Config Pane";

}  // namespace Quillmark
