// The translation editor: the dictionary's entries listed and filtered, their texts edited in
// one memo per language, entries ignored or deleted, the dictionary saved.
#include "FLanguageEditor.Gui.h"

#include <mutex>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "RtlStrings.h"
#include "SysWin.h"

namespace {

const QString Pilcrow = QString::fromUtf8("\xC2\xB6");
const QString MiddleDot = QString::fromUtf8("\xC2\xB7");

QString QStr(const std::string& s) {
    return QString::fromStdString(s);
}

struct TViewItem {
    const char* Text;
    unsigned States;
    TLanguage Empty;
};
const TViewItem Views[] = {
    {"alle Einträge", 0, lmNative},
    {"aktive, aber nicht übersetzte Einträge (englisch)", 1u << deChecked, lmEnglish},
    {"aktive, aber nicht übersetzte Einträge (userdefined)", 1u << deChecked, lmUserDefined},
    {"passive Einträge", 1u << deUnchecked, lmNative},
    {"aktive Einträge", 1u << deChecked, lmNative},
    {"nicht übersetzungsfähige Einträge", 1u << deGrayed, lmNative},
};

} // namespace

TLanguageEditorForm::TLanguageEditorForm(TLanguageDictionary& dictionary, QWidget* parent)
    : QDialog(parent), FDictionary(dictionary) {
    setWindowTitle("Language Manager");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    FOrgCaption = windowTitle().toStdString();

    auto* top = new QWidget(this);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->addWidget(new QLabel("Filter", top));
    FFilterEdit = new QLineEdit(top);
    FFilterEdit->setMaximumWidth(163);
    topLayout->addWidget(FFilterEdit);
    FView = new QComboBox(top);
    for (const auto& v : Views) {
        FView->addItem(QString::fromUtf8(v.Text));
    }
    topLayout->addWidget(FView);
    topLayout->addStretch();
    FDelete = new QPushButton(QString::fromUtf8("löschen"), top);
    FIgnore = new QPushButton("ignorieren", top);
    FSave = new QPushButton("Speichern", top);
    topLayout->addWidget(FDelete);
    topLayout->addWidget(FIgnore);
    topLayout->addWidget(FSave);

    FGrid = new QTableWidget(this);
    FGrid->setColumnCount(6);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->verticalHeader()->hide();
    FGrid->setToolTip(QString::fromUtf8("ohne Haken: bisher nicht verwendet (passiv); mit Haken: "
                                        "wird verwendet (aktiv); grau: nicht übersetzungsfähig"));

    FEditPanel = new QWidget(this);
    auto* editLayout = new QHBoxLayout(FEditPanel);
    for (int l = lmNative; l <= lmUserDefined; ++l) {
        auto* column = new QWidget(FEditPanel);
        auto* columnLayout = new QVBoxLayout(column);
        columnLayout->addWidget(
            new QLabel(QStr(TEnum<TLanguage>::Name(static_cast<TLanguage>(l)).substr(2)), column));
        auto* memo = new QPlainTextEdit(column);
        memo->setReadOnly(l == lmNative);
        memo->installEventFilter(this);
        connect(memo, &QPlainTextEdit::textChanged, this,
                [this, l] { MemoChanged(static_cast<TLanguage>(l)); });
        columnLayout->addWidget(memo);
        FMemos[l] = memo;
        editLayout->addWidget(column);
    }

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(FGrid);
    splitter->addWidget(FEditPanel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(splitter);

    connect(FView, &QComboBox::currentIndexChanged, this, [this](int i) { SetView(i); });
    connect(FFilterEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        std::string filter = UpperCase(Trim(text.toStdString()));
        if (filter != FFilter) {
            FFilter = filter;
            FillList();
        }
    });
    connect(FGrid, &QTableWidget::currentCellChanged, this, [this] { ShowCurrentEntry(); });
    connect(FDelete, &QPushButton::clicked, this, [this] {
        if (FCurrEntry) {
            TLMDictionaryEntry* entry = FCurrEntry;
            FCurrEntry = nullptr;
            FDictionary.Delete(entry);
            FillList();
        }
    });
    connect(FIgnore, &QPushButton::clicked, this, [this] {
        if (FCurrEntry) {
            std::lock_guard lock(FDictionary.Lock());
            FCurrEntry->SetStatus(FCurrEntry->Status() == deGrayed ? deChecked : deGrayed);
            FillList();
        }
    });
    connect(FSave, &QPushButton::clicked, this, [this] {
        FDictionary.SaveDictionary();
        UpdateCaption();
    });
    FillList();
}

