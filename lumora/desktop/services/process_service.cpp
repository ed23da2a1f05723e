// Child processes with their output handed over line by line. Programs start from an argument vector,
// never through a shell.
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <vector>

#include "lumora/desktop/services/platform_services.h"

namespace Lumora {
namespace {

// One started process: its line buffer and done flag, shared by its signal handlers.
struct ProcessRun {
    VApp* app = nullptr;
    // Becomes null when the process object is deleted, which the handlers check before they touch
    // it.
    QPointer<QProcess> process;
    // Output after the last line break, kept until the rest of its line arrives.
    QByteArray buffer;
    bool done = false;
    std::function<void(const std::string&)> on_line;
    std::function<void(int)> on_exit;
};

// Processes that a quit must end without reports.
std::vector<QPointer<QProcess>>& running() {
    static std::vector<QPointer<QProcess>> processes;
    return processes;
}

// Hands over the complete lines of the buffer; true when there was at least one. The buffer loses its
// handed-over part once, at the end, so a large read costs its length and not its length times its lines.
bool hand_over_lines(ProcessRun& run) {
    // With "one\r\ntwo\nth" the first break is at 4 and gives "one", the second is at 8 and gives
    // "two"; start ends at 9 and "th" stays in the buffer.
    qsizetype start = 0, feed;
    while ((feed = run.buffer.indexOf('\n', start)) >= 0) {
        qsizetype length = feed - start;
        // The length check keeps an empty line from looking at a byte before its own start.
        if (length > 0 && run.buffer.at(feed - 1) == '\r') --length;
        const std::string line(run.buffer.constData() + start, static_cast<std::size_t>(length));
        start = feed + 1;
        if (run.on_line) run.on_line(line);
    }
    run.buffer.remove(0, start);
    return start > 0;
}

void read_process_lines(const std::shared_ptr<ProcessRun>& run) {
    if (!run->process) return;
    run->buffer += run->process->readAll();
    // One change callback for each read with a complete line, however many lines it brought.
    if (hand_over_lines(*run) && run->app->on_changed) run->app->on_changed();
}

void report_exit(const std::shared_ptr<ProcessRun>& run, int code) {
    if (run->done) return;
    // Set before the callbacks, so that a second report arriving meanwhile does nothing.
    run->done = true;
    if (run->on_exit) run->on_exit(code);
    if (run->app->on_changed) run->app->on_changed();
    if (run->process) run->process->deleteLater();
}

void finish_process(const std::shared_ptr<ProcessRun>& run, int exit_code, QProcess::ExitStatus status) {
    // Output may still be waiting when the process finishes; it has to be handed over before the
    // exit is reported.
    if (run->process) run->buffer += run->process->readAll();
    hand_over_lines(*run);
    // A last line without a line break is still a line. It is copied and the buffer cleared before
    // the callback runs.
    if (!run->buffer.isEmpty()) {
        const QByteArray rest = run->buffer;
        run->buffer.clear();
        if (run->on_line) run->on_line(std::string(rest.constData(), static_cast<std::size_t>(rest.size())));
    }
    // A crash has no usable exit code, so it is reported as -1, like a failed start.
    report_exit(run, status == QProcess::CrashExit ? -1 : exit_code);
}

void end_all_at_quit() {
    for (const QPointer<QProcess>& process : running()) {
        if (!process) continue;
        // Disconnecting first keeps the kill from reaching on_line and on_exit.
        process->disconnect();
        process->kill();
        // Waits at most one second for each process, one after the other, so several slow ones add
        // up.
        process->waitForFinished(1000);
    }
    running().clear();
}

void start_process(VApp* app, const std::vector<std::string>& argv, std::function<void(const std::string&)> on_line,
                   std::function<void(int)> on_exit) {
    if (argv.empty()) {
        if (on_exit) on_exit(-1);
        return;
    }
    // The signal handlers below share this object and keep it alive until the process and its
    // connections are gone.
    auto run = std::make_shared<ProcessRun>();
    run->app = app;
    run->on_line = std::move(on_line);
    run->on_exit = std::move(on_exit);
    auto* process = new QProcess(QCoreApplication::instance());
    run->process = process;
    // Error output arrives in the same stream as standard output, so both go to on_line.
    process->setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments;
    for (std::size_t i = 1; i < argv.size(); ++i) arguments << QString::fromStdString(argv[i]);
    QObject::connect(process, &QProcess::readyRead, process, [run] { read_process_lines(run); });
    QObject::connect(process, &QProcess::finished, process,
                     [run](int code, QProcess::ExitStatus status) { finish_process(run, code, status); });
    QObject::connect(process, &QProcess::errorOccurred, process, [run](QProcess::ProcessError error) {
        // A program that fails to start never emits finished, so its exit is reported here. After
        // a crash finished does follow, and finish_process reports it.
        if (error == QProcess::FailedToStart) report_exit(run, -1);
    });
    auto& list = running();
    // Drops entries whose process has been deleted, so the list does not grow with every start.
    list.erase(std::remove_if(list.begin(), list.end(), [](const QPointer<QProcess>& p) { return p.isNull(); }), list.end());
    list.push_back(process);
    // Started last, with the handlers connected and the process listed, so no early signal is
    // missed.
    process->start(resolve_program_path(argv.front()), arguments, QIODevice::ReadWrite);
}

}  // namespace

QString resolve_program_path(const std::string& name) {
    const QString program = QString::fromStdString(name);
    if (program.contains(QLatin1Char('/')) || program.contains(QLatin1Char('\\'))) return program;
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + program;
    for (const QString& candidate : {beside, beside + QLatin1String(".exe")}) {
        const QFileInfo info(candidate);
        // The file check passes over a folder that has the program's name.
        if (info.isFile() && info.isExecutable()) return candidate;
    }
    return program;
}

void install_qt_process(VApp& app) {
    // Each call replaces the hook, but the quit handler is connected once. Without an application
    // object the flag stays false, so a later call can still connect it.
    static bool quit_connected = false;
    if (!quit_connected && QCoreApplication::instance()) {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, QCoreApplication::instance(),
                         [] { end_all_at_quit(); });
        quit_connected = true;
    }
    VApp* model = &app;
    app.process_handler = [model](const std::vector<std::string>& argv, std::function<void(const std::string&)> on_line,
                                  std::function<void(int)> on_exit) {
        start_process(model, argv, std::move(on_line), std::move(on_exit));
    };
}

}  // namespace Lumora
