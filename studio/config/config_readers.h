// Short reads of site and project configurations for the configurator's titles, logos and identities.
// None of them gives a message: every failure reads as an empty result.
#pragma once

#include "common/config_files.h"
#include "common/json_io.h"
#include "studio/config/configurator_records.h"

#include <optional>
#include <string>
#include <vector>

namespace Quillmark {

// A configuration's text as the configurator holds it (a frame's file, the Text view, the file a save
// edits): the whole text one JSON value within the nesting limit, else nothing, and the error (when
// asked for) says where: "line N: detail".
std::optional<ordered_json> parse_config_text(const std::string& text, std::string* error = nullptr);

// A project's "name" or another configuration's "title"; the name of the file's folder when it is
// missing, empty or unreadable.
std::string config_display_name(const std::string& config_path, bool project);
std::string config_display_name(const std::string& config_path, ConfigKind kind);

// The existing file that "branding"/"logo_path" names inside the site folder; else empty.
std::string site_logo_file(const std::string& site_config_path);

// The identity of the configuration that the text names (relative texts hang off the base folder);
// the name falls back to the slug and then to the text itself.
ProjectIdentity read_project_identity(const std::string& base_folder, const std::string& config_text);

// The build manifest of the project's source root when it reads, passes the format check and is an
// object; otherwise an empty object.
ordered_json read_source_manifest(const std::string& project_config_path, const std::string& source_path);

// The logo of the overview member, else of the first member; empty for no members.
std::string active_member_logo(const std::vector<ConfigMember>& members);

}  // namespace Quillmark
