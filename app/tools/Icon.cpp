// Writes the program's icon for the desktop's theme at build time: one drawing, as a scalable
// SVG and as PNGs of the usual sizes, so that every size shows the same picture.
// Usage: qv_icon <folder>; writes <folder>/scalable/apps/qv-tessaro.svg and
// <folder>/<n>x<n>/apps/qv-tessaro.png.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <string>

namespace {

// A fixture seen from the front on a 64 x 64 grid: the base plate, two consoles, the workpiece
// resting on them and a clamp over it, on a rounded tile.
struct TShape {
    double X, Y, W, H, R;
    const char* Colour;
};
const TShape Shapes[] = {
    {2, 2, 60, 60, 11, "#2a5db0"},                                // tile
    {8, 46, 48, 8, 2, "#c9ced6"},                                 // base plate
    {14, 28, 9, 18, 1, "#8f9aa8"},                                // consoles
    {41, 28, 9, 18, 1, "#8f9aa8"}, {10, 20, 44, 8, 3, "#f2a23a"}, // workpiece
    {28, 11, 8, 9, 1, "#e6e9ee"},                                 // clamp
    {22, 9, 20, 4, 2, "#e6e9ee"},
};
const int Sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
const char* const Name = "qv-tessaro";

bool MakePath(const QString& Folder) {
    if (QDir().mkpath(Folder)) {
        return true;
    }
    std::fprintf(stderr, "cannot make %s\n", qPrintable(Folder));
    return false;
}

bool WriteSvg(const QString& Folder) {
    if (!MakePath(Folder)) {
        return false;
    }
    const QString file = Folder + "/" + Name + ".svg";
    std::FILE* f = std::fopen(qPrintable(file), "w");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    std::fprintf(f, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" "
                    "viewBox=\"0 0 64 64\">\n");
    for (const TShape& s : Shapes) {
        std::fprintf(f,
                     "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" "
                     "fill=\"%s\"/>\n",
                     s.X, s.Y, s.W, s.H, s.R, s.Colour);
    }
    std::fprintf(f, "</svg>\n");
    return std::fclose(f) == 0;
}

bool WritePng(const QString& Folder, int Size) {
    if (!MakePath(Folder)) {
        return false;
    }
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(Size / 64.0, Size / 64.0);
    p.setPen(Qt::NoPen);
    for (const TShape& s : Shapes) {
        p.setBrush(QColor(QString::fromLatin1(s.Colour)));
        p.drawRoundedRect(QRectF(s.X, s.Y, s.W, s.H), s.R, s.R);
    }
    p.end();
    const QString file = Folder + "/" + Name + ".png";
    if (!image.save(file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qv_icon <folder>\n");
        return 2;
    }
    // QImage and QPainter need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    bool ok = WriteSvg(root + "/scalable/apps");
    for (int size : Sizes) {
        ok = WritePng(QString("%1/%2x%2/apps").arg(root).arg(size), size) && ok;
    }
    return ok ? 0 : 1;
}
