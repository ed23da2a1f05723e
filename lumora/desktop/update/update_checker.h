// The update check: fetch the update manifest through the model's HTTP hook, read the newest release from
// it and compare it with the program's own version. Works only through the application model.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "lumora/core/vapp.h"

namespace Lumora {

struct UpdateSettings {
    std::string manifest_url;  // empty: checks are off
    std::string platform_key;
    std::int32_t check_hours = 24;
};

struct UpdateResult {
    bool ok = false;  // fetched with status 200 and read
    std::string error;
    bool update_available = false;
    std::string version;
    std::string notes_url;
    std::string download_page;
    std::string download_url;  // this platform's download, else the download page
};

using UpdateCompletion = std::function<void(const UpdateResult&)>;

UpdateSettings read_update_settings(const VApp& app);

// Starts one check; the completion runs once: at once when the check cannot start, else with the reply.
void check_for_update(VApp& app, const UpdateSettings& settings, UpdateCompletion done);
void finish_update_check(VApp& app, const std::string& platform_key, const UpdateCompletion& done,
                         const HttpResponse& response);

// Reads a manifest; on false the result's error says why.
bool parse_update_manifest(const std::string& body, const std::string& platform_key, UpdateResult& result);

// "linux-" and the CPU architecture on Linux (as "windows-x86_64" names the Windows build).
std::string default_platform_key();

}  // namespace Lumora
