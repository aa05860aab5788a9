// The print target of the program's print commands.
#include "SysPrintTarget.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysLogger.h"
#include "SysWin.Messages.h"

namespace {
// One QPrinter carries the user's choice from Choose to Print, so Choose comes first and Print
// should follow only when it returned true. Choose sets the printer up through the print dialog or
// as a PDF file; Print opens a painter on it, runs the caller's paint function and reports
// failures in a message.
QString Q(const std::string& S) {
    return QString::fromStdString(S);
}

std::function<std::string(const std::string&)> GPdfChooser;
} // namespace

TSysPrintTarget::TSysPrintTarget()
    : FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

TSysPrintTarget::~TSysPrintTarget() = default;

// Returned by reference so that a caller can assign it; assigning an empty function brings the
// dialogs back.
std::function<std::string(const std::string&)>& TSysPrintTarget::PdfChooser() {
    return GPdfChooser;
}

bool TSysPrintTarget::Choose(QWidget* Parent, const std::string& Title,
                             const std::string& DefaultPdf) {
    FPrinter->setDocName(Q(Title));
    std::string pdf;
    // The chooser wins over installed printers, so no dialog opens while one is set.
    if (GPdfChooser) {
        pdf = GPdfChooser(DefaultPdf);
    } else if (!QPrinterInfo::availablePrinters().isEmpty()) {
        QPrintDialog dialog(FPrinter.get(), Parent);
        dialog.setWindowTitle(Q(Title));
        // The dialog works on FPrinter itself, so an accepted choice needs no copying.
        return dialog.exec() == QDialog::Accepted;
    } else {
        // Without a printer the PDF is the printout.
        pdf = QFileDialog::getSaveFileName(Parent,
                                           Q(TranslateFormat("%s als PDF speichern", {Title})),
                                           Q(DefaultPdf), QStringLiteral("PDF-Dateien (*.pdf)"))
                  .toStdString();
    }
    if (pdf.empty()) {
        return false;
    }
    // Another extension is kept and extended: "plan.txt" becomes "plan.txt.pdf".
    if (!SameText(ExtractFileExt(pdf), ".pdf")) {
        pdf += ".pdf";
    }
    FPrinter->setOutputFormat(QPrinter::PdfFormat);
    FPrinter->setOutputFileName(Q(pdf));
    return true;
}

std::string TSysPrintTarget::TargetName() const {
    return FPrinter->outputFormat() == QPrinter::PdfFormat
               ? FPrinter->outputFileName().toStdString()
               : FPrinter->printerName().toStdString();
}

bool TSysPrintTarget::Print(const std::function<void(QPainter&, QPrinter&)>& Paint) {
    const bool toFile = FPrinter->outputFormat() == QPrinter::PdfFormat;
    const std::string target = TargetName();
    QPainter painter;
    if (!painter.begin(FPrinter.get())) {
        ShowError(
            toFile ? TranslateFormat("Die PDF-Datei \"%s\" kann nicht geschrieben werden", {target})
                   : TranslateFormat("Der Drucker \"%s\" ist nicht bereit", {target}));
        return false;
    }
    try {
        Paint(painter, *FPrinter);
    } catch (const std::exception& E) {
        // Ends the print job before the message box waits for the user. Exceptions not derived
        // from std::exception pass on to the caller.
        painter.end();
        ShowError(TranslateFormat("Drucken auf \"%s\" gescheitert:\r%s", {target, E.what()}));
        return false;
    }
    // The file is looked for only after end(), which finishes it; a missing file counts as a
    // failure even when end() reports success.
    if (!painter.end() || (toFile && !QFileInfo::exists(Q(target)))) {
        ShowError(TranslateFormat("Drucken auf \"%s\" gescheitert", {target}));
        return false;
    }
    GlobalLogger().Info(TranslateFormat("Gedruckt auf %s", {target}));
    return true;
}
