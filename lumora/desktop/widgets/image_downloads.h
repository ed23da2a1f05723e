// Pictures fetched over HTTP(S) for image widgets: one request in flight per URL whatever the number of
// widgets asking, a cache bounded by bytes, a limit on the body, a transfer time-out, and redirects only
// to http or https (never from https down to http).
#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <functional>

namespace Lumora {

struct ImageDownloadLimits {
    qint64 max_body_bytes = 32ll << 20;
    qint64 cache_bytes = 96ll << 20;  // decoded pixels, 4 bytes each
    int transfer_timeout_ms = 30000;  // silence only
    int time_limit_ms = 60000;        // the whole download, however slowly it comes
    int max_redirects = 5;
};

void set_image_download_limits(const ImageDownloadLimits& limits);
ImageDownloadLimits image_download_limits();

// Whether a download at `from` may follow a redirect to `to`: only to http or https, and never from https
// down to http.
bool image_redirect_allowed(const QUrl& from, const QUrl& to);

// The cached picture of the URL, or a null pixmap.
QPixmap cached_image(const QString& url);
// Starts a GET unless one for the URL is in flight. `done` runs once on the GUI thread with the picture,
// or a null pixmap on any failure, unless `context` has been destroyed by then.
void fetch_image(const QString& url, QObject* context, std::function<void(const QPixmap&)> done);
// Requests started since the process began, and those not finished yet.
int image_requests_started();
int image_requests_in_flight();
void clear_image_cache();

}  // namespace Lumora
