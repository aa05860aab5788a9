// The window of the bill of materials: the mode buttons, the grid over the core's rows, saving
// and the PDF printout.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <functional>

#include "Stueckliste.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

// The core's rows as a table: row 0 gives the titles, the ninth column stays hidden.
class TStklGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TStklGridModel(TStklForm& Form, QObject* Parent = nullptr)
        : QAbstractTableModel(Parent), FForm(Form) {}
    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation O, int Role) const override;
    void Refresh();

private:
    TStklForm& FForm;
};

class TStklWindow : public QDialog, public TStklForm {
    Q_OBJECT
public:
    explicit TStklWindow(QWidget* Parent = nullptr);

    // The black flag of the current base model (false until the shell sets it).
    std::function<bool()> BlackFlag;
    // The program version of the CSV file's first line.
    std::string Version;

    // Showing: clear, ask the builder for the element list, reset; the build follows the show.
    void PrepareShow();
    // Whether the next showing builds the bill of materials (PrepareShow sets it).
    bool BuildOnShow = false;
    void RunMode(TVBMode Mode);
    // Writes the printout into the temporary folder; its file name, empty when none.
    std::string Print(bool Open);
    // Saves into FileName (the dialog's answer); Ctrl and Shift as held.
    void Save(const std::string& FileName, bool Ctrl, bool Shift);
    void UpdateButtons(bool Enabled);

    QPushButton *bSchraub, *bSchnell, *bOhneVB, *bOnlyVB, *bDruck, *bSave;
    QPushButton* bBestand; // the article management over this grid
    QCheckBox* cbStrukturStkl;
    QProgressBar* prB;
    QLabel* StatusBar;
    QTableView* gStklV;
    TStklGridModel* Model;

protected:
    void SetProgress(int Value) override;
    void resizeEvent(QResizeEvent* E) override;
    void showEvent(QShowEvent* E) override;
};
