// The element info window's widgets.
#include "FQvInfo.Gui.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "SysBitmap.h"

namespace {

// A label fills its background from the Window role only with autoFillBackground on, and takes its
// text colour from WindowText.
void Paint(QLabel* Panel, TColor Back, TColor Text, const std::string& Caption) {
    Panel->setAutoFillBackground(true);
    QPalette pal = Panel->palette();
    pal.setColor(QPalette::Window, ToQColor(Back));
    pal.setColor(QPalette::WindowText, ToQColor(Text));
    Panel->setPalette(pal);
    Panel->setText(QString::fromStdString(Caption));
}

} // namespace

TQvInfoFormGui::TQvInfoFormGui() {
    setWindowTitle(TQvInfoForm::Caption);
    // Set before the first show, because changing window flags on a visible widget hides it.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* layout = new QVBoxLayout(this);
    auto* labels = new QFormLayout;
    // Adds one captioned row and returns its value label, still empty until ShowInfo. The text can
    // be selected with the mouse for copying.
    const auto label = [&](const char* Caption) {
        auto* l = new QLabel(this);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        labels->addRow(Caption, l);
        return l;
    };
    lbTMSeq = label("TM");
    lbCatiaSeq = label("Catia");
    lbColorIndex = label("ColorIndex");
    lbColorVariator = label("ColorVariator");
    lbColorCatia = label("ColorCatia");
    layout->addLayout(labels);
    sgTM = new QTableWidget(4, 4, this);
    sgTM->horizontalHeader()->hide();
    sgTM->verticalHeader()->hide();
    layout->addWidget(sgTM);
    mmData = new QPlainTextEdit(this);
    mmData->setReadOnly(true);
    layout->addWidget(mmData);
    auto* colors = new QHBoxLayout;
    pnGrau = new QLabel("Grau", this);
    pnFarbe = new QLabel("Farbe", this);
    colors->addWidget(pnGrau);
    colors->addWidget(pnFarbe);
    layout->addLayout(colors);
    clbTags = new QListWidget(this);
    clbTags->setViewMode(QListView::ListMode);
    clbTags->setFlow(QListView::TopToBottom);
    clbTags->setWrapping(true);
    clbTags->setResizeMode(QListView::Adjust);
    // The row of an item is later cast to TQvTag in ShowInfo, so the names must come in the order
    // of the tag values.
    for (const std::string& name : QvInfoTagNames()) {
        auto* item = new QListWidgetItem(QString::fromStdString(name), clbTags);
        // Without ItemIsSelectable a row can be ticked but not selected. Ticks set by hand last
        // until the next ShowInfo, which sets every row again.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(clbTags);
}

// Only registers the maker; no window exists until the factory is called, and the caller then owns
// it through the unique_ptr.
void TQvInfoFormGui::InstallViewFactory() {
    TQvInfoForm::ViewFactory() = [] { return std::make_unique<TQvInfoFormGui>(); };
}

void TQvInfoFormGui::ShowInfo(const TQvInfoTexts& T) {
    setWindowTitle(QString::fromStdString(T.Caption));
    lbTMSeq->setText(QString::fromStdString(T.TMSeq));
    lbCatiaSeq->setText(QString::fromStdString(T.CatiaSeq));
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // Cells is indexed column first, setItem takes the row first: Cells[3][0] lands in row
            // 0, column 3. The table owns its items and deletes the one it replaces, so repeated
            // calls do not pile them up.
            sgTM->setItem(r, c, new QTableWidgetItem(QString::fromStdString(T.Cells[c][r])));
        }
    }
    mmData->setPlainText(QString::fromStdString(T.Data));
    for (int i = 0; i < clbTags->count(); ++i) {
        clbTags->item(i)->setCheckState(T.Tags.Contains(static_cast<TQvTag>(i)) ? Qt::Checked
                                                                                : Qt::Unchecked);
    }
    lbColorIndex->setText(QString::fromStdString(T.ColorIndex));
    lbColorVariator->setText(QString::fromStdString(T.ColorVariator));
    lbColorCatia->setText(QString::fromStdString(T.ColorCatia));
    Paint(pnFarbe, T.FaceColor, T.TextColor, T.FaceCaption);
    Paint(pnGrau, T.GreyColor, T.TextColor, T.GreyCaption);
    show();
}

void TQvInfoFormGui::HideInfo() {
    hide();
}

// The stored place is loaded at each show, which pairs with the saving in hideEvent.
void TQvInfoFormGui::showEvent(QShowEvent* Event) {
    LoadPosSize({});
    QWidget::showEvent(Event);
}

void TQvInfoFormGui::hideEvent(QHideEvent* Event) {
    SavePosSize({});
    QWidget::hideEvent(Event);
}

// Saves while the window is still open; the hide that follows an accepted close goes through
// hideEvent and saves again.
void TQvInfoFormGui::closeEvent(QCloseEvent* Event) {
    SavePosSize({});
    QWidget::closeEvent(Event);
}
