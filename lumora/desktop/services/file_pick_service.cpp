// File and folder picking with Qt's own (non-native) file dialog.
#include <QDir>
#include <QFileDialog>

#include "lumora/desktop/services/platform_services.h"

namespace Lumora {
namespace {

// Shows Qt's file dialog as the request describes and hands the chosen path to the callback. The
// kinds "dir" and "save" have their own modes, and any other kind asks for an existing file.
// exec() blocks in its own event loop, so the callback runs before the hook returns; a cancelled
// dialog reports an empty string.
void run_file_dialog(const PickRequest& r, const std::function<void(const std::string&)>& done) {
    QFileDialog dialog(nullptr, QString::fromStdString(r.title));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (r.kind == "dir") {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
    } else if (r.kind == "save") {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!r.filter.empty()) dialog.setNameFilter(QString::fromStdString(r.filter));
    // Added to the current flags, since Hidden alone would drop the ones that list files and
    // folders.
    if (r.show_hidden) dialog.setFilter(dialog.filter() | QDir::Hidden);
    if (!r.start_dir.empty()) dialog.setDirectory(QString::fromStdString(r.start_dir));
    std::string chosen;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        chosen = dialog.selectedFiles().first().toStdString();
    if (done) done(chosen);
}

}  // namespace

void install_qt_file_pick(VApp& app) {
    app.file_pick_handler = [](const PickRequest& request, std::function<void(const std::string&)> done) {
        run_file_dialog(request, done);
    };
}

}  // namespace Lumora
