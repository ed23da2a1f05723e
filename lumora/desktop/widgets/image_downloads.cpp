/*
 * Fetches pictures by URL and hands each result to everyone waiting for it. The first fetch_image
 * for a URL starts a GET and later ones join its list in `pending`; when the reply ends, finish
 * decodes the body, caches the picture if it fits and calls the waiters. The cache, the waiting
 * lists and the limits live in one Downloads object that downloads() makes on demand and that
 * needs an application object to exist. fetch_image does not look in the cache, so callers ask
 * cached_image first.
 */
#include "lumora/desktop/widgets/image_downloads.h"

#include <QCache>
#include <QCoreApplication>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <vector>

#include "lumora/desktop/widgets/guard.h"

namespace Lumora {

namespace {

struct Waiter {
    // Turns null when the asking object is destroyed, which is how finish knows to skip its
    // callback.
    QPointer<QObject> context;
    std::function<void(const QPixmap&)> done;
};

// Lives as a child of the application object, so that its pixmaps and replies go before the GUI does.
class Downloads : public QObject {
public:
    explicit Downloads(QObject* parent) : QObject(parent), manager(this) { apply_limits(); }

    void apply_limits() { cache.setMaxCost(limits.cache_bytes); }

    ImageDownloadLimits limits;
    QNetworkAccessManager manager;
    QCache<QString, QPixmap> cache;
    QHash<QString, std::vector<Waiter>> pending;
    int started = 0;
};

ImageDownloadLimits& configured_limits() {
    static ImageDownloadLimits limits;
    return limits;
}

Downloads* downloads() {
    static QPointer<Downloads> instance;
    // The QPointer clears itself when the application deletes the object, so later calls get null
    // instead of a dangling pointer. Limits set before there was an application wait in
    // configured_limits and are picked up here.
    if (!instance && QCoreApplication::instance()) {
        instance = new Downloads(QCoreApplication::instance());
        instance->limits = configured_limits();
        instance->apply_limits();
    }
    return instance;
}

// Widened before multiplying so that large pictures do not overflow int: 100 by 50 pixels cost
// 20000 bytes.
qint64 pixmap_cost(const QPixmap& pixmap) { return qint64(pixmap.width()) * pixmap.height() * 4; }

void finish(Downloads* d, const QString& url, QNetworkReply* reply) {
    reply->deleteLater();
    QPixmap pixmap;
    if (reply->error() == QNetworkReply::NoError) {
        QByteArray body = reply->readAll();
        if (body.size() <= d->limits.max_body_bytes && pixmap.loadFromData(body)) {
            qint64 cost = pixmap_cost(pixmap);
            // A picture dearer than the whole cache is not stored, but its waiters still receive
            // it.
            if (cost <= d->limits.cache_bytes) d->cache.insert(url, new QPixmap(pixmap), cost);
        } else {
            pixmap = QPixmap();
        }
    }
    // The list leaves `pending` before any callback runs, so a callback that fetches the same URL
    // starts a new request instead of growing the vector being walked.
    std::vector<Waiter> waiters = d->pending.take(url);
    for (Waiter& waiter : waiters)
        if (waiter.context && waiter.done) run_guarded("image download", [&] { waiter.done(pixmap); });
}

}  // namespace

bool image_redirect_allowed(const QUrl& from, const QUrl& to) {
    QString scheme = to.scheme().toLower();
    if (scheme != "http" && scheme != "https") return false;
    return !(from.scheme().toLower() == "https" && scheme == "http");
}

void set_image_download_limits(const ImageDownloadLimits& limits) {
    configured_limits() = limits;
    if (Downloads* d = downloads()) {
        d->limits = limits;
        d->apply_limits();
    }
}

ImageDownloadLimits image_download_limits() { return configured_limits(); }

QPixmap cached_image(const QString& url) {
    Downloads* d = downloads();
    if (!d) return {};
    // The cache keeps ownership and may delete the entry on a later insert, so callers get a
    // QPixmap of their own.
    QPixmap* found = d->cache.object(url);
    return found ? *found : QPixmap();
}

void fetch_image(const QString& url, QObject* context, std::function<void(const QPixmap&)> done) {
    Downloads* d = downloads();
    if (!d) return;
    auto waiting = d->pending.find(url);
    if (waiting != d->pending.end()) {
        waiting->push_back(Waiter{context, std::move(done)});
        return;
    }
    d->pending[url].push_back(Waiter{context, std::move(done)});
    ++d->started;

    QUrl address(url);
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(d->limits.max_redirects);
    request.setTransferTimeout(d->limits.transfer_timeout_ms);
    QNetworkReply* reply = d->manager.get(request);
    qint64 limit = d->limits.max_body_bytes;
    // Under the user-verified policy Qt follows a redirect only after redirectAllowed is emitted.
    // Aborting ends the reply with an error, so the waiters get a null pixmap.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, address](const QUrl& target) {
        QUrl resolved = address.resolved(target);
        if (image_redirect_allowed(reply->url(), resolved))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    // `total` is -1 while the size is unknown, so the bytes received are checked too; a declared
    // size over the limit stops the download early.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64 total) {
        if (received > limit || total > limit) reply->abort();
    });
    // The reply is the timer's context, so a reply deleted earlier takes the pending abort with
    // it. Zero or less means no overall limit.
    if (d->limits.time_limit_ms > 0) QTimer::singleShot(d->limits.time_limit_ms, reply, [reply] { reply->abort(); });
    QObject::connect(reply, &QNetworkReply::finished, d, [d, url, reply] { finish(d, url, reply); });
}

int image_requests_started() {
    Downloads* d = downloads();
    return d ? d->started : 0;
}

int image_requests_in_flight() {
    Downloads* d = downloads();
    // Counts URLs, not waiters: three widgets waiting for one picture count as one.
    return d ? int(d->pending.size()) : 0;
}

void clear_image_cache() {
    if (Downloads* d = downloads()) d->cache.clear();
}

}  // namespace Lumora
