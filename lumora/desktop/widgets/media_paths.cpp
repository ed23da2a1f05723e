/*
 * Looks up icons and media files in two process-wide folder lists, and holds a hook for the first
 * video. Each lookup walks its list in order and stops at the first match, so earlier folders
 * override later ones. The lists start empty, and until they are set only absolute media paths can
 * be found.
 */
#include "lumora/desktop/widgets/media_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Lumora {

namespace {

std::vector<std::string>& icon_list() {
    static std::vector<std::string> list;
    return list;
}

std::vector<std::string>& media_list() {
    static std::vector<std::string> list;
    return list;
}

QString joined(const std::string& dir, const std::string& name) {
    return QString::fromStdString(dir) + "/" + QString::fromStdString(name);
}

}  // namespace

void set_icon_dirs(std::vector<std::string> dirs) { icon_list() = std::move(dirs); }
void set_media_dirs(std::vector<std::string> dirs) { media_list() = std::move(dirs); }
std::vector<std::string> icon_dirs() { return icon_list(); }
std::vector<std::string> media_dirs() { return media_list(); }

std::string find_icon_file(const std::string& file_name) {
    for (const std::string& dir : icon_dirs()) {
        QString path = joined(dir, file_name);
        if (QFileInfo::exists(path)) return path.toStdString();
    }
    return {};
}

QString load_icon_svg(const std::string& name) {
    if (name.empty()) return {};
    for (const std::string& dir : icon_dirs()) {
        QFile file(joined(dir, name + ".svg"));
        // A file that exists but cannot be opened is passed over for the next folder, whereas
        // find_icon_file settles for existence.
        if (file.open(QIODevice::ReadOnly)) return QString::fromUtf8(file.readAll());
    }
    return {};
}

std::string load_icon_svg_text(const std::string& name) { return load_icon_svg(name).toStdString(); }

QString resolve_media_path(const std::string& reference) {
    if (reference.empty()) return {};
    QString ref = QString::fromStdString(reference);
    // A missing absolute path is not tried under the media roots.
    if (QDir::isAbsolutePath(ref)) return QFileInfo::exists(ref) ? ref : QString();
    for (const std::string& root : media_dirs()) {
        QString path = joined(root, reference);
        if (QFileInfo::exists(path)) return path;
    }
    return {};
}

bool is_http_url(const std::string& text) {
    // Searching backwards from position 0 tests only the start of the text, so an address further
    // in does not count.
    return (text.rfind("http://", 0) == 0 && text.size() > 6) || (text.rfind("https://", 0) == 0 && text.size() > 7);
}

namespace {
std::function<void()>& first_video_hook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void set_first_video_hook(std::function<void()> hook) { first_video_hook() = std::move(hook); }

void note_video_made() {
    // The hook is taken out and cleared before it runs, so a video made inside it finds none and
    // cannot run it twice.
    std::function<void()> hook = std::move(first_video_hook());
    first_video_hook() = nullptr;
    if (hook) hook();
}

}  // namespace Lumora
