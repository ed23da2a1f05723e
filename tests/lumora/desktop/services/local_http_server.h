// A loopback HTTP server for tests: answers each request by its path, or never, and records what came.
#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

// Gives network tests a real peer on the loopback address. LocalHttpServer gathers a connection's
// bytes until head and body are complete, logs the request and sends what the callback returns;
// StreamingHttpServer answers at the first bytes and then feeds chunks from a timer. Both work
// through Qt signals, so nothing moves unless the test keeps the event loop running.
struct ServedRequest {
    std::string method, path;
    QByteArray head, body;
};

class LocalHttpServer {
public:
    // The answer to a path: a full HTTP response, or empty to leave the connection open without a word.
    using Answer = std::function<QByteArray(const ServedRequest&)>;

    explicit LocalHttpServer(Answer answer) : answer_(std::move(answer)) {
        // Port 0 lets the system pick a free port, so servers can run side by side; url() reads
        // the port back.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            // More than one connection may be waiting when the slot runs, so the loop empties the
            // queue.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            }
        });
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }
    const std::vector<ServedRequest>& requests() const { return requests_; }

    static QByteArray response(int status, const QByteArray& body) {
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    void read(QTcpSocket* socket) {
        // A request may arrive in pieces, so bytes are kept per socket until it is whole.
        QByteArray& data = pending_[socket];
        data += socket->readAll();
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end < 0) return;
        ServedRequest request;
        request.head = data.left(end);
        // Header names ignore case, so the search runs on a lowered copy while the logged head
        // keeps its spelling.
        const QByteArray lower = request.head.toLower();
        qsizetype length = 0;
        const qsizetype at = lower.indexOf("content-length:");
        // 15 is the length of "content-length:", so the value starts right after the colon.
        if (at >= 0) length = lower.mid(at + 15, lower.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
        // 4 is the blank line's "\r\n\r\n": a head of 100 bytes with a length of 7 needs 111
        // bytes.
        if (data.size() < end + 4 + length) return;
        request.body = data.mid(end + 4, length);
        const QList<QByteArray> first = request.head.left(request.head.indexOf("\r\n")).split(' ');
        request.method = first.value(0).toStdString();
        request.path = first.value(1).toStdString();
        requests_.push_back(request);
        // `data` refers into this entry and must not be used from here on.
        pending_.erase(socket);
        const QByteArray answer = answer_(request);
        // The request is logged by now, so an unanswered one still counts in requests().
        if (answer.isEmpty()) return;
        socket->write(answer);
        // Qt closes the connection after the pending bytes are written, so the answer is not cut
        // off.
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    Answer answer_;
    std::map<QTcpSocket*, QByteArray> pending_;
    std::vector<ServedRequest> requests_;
};

// Answers every request with a 200 head and a body without an end: `chunk` each `interval_ms` while little
// is waiting to be sent, until `max_chunks` went out on that connection (so that a test stays bounded) or
// the peer went away.
class StreamingHttpServer {
public:
    StreamingHttpServer(QByteArray chunk, int interval_ms, int max_chunks)
        : chunk_(std::move(chunk)), interval_ms_(interval_ms), max_chunks_(max_chunks) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { start(socket); });
            }
        });
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }

private:
    void start(QTcpSocket* socket) {
        socket->readAll();
        // Later bytes on the same connection must not start a second head and timer.
        if (socket->property("streaming").isValid()) return;
        socket->setProperty("streaming", true);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
        // The socket owns the timer, so the stream ends when the disconnected socket is deleted.
        auto* timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [this, socket, timer, sent = 0]() mutable {
            if (sent >= max_chunks_) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            // Holds back for a slow reader: with 64 KiB chunks it skips ticks while more than 256
            // KiB wait. A skipped tick does not count towards max_chunks_.
            if (socket->bytesToWrite() > 4 * chunk_.size()) return;
            socket->write(chunk_);
            ++sent;
        });
        timer->start(interval_ms_);
    }

    QTcpServer server_;
    QByteArray chunk_;
    int interval_ms_;
    int max_chunks_;
};
