// Configuration files: their kind, reading them as JSON objects, and the "format" every reader checks.
#pragma once

#include "common/json_io.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace Quillmark {

enum class ConfigKind : int { Site = 0, Project = 1, Legacy = 2, Unknown = 3 };

inline constexpr std::int64_t MAX_CONFIG_FORMAT = 1;

// What reading a configuration file found: the first of these steps that fails, or Ok.
enum class ConfigRead { Ok, CannotOpen, Invalid, TooDeep, FormatRefused, NotObject };

// The one reading sequence of every configuration file: open, parse within the nesting limit, check
// "format", check that the root is an object. `out` holds what was parsed (also on FormatRefused and
// NotObject); `detail` (when given) receives the parser's own message on Invalid, the whole message naming
// the file on TooDeep, and the format check's message on FormatRefused. Each caller words the outcome.
template <class Json>
ConfigRead read_config_file(const std::filesystem::path& path, Json& out, std::string* detail);

ConfigKind classify_config(const std::string& path);
// The same for a file already read: `root` is its document when it parsed as an object, else null.
ConfigKind classify_config(const std::string& path, const json* root);

// Reads the root object; on failure the message in `error` names the file.
bool read_json_config(const std::string& path, json& out, std::string* error);
// read_json_config's message for an outcome of read_config_file; empty for Ok.
std::string config_read_message(const std::string& path, ConfigRead read, const std::string& detail);

// True when "format" is missing or the integer 1; the message does not name the file.
bool check_config_format(const json& config, std::string* error);
bool check_config_format(const ordered_json& config, std::string* error);

// The same check on a file; a file that cannot be opened or parsed passes.
bool check_config_file_format(const std::string& path, std::string* error);

// The project's source root: the configuration's folder joined with build.source_path, normalised.
std::filesystem::path resolve_source_root(const std::filesystem::path& config_path, const json& config);

// The part after the last "/" or "\\".
std::string file_name_part(const std::string& path);

}  // namespace Quillmark
