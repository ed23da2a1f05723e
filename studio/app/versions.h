// The Versions panel of the project frame: the catalogue that `quillmark-cli versions` reports, one row
// per major.minor line with its Include and Supported checkboxes, and the pending count on the project
// Build button.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "studio/app/app_paths.h"
#include "studio/app/app_state.h"

namespace Quillmark {

inline const std::string VERSIONS_PANEL = PROJECT_FRAME_PATH + "/Editor Panel/Panels/Versions Panel";
inline const std::string VERSIONS_STATUS_MESSAGE = VERSIONS_PANEL + "/Status Message";
inline const std::string VERSIONS_TABLE = VERSIONS_PANEL + "/Versions Table";
inline const std::string VERSIONS_LIST = VERSIONS_TABLE + "/Versions List";

// The row path of a row index: the Versions List path + "/version-" + index.
std::string version_row_path(std::size_t index);

// The configurator's listing hook, which the project loader calls on every load and a project build at its
// end.
void install_versions_panel(const std::shared_ptr<Configurator>& c);

// Starts a listing of the edited project configuration; only the newest listing of the configuration
// still edited fills the panel when it ends.
void list_versions(const std::shared_ptr<Configurator>& c);
void show_pending_count(Configurator& c, std::uint64_t count);
void toggle_version_included(const std::shared_ptr<Configurator>& c, std::size_t index);
void toggle_version_supported(const std::shared_ptr<Configurator>& c, std::size_t index);

// A row from an "R" line ("R", a tab, six tab-separated fields); nothing for any other line.
std::optional<VersionRowUi> parse_version_row(const std::string& line);
// The version folder that excluding a version may delete: versions/<label> beside the configuration,
// only for a label of digits, a dot and digits; nothing for any other label.
std::optional<std::filesystem::path> deletable_version_folder(const std::string& config_path, const std::string& label);

}  // namespace Quillmark
