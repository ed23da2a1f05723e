// Theme directories: stored and environment folders, the published list, adding and removing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "lumora/desktop/shell/theme_sources.h"

using namespace Lumora;

namespace {

// The pair "Dark" and "lumora" becomes the key "Dark (lumora)" under which the tests look a theme
// up. The arguments are pasted in unescaped, so a quote or backslash in one would break the JSON.
std::string theme_json(const std::string& name, const std::string& publisher, const std::string& foreground) {
    return "{\"" + name + "\": {\"_meta\": {\"publisher\": \"" + publisher +
           "\", \"type\": \"dark\"}, \"Foreground\": \"" + foreground + "\"}}";
}

// Creates the parent folders first, so a test can name a nested path directly. A failed
// ASSERT_TRUE returns from this helper alone: the calling test records the failure but runs on.
void write(const QString& path, const std::string& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
}

// Members are destroyed in reverse order, so app is gone before dir deletes the folders it read
// from.
struct ThemeSources : ::testing::Test {
    QTemporaryDir dir;
    VApp app;
    void SetUp() override {
        // Stored settings and environment variables outlive a fixture, so both are reset here;
        // otherwise folders left by one test would be loaded by the next.
        QSettings().clear();
        qunsetenv("LUMORA_THEME_DIR");
        // These two stand for the installed themes. They must be in place before
        // install_theme_sources runs, because the tests below expect folder themes to override
        // them or fall back to them.
        app.add_theme_json(theme_json("Dark", "lumora", "#eeeeee"));
        app.add_theme_json(theme_json("Light", "lumora", "#111111"));
        app.select_theme("Dark (lumora)");
    }
    QString folder(const QString& name) { return dir.filePath(name); }
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (const ListEntry& e : app.list("themeSources")) out.push_back(e.id + "=" + e.fields.at("label"));
        return out;
    }
    QStringList stored() { return QSettings().value("themes/directories").toStringList(); }
    // Takes the action first, while the handler wants the list name, the id and then the action.
    void intent(const std::string& action, const std::string& id) {
        app.fallback_intent_handler("themeSources", id, action);
    }
};

}  // namespace

TEST_F(ThemeSources, StoredAndEnvironmentDirectories) {
    write(folder("b/nested/deep/ocean.json"), theme_json("Ocean", "me", "#00f"));
    write(folder("b/notes.txt"), "not a theme");
    write(folder("b/broken.json"), "{");
    write(folder("env/forest.json"), theme_json("Forest", "me", "#0f0"));
    // One folder is named twice and one does not exist: the duplicate must collapse, while the
    // missing folder stays both listed and stored.
    QSettings().setValue("themes/directories", QStringList{folder("b"), folder("missing"), folder("b")});
    qputenv("LUMORA_THEME_DIR", folder("env").toUtf8());
    install_theme_sources(app);
    // The variable is needed just during the install call. With it gone, the checks below show
    // that the env entry lives on in the published list.
    qunsetenv("LUMORA_THEME_DIR");

    EXPECT_TRUE(app.themes().count("Ocean (me)"));  // found in a subfolder
    EXPECT_TRUE(app.themes().count("Forest (me)"));
    const std::string b = theme_source_key(folder("b")), env = theme_source_key(folder("env")),
                      missing = theme_source_key(folder("missing"));
    EXPECT_EQ(labels(), (std::vector<std::string>{b + "=b", env + "=env", missing + "=missing"}));
    // Listed once, in key order; the environment's folder is never stored.
    EXPECT_EQ(stored(), (QStringList{folder("b"), folder("missing")}));

    intent("remove", env);
    EXPECT_FALSE(app.themes().count("Forest (me)"));
    EXPECT_EQ(stored(), (QStringList{folder("b"), folder("missing")}));
    // An unknown id, an unknown action and a foreign list name must each change nothing, so b and
    // missing are still the two entries left.
    intent("remove", "dir:/not/a/source");
    intent("rename", b);
    app.fallback_intent_handler("otherIntent", b, "remove");
    EXPECT_EQ(app.list("themeSources").size(), 2u);
}

TEST_F(ThemeSources, RemovingTheActiveThemesFolderFallsBack) {
    write(folder("t/ocean.json"), theme_json("Ocean", "me", "#00f"));
    QSettings().setValue("themes/directories", QStringList{folder("t")});
    install_theme_sources(app);
    // An ASSERT, since the fallback checked below would prove nothing if Ocean had not been
    // active.
    ASSERT_TRUE(app.select_theme("Ocean (me)"));
    intent("remove", theme_source_key(folder("t")));
    EXPECT_EQ(app.active_theme(), "Dark (lumora)");
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(app.list("themeSources").empty());
}

// A folder that replaced an installed theme gives the installed one back when it goes, active or not.
TEST_F(ThemeSources, RemovingAnOverrideRestoresTheInstalledTheme) {
    // Name and publisher match the installed theme, so both share the key "Dark (lumora)" and only
    // the foreground tells them apart.
    write(folder("o/dark.json"), theme_json("Dark", "lumora", "#ff0000"));
    QSettings().setValue("themes/directories", QStringList{folder("o")});
    install_theme_sources(app);
    ASSERT_EQ(app.themes().at("Dark (lumora)").colour("Foreground"), "#ff0000");
    intent("remove", theme_source_key(folder("o")));
    ASSERT_TRUE(app.themes().count("Dark (lumora)"));
    EXPECT_EQ(app.themes().at("Dark (lumora)").colour("Foreground"), "#eeeeee");
    EXPECT_EQ(app.active_theme(), "Dark (lumora)");
}

// "/" or any path whose last component is empty (a trailing slash).
TEST_F(ThemeSources, FolderWithoutALastNameIsLabelledWithItsPath) {
    // The slash must survive in both parts: a path /tmp/q/x/ gives the id "dir:/tmp/q/x/" and the
    // label "/tmp/q/x/".
    const QString path = folder("x") + "/";
    QSettings().setValue("themes/directories", QStringList{path});
    install_theme_sources(app);
    EXPECT_EQ(labels(), (std::vector<std::string>{"dir:" + path.toStdString() + "=" + path.toStdString()}));
}
