// The translation editor: the dictionary's entries listed and filtered, their texts edited in
// one memo per language, entries ignored or deleted, the dictionary saved.
#pragma once

#include <array>
#include <string>

#include <QDialog>

#include "FLanguageManager.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class TLanguageEditorForm : public QDialog {
public:
    explicit TLanguageEditorForm(TLanguageDictionary& dictionary, QWidget* parent = nullptr);

    // Lists the entries that pass the view and the text filter.
    void FillList();
    // Shows the entry of the grid's current row in the memos and updates the caption.
    void ShowCurrentEntry();
    TLMDictionaryEntry* CurrEntry() const { return FCurrEntry; }
    int CurrCount() const { return FCurrCount; }
    QTableWidget* Grid() const { return FGrid; }
    QComboBox* View() const { return FView; }
    QLineEdit* FilterEdit() const { return FFilterEdit; }
    QPlainTextEdit* Memo(TLanguage l) const { return FMemos[l]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetView(int index);
    void MemoChanged(TLanguage l);
    void UpdateCaption();

    TLanguageDictionary& FDictionary;
    QLineEdit* FFilterEdit;
    QComboBox* FView;
    QPushButton* FDelete;
    QPushButton* FIgnore;
    QPushButton* FSave;
    QTableWidget* FGrid;
    std::array<QPlainTextEdit*, 4> FMemos{};
    QWidget* FEditPanel;
    unsigned FStateSet = 0; // bit per TLMDEState; 0 lists all
    TLanguage FPrefLanguage = lmNative;
    std::string FFilter;
    std::string FOrgCaption;
    TLMDictionaryEntry* FCurrEntry = nullptr;
    int FCurrCount = 0;
    bool FShowing = false;
};
