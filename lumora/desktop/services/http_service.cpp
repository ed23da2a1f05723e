// HTTP requests and uploads through Qt's network access manager.
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "lumora/desktop/services/platform_services.h"

namespace Lumora {
namespace {

// Sends HTTP requests and picked files for the model's hooks and turns each finished reply into a
// plain result. Both paths build a request, put bounds on the reply with bound_reply and wait for
// its finished signal, where reply_response reads the outcome. A bound that is passed marks the
// reply before aborting it, and that mark becomes the error text. The reply is then scheduled for
// deletion, the caller's callback runs, and the model's change callback comes last.
QByteArray bytes(const std::string& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }
// The length is passed along, so a body with zero bytes in it is copied whole.
std::string text(const QByteArray& bytes) { return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

// Why a reply was cut short by its bounds; the reply holds it until it finishes.
const char* const CUT_SHORT = "lumora_cut_short";

std::string size_text(std::size_t bytes) {
    // A unit is used only when it divides evenly, which keeps the text exact: 16777216 gives "16
    // MiB", 2048 gives "2 KiB" and 1536 gives "1536 bytes".
    if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string seconds_text(int ms) {
    // 120000 gives "120 seconds", 1000 gives "1 second" and 1500 stays "1500 ms".
    if (ms % 1000 != 0) return std::to_string(ms) + " ms";
    return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
}

void cut_short(QNetworkReply* reply, const std::string& why) {
    // The first reason stays, even if the other bound is passed as well.
    if (reply->property(CUT_SHORT).isValid()) return;
    // Must come before abort(), which makes the reply emit finished; the handler of that signal
    // reads this property.
    reply->setProperty(CUT_SHORT, QString::fromStdString(why));
    reply->abort();
}

// A server that sends without end, or a byte now and then (which the transfer time-out never sees), ends
// the reply at the size cap or the time limit instead of holding the memory or the caller.
void bound_reply(QNetworkReply* reply, std::size_t max_body_bytes, int time_limit_ms) {
    if (max_body_bytes > 0) {
        // Signed, because Qt reports an unknown total as -1. Compared as an unsigned size, that
        // would look huge and cut off every reply without an announced length.
        const qint64 cap = static_cast<qint64>(max_body_bytes);
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, cap, max_body_bytes](qint64 received, qint64 total) {
            // An announced total above the cap ends the reply before its body has arrived. A body
            // of exactly the cap passes.
            if (received > cap || total > cap) cut_short(reply, "the reply is larger than " + size_text(max_body_bytes));
        });
    }
    if (time_limit_ms > 0) {
        // A child of the reply, so it is deleted with it and cannot fire for a reply that is gone.
        auto* timer = new QTimer(reply);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, reply, [reply, time_limit_ms] {
            cut_short(reply, "no complete reply within " + seconds_text(time_limit_ms));
        });
        timer->start(time_limit_ms);
    }
}

// Status, whole body, and the error text only when there was no HTTP answer; a reply cut short by its
// bounds counts as none, whatever came before.
HttpResponse reply_response(QNetworkReply* reply) {
    HttpResponse response;
    const QVariant cut = reply->property(CUT_SHORT);
    if (cut.isValid()) {
        response.error = cut.toString().toStdString();
        return response;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Status 0 stands for no HTTP answer.
    response.status = status.isValid() ? status.toInt() : 0;
    // A closed reply cannot be read, so its body stays empty.
    if (reply->isOpen()) response.body = text(reply->readAll());
    // Qt also reports an error for answers such as 404. Those have a status, so the caller gets
    // status and body with an empty error text.
    if (reply->error() != QNetworkReply::NoError && response.status == 0) response.error = reply->errorString().toStdString();
    return response;
}

void finish_http_reply(VApp* app, QNetworkReply* reply, const std::function<void(const HttpResponse&)>& done) {
    const HttpResponse response = reply_response(reply);
    // Deferred, because this runs inside a signal of the reply itself.
    reply->deleteLater();
    if (done) done(response);
    // Called after done, so whoever reacts to the change sees what done has stored.
    if (app->on_changed) app->on_changed();
}

void send_http_request(VApp* app, QNetworkAccessManager* manager, int timeout_ms, const HttpRequest& r,
                       std::function<void(const HttpResponse&)> done) {
    QNetworkRequest request(QUrl(QString::fromStdString(r.url), QUrl::TolerantMode));
    request.setTransferTimeout(timeout_ms);
    if (!r.content_type.empty()) request.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromStdString(r.content_type));
    // Set after the content type, so a Content-Type among these headers replaces it.
    for (const auto& [name, value] : r.headers) request.setRawHeader(bytes(name), bytes(value));
    QNetworkReply* reply;
    // Names are compared with case. GET and DELETE send no body; any other method, such as PUT,
    // goes through the custom request with its body.
    if (r.method == "POST")
        reply = manager->post(request, bytes(r.body));
    else if (r.method == "DELETE")
        reply = manager->deleteResource(request);
    else if (r.method == "GET" || r.method.empty())
        reply = manager->get(request);
    else
        reply = manager->sendCustomRequest(request, bytes(r.method), bytes(r.body));
    // Zero means the default and not "unbounded", so a request can move its bounds but not switch
    // them off.
    bound_reply(reply, r.max_body_bytes > 0 ? r.max_body_bytes : HTTP_MAX_BODY_BYTES,
                r.time_limit_ms > 0 ? r.time_limit_ms : HTTP_TIME_LIMIT_MS);
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [app, reply, done = std::move(done)] { finish_http_reply(app, reply, done); });
}

