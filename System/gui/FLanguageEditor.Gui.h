// The translation editor: the dictionary's entries listed and filtered, their texts edited in
// one memo per language, entries ignored or deleted, the dictionary saved.
#pragma once

#include <array>
#include <memory>
#include <string>

#include <QDialog>
#include <QPixmap>

#include "FLanguageManager.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// One language column of the editor: its grid column and its edit panel with the memo.
class TLanguageEditProperties {
public:
    // Takes the column's current width as the width to restore.
    TLanguageEditProperties(QWidget* panel, QTableWidget* grid, int colId, QPlainTextEdit* mm,
                            bool visible);
    QTableWidget* Grid() const { return FGrid; }
    int ColId() const { return FColId; }
    int ColWidth() const { return FColWidth; }
    QWidget* Panel() const { return FPanel; }
    QPlainTextEdit* MM() const { return FMM; }
    bool Visible() const { return FVisible; }
    // Hiding keeps the column's width and narrows it to 0; showing restores the width kept.
    void SetVisible(bool value);

private:
    QTableWidget* FGrid;
    int FColId;
    int FColWidth;
    QWidget* FPanel;
    QPlainTextEdit* FMM;
    bool FVisible;
};

class TLanguageEditorForm : public QDialog {
public:
    explicit TLanguageEditorForm(TLanguageDictionary& dictionary, QWidget* parent = nullptr);
    ~TLanguageEditorForm() override;

    // Lists the entries that pass the view and the text filter.
    void FillList();
    // Shows the entry of the grid's current row in the memos and updates the caption.
    void ShowCurrentEntry();
    // Lays the visible edit panels out side by side and stretches the text columns.
    void Arrange();

    void btnDeleteClick();
    void btnIgnoreClick();
    void btnSaveClick();
    void actLanguageVisibleExecute(QAction* action);

    TLMDictionaryEntry* CurrEntry() const { return FCurrEntry; }
    int CurrCount() const { return FCurrCount; }
    QTableWidget* Grid() const { return FGrid; }
    QComboBox* View() const { return FView; }
    QLineEdit* FilterEdit() const { return FFilterEdit; }
    QWidget* EditPanel() const { return FEditPanel; }
    QPlainTextEdit* Memo(TLanguage l) const { return FEditProps[l]->MM(); }
    TLanguageEditProperties& EditProps(TLanguage l) const { return *FEditProps[l]; }
    QMenu* VisibleMenu() const { return FVisibleMenu; }
    // The menu's action that shows or hides the language's column (none for lmNative).
    QAction* LanguageAction(TLanguage l) const;

    // The 13 x 13 picture of an entry's state in the grid.
    static QPixmap StatePicture(TLMDEState state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Every way of closing passes here: the dictionary is saved when allowed and changed.
    void done(int result) override;

private:
    void SetView(int index);
    void MemoChanged(TLanguage l);
    void RelayoutMemo(QPlainTextEdit* memo);
    void UpdateCaption();
    void UpdateStatePictures();
    void SetHeader();
    TLMDictionaryEntry* EntryOfRow(int row) const;
    std::vector<int> SelectedRows() const;
    bool IsManagerDictionary() const;

    TLanguageDictionary& FDictionary;
    QLineEdit* FFilterEdit;
    QComboBox* FView;
    QPushButton* FDelete;
    QPushButton* FIgnore;
    QPushButton* FSave;
    QTableWidget* FGrid;
    QWidget* FEditPanel;
    QMenu* FVisibleMenu;
    std::array<std::unique_ptr<TLanguageEditProperties>, 4> FEditProps;
    unsigned FStateSet = 0; // bit per TLMDEState; 0 lists all
    TLanguage FPrefLanguage = lmNative;
    std::string FFilter;
    std::string FOrgCaption;
    TLMDictionaryEntry* FCurrEntry = nullptr;
    int FCurrCount = 0;
    bool FShowing = false;
};

// The language manager's editor window, made hidden at the first call; none without a manager.
TLanguageEditorForm* LanguageEditorForm();

void FLanguageEditorGuiFinalize();
