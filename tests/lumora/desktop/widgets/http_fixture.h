// An HTTP server on a loopback port inside the test process, answering by path: "/ok.png" a PNG,
// "/missing" 404, "/hang" never, "/drip.png" a byte every 100 ms for 30 s, "/big.png" a PNG larger than the tests' body limit, "/to-file" a redirect
// to a file: address, "/to-ok" a redirect to "/ok.png". It counts the requests of each path.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTcpServer>
#include <string>

namespace qttest {

class HttpFixture : public QObject {
public:
    HttpFixture();
    ~HttpFixture() override;

    std::string url(const std::string& path) const;
    int requests(const std::string& path) const { return counts_.value(QString::fromStdString(path)); }

    static QByteArray png(int width, int height, Qt::GlobalColor color);
    // Stops listening and closes every open connection, so that no request outlives the test (a request still in flight
    // when the program ends leaves Qt's HTTP thread objects behind).
    void drop_connections();

private:
    void answer(QTcpSocket* socket, const QString& path);
    void drip(QTcpSocket* socket);

    QTcpServer server_;
    QMap<QString, int> counts_;
};

}  // namespace qttest
