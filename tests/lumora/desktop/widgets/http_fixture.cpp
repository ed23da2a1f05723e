/*
 * Serves fixed HTTP replies on a loopback port through Qt's signals, so replies are only sent
 * while the test lets the event loop run. Each connection gathers its bytes in a buffer of its own
 * until a blank line ends the request's headers. The path is then counted and passed on to be
 * answered, which sends a full reply and closes, drips bytes from a timer, or stays silent.
 * Counting comes before answering, so a test can see a request that never gets a reply.
 */
#include "http_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QTcpSocket>
#include <QTimer>

namespace qttest {

HttpFixture::HttpFixture() {
    // Port 0 lets the system choose a free port, which url() reads back, so tests running side by
    // side do not collide.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the loop runs until none is
        // left.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // The buffer outlives this function because the readyRead handler fills it over
            // several calls; it is freed when its socket is destroyed.
            auto* request = new QByteArray();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QObject::destroyed, [request] { delete request; });
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
                // A request may arrive in pieces, so nothing is parsed before the blank line is in
                // the buffer.
                request->append(socket->readAll());
                if (!request->contains("\r\n\r\n")) return;
                // The request line "GET /ok.png HTTP/1.1" splits into three words, and the second
                // is the path. A line with fewer than two words gives an empty path, which is
                // answered with 404.
                QList<QByteArray> words = request->left(request->indexOf("\r\n")).split(' ');
                request->clear();
                QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
                ++counts_[path];
                answer(socket, path);
            });
        }
    });
}

HttpFixture::~HttpFixture() = default;

void HttpFixture::drop_connections() {
    server_.close();  // a request cut off before its answer is sent again once; it must find no server
    // Pending connections are children of the server, so they can be found here. A socket that
    // disconnects is deleted later, from the event loop, so the pointers in this list stay valid
    // throughout.
    for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>()) socket->abort();
}

std::string HttpFixture::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
}

QByteArray HttpFixture::png(int width, int height, Qt::GlobalColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void HttpFixture::answer(QTcpSocket* socket, const QString& path) {
    // The length is taken from the body itself, and disconnectFromHost() waits until pending bytes
    // are written, so the reply is not cut short.
    auto send = [socket](const QByteArray& status, const QByteArray& headers, const QByteArray& body) {
        socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" +
                      headers + "Connection: close\r\n\r\n" + body);
        socket->flush();
        socket->disconnectFromHost();
    };
    // For "/big.png", the 20000 bytes after the picture keep the body above a 16 KiB limit however
    // small the plain blue image compresses.
    if (path == "/ok.png" || path == "/second.png")
        send("200 OK", "Content-Type: image/png\r\n", png(4, 2, Qt::red));
    else if (path == "/big.png")
        send("200 OK", "Content-Type: image/png\r\n", png(400, 400, Qt::blue) + QByteArray(20000, 'x'));
    else if (path == "/to-file")
        send("302 Found", "Location: file:///etc/hostname\r\n", "");
    else if (path == "/to-ok")
        send("302 Found", "Location: /ok.png\r\n", "");
    else if (path == "/hang")
        return;
    else if (path == "/drip.png")
        drip(socket);
    else
        send("404 Not Found", "", "missing");
}

void HttpFixture::drip(QTcpSocket* socket) {
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n");
    // The timer belongs to the socket, so a client that hangs up ends the dripping too.
    auto* timer = new QTimer(socket);
    // The counter lives in the handler: 300 ticks send a byte each and the next one closes the
    // connection, far short of the 100000 bytes announced.
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, left = 300]() mutable {
        if (--left < 0) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write("x");
    });
    timer->start(100);
}

}  // namespace qttest
