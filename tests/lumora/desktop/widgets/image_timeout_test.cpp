// A server that never answers: the image request times out, and the same source can then be tried again.
#include <gtest/gtest.h>

#include "http_fixture.h"
#include "lumora/desktop/widgets/image_downloads.h"
#include "lumora/desktop/widgets/media_widget.h"
#include "qt_test_env.h"

namespace {

using namespace Lumora;

TEST(HttpImageTimeout, AStuckRequestEndsAndCanBeRetried) {
    qttest::HttpFixture server;
    ImageDownloadLimits limits;
    limits.transfer_timeout_ms = 300;
    set_image_download_limits(limits);
    RenderProps props;
    props.media_source = server.url("/hang");
    ImageWidget image(props);
    EXPECT_TRUE(image.loading);
    ASSERT_TRUE(qttest::wait_until([&] { return !image.loading; }, 3000));
    EXPECT_TRUE(image.pixmap.isNull());
    EXPECT_EQ(image_requests_in_flight(), 0);
    image.set_source(server.url("/hang"));
    ASSERT_TRUE(qttest::wait_until([&] { return server.requests("/hang") == 2; }, 3000));
    ASSERT_TRUE(qttest::wait_until([&] { return !image.loading; }, 3000));
    EXPECT_EQ(image_requests_in_flight(), 0);
    // The hung connections close before the test ends, so that the network thread has let go of the
    // aborted replies when the application goes.
    server.drop_connections();
    qttest::pump(50);
    set_image_download_limits(ImageDownloadLimits{});
}

// A server that sends a byte now and then is never silent for the transfer time-out; the download ends at
// its time limit all the same.
TEST(HttpImageTimeout, ADrippingReplyEndsAtTheTimeLimit) {
    qttest::HttpFixture server;
    ImageDownloadLimits limits;
    limits.transfer_timeout_ms = 500;
    limits.time_limit_ms = 800;
    set_image_download_limits(limits);
    RenderProps props;
    props.media_source = server.url("/drip.png");
    ImageWidget image(props);
    EXPECT_TRUE(image.loading);
    ASSERT_TRUE(qttest::wait_until([&] { return !image.loading; }, 5000));
    EXPECT_TRUE(image.pixmap.isNull());
    EXPECT_EQ(image_requests_in_flight(), 0);
    server.drop_connections();
    set_image_download_limits(ImageDownloadLimits{});
}

}  // namespace
