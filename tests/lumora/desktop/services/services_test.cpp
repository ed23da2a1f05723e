// The platform services against real peers on this machine: a loopback HTTP server, child processes and
// Qt's file dialog driven by a timer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>
#include <tuple>

#include "local_http_server.h"
#include "lumora/desktop/services/platform_services.h"
#include "lumora/desktop/update/update_checker.h"

using namespace Lumora;

namespace {

// Pumps the event loop until the condition holds or the time is up.
bool wait_for(const std::function<bool()>& condition, int ms = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition that came true in the last pass counts even if the time ran
    // out.
    return condition();
}

// A model that counts its change notices. The callback holds `this`, so a Model has to stay where
// it was built.
struct Model {
    VApp app;
    int changes = 0;
    Model() {
        app.on_changed = [this] { ++changes; };
    }
};

// Answers the next modal file dialog: types the path as a user would (or cancels for an empty one). The
// dialog's own selectFile leaves a focused name field alone, so the field is filled directly.
void answer_file_dialog(const QString& path, const QString& title) {
    // Has to be armed before the call that opens the dialog, because that call blocks; the timer
    // then fires inside the dialog's own event loop. Path and title are captured by value, as this
    // function has long returned by then.
    QTimer::singleShot(200, [path, title] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), title);
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // "fileNameEdit" is the object name of the name field in Qt's own dialog, so this relies
        // on the dialog not being a native one.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path);
        // QFileDialog makes accept() protected, while QDialog has it public; the call is virtual,
        // so the file dialog's own checks still run.
        static_cast<QDialog*>(dialog)->accept();
        if (dialog->isVisible()) dialog->reject();  // refused: end the test's wait all the same
    });
}

// Turns the asynchronous request into a blocking one by running the event loop until the callback
// has stored the response. A status of -1 means the callback never came, which keeps it apart from
// the 0 of a failed transfer.
HttpResponse fetch(VApp& app, const HttpRequest& request) {
    std::optional<HttpResponse> response;
    app.http(request, [&](const HttpResponse& r) { response = r; });
    EXPECT_TRUE(wait_for([&] { return response.has_value(); }, 15000)) << request.url;
    return response.value_or(HttpResponse{-1, "", "no answer"});
}

}  // namespace

TEST(HttpService, StatusBodyAndError) {
    LocalHttpServer server([](const ServedRequest& r) -> QByteArray {
        if (r.path == "/missing") return LocalHttpServer::response(404, "not here");
        if (r.path == "/silent") return {};
        return LocalHttpServer::response(200, "hello " + QByteArray::fromStdString(r.method) + " " + r.body);
    });
    Model m;
    // 500 ms keeps the wait for the silent path short.
    install_qt_http(m.app, 500);

    struct Case {
        HttpRequest request;
        int status;
        std::string body;
        bool error;
    } cases[] = {
        {{"GET", server.url("/ok"), {}, "", ""}, 200, "hello GET ", false},
        {{"", server.url("/ok"), {}, "", ""}, 200, "hello GET ", false},
        {{"get", server.url("/ok"), {}, "", ""}, 200, "hello get ", false},  // a custom verb, not a GET
        {{"POST", server.url("/ok"), {{"X-One", "1"}}, "payload", "text/plain"}, 200, "hello POST payload", false},
        {{"DELETE", server.url("/ok"), {}, "ignored", ""}, 200, "hello DELETE ", false},
        {{"PATCH", server.url("/ok"), {}, "p", ""}, 200, "hello PATCH p", false},
        {{"GET", server.url("/missing"), {}, "", ""}, 404, "not here", false},
        {{"GET", server.url("/silent"), {}, "", ""}, 0, "", true},  // the transfer time-out
        {{"GET", "http://127.0.0.1:1/", {}, "", ""}, 0, "", true},
    };
    int changes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.method + " " + c.request.url);
        const HttpResponse r = fetch(m.app, c.request);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(!r.error.empty(), c.error) << r.error;
        // One change notice per request, for failed ones as well; the counter moves in step with
        // the loop.
        EXPECT_EQ(m.changes, ++changes);
    }
    // Requests are logged in the order of the cases, and the POST is the fourth of them.
    const ServedRequest& post = server.requests().at(3);
    EXPECT_NE(post.head.indexOf("X-One: 1"), -1);
    EXPECT_NE(post.head.toLower().indexOf("content-type: text/plain"), -1);
}

