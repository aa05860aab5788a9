// The program information window.
#include "ProgInfo.Gui.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSysInfo>

#include "SysColors.h"
#include "SysGuiApp.Gui.h"
#include "SysVCLColors.h"
#include "SysWin.Messages.h"

TPInfoForm::TPInfoForm(QWidget* Parent) : QDialog(Parent), FTitle(DefaultProgramTitle()) {
    setObjectName("PInfoForm");
    setWindowTitle(QStr(TranslateText("Programm-Information")));
    FLogo = new QLabel(this);
    FLogo->setObjectName("ILogo");
    FMemo = new QPlainTextEdit(this);
    FMemo->setObjectName("IMemo");
    FMemo->setReadOnly(true);
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font("Lucida Console");
    font.setStyleHint(QFont::Monospace);
    FMemo->setFont(font);
    SetPanelColor(FMemo, clCream);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(FLogo);
    layout->addWidget(FMemo, 1);
}

TProgInfoSystem TPInfoForm::RunningSystem() {
    QString kernel = QSysInfo::kernelType();
    if (!kernel.isEmpty()) {
        kernel[0] = kernel[0].toUpper();
    }
    return {StdStr(kernel), StdStr(QSysInfo::currentCpuArchitecture()),
            StdStr(QSysInfo::prettyProductName() + " " + QSysInfo::kernelVersion())};
}

void TPInfoForm::FillMemo() {
    FMemo->clear();
    for (const std::string& line : ProgramInfoLines(FTitle, RunningSystem())) {
        FMemo->appendPlainText(QStr(line));
    }
}

void TPInfoForm::showEvent(QShowEvent* Event) {
    FillMemo();
    QDialog::showEvent(Event);
}
