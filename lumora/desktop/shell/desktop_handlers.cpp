// Start-up's own hooks.
#include "lumora/desktop/shell/desktop_handlers.h"
#include "lumora/desktop/widgets/guard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMetaObject>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace Lumora {
namespace {

// Where the desktop's opener is a program (xdg-open), its exit status tells whether anything took the
// address; Qt's own open only tells that the opener started. `failed` runs when nothing opened it.
void open_url_externally(const std::string& text, std::function<void()> failed) {
    // A refused address fails at once, inside this call. On the xdg-open path `failed` runs later,
    // from the event loop, so callers must cope with both.
    if (!is_openable_url(text)) return failed();
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) {
        // The process outlives this call, so the application owns it until one of the two handlers
        // below releases it. They use deleteLater because the process is still emitting its own
        // signal at that point.
        auto* process = new QProcess(QCoreApplication::instance());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, process,
                         [process, failed](int code, QProcess::ExitStatus status) {
                             if (status != QProcess::NormalExit || code != 0) run_guarded("open address", failed);
                             process->deleteLater();
                         });
        QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
            // A crash reports an error and then also finishes, so acting on it here would run
            // `failed` twice. Only a failed start has no finished signal to follow.
            if (error != QProcess::FailedToStart) return;
            run_guarded("open address", failed);
            process->deleteLater();
        });
        // The address travels as one argument with no shell between, so characters such as & or ;
        // keep no special meaning.
        process->start(opener, {QString::fromStdString(text)});
        return;
    }
#endif
    if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(text), QUrl::TolerantMode))) failed();
}

void copy_to_clipboard(const std::string& text) {
    // Only the ordinary clipboard is set; on X11 the separate mouse selection stays as it was.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdString(text), QClipboard::Clipboard);
}

// Written to a temporary file beside the target and renamed into place, so a failed write never leaves a
// half-written file where the user asked for one.
void save_file_with_dialog(const std::string& suggested, const std::string&, const std::string& content,
                           const std::function<void(bool)>& done) {
    const QString start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/') +
                          QString::fromStdString(suggested);
    const QString path = QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save"), start);
    bool ok = false;
    // A cancelled dialog gives an empty path and is reported as false, the same answer as a failed
    // write.
    if (!path.isEmpty()) {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            const qint64 written = file.write(content.data(), static_cast<qint64>(content.size()));
            // A short write skips the commit, and the QSaveFile then discards its temporary file
            // when it goes out of scope, leaving an existing target untouched.
            ok = written == static_cast<qint64>(content.size()) && file.commit();
        }
    }
    if (done) done(ok);
}

}  // namespace

bool is_openable_url(const std::string& text) {
    const QUrl url(QString::fromStdString(text), QUrl::TolerantMode);
    // Lowercasing lets "HTTPS:" pass like "https:". Text with no scheme, such as "notes.txt", is
    // refused.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "file");
}

void install_desktop_handlers(VApp& app) {
    // The handlers keep this bare pointer, and so do timers and posts still waiting, so the model
    // must stay in place for as long as the event loop can run them.
    VApp* model = &app;
    app.open_url_handler = [model](const std::string& url) {
        open_url_externally(url, [model, url] {
            if (!model->open_url_failed) return;
            model->open_url_failed(url);
            if (model->on_changed) model->on_changed();  // the answer comes later: the window shows it
        });
    };
    app.clipboard_handler = [](const std::string& text) { copy_to_clipboard(text); };
    app.save_file_handler = [](const std::string& name, const std::string& extra, const std::string& content,
                               std::function<void(bool)> done) { save_file_with_dialog(name, extra, content, done); };
    // The callback runs once, on the application object's thread. If it throws, the exception
    // leaves the guarded body before on_changed is reached, so no change is announced.
    app.timer_handler = [model](int ms, std::function<void()> run) {
        QTimer::singleShot(ms, QCoreApplication::instance(), [model, run = std::move(run)] {
            run_guarded("timer", [&] {
                run();
                if (model->on_changed) model->on_changed();
            });
        });
    };
    app.post_handler = [model](std::function<void()> run) {
        // The queued connection defers the callback even when the caller is already on the
        // application's thread, and brings it over to that thread when the caller is on another.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [model, run = std::move(run)] {
                run_guarded("post", [&] {
                    run();
                    if (model->on_changed) model->on_changed();
                });
            },
            Qt::QueuedConnection);
    };
}

void load_stored_settings(VApp& app) {
    QSettings settings;
    settings.beginGroup(QStringLiteral("store"));
    // Inside the group the keys come without their prefix, so the entry "store/volume" is loaded
    // as "volume".
    for (const QString& key : settings.childKeys())
        app.load_setting(key.toStdString(), settings.value(key).toString().toStdString());
    settings.endGroup();
}

void install_store_handler(VApp& app) {
    app.store_handler = [](const std::string& key, const std::string& value) {
        QSettings settings;
        const QString name = QStringLiteral("store/") + QString::fromStdString(key);
        // An empty value deletes the entry, so the next start finds no such key instead of an
        // empty one.
        if (value.empty())
            settings.remove(name);
        else
            settings.setValue(name, QString::fromStdString(value));
    };
}

void install_theme_saved_handler(VApp& app) {
    app.theme_saved_handler = [](const std::string& key) {
        // run_desktop reads this same key at start when LUMORA_THEME is not set.
        QSettings().setValue(QStringLiteral("themes/active_theme"), QString::fromStdString(key));
    };
}

long long leading_decimal(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
    bool negative = false;
    // One sign at most is taken: "+-5" gives 0, because the second sign ends the digits before
    // they begin.
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    const long long limit = 1000000000;
    long long value = 0;
    // Clamping at each digit keeps the product near ten billion at most, so no length of input
    // overflows. "12345678901" reaches the limit at its tenth digit and stays there; " -42px"
    // stops at the p and gives -42.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = std::min(limit, value * 10 + (text[at] - '0'));
    return negative ? -value : value;
}

}  // namespace Lumora
