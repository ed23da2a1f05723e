// The records that pass through the application model's service hooks.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Lumora {

using HeaderList = std::vector<std::pair<std::string, std::string>>;  // (name, value)

struct HttpRequest {
    std::string method;  // empty counts as GET
    std::string url;
    HeaderList headers;
    std::string body;
    std::string content_type;  // sent as Content-Type only when not empty
    // Bounds of the reply: its body size and the time of the whole exchange; 0 takes the service's own.
    std::size_t max_body_bytes = 0;
    int time_limit_ms = 0;
};

struct HttpResponse {
    int status = 0;  // 0 when there was no HTTP answer
    std::string body;
    std::string error;  // set only with status 0
};

struct PickRequest {
    std::string kind;  // "dir", "save", or anything else for a file to open
    std::string title;
    std::string filter;
    std::string start_dir;
    bool show_hidden = false;
};

struct UploadResult {
    bool cancelled = false;
    int status = 0;
    std::string body;
    std::string error;
};

}  // namespace Lumora
