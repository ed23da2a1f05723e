// The update check through a recording HTTP hook: manifest cases, error texts and the last-check stamp.
#include <gtest/gtest.h>

#include <optional>

#include "lumora/desktop/update/update_checker.h"

using namespace Lumora;

namespace {

// Runs the update check against an application model whose HTTP hook records the request and
// answers within the same call. A test sets the reply with serve(), calls check() and then reads
// the result, the recorded requests and the stored settings. The hooks keep a pointer to the
// Checker, so it must stay where it was built. The tests cover how a manifest is read, which
// failures give which text, when the last-check stamp is written and how the settings are parsed.
struct Checker {
    VApp app;
    std::vector<HttpRequest> requests;
    std::map<std::string, std::string> stored;
    std::optional<HttpResponse> reply;  // answered at once when set

    Checker() {
        // The installed version that the manifest versions in the tests are compared with.
        app.set_app_version("1.9.3");
        app.store_handler = [this](const std::string& key, const std::string& value) { stored[key] = value; };
    }
    // May be called again to change the reply. Without any call no HTTP hook is installed, which
    // one test below uses on purpose.
    void serve(int status, std::string body, std::string error = "") {
        reply = HttpResponse{status, std::move(body), std::move(error)};
        app.http_handler = [this](const HttpRequest& request, std::function<void(const HttpResponse&)> done) {
            requests.push_back(request);
            done(*reply);
        };
    }
    UpdateResult check(const std::string& url = "https://example.org/downloads/quillmark/latest.json") {
        UpdateSettings settings;
        settings.manifest_url = url;
        settings.platform_key = "linux-x86_64";
        std::optional<UpdateResult> result;
        int calls = 0;
        // The callback writes to locals by reference. That works because the hook answers before
        // check_for_update returns; a later answer would write to variables that are gone.
        check_for_update(app, settings, [&](const UpdateResult& r) {
            result = r;
            ++calls;
        });
        // The result must be reported exactly once, on success as on failure.
        EXPECT_EQ(calls, 1);
        // With no answer the count above has already failed the test; an empty result lets it go
        // on without reading an unset optional.
        return result.value_or(UpdateResult{});
    }
};

}  // namespace

TEST(UpdateChecker, Manifests) {
    struct Case {
        const char* body;
        bool ok;
        bool available;
        const char* error;
        const char* download_url;
        const char* notes_url;
    } cases[] = {
        {R"({"version": "2.0.0"})", true, true, "", "", ""},
        {R"({"version": "1.9.3"})", true, false, "", "", ""},
        {R"({"version": "v1.9.2", "notes_url": "https://n"})", true, false, "", "", "https://n"},
        {R"({"version": "2.0.0", "download_page": "https://p", "platforms": {"linux-x86_64": {"size": 3}}})", true,
         true, "", "https://p", ""},
        {R"({"version": "2.0.0", "download_page": "https://p", "platforms": {"linux-x86_64": {"url": "https://u"}}})",
         true, true, "", "https://u", ""},
        {R"({"version": "2.0.0", "download_page": "https://p", "platforms": {"linux-x86_64": {"url": ""}}})", true,
         true, "", "", ""},
        {R"({"version": "2.0.0", "download_page": 5, "platforms": {"windows-x86_64": {"url": "https://w"}}})", true,
         true, "", "", ""},
        {R"({"version": 2})", false, false, "manifest has no \"version\"", "", ""},
        {R"({"version": ""})", false, false, "manifest has no \"version\"", "", ""},
        {R"(["version"])", false, false, "manifest is not a JSON object", "", ""},
        {"not json", false, false, "manifest is not a JSON object", "", ""},
        {"", false, false, "manifest is not a JSON object", "", ""},
    };
    // The address of the matching platform entry goes before download_page, which is used when
    // that entry has no url. An empty url still counts as given, so the result is empty and not
    // the page. An entry for another platform is ignored, and a download_page that is no string
    // counts as absent. A leading "v" in the version is accepted: v1.9.2 is older than 1.9.3, so
    // nothing is offered.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Checker checker;
        checker.serve(200, c.body);
        const UpdateResult r = checker.check();
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.update_available, c.available);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.download_url, c.download_url);
        EXPECT_EQ(r.notes_url, c.notes_url);
    }
    // A manifest nested past the JSON depth limit is refused like any other non-object.
    Checker deep;
    deep.serve(200, std::string(100000, '[') + std::string(100000, ']'));
    EXPECT_EQ(deep.check().error, "manifest is not a JSON object");
}