void upload_picked_file(VApp* app, QNetworkAccessManager* manager, const std::string& method, const std::string& accept,
                        const std::string& url, const HeaderList& headers, const std::string& field,
                        std::function<void(const UploadResult&)> done) {
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), QStringLiteral("Choose a file"),
                                                      QString(), upload_file_filter(accept));
    UploadResult result;
    // Cancelling and a file that won't open are reported before the hook returns, without the
    // model's change callback.
    if (path.isEmpty()) {
        result.cancelled = true;
        if (done) done(result);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = "Couldn't open the selected file.";
        if (done) done(result);
        return;
    }
    // The whole file is held in memory, so it can be closed before the sending starts.
    const QByteArray content = file.readAll();
    file.close();

    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QMimeDatabase().mimeTypeForFile(path).name());
    // The two-argument arg() fills both places in one pass. Chained calls would take a "%22" from
    // an escaped field name for another placeholder.
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                       .arg(escape_form_value(QString::fromStdString(field)), escape_form_value(QFileInfo(path).fileName())));
    part.setBody(content);
    multipart->append(part);

    QNetworkRequest request(QUrl(QString::fromStdString(url), QUrl::TolerantMode));
    for (const auto& [name, value] : headers) request.setRawHeader(bytes(name), bytes(value));
    QNetworkReply* reply = manager->sendCustomRequest(request, bytes(method), multipart);
    // The manager does not take over the multipart, which must live as long as the sending does.
    // Owned by the reply, it is deleted together with it.
    multipart->setParent(reply);
    // The cap applies to the server's answer, not to the size of the file sent.
    bound_reply(reply, HTTP_MAX_BODY_BYTES, 0);  // a large upload may take its time
    QObject::connect(reply, &QNetworkReply::finished, reply, [app, reply, done = std::move(done)] {
        const HttpResponse response = reply_response(reply);
        reply->deleteLater();
        if (done) done(UploadResult{false, response.status, response.body, response.error});
        if (app->on_changed) app->on_changed();
    });
}

}  // namespace

QString upload_file_filter(const std::string& accepted) {
    const bool image = accepted.find("image/") != std::string::npos;
    const bool video = accepted.find("video/") != std::string::npos;
    if (image && !video) return QStringLiteral("Images (*.jpg *.jpeg *.png *.webp *.gif);;All files (*)");
    if (video && !image) return QStringLiteral("Videos (*.mp4 *.webm *.mov);;All files (*)");
    return QStringLiteral("All files (*)");
}

QString escape_form_value(const QString& value) {
    QString out = value;
    // The name a"b becomes a%22b, so the quote cannot end the quoted value early.
    out.replace(QLatin1Char('"'), QLatin1String("%22"));
    out.replace(QLatin1Char('\r'), QLatin1String("%0D"));
    out.replace(QLatin1Char('\n'), QLatin1String("%0A"));
    return out;
}

void install_qt_http(VApp& app, int timeout_ms) {
    auto* manager = new QNetworkAccessManager(QCoreApplication::instance());
    // Kept as a bare pointer by the hook and by replies under way, so the model must outlive both.
    VApp* model = &app;
    app.http_handler = [model, manager = QPointer<QNetworkAccessManager>(manager), timeout_ms](
                           const HttpRequest& request, std::function<void(const HttpResponse&)> done) {
        // The manager is gone once the application object has been destroyed; the request is then
        // dropped without calling done.
        if (!manager) return;
        send_http_request(model, manager, timeout_ms, request, std::move(done));
    };
}

void install_qt_uploader(VApp& app) {
    auto* manager = new QNetworkAccessManager(QCoreApplication::instance());
    VApp* model = &app;
    app.upload_handler = [model, manager = QPointer<QNetworkAccessManager>(manager)](
                             const std::string& method, const std::string& accept, const std::string& url,
                             const HeaderList& headers, const std::string& field,
                             std::function<void(const UploadResult&)> done) {
        if (!manager) return;
        upload_picked_file(model, manager, method, accept, url, headers, field, std::move(done));
    };
}

}  // namespace Lumora
