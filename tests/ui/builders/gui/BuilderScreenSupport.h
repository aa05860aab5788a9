// The screen tests' measure of a picture (how much of it is drawn) and their runs of the
// poppler tools.
#pragma once

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdlib>

// The tool's standard output; empty when it could not run.
inline QString RunTool(const QString& Program, const QStringList& Args) {
    QProcess P;
    P.start(Program, Args);
    P.waitForFinished(30000);
    return QString::fromUtf8(P.readAllStandardOutput());
}

// The share of pixels that differ clearly from the background, which changes from row to row
// only: the pixel at the row's left end.
inline double DrawnShare(const QImage& Image) {
    int drawn = 0;
    for (int y = 0; y < Image.height(); y += 2) {
        const QColor back = Image.pixelColor(0, y);
        for (int x = 0; x < Image.width(); x += 2) {
            const QColor c = Image.pixelColor(x, y);
            if (std::abs(c.red() - back.red()) + std::abs(c.green() - back.green()) +
                    std::abs(c.blue() - back.blue()) >
                60) {
                ++drawn;
            }
        }
    }
    return drawn / (Image.width() * Image.height() / 4.0);
}
