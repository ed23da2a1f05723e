// Theme directories.
#include "lumora/desktop/shell/theme_sources.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <map>
#include <memory>
#include <vector>

namespace Lumora {
namespace {

// Lets directories of JSON files supply themes, and keeps the model's themes, the stored directory
// list and the published "themeSources" list in step. Installing notes the themes already loaded,
// restores the stored directories, adds the environment's, and leaves the shared state with the
// intent handler. Adding a directory records which keys its files gave, so that removing it can
// take those out again. Themes loaded by other means after that first note are not restored on
// removal, so installing belongs after them.
struct Source {
    QString dir;
    std::vector<std::string> themes;  // keys its files added, in order
    bool from_environment = false;
};

// Holds the model by reference while the model's own handler holds this state, so it must not be
// used once the model is gone.
struct ThemeSources {
    VApp& app;
    std::map<std::string, Source> sources;
    std::map<std::string, ThemeData> installed;  // the themes loaded before any directory

    std::vector<std::string> scan(const QString& dir) {
        std::vector<std::string> keys;
        QDirIterator it(dir, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // A file that cannot be read, or that yields no key, is skipped without stopping the
            // scan.
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QByteArray text = file.readAll();
            const std::string key =
                app.add_theme_json(std::string(text.constData(), static_cast<std::size_t>(text.size())));
            if (!key.empty()) keys.push_back(key);
        }
        return keys;
    }

    void save() {
        QStringList dirs;
        for (const auto& [key, source] : sources)
            if (!source.from_environment) dirs << source.dir;
        QSettings().setValue(QStringLiteral("themes/directories"), dirs);
    }

    void publish() {
        ListEntries entries;
        for (const auto& [key, source] : sources) {
            // "/home/themes" is labelled "themes". A path ending in a slash has no file name, so
            // the whole path becomes the label.
            QString label = QFileInfo(source.dir).fileName();
            if (label.isEmpty()) label = source.dir;
            entries.push_back(ListEntry{key, {{"label", label.toStdString()}}});
        }
        app.set_list("themeSources", std::move(entries));
    }

    void add(const QString& dir, bool from_environment) {
        // A cancelled directory dialog arrives here as an empty path.
        if (dir.isEmpty()) return;
        const std::string key = theme_source_key(dir);
        // Directories are compared by their exact text, so "/a" and "/a/" count as two. One that
        // is both stored and named by the environment keeps its stored entry.
        if (sources.count(key)) return;
        sources[key] = Source{dir, scan(dir), from_environment};
        if (!from_environment) save();
        publish();
    }

    void remove(const std::string& key) {
        auto it = sources.find(key);
        if (it == sources.end()) return;
        for (const std::string& theme : it->second.themes) {
            auto original = installed.find(theme);
            // A theme that came only from the directory goes away altogether.
            if (original == installed.end()) {
                app.remove_theme(theme);
                continue;
            }
            // The directory had replaced an installed theme: the installed one comes back in its place.
            app.add_theme(original->second);
        }
        sources.erase(it);
        save();
        publish();
    }
};

}  // namespace

std::string theme_source_key(const QString& dir) { return "dir:" + dir.toStdString(); }

void install_theme_sources(VApp& app) {
    // The themes are copied before any directory is added, so the copy holds the originals that a
    // directory may replace.
    auto state = std::make_shared<ThemeSources>(ThemeSources{app, {}, app.themes()});
    // Each add saves the directories restored so far, but the loop walks its own copy of the list,
    // so the later ones are still reached.
    for (const QString& dir : QSettings().value(QStringLiteral("themes/directories")).toStringList())
        state->add(dir, false);
    const QString environment = qEnvironmentVariable("LUMORA_THEME_DIR");
    if (!environment.isEmpty()) state->add(environment, true);
    app.fallback_intent_handler = [state](const std::string& intent, const std::string& id, const std::string& action) {
        if (intent != "themeSources") return;
        if (action == "add") {
            state->add(QFileDialog::getExistingDirectory(QApplication::activeModalWidget(),
                                                         QStringLiteral("Add Theme Directory"), QString(),
                                                         QFileDialog::ShowDirsOnly),
                       false);
        } else if (action == "remove") {
            state->remove(id);
        }
    };
    // Publishes even when no directory was added, so the model has an empty list and not a missing
    // one.
    state->publish();
}

}  // namespace Lumora
