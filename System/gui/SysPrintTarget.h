// Where a printout goes, as the user chooses it: a printer of the system through the print
// dialog (whose "print to file" writes a PDF), or, with no printer installed, a PDF file the
// user names. Every print command of the program goes through it.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QPainter;
class QPrinter;
class QWidget;

class TSysPrintTarget {
public:
    TSysPrintTarget();
    ~TSysPrintTarget();
    TSysPrintTarget(const TSysPrintTarget&) = delete;
    TSysPrintTarget& operator=(const TSysPrintTarget&) = delete;

    // The print dialog, or the save dialog for a PDF offering DefaultPdf; false when cancelled.
    bool Choose(QWidget* Parent, const std::string& Title, const std::string& DefaultPdf);
    // Paints the printout on the chosen target; a printer or file that cannot be opened, or a
    // printout that fails, is told in a message naming it. True when printed.
    bool Print(const std::function<void(QPainter& Painter, QPrinter& Printer)>& Paint);
    QPrinter& Printer() { return *FPrinter; }
    // The chosen printer's name, or the PDF file.
    std::string TargetName() const;
    // Names the PDF without asking (tests and unattended runs): the file, empty to cancel.
    static std::function<std::string(const std::string& DefaultPdf)>& PdfChooser();

private:
    std::unique_ptr<QPrinter> FPrinter;
};