// A body without end stops at the cap, and one that drips (never silent for as long as the transfer
// time-out) stops at the time limit; both end as no answer with the bound named, the update check too.
TEST(HttpService, RepliesEndAtTheirSizeCapAndTimeLimit) {
    // Both bodies outlast their bounds: 64 MiB is four times the largest cap of 16 MiB, and 30 s
    // is twenty times the longest limit of 1500 ms. So it is the bound that ends a reply, not the
    // server.
    StreamingHttpServer endless(QByteArray(64 << 10, ' '), 0, 1024);  // at most 64 MiB a request
    StreamingHttpServer drip(QByteArray(" "), 100, 300);              // at most 30 s a request
    Model m;
    // A transfer time-out far above the drip's pace, so that a loaded machine still ends on the bounds.
    install_qt_http(m.app, 5000);
    // A zero cap or limit means the request names none, not a bound of zero. The error text gives
    // whole seconds as such (1000 is "1 second") and other limits in milliseconds.
    struct Case {
        std::string url;
        std::size_t cap;
        int limit_ms;
        std::string error;
    } cases[] = {
        {endless.url("/a"), 1 << 20, 0, "the reply is larger than 1 MiB"},
        {endless.url("/b"), 0, 0, "the reply is larger than 16 MiB"},  // the service's own cap
        {drip.url("/c"), 0, 1000, "no complete reply within 1 second"},
        {drip.url("/d"), 0, 1500, "no complete reply within 1500 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        HttpRequest request{"GET", c.url, {}, "", ""};
        request.max_body_bytes = c.cap;
        request.time_limit_ms = c.limit_ms;
        QElapsedTimer clock;
        clock.start();
        const HttpResponse r = fetch(m.app, request);
        // A 200 head and part of the body had arrived, but a reply cut off by a bound hands over
        // neither.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.body, "");
        EXPECT_EQ(r.error, c.error);
        // Well below the 15 s that fetch waits and the 30 s the drip lasts, so a late end shows up
        // as a failure.
        EXPECT_LT(clock.elapsed(), 8000);
    }

    // The update check sets a tighter cap of its own: the endless reply stops at 1 MiB here,
    // although no size is given in the settings and the service alone would allow 16 MiB.
    UpdateSettings settings;
    settings.platform_key = "linux-x86_64";
    m.app.set_app_version("1.0.0");
    for (const auto& [url, limit_ms, error] :
         {std::tuple{endless.url("/latest.json"), UPDATE_CHECK_TIME_LIMIT_MS, "the reply is larger than 1 MiB"},
          std::tuple{drip.url("/latest.json"), 1000, "no complete reply within 1 second"}}) {
        settings.manifest_url = url;
        settings.time_limit_ms = limit_ms;
        std::optional<UpdateResult> result;
        check_for_update(m.app, settings, [&](const UpdateResult& r) { result = r; });
        ASSERT_TRUE(wait_for([&] { return result.has_value(); }, 15000)) << url;
        EXPECT_FALSE(result->ok);
        EXPECT_EQ(result->error, error);
    }
}

TEST(HttpService, UploadSendsThePickedFile) {
    LocalHttpServer server([](const ServedRequest&) { return LocalHttpServer::response(201, "stored"); });
    QTemporaryDir dir;
    // The dialog's own line edit cannot take a name with quotes; the escaping itself is tested below.
    const QString name = QStringLiteral("photo 1.png");
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first byte lies outside ASCII, so a conversion to text on the way would show.
    file.write("\x89PNG-bytes");
    // Closing writes out the buffered bytes before the uploader opens the file.
    file.close();

    Model m;
    install_qt_uploader(m.app);
    std::optional<UploadResult> result;
    answer_file_dialog(dir.filePath(name), "Choose a file");
    m.app.upload_handler("PUT", "image/png", server.url("/upload"), {{"Authorization", "Bearer t"}}, "file",
                         [&](const UploadResult& r) { result = r; });
    ASSERT_TRUE(wait_for([&] { return result.has_value(); }));
    EXPECT_FALSE(result->cancelled);
    EXPECT_EQ(result->status, 201);
    EXPECT_EQ(result->body, "stored");
    ASSERT_EQ(server.requests().size(), 1u);
    const ServedRequest& sent = server.requests()[0];
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_NE(sent.head.indexOf("Authorization: Bearer t"), -1);
    // The part carries the bare file name, not the path it was picked from.
    EXPECT_NE(sent.body.indexOf("Content-Disposition: form-data; name=\"file\"; filename=\"photo 1.png\""), -1)
        << sent.body.toStdString();
    EXPECT_NE(sent.body.indexOf("Content-Type: image/png"), -1);
    EXPECT_NE(sent.body.indexOf("\x89PNG-bytes"), -1);

    // Cleared so that the first upload's result cannot pass for the second's.
    result.reset();
    answer_file_dialog(QString(), "Choose a file");
    m.app.upload_handler("POST", "", server.url("/upload"), {}, "file", [&](const UploadResult& r) { result = r; });
    ASSERT_TRUE(result.has_value());  // the chooser runs inside the call
    EXPECT_TRUE(result->cancelled);
    // Still the one request from before: cancelling sends nothing.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(HttpService, UploadFilters) {
    // The filter goes by the type before the slash, so video/mp4 offers the other video endings
    // too. A list of types, or a word without a slash, falls back to all files.
    EXPECT_EQ(upload_file_filter("image/*"), "Images (*.jpg *.jpeg *.png *.webp *.gif);;All files (*)");
    EXPECT_EQ(upload_file_filter("video/mp4"), "Videos (*.mp4 *.webm *.mov);;All files (*)");
    EXPECT_EQ(upload_file_filter("image/png,video/mp4"), "All files (*)");
    EXPECT_EQ(upload_file_filter("image"), "All files (*)");
    // An unescaped quote or line break would end the quoted value, or the header line, inside the
    // form part.
    EXPECT_EQ(escape_form_value("a\"b\r\nc"), "a%22b%0D%0Ac");
}

TEST(FilePickService, PicksFoldersAndFiles) {
    QTemporaryDir dir;
    // The "dir" case picks a folder that exists, while "save" names a file that does not exist
    // yet.
    QDir(dir.path()).mkdir("sub");
    Model m;
    install_qt_file_pick(m.app);
    struct Case {
        std::string kind;
        QString select;  // empty: cancel
        std::string expected;
    } cases[] = {
        {"dir", dir.filePath("sub"), dir.filePath("sub").toStdString()},
        {"save", dir.filePath("new.json"), dir.filePath("new.json").toStdString()},
        {"open", QString(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        answer_file_dialog(c.select, "Pick");
        std::optional<std::string> chosen;
        m.app.pick_file(PickRequest{c.kind, "Pick", "", dir.path().toStdString(), false},
                        [&](const std::string& path) { chosen = path; });
        // Checked without a wait: the callback has run by the time pick_file returns. Cancelling
        // calls it too, with an empty path.
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(*chosen, c.expected);
    }
    // Picking a file raises no change notice, unlike an HTTP reply.
    EXPECT_EQ(m.changes, 0);
}

TEST(ProcessService, LinesAndExitCodes) {
    Model m;
    install_qt_process(m.app);
    // A line ends at LF and loses a CR right before it; a last line without LF is delivered as it
    // stands. So "a\r\nb" gives "a" and "b", while "a\r" keeps its CR. Error output arrives as
    // lines too, and a killed program or one that cannot start reports -1.
    struct Case {
        std::vector<std::string> argv;
        std::vector<std::string> lines;
        int exit;
    } cases[] = {
        {{"sh", "-c", "printf 'a\\r\\nb'"}, {"a", "b"}, 0},
        {{"sh", "-c", "printf 'a\\r'"}, {"a\r"}, 0},
        {{"sh", "-c", "printf 'x\\n\\n\\r\\ny\\n'"}, {"x", "", "", "y"}, 0},
        {{"sh", "-c", "echo out; echo err >&2; exit 3"}, {"out", "err"}, 3},
        {{"sh", "-c", "kill -9 $$"}, {}, -1},
        {{"/nonexistent/x"}, {}, -1},
        {{"sh", "-c", "printf '%s' \"$0\"", "one; two"}, {"one; two"}, 0},  // arguments reach it as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.back());
        std::vector<std::string> lines;
        std::optional<int> exit;
        // Output has to be delivered in full before the exit code, so a caller may treat the exit
        // as the end.
        bool lines_after_exit = false;
        m.app.run_process(
            c.argv,
            [&](const std::string& line) {
                lines.push_back(line);
                if (exit) lines_after_exit = true;
            },
            [&](int code) {
                EXPECT_FALSE(exit.has_value()) << "exit reported twice";
                exit = code;
            });
        ASSERT_TRUE(wait_for([&] { return exit.has_value(); }));
        // One more pass gives a late line or a second exit report the chance to show before the
        // checks.
        QCoreApplication::processEvents();
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(*exit, c.exit);
        EXPECT_FALSE(lines_after_exit);
    }
    // Many lines in few reads: all of them, in order.
    std::vector<std::string> many;
    std::optional<int> done;
    m.app.run_process(
        {"seq", "1", "30000"}, [&](const std::string& line) { many.push_back(line); }, [&](int code) { done = code; });
    ASSERT_TRUE(wait_for([&] { return done.has_value(); }));
    ASSERT_EQ(many.size(), 30000u);
    EXPECT_EQ(many.front(), "1");
    // The output is 168894 bytes, so it can arrive in several reads, and a read may end inside a
    // number. A wrongly joined piece would shift or split the entries; index 12344 must hold
    // 12345.
    EXPECT_EQ(many[12344], "12345");
    EXPECT_EQ(many.back(), "30000");

    std::optional<int> empty;
    // With no program to start, -1 is reported inside the call itself, and the missing line
    // callback does no harm because there is no output.
    m.app.run_process({}, nullptr, [&](int code) { empty = code; });
    EXPECT_EQ(empty, -1);
}

TEST(ProcessService, ProgramLookup) {
    // A name with either kind of slash counts as a path and comes back unchanged, and so does a
    // bare name that is not found.
    EXPECT_EQ(resolve_program_path("dir/tool").toStdString(), "dir/tool");
    EXPECT_EQ(resolve_program_path("dir\\tool").toStdString(), "dir\\tool");
    EXPECT_EQ(resolve_program_path("lumora-no-such-program").toStdString(), "lumora-no-such-program");
    // The process id keeps test programs running at the same time from sharing a probe file.
    const QString beside =
        QCoreApplication::applicationDirPath() + "/lumora-probe-" + QString::number(QCoreApplication::applicationPid());
    QFile probe(beside);
    ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
    probe.write("#!/bin/sh\necho beside\n");
    probe.close();
    // The lookup needs the bare name; the full path holds a slash and would be returned as it is.
    const std::string name = QFileInfo(beside).fileName().toStdString();
    EXPECT_EQ(resolve_program_path(name).toStdString(), name);  // not executable yet: left to the PATH
    probe.setPermissions(probe.permissions() | QFileDevice::ExeOwner);
    EXPECT_EQ(resolve_program_path(name), beside);
    std::optional<int> exit;
    std::vector<std::string> lines;
    VApp app;
    install_qt_process(app);
    // Started by its bare name, the probe shows that run_process finds programs beside the
    // executable as well.
    app.run_process(
        {name}, [&](const std::string& line) { lines.push_back(line); }, [&](int code) { exit = code; });
    ASSERT_TRUE(wait_for([&] { return exit.has_value(); }));
    EXPECT_EQ(lines, (std::vector<std::string>{"beside"}));
    probe.remove();
}
