// A printout read back as a reader sees it: the pages of a PDF rendered by pdftoppm, each
// checked for ink.
#pragma once

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <string>

#include <gtest/gtest.h>

// Every page of File renders and holds dark pixels; Pages is their number (0: any).
inline testing::AssertionResult PdfPagesHaveInk(const std::string& File, int Pages = 0) {
    const QString out = QString::fromStdString(File + "-page");
    QProcess p;
    p.start("pdftoppm", {"-r", "30", "-gray", "-png", QString::fromStdString(File), out});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        return testing::AssertionFailure() << "pdftoppm cannot render " << File;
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
            return testing::AssertionFailure() << File << ": page " << page << " is empty";
        }
    }
    if (n == 0 || (Pages > 0 && n != Pages)) {
        return testing::AssertionFailure() << File << ": " << n << " pages rendered";
    }
    return testing::AssertionSuccess();
}