void TLanguageEditorForm::SetView(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(Views))) {
        return;
    }
    if (Views[index].States != FStateSet || Views[index].Empty != FPrefLanguage) {
        FStateSet = Views[index].States;
        FPrefLanguage = Views[index].Empty;
        FillList();
    }
}

void TLanguageEditorForm::FillList() {
    std::vector<TLMDictionaryEntry*> kept;
    {
        std::lock_guard lock(FDictionary.Lock());
        for (auto& e : FDictionary.List()) {
            if (FStateSet != 0) {
                if ((FStateSet & (1u << e->Status())) == 0) {
                    continue;
                }
                if (FPrefLanguage != lmNative && !e->ViewItems(FPrefLanguage).empty()) {
                    continue;
                }
            }
            if (!FFilter.empty()) {
                bool found = false;
                for (int l = lmNative; l <= lmUserDefined && !found; ++l) {
                    found = UpperCase(e->ViewItems(static_cast<TLanguage>(l))).find(FFilter) !=
                            std::string::npos;
                }
                if (!found) {
                    continue;
                }
            }
            kept.push_back(e.get());
        }
    }
    FShowing = true;
    FCurrCount = static_cast<int>(kept.size());
    FGrid->clear();
    FGrid->setRowCount(FCurrCount + 1);
    QStringList header{"", ""};
    for (int l = lmNative; l <= lmUserDefined; ++l) {
        header << QStr(FDictionary.GetLanguageNames(l));
    }
    FGrid->setHorizontalHeaderLabels(header);
    for (int r = 0; r < FCurrCount; ++r) {
        TLMDictionaryEntry* e = kept[r];
        auto* id = new QTableWidgetItem(QString::number(e->Id()));
        id->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(e)));
        id->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        FGrid->setItem(r, 0, id);
        auto* state = new QTableWidgetItem();
        state->setCheckState(e->Status() == deUnchecked ? Qt::Unchecked
                             : e->Status() == deChecked ? Qt::Checked
                                                        : Qt::PartiallyChecked);
        FGrid->setItem(r, 1, state);
        for (int l = lmNative; l <= lmUserDefined; ++l) {
            FGrid->setItem(r, l + 2,
                           new QTableWidgetItem(QStr(e->ViewItems(static_cast<TLanguage>(l)))));
        }
    }
    FShowing = false;
    FCurrEntry = nullptr;
    FGrid->setCurrentCell(0, 2);
    ShowCurrentEntry();
}

void TLanguageEditorForm::ShowCurrentEntry() {
    if (FShowing) {
        return;
    }
    TLMDictionaryEntry* entry = nullptr;
    if (QTableWidgetItem* item = FGrid->item(FGrid->currentRow(), 0)) {
        entry = static_cast<TLMDictionaryEntry*>(item->data(Qt::UserRole).value<void*>());
    }
    if (entry != FCurrEntry || !entry) {
        FCurrEntry = entry;
        FShowing = true;
        for (int l = lmNative; l <= lmUserDefined; ++l) {
            FMemos[l]->setPlainText(
                entry ? QStr(entry->EditItems(static_cast<TLanguage>(l))).replace("\r", "\n")
                      : QString());
        }
        FShowing = false;
        FEditPanel->setEnabled(entry != nullptr);
    }
    UpdateCaption();
}

void TLanguageEditorForm::UpdateCaption() {
    std::string id = FCurrEntry ? std::to_string(FCurrEntry->Id()) : std::string("-");
    setWindowTitle(QStr(
        SafeFormat("%s%s %s/%d", {FOrgCaption, FDictionary.Changed() ? "*" : "", id, FCurrCount})));
}

void TLanguageEditorForm::MemoChanged(TLanguage l) {
    if (FShowing || !FCurrEntry || l == lmNative) {
        return;
    }
    {
        std::lock_guard lock(FDictionary.Lock());
        FCurrEntry->SetEditItems(l, FMemos[l]->toPlainText().toStdString());
    }
    for (int r = 0; r < FGrid->rowCount(); ++r) {
        QTableWidgetItem* item = FGrid->item(r, 0);
        if (item && item->data(Qt::UserRole).value<void*>() == FCurrEntry) {
            FGrid->item(r, l + 2)->setText(QStr(FCurrEntry->ViewItems(l)));
        }
    }
    UpdateCaption();
}

// A blank shows as "·" and Enter puts "¶" at the end of the line, so that the stored text
// keeps its line breaks and blanks visible.
bool TLanguageEditorForm::eventFilter(QObject* watched, QEvent* event) {
    auto* memo = qobject_cast<QPlainTextEdit*>(watched);
    if (memo && event->type() == QEvent::KeyPress && !memo->isReadOnly()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space) {
            memo->insertPlainText(MiddleDot);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            memo->insertPlainText(Pilcrow + "\n");
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