TEST(UpdateChecker, FailuresAndTheLastCheckStamp) {
    struct Case {
        int status;
        // The error text the HTTP hook hands over, next to status 0 for a request that got no HTTP
        // answer.
        const char* error_in;
        const char* error;
    } cases[] = {
        {404, "", "manifest fetch returned HTTP 404"},
        {503, "", "manifest fetch returned HTTP 503"},
        {0, "Connection refused", "Connection refused"},
        {0, "", "network failure"},
    };
    // With a status the text names that status. With status 0 the hook's own text is passed on,
    // and "network failure" fills in when it is empty. The body "page" plays no part.
    for (const Case& c : cases) {
        Checker checker;
        checker.serve(c.status, "page", c.error_in);
        const UpdateResult r = checker.check();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        ASSERT_EQ(checker.requests.size(), 1u);
        EXPECT_EQ(checker.requests[0].method, "GET");
        // The size and time limits travel with the request, so whoever serves the hook can apply
        // them.
        EXPECT_EQ(checker.requests[0].max_body_bytes, UPDATE_MANIFEST_MAX_BYTES);
        EXPECT_EQ(checker.requests[0].time_limit_ms, UPDATE_CHECK_TIME_LIMIT_MS);
        // A failed fetch is stamped too. The stamp is all digits and must reach both the model's
        // settings and the store handler.
        const std::string stamp = checker.app.setting("update.last_check");
        EXPECT_FALSE(stamp.empty());
        EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos) << stamp;
        EXPECT_EQ(checker.stored["update.last_check"], stamp);
    }
}

TEST(UpdateChecker, ChecksThatCannotStartSendNothing) {
    Checker checker;
    checker.serve(200, R"({"version": "2.0.0"})");
    // The address is checked before the version. Both refusals come before the request and the
    // stamp, which is why the two checks further down find neither.
    EXPECT_EQ(checker.check("").error, "no update manifest url configured");
    checker.app.set_app_version("");
    EXPECT_EQ(checker.check().error, "no app version set");
    EXPECT_TRUE(checker.requests.empty());
    EXPECT_EQ(checker.app.setting("update.last_check"), "");

    Checker unplugged;  // no HTTP hook: the model answers with its own failure
    EXPECT_EQ(unplugged.check().error, "no http handler installed");
    // Here the check did start and failed on the way, so the stamp is written, unlike in the
    // refusals above.
    EXPECT_NE(unplugged.app.setting("update.last_check"), "");
}

TEST(UpdateChecker, Settings) {
    struct Case {
        const char* hours;
        int expected;
    } cases[] = {{"", 24},
                 {"12", 12},
                 {" +6h", 6},
                 {"-3", -3},
                 {"x", 0},
                 {"99999999999", 2147483647},
                 {"-99999999999", -2147483647 - 1}};
    // Leading blanks and a sign are accepted and text after the digits is ignored, so " +6h" gives
    // 6. Text without digits gives 0, and values beyond the int range stop at its ends.
    for (const Case& c : cases) {
        VApp app;
        app.load_setting("update.manifest_url", "https://m");
        app.load_setting("update.platform_key", "k");
        // The empty row leaves the setting out altogether, so its 24 is the default for a missing
        // setting, not the reading of an empty text.
        if (*c.hours) app.load_setting("update.check_hours", c.hours);
        const UpdateSettings s = read_update_settings(app);
        EXPECT_EQ(s.check_hours, c.expected) << c.hours;
        EXPECT_EQ(s.manifest_url, "https://m");
        EXPECT_EQ(s.platform_key, "k");
    }
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // It holds for a Linux build.
    EXPECT_EQ(default_platform_key().rfind("linux-", 0), 0u);
}
