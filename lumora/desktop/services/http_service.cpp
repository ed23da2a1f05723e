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
#include <QUrl>

#include "lumora/desktop/services/platform_services.h"

namespace Lumora {
namespace {

QByteArray bytes(const std::string& text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }
std::string text(const QByteArray& bytes) { return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

// Status, whole body, and the error text only when there was no HTTP answer.
HttpResponse reply_response(QNetworkReply* reply) {
    HttpResponse response;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    response.status = status.isValid() ? status.toInt() : 0;
    if (reply->isOpen()) response.body = text(reply->readAll());
    if (reply->error() != QNetworkReply::NoError && response.status == 0) response.error = reply->errorString().toStdString();
    return response;
}

void finish_http_reply(VApp* app, QNetworkReply* reply, const std::function<void(const HttpResponse&)>& done) {
    const HttpResponse response = reply_response(reply);
    reply->deleteLater();
    if (done) done(response);
    if (app->on_changed) app->on_changed();
}

void send_http_request(VApp* app, QNetworkAccessManager* manager, int timeout_ms, const HttpRequest& r,
                       std::function<void(const HttpResponse&)> done) {
    QNetworkRequest request(QUrl(QString::fromStdString(r.url), QUrl::TolerantMode));
    request.setTransferTimeout(timeout_ms);
    if (!r.content_type.empty()) request.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromStdString(r.content_type));
    for (const auto& [name, value] : r.headers) request.setRawHeader(bytes(name), bytes(value));
    QNetworkReply* reply;
    if (r.method == "POST")
        reply = manager->post(request, bytes(r.body));
    else if (r.method == "DELETE")
        reply = manager->deleteResource(request);
    else if (r.method == "GET" || r.method.empty())
        reply = manager->get(request);
    else
        reply = manager->sendCustomRequest(request, bytes(r.method), bytes(r.body));
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [app, reply, done = std::move(done)] { finish_http_reply(app, reply, done); });
}

void upload_picked_file(VApp* app, QNetworkAccessManager* manager, const std::string& method, const std::string& accept,
                        const std::string& url, const HeaderList& headers, const std::string& field,
                        std::function<void(const UploadResult&)> done) {
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), QStringLiteral("Choose a file"),
                                                      QString(), upload_file_filter(accept));
    UploadResult result;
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
    const QByteArray content = file.readAll();
    file.close();

    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QMimeDatabase().mimeTypeForFile(path).name());
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                       .arg(escape_form_value(QString::fromStdString(field)), escape_form_value(QFileInfo(path).fileName())));
    part.setBody(content);
    multipart->append(part);

    QNetworkRequest request(QUrl(QString::fromStdString(url), QUrl::TolerantMode));
    for (const auto& [name, value] : headers) request.setRawHeader(bytes(name), bytes(value));
    QNetworkReply* reply = manager->sendCustomRequest(request, bytes(method), multipart);
    multipart->setParent(reply);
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
    out.replace(QLatin1Char('"'), QLatin1String("%22"));
    out.replace(QLatin1Char('\r'), QLatin1String("%0D"));
    out.replace(QLatin1Char('\n'), QLatin1String("%0A"));
    return out;
}

void install_qt_http(VApp& app, int timeout_ms) {
    auto* manager = new QNetworkAccessManager(QCoreApplication::instance());
    VApp* model = &app;
    app.http_handler = [model, manager = QPointer<QNetworkAccessManager>(manager), timeout_ms](
                           const HttpRequest& request, std::function<void(const HttpResponse&)> done) {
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
