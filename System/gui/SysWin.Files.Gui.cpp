// The open-file dialog behind PickFileName.
#include "SysWin.Files.Gui.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "SysWin.Files.h"

namespace {
// Shows the dialog in the folder of the given name with that file preselected; a relative name
// counts from the current directory. The result alone tells whether the user confirmed: chosen is
// also filled after a cancel.
bool PickWithDialog(const std::string& name, std::string& chosen) {
    const QFileInfo info(QString::fromStdString(name));
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    const QStringList files = dialog.selectedFiles();
    chosen = files.isEmpty() ? name : files.first().toStdString();
    return confirmed;
}
} // namespace

void SysWinFilesGuiInitialize() {
    SetPickFileNameProc(PickWithDialog);
}

// Without a procedure set, PickFileName no longer reaches this dialog.
void SysWinFilesGuiFinalize() {
    SetPickFileNameProc(nullptr);
}
