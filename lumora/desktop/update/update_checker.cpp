// Update manifest fetch and reading.
#include "lumora/desktop/update/update_checker.h"

#include <chrono>
#include <climits>
#include <nlohmann/json.hpp>

#include "common/json_depth/json_depth.h"
#include "lumora/desktop/update/update_version.h"

namespace Lumora {
namespace {

// Leading white space, an optional sign and decimal digits, clamped to the 32-bit range; 0 without digits.
std::int32_t leading_int32(const std::string& text) {
    // The digits may be followed by anything: "6h" reads as 6, while "h6" has no leading digits
    // and gives 0.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    // The sign is consumed whether it is plus or minus; only a minus is remembered.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping just past 2147483648 keeps the accumulator far from overflow however many
        // digits follow. That value itself does not stop the loop, since negated it is exactly
        // INT_MIN; "99999999999" stops after ten digits and is clamped to INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<std::int32_t>(value);
}

// A member of another type counts as absent, so a manifest with a numeric "version" gives an empty
// string here instead of a type exception from get.
std::string string_member(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

UpdateSettings read_update_settings(const VApp& app) {
    UpdateSettings settings;
    settings.manifest_url = app.setting("update.manifest_url");
    settings.platform_key = app.setting("update.platform_key");
    const std::string hours = app.setting("update.check_hours");
    // Only an empty setting means the default of 24. Text without leading digits gives 0, which
    // update_check_interval_ms turns into no periodic checks.
    settings.check_hours = hours.empty() ? 24 : leading_int32(hours);
    return settings;
}

// Both early exits call the completion before this function returns, so a caller must have its own
// state ready before calling.
void check_for_update(VApp& app, const UpdateSettings& settings, UpdateCompletion done) {
    UpdateResult result;
    if (settings.manifest_url.empty()) {
        result.error = "no update manifest url configured";
        if (done) done(result);
        return;
    }
    if (app.app_version().empty()) {
        result.error = "no app version set";
        if (done) done(result);
        return;
    }
    HttpRequest request;
    request.method = "GET";
    request.url = settings.manifest_url;
    request.max_body_bytes = UPDATE_MANIFEST_MAX_BYTES;
    request.time_limit_ms = settings.time_limit_ms;
    // The reply handler keeps a plain pointer to the model, so the model must still exist when the
    // reply arrives. The key and the completion are held by value, because the caller's settings
    // may be gone by then.
    VApp* model = &app;
    app.http(request, [model, key = settings.platform_key, done = std::move(done)](const HttpResponse& response) {
        finish_update_check(*model, key, done, response);
    });
}

void finish_update_check(VApp& app, const std::string& platform_key, const UpdateCompletion& done,
                         const HttpResponse& response) {
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    const std::string stamp = std::to_string(now.count());
    // Stamped before the status is looked at, so a failed fetch also counts as a check; the value
    // is whole seconds of the system clock.
    app.set_setting("update.last_check", stamp);  // also persisted through the store handler

    UpdateResult result;
    if (response.status == 200) {
        if (parse_update_manifest(response.body, platform_key, result)) {
            result.ok = true;
            // Only a strictly newer release counts: with 1.4.0 running, a manifest naming 1.4.0 or
            // 1.3.9 is a successful check without an update.
            result.update_available = compare_versions(result.version, app.app_version()) > 0;
        }
    } else if (response.status != 0) {
        // Any reply other than 200 is an error by its number; status 0 stands for no HTTP reply at
        // all and takes the transport's error text.
        result.error = "manifest fetch returned HTTP " + std::to_string(response.status);
    } else {
        result.error = response.error.empty() ? "network failure" : response.error;
    }
    if (done) done(result);
}

bool parse_update_manifest(const std::string& body, const std::string& platform_key, UpdateResult& result) {
    // The nesting depth is checked before the parser sees the body. The parser is told not to
    // throw, so a body that is too deep and one that is malformed both end up as a discarded
    // value, which the object test below rejects.
    const nlohmann::json manifest = Quillmark::json_depth_within_limit(body)
                                        ? nlohmann::json::parse(body, nullptr, false)
                                        : nlohmann::json(nlohmann::json::value_t::discarded);
    if (!manifest.is_object()) {
        result.error = "manifest is not a JSON object";
        return false;
    }
    result.version = string_member(manifest, "version");
    if (result.version.empty()) {
        result.error = "manifest has no \"version\"";
        return false;
    }
    result.notes_url = string_member(manifest, "notes_url");
    result.download_page = string_member(manifest, "download_page");
    // The download page is the fallback; it stays in place when the platform has no entry or its
    // entry has no textual "url". Missing addresses are not an error, only a missing version is.
    result.download_url = result.download_page;
    auto platforms = manifest.find("platforms");
    if (platforms != manifest.end() && platforms->is_object()) {
        auto entry = platforms->find(platform_key);
        if (entry != platforms->end() && entry->is_object()) {
            auto url = entry->find("url");
            if (url != entry->end() && url->is_string()) result.download_url = url->get<std::string>();
        }
    }
    return true;
}

// The architecture is fixed when the program is compiled, not asked of the machine. On an unlisted
// processor the key ends in "unknown".
std::string default_platform_key() {
#if defined(_WIN32)
    return std::string("windows") + "-" + "x86_64";
#else
#if defined(__x86_64__)
    const char* arch = "x86_64";
#elif defined(__aarch64__)
    const char* arch = "aarch64";
#elif defined(__i386__)
    const char* arch = "i686";
#else
    const char* arch = "unknown";
#endif
#if defined(__APPLE__)
    return std::string("macos-") + arch;
#else
    return std::string("linux-") + arch;
#endif
#endif
}

}  // namespace Lumora
