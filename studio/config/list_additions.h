// Appending one entry to a list of a configuration: dependencies, downloads, facts, topics, policies,
// social links and the registration of a project configuration in a site.
#pragma once

#include <string>

namespace Quillmark {

struct DependencyEntry {
    std::string name;
    std::string url;
    std::string icon;
    bool external = false;
};

struct DownloadEntry {
    std::string url;
    std::string platform_key;
    std::string platform_icon;
    std::string platform_label;
    std::string size;
};

struct FactEntry {
    std::string label;
    std::string value;
    std::string href;
    std::string note;
};

struct TopicEntry {
    std::string slug;
    std::string label;
    std::string title;
    std::string intro;
    std::string source;
};

struct PolicyEntry {
    std::string slug;
    std::string name;
    std::string title;
    std::string file;
    bool add_footer_link = false;
};

struct SocialEntry {
    std::string label;
    std::string username;
    std::string url;
    std::string icon;
    bool external = false;
};

// Each returns true when the file was written; on failure `error` (when given) receives the message and
// the file is left as it was.
bool add_dependency(const std::string& project_config_path, const DependencyEntry& entry, std::string* error = nullptr);
bool add_download(const std::string& project_config_path, const DownloadEntry& entry, std::string* error = nullptr);
bool add_fact(const std::string& project_config_path, const FactEntry& entry, std::string* error = nullptr);
// On the build manifest of a project's source root; a missing manifest is created.
bool add_topic(const std::string& manifest_path, const TopicEntry& entry, std::string* error = nullptr);
bool add_policy(const std::string& site_config_path, const PolicyEntry& entry, std::string* error = nullptr);
bool add_social(const std::string& site_config_path, const SocialEntry& entry, std::string* error = nullptr);

// Appends {"config": config_text} unless an entry already names the same location; no message.
bool register_project_config(const std::string& site_config_path, const std::string& config_text);

}  // namespace Quillmark
