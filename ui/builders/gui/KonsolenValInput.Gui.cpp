// The console value input's dialog.
#include "KonsolenValInput.Gui.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "FPVMain.h"
#include "SysVCLColors.h"

// Shows the core value form as a modal Qt dialog, with the rows, caption and status text held by
// the core and the widgets only mirroring them. The installed runner builds the dialog, has
// Activate load the grid from the core and then waits for a result. An edit travels through
// CellChanged into the core and back into the grid, and UpdatePreview then collects the values and
// feeds the preview. FFilling is raised while the code itself writes cells, so that only the
// user's edits are handled.
TKonsolenValInputDialog::TKonsolenValInputDialog(TKonsolenValInputForm& Core, TPVMF* Preview,
                                                 QWidget* Parent)
    : QDialog(Parent), FCore(Core), FPreview(Preview) {
    setWindowTitle("Konsolenwerte");
    resize(TKonsolenValInputForm::Width, TKonsolenValInputForm::Height);
    auto* V = new QVBoxLayout(this);
    auto* Top = new QHBoxLayout;
    Image = new QLabel(this);
    Image->setFixedSize(200, 200);
    Image->setScaledContents(true);
    sg = new QTableWidget(0, 2, this);
    sg->horizontalHeader()->hide();
    sg->verticalHeader()->hide();
    Top->addWidget(Image);
    Top->addWidget(sg, 1);
    V->addLayout(Top);
    PVPanel = new QWidget(this);
    PVPanel->setMinimumHeight(250);
    V->addWidget(PVPanel, 1);
    auto* Buttons = new QHBoxLayout;
    bOk = new QPushButton("OK", this);
    bOk->setDefault(true);
    bAbbr = new QPushButton("Abbruch", this);
    Buttons->addStretch();
    Buttons->addWidget(bOk);
    Buttons->addWidget(bAbbr);
    V->addLayout(Buttons);
    StatusBar = new QStatusBar(this);
    V->addWidget(StatusBar);
    connect(bOk, &QPushButton::clicked, this, [this] {
        // A refused click leaves the dialog open, so result 1 means the core has accepted the
        // values.
        if (FCore.OkClick())
            done(1);
    });
    connect(bAbbr, &QPushButton::clicked, this, [this] { done(3); });
    connect(sg, &QTableWidget::cellChanged, this, &TKonsolenValInputDialog::CellChanged);
}

void TKonsolenValInputDialog::Activate() {
    FCore.Activate();
    // setItem emits cellChanged; without the flag each row being filled would be written back to
    // the core as an edit.
    FFilling = true;
    setWindowTitle(QString::fromStdString(FCore.Caption));
    sg->setRowCount(static_cast<int>(FCore.Rows.size()));
    for (int R = 0; R < sg->rowCount(); ++R) {
        auto* Code = new QTableWidgetItem(QString::fromStdString(FCore.Rows[R].Code));
        // Leaving out Qt::ItemIsEditable keeps the letter column read-only.
        Code->setFlags(Qt::ItemIsEnabled);
        sg->setItem(R, 0, Code);
        sg->setItem(R, 1, new QTableWidgetItem(QString::fromStdString(FCore.Rows[R].Value)));
    }
    FFilling = false;
    Image->setVisible(FCore.PictureVisible);
    if (FCore.PictureVisible)
        Image->setPixmap(QPixmap(QString::fromStdString(FCore.PictureFile)));
    bAbbr->setVisible(FCore.AbortVisible);
    if (sg->rowCount() > 0)
        sg->setCurrentCell(0, 1);
    sg->setFocus();
    UpdatePreview();
}

void TKonsolenValInputDialog::CellChanged(int Row, int Column) {
    if (FFilling || Column != 1 || Row < 0 || Row >= static_cast<int>(FCore.Rows.size()))
        return;
    std::string Text = sg->item(Row, 1)->text().toStdString();
    for (char& C : Text)
        C = TKonsolenValInputForm::KeyChar(C);
    FCore.Rows[Row].Value = Text;
    FCore.KeyUp(Row);
    FFilling = true;
    sg->item(Row, 1)->setText(QString::fromStdString(Text));
    // Row 1 is shown afresh from the core after every edit, whichever row was typed in. With a
    // single row there is no such item to write to.
    if (FCore.Rows.size() > 1)
        sg->item(1, 1)->setText(QString::fromStdString(FCore.Rows[1].Value));
    FFilling = false;
    UpdatePreview();
}

void TKonsolenValInputDialog::UpdatePreview() {
    const bool Ok = FCore.Collect();
    StatusBar->showMessage(QString::fromStdString(FCore.StatusText));
    if (Ok && FPreview && FCore.State == sInitialized)
        FPreview->Execute(FCore.PreviewLine());
}

void InstallKonsolenValInputDialog() {
    TKonsolenValInputForm::RunModal() = [](TKonsolenValInputForm& Core) {
        TPVMF* Preview = TPVMF::Instance();
        TKonsolenValInputDialog Dialog(Core, Preview);
        TColorHelper::ShowFormKF(&Dialog);
        int Result = 2;
        // The preview is docked before Activate, because Activate ends in UpdatePreview, which may
        // already execute a line. It is stopped while Dialog, the owner of PVPanel, still exists.
        const auto Run = [&] {
            if (Preview)
                Preview->StartModalExecute(Dialog.PVPanel);
            Dialog.Activate();
            Result = Dialog.exec();
            if (Preview)
                Preview->StopExecute();
        };
        if (Preview)
            Preview->ExecuteModal(Run);
        else
            Run();
        // Escape or the window's close button ends with QDialog::Rejected, which is 0 and becomes
        // 2; 1 for OK and 3 for the abort button pass unchanged.
        return Result == QDialog::Rejected ? 2 : Result;
    };
}
