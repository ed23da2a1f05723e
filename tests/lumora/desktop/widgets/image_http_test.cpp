// Images over HTTP against a loopback server: the cache, one request in flight per URL, retries after a
// failure, the body limit, redirects (and their rule), and replies that arrive after their widget is gone.
#include <gtest/gtest.h>

#include "http_fixture.h"
#include "lumora/desktop/widgets/image_downloads.h"
#include "lumora/desktop/widgets/media_widget.h"
#include "qt_test_env.h"

namespace {

using namespace Lumora;
using qttest::wait_until;

// The cache and the limits are shared by the whole process, so both are put back around each test.
// The server is a member and thus outlives the widgets that a test creates.
struct HttpImages : testing::Test {
    void SetUp() override {
        clear_image_cache();
        ImageDownloadLimits limits;
        // 16384 bytes leave room for the tiny pictures but not for "/big.png", whose padding alone
        // is 20000 bytes.
        limits.max_body_bytes = 16 * 1024;
        set_image_download_limits(limits);
    }
    void TearDown() override {
        set_image_download_limits(ImageDownloadLimits{});
        clear_image_cache();
    }
    static RenderProps from(const std::string& url) {
        RenderProps props;
        props.media_source = url;
        return props;
    }
    qttest::HttpFixture server;
};

TEST_F(HttpImages, ADownloadedPictureIsCachedForLaterWidgets) {
    ImageWidget first(from(server.url("/ok.png")));
    // Loading is already set when the constructor returns; the reply can only come once wait_until
    // lets events run.
    EXPECT_TRUE(first.loading);
    ASSERT_TRUE(wait_until([&] { return !first.loading; }));
    EXPECT_EQ(first.pixmap.size(), QSize(4, 2));

    ImageWidget second(from(server.url("/ok.png")));
    // A cached picture is there at once, without a turn of the event loop.
    EXPECT_FALSE(second.loading);
    EXPECT_EQ(second.pixmap.size(), QSize(4, 2));
    EXPECT_EQ(server.requests("/ok.png"), 1);
}

TEST_F(HttpImages, OneRequestInFlightPerUrl) {
    // The second widget joins the request that the first one started.
    ImageWidget a(from(server.url("/hang")));
    ImageWidget b(from(server.url("/hang")));
    a.set_source(server.url("/hang"));  // the same URL again while loading starts nothing
    ASSERT_TRUE(wait_until([&] { return server.requests("/hang") == 1; }));
    // The count has just reached 1; the extra 50 ms give a wrongly started second request time to
    // show up.
    qttest::pump(50);
    EXPECT_EQ(server.requests("/hang"), 1);
    EXPECT_TRUE(a.loading);
    EXPECT_TRUE(b.loading);
    server.drop_connections();
    ASSERT_TRUE(wait_until([&] { return !a.loading && !b.loading; }));  // both hear of the one failure
    EXPECT_EQ(image_requests_in_flight(), 0);
}

TEST_F(HttpImages, AFailedDownloadIsRetriedWhenSetAgain) {
    ImageWidget image(from(server.url("/missing")));
    ASSERT_TRUE(wait_until([&] { return !image.loading; }));
    EXPECT_TRUE(image.pixmap.isNull());
    // Failures are not cached, so setting the very same URL starts a new request and the count
    // goes to 2.
    image.set_source(server.url("/missing"));
    EXPECT_TRUE(image.loading);
    ASSERT_TRUE(wait_until([&] { return !image.loading; }));
    EXPECT_EQ(server.requests("/missing"), 2);
}

TEST_F(HttpImages, LimitsAndRedirects) {
    struct Case {
        const char* path;
        bool shown;
    };
    // The first is refused for its size, the second for the target of its redirect; both must
    // still end their loading state, with no picture.
    for (const Case& c : {Case{"/big.png", false}, Case{"/to-file", false}, Case{"/to-ok", true}}) {
        ImageWidget image(from(server.url(c.path)));
        ASSERT_TRUE(wait_until([&] { return !image.loading; })) << c.path;
        EXPECT_EQ(!image.pixmap.isNull(), c.shown) << c.path;
    }
    EXPECT_EQ(server.requests("/ok.png"), 1);  // reached through the redirect
    EXPECT_EQ(image_requests_in_flight(), 0);

    // The rule itself, for the schemes the loopback server cannot serve.
    struct Rule {
        const char* from;
        const char* to;
        bool allowed;
    } rules[] = {
        {"http://a/x.png", "http://b/y.png", true},   {"http://a/x.png", "https://b/y.png", true},
        {"https://a/x.png", "https://b/y.png", true}, {"https://a/x.png", "http://b/y.png", false},
        {"HTTPS://a/x.png", "Http://a/y.png", false}, {"http://a/x.png", "file:///etc/passwd", false},
        {"https://a/x.png", "ftp://b/y.png", false},  {"http://a/x.png", "data:image/png;base64,AAAA", false},
    };
    // A redirect from http may lead to http or https, but one from https only to https, and no
    // other scheme is accepted. QUrl lowers the case of schemes, so "HTTPS" to "Http" is refused
    // like its lower-case form.
    for (const Rule& r : rules)
        EXPECT_EQ(image_redirect_allowed(QUrl(r.from), QUrl(r.to)), r.allowed) << r.from << " -> " << r.to;
}

TEST_F(HttpImages, AReplyForAWidgetThatIsGoneChangesNothing) {
    auto image = std::make_unique<ImageWidget>(from(server.url("/ok.png")));
    // The widget goes before any event has run, so the reply is sure to find it gone. The download
    // still finishes and its picture lands in the cache.
    image.reset();
    ASSERT_TRUE(wait_until([] { return image_requests_in_flight() == 0; }));
    EXPECT_FALSE(cached_image(QString::fromStdString(server.url("/ok.png"))).isNull());

    // A widget that moved on to another source ignores the reply of the first.
    ImageWidget moved(from(server.url("/second.png")));
    moved.set_source("");
    ASSERT_TRUE(wait_until([] { return image_requests_in_flight() == 0; }));
    EXPECT_TRUE(moved.pixmap.isNull());
}

TEST_F(HttpImages, TheCacheIsBoundedByBytes) {
    ImageDownloadLimits limits;
    // A picture counts as width times height times 4 bytes per pixel, here 32 bytes.
    limits.cache_bytes = 4 * 2 * 4;  // exactly one 4 x 2 picture
    set_image_download_limits(limits);
    for (const char* path : {"/ok.png", "/second.png"}) {
        ImageWidget image(from(server.url(path)));
        ASSERT_TRUE(wait_until([&] { return !image.loading; }));
    }
    // Both pictures take 32 bytes, so storing the second pushes out the first.
    EXPECT_TRUE(cached_image(QString::fromStdString(server.url("/ok.png"))).isNull());
    EXPECT_FALSE(cached_image(QString::fromStdString(server.url("/second.png"))).isNull());
}

}  // namespace
