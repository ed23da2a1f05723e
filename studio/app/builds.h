// The Build panels of both frames: quillmark-cli run from the window (a whole site, or a project's pending
// versions) with its porcelain output shown line by line, one build at a time in the whole program.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "studio/app/app_paths.h"
#include "studio/app/app_state.h"

namespace Quillmark {

inline const std::string SITE_BUILD_PANEL = SITE_FRAME_PATH + "/Editor Panel/Panels/Build Panel";
inline const std::string SITE_ADVANCED_CHECKBOX = SITE_BUILD_PANEL + "/Advanced Row/Advanced Checkbox";
inline const std::string SITE_OUTPUT_EDITOR = SITE_BUILD_PANEL + "/Output Editor";
inline const std::string SITE_BUILD_RESULT = SITE_BUILD_PANEL + "/Result Line";
inline const std::string SITE_BUILD_BUTTON = SITE_BUILD_PANEL + "/Actions Row/Build Button";
inline const std::string SITE_OUTPUT_BUTTON = SITE_BUILD_PANEL + "/Actions Row/Output Button";

inline const std::string PROJECT_BUILD_PANEL = PROJECT_FRAME_PATH + "/Editor Panel/Panels/Build Panel";
inline const std::string PROJECT_ADVANCED_CHECKBOX = PROJECT_BUILD_PANEL + "/Advanced Row/Advanced Checkbox";
inline const std::string PROJECT_OUTPUT_EDITOR = PROJECT_BUILD_PANEL + "/Output Editor";
inline const std::string PROJECT_BUILD_RESULT = PROJECT_BUILD_PANEL + "/Result Line";
inline const std::string PROJECT_BUILD_BUTTON = PROJECT_BUILD_PANEL + "/Build Button";
inline const std::string PROJECT_OUTPUT_BUTTON = PROJECT_BUILD_PANEL + "/Output Button";

inline const std::string CLI_PROGRAM = "quillmark-cli";

// The site frame's Build and Output buttons (creates nothing else: BuildState lives in the Configurator).
void install_site_build_panel(const std::shared_ptr<Configurator>& c);
// The project frame's Build and Output buttons; its Build button starts out "Disabled".
void install_project_build_panel(const std::shared_ptr<Configurator>& c);

void run_site_build(const std::shared_ptr<Configurator>& c);
void run_project_build(const std::shared_ptr<Configurator>& c);
void on_build_output_line(Configurator& c, const std::string& line);
void on_project_build_output_line(Configurator& c, const std::string& line);
void on_site_build_exit(Configurator& c, int code);
void on_project_build_exit(const std::shared_ptr<Configurator>& c, int code);
// Appends one line to the log and to the output editor's text, at a cost of the line's length.
void append_build_log(Configurator& c, const std::string& text);
void append_project_build_log(Configurator& c, const std::string& text);
// "Disabled" on a Build button, toggled only when the wanted value differs from the one last applied.
void set_site_build_busy(Configurator& c, bool busy);
void set_project_build_busy(Configurator& c, bool busy);
void open_site_output(Configurator& c);
void open_project_versions_folder(Configurator& c);

// The text after "did not run" of a panel's message: where the program looked for quillmark-cli.
std::string cli_not_run_reason();
// A "file://" address of an absolute path, every byte but the unreserved ones and "/" percent-encoded.
std::string file_url(const std::filesystem::path& path);

}  // namespace Quillmark
