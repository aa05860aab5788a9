// A printout read back as a reader sees it: the pages of a PDF rendered by pdftoppm, each
// checked for ink; for the tests with and without googletest.
#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <string>

// What is wrong with File's pages: empty when every page renders and holds dark pixels and
// there are Pages of them (0: any number).
inline std::string PdfInkProblem(const std::string& File, int Pages = 0) {
    const QString out = QString::fromStdString(File + "-page");
    QProcess p;
    p.start("pdftoppm", {"-r", "30", "-gray", "-png", QString::fromStdString(File), out});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        return "pdftoppm cannot render " + File;
    }
    int n = 0;
    for (int page = 1; page < 1000; ++page) {
        QImage img;
        // pdftoppm numbers the pages with as many digits as the last one needs
        for (int width = 1; width <= 3 && img.isNull(); ++width) {
            img.load(QString("%1-%2.png").arg(out).arg(page, width, 10, QChar('0')));
        }
        if (img.isNull()) {
            break;
        }
        ++n;
        int dark = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                dark += qGray(img.pixel(x, y)) < 128;
            }
        }
        if (dark == 0) {
            return File + ": page " + std::to_string(page) + " is empty";
        }
    }
    if (n == 0 || (Pages > 0 && n != Pages)) {
        return File + ": " + std::to_string(n) + " pages rendered";
    }
    return {};
}
