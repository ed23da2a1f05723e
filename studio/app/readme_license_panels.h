// The README and License panels: the file names in the source-root manifest, the files themselves in
// their editors, and the Create rows that make a missing file. Also where every file that the manifest
// names is looked for: inside the project's source root, as quillmark-cli build looks for it.
#pragma once

#include <memory>
#include <string>

#include "common/json_io.h"
#include "studio/app/app_state.h"
#include "studio/config/file_editor.h"

namespace Quillmark {

// The file a README, licence or topic source name stands for: absolute names as they are, relative ones
// under the source path, still relative ones under the configuration folder; lexically normal.
std::string resolve_project_file(const ProjectState& project, const std::string& config_folder,
                                 const std::string& name);

// The folder the source path names (the configuration folder when it is empty), lexically normal.
std::string project_source_root(const std::string& config_folder, const std::string& source_path);

// Whether the resolved file lies in the open project's source root, links resolved as far as they exist.
bool inside_source_root(const Configurator& c, const std::string& resolved);

// Shows the file that the name stands for in the editor. An empty name shows none; a name that leads out
// of the source root is not read either, and the editor's status says so.
void load_project_file(Configurator& c, FileEditor& editor, const std::string& name);

// Loader step: both panels from the manifest's "build" object.
void fill_readme_license(Configurator& c, const ordered_json& build);
// Both editors follow their path fields again (the source path changed).
void reload_readme_license_files(Configurator& c);
void update_readme_create_row(Configurator& c);
void update_license_create_row(Configurator& c);

// The two file editors with their guards, the path fields and the Create buttons.
void install_readme_license_panels(const std::shared_ptr<Configurator>& c);

}  // namespace Quillmark
