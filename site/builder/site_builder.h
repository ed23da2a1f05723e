// The static site builder of one `site build` run.
#pragma once

#include "common/json_io.h"
#include "common/logger.h"

#include <string>

namespace Quillmark {

class SiteBuilder {
public:
    SiteBuilder();
    SiteBuilder(const SiteBuilder&) = delete;
    SiteBuilder& operator=(const SiteBuilder&) = delete;

    bool load(const std::string& path);
    void build();

    Logger& logger() { return log; }
    std::string output_dir() const { return output_path; }

    json config;
    std::string config_path;
    std::string config_dir;
    std::string templates_dir;
    std::string framework_dir;
    std::string output_path;
    std::string stamp;
    Logger log;
};

}  // namespace Quillmark
