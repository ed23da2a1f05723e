/*
 * Defines the engine and parser members with bodies that do no parsing: a parsed file yields a
 * result holding just its path, and the file queries answer false or leave their list empty.
 */
#include "docengine/doc_engine.h"

namespace Quillmark {

// Placeholder bodies until the engine lands.
DocEngine::DocEngine() : parser(this), page_writer(this) {}
bool DocEngine::load_project_config(const std::string&, const std::string&, const std::string&) { return false; }
void DocEngine::load_legacy_config(const std::string& path) { config.config_path = path; }
bool DocEngine::save_legacy_config() { return false; }
// The new configuration is in place before the save is tried, so a false result tells of the save
// and not of a rejected configuration.
bool DocEngine::set_config(const ProjectConfig& new_config) { config = new_config; return save_legacy_config(); }
void DocEngine::generate() {}
void DocEngine::parse_sources(const std::vector<std::string>&) {}
void DocEngine::parse_all(const std::vector<std::string>&) {}
void collect_source_files(const std::string&, std::vector<std::string>&) {}
bool is_source_file(const std::string&) { return false; }
bool is_header_file(const std::string&) { return false; }

CppParser::CppParser(DocEngine* e) : engine(e) {}
ParseResult CppParser::parse_file(const std::string& path) const {
    ParseResult r;
    r.file = path;
    return r;
}
void CppParser::log(const std::string&, bool) const {}
std::vector<std::string> detect_system_include_paths() { return {}; }

}  // namespace Quillmark
