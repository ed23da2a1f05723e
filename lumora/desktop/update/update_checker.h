// The update check: fetch the update manifest through the model's HTTP hook, read the newest release from
// it and compare it with the program's own version. Works only through the application model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "lumora/core/vapp.h"

namespace Lumora {

// A manifest is a few hundred bytes; the cap and the limit keep a hostile or broken server from holding
// the program's memory or its check.
inline constexpr std::size_t UPDATE_MANIFEST_MAX_BYTES = std::size_t(1) << 20;
inline constexpr int UPDATE_CHECK_TIME_LIMIT_MS = 60000;

struct UpdateSettings {
    std::string manifest_url;  // empty: checks are off
    std::string platform_key;
    std::int32_t check_hours = 24;
    int time_limit_ms = UPDATE_CHECK_TIME_LIMIT_MS;  // the whole fetch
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

// Starts one check; the completion runs once: at once when the check cannot start, else with the reply. The
// manifest is fetched with a body cap of UPDATE_MANIFEST_MAX_BYTES and the settings' time limit.
void check_for_update(VApp& app, const UpdateSettings& settings, UpdateCompletion done);
void finish_update_check(VApp& app, const std::string& platform_key, const UpdateCompletion& done,
                         const HttpResponse& response);

// Reads a manifest; on false the result's error says why.
bool parse_update_manifest(const std::string& body, const std::string& platform_key, UpdateResult& result);

// "linux-" and the CPU architecture on Linux (as "windows-x86_64" names the Windows build).
std::string default_platform_key();

}  // namespace Lumora
