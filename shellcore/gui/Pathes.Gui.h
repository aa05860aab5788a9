// The directories window "Verzeichnisse": the edit fields of the folder settings in their
// panels, the folder tree, OK, "Abbruch" and the reset to the defaults. The rules are the
// core's (TPathFormParams); the window builds its fields from the core's table.
#pragma once

#include <map>
#include <string>

#include <QDialog>

#include "Pathes.h"

class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;

class TPathForm : public QDialog {
    Q_OBJECT
public:
    explicit TPathForm(QWidget* Parent = nullptr);

    QLineEdit* Edit(const std::string& EditName) const;
    QTreeView* FolderTree() const { return FTree; }
    QFileSystemModel* FolderModel() const { return FModel; }
    // The folder selected in the tree; empty for none.
    std::string SelectedFolder() const;
    // What a double click on the edit does.
    void EditDoubleClick(const std::string& EditName);
    void ResetToDefaults();
    TPathFormParams& Params() { return FParams; }

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget* BuildFields();
    QWidget* BuildTree();
    QWidget* BuildButtons();
    void FillEdits();
    void TakeEdits();
    void OkClick();

    TPathFormParams FParams;
    std::map<std::string, QLineEdit*> FEdits;
    QTreeView* FTree = nullptr;
    QFileSystemModel* FModel = nullptr;
};
