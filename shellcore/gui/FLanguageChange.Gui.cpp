// The language choice window.
#include "FLanguageChange.Gui.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "FLanguageChange.h"
#include "SysGuiApp.Gui.h"
#include "SysWin.Messages.h"

namespace {
// Name 22 pixels right of the left edge, the flag at the left border framed in 20 pixels.
class TLanguageDelegate : public QStyledItemDelegate {
public:
    explicit TLanguageDelegate(TLanguageChange* Form) : QStyledItemDelegate(Form), FForm(Form) {}
    void paint(QPainter* P, const QStyleOptionViewItem& O, const QModelIndex& I) const override {
        const QRect r = O.rect;
        if (O.state & QStyle::State_Selected) {
            P->fillRect(r, O.palette.highlight());
        }
        // The same row number serves the list and the flags, so the flags must be in the order in
        // which Refill adds the languages. With fewer flags than languages the remaining rows get
        // an empty frame.
        const size_t row = static_cast<size_t>(I.row());
        if (row < FForm->Flags().size()) {
            FForm->Flags()[row].paint(P, QRect(r.left() + 2, r.top() + 2, 16, r.height() - 4));
        }
        P->drawRect(QRect(r.left(), r.top(), 20, r.height() - 1));
        P->drawText(QRect(r.left() + 22, r.top(), r.width() - 22, r.height()),
                    Qt::AlignLeft | Qt::AlignTop, I.data().toString());
    }
    QSize sizeHint(const QStyleOptionViewItem& O, const QModelIndex& I) const override {
        // The extra 22 pixels match the text offset in paint, so long names are not cut off. At a
        // height of 24 the icon gets 24 - 4 = 20 pixels.
        return {QStyledItemDelegate::sizeHint(O, I).width() + 22, 24};
    }

private:
    TLanguageChange* FForm;
};
} // namespace

TLanguageChange::TLanguageChange(QWidget* Parent) : QDialog(Parent) {
    setObjectName("LanguageChange");
    setWindowTitle(QStr(TranslateText("Sprache wechseln")));
    FList = new QListWidget(this);
    FList->setObjectName("lbLanguages");
    FList->setItemDelegate(new TLanguageDelegate(this));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FList);
    // Only a mouse click chooses a language; the setCurrentRow call in Refill does not emit
    // itemClicked and so cannot close the window.
    connect(FList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* Item) { ChooseRow(FList->row(Item)); });
}

void TLanguageChange::Refill() {
    FList->clear();
    for (const TLanguageChoice& l : TLanguageChangeParams::Languages()) {
        auto* item = new QListWidgetItem(QStr(l.Name), FList);
        // The language number travels with the item because it need not equal the row; ChooseRow
        // reads it back from here.
        item->setData(Qt::UserRole, l.Number);
    }
    FList->setCurrentRow(TLanguageChangeParams::CurrentIndex());
}

void TLanguageChange::ChooseRow(int Row) {
    QListWidgetItem* item = FList->item(Row);
    // For a row outside the list item() returns null, and the window then stays open with the
    // language unchanged.
    if (!item) {
        return;
    }
    TLanguageChangeParams::Choose(item->data(Qt::UserRole).toInt());
    accept();
}

void TLanguageChange::showEvent(QShowEvent* Event) {
    // The list is rebuilt before each show, so the marked row follows the language that is set at
    // that moment.
    Refill();
    QDialog::showEvent(Event);
}
