// PDF printouts through Qt's PDF writer.
#include "SysPrint.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "FProgress.h"
#include "RtlStrings.h"
#include "SysGuiApp.Gui.h"
#include "SysHelper.h"
#include "SysLogger.h"
#include "SysKernel.h"
#include "SysWin.Messages.h"
#include "SysWin.h"
#include "SysWinDirs.h"

namespace {
// Page content is recorded first and turned into a PDF later. NextPage starts a page through
// BeginPage, the drawing methods convert millimetres to dots and append operations to the last
// page, and Execute has WriteFile replay the pages in order. A page must therefore be begun before
// anything is drawn. The class for model views adds the tile layout: BeginViewPage computes the
// rectangles from the page just begun, then JPEG files are loaded into them.
int Points(int mm) {
    // The scale makes 297 mm exactly 842 points; 210 mm gives 595.35 and becomes 595, so A4 is 595
    // x 842.
    return static_cast<int>(RoundHalfAway(mm * 842.0 / 297.0));
}
} // namespace

// A resolution of 0 or less is replaced by 96, so Dots has a positive factor to work with.
TSysPdfDocument::TSysPdfDocument(const std::string& tempDir, int dotsPerInch,
                                 std::uint16_t paperSize)
    : FTempDir(tempDir), FDotsPerInch(dotsPerInch > 0 ? dotsPerInch : 96), FPapersize(paperSize) {
    ForceFolderPath(tempDir);
}

TSysPdfDocument::~TSysPdfDocument() = default;

int TSysPdfDocument::Dots(double millimeter) const {
    // At 300 dots per inch, 10 mm is 118.11 and becomes 118.
    return static_cast<int>(RoundHalfAway(millimeter / 25.4 * FDotsPerInch));
}

void TSysPdfDocument::NextPage(std::uint16_t paperSize, bool landscape) {
    // DMPAPER_DEFAULT repeats the format of the page before, because BeginPage stores each code in
    // FPapersize; the constructor's format serves the first page. After a page given in
    // millimetres the stored code is DMPAPER_USER, so asking for the default then throws. The
    // throwing cases leave the document unchanged, as BeginPage has not run yet.
    const std::uint16_t code = paperSize == DMPAPER_DEFAULT ? FPapersize : paperSize;
    switch (code) {
    case DMPAPER_A3:
        BeginPage(code, 297, 420, landscape);
        break;
    case DMPAPER_A4:
        BeginPage(code, 210, 297, landscape);
        break;
    case DMPAPER_DEFAULT:
        throw eSysPrint("bisher kein Standardpapierformat festgelegt");
    case DMPAPER_USER:
        throw eSysPrint("benutzerdefiniertes Papierformat ohne Abmessungen");
    default:
        throw eSysPrint(SafeFormat("unbekanntes Papierformat (%d)", {static_cast<int>(code)}));
    }
}

void TSysPdfDocument::NextPage(int paperWidthMM, int paperHeightMM, bool landscape) {
    BeginPage(DMPAPER_USER, paperWidthMM, paperHeightMM, landscape);
}

void TSysPdfDocument::BeginPage(std::uint16_t code, int widthMM, int heightMM, bool landscape) {
    ++FCurrPage;
    FPapersize = code;
    FLandscape = landscape;
    FPaperWidthMM = widthMM;
    FPaperHeightMM = heightMM;
    // The page keeps the size as passed in, before the swap below, since WriteFile hands the
    // orientation to QPageLayout separately. A4 landscape is stored as 595 x 842 points, while
    // PaperWidthMM() then returns 297 and PaperHeightMM() 210.
    FPages.push_back(TPage{QSize(Points(widthMM), Points(heightMM)), landscape, {}});
    // The page as drawn: a landscape page is wider than high. A size given already in
    // landscape form is kept as it is.
    if (landscape && FPaperWidthMM < FPaperHeightMM) {
        std::swap(FPaperWidthMM, FPaperHeightMM);
    }
}

// The reference points into FPages and holds only until the next page is begun, as growing the
// vector may move the pages.
TSysPdfDocument::TPage& TSysPdfDocument::Current() {
    QV_ASSERT_MSG(!FPages.empty(), "TSysPdfDocument: no page begun");
    return FPages.back();
}

QSize TSysPdfDocument::PagePoints(int page) const {
    // The index counts from 0 while CurrPage() counts from 1; an index outside the pages throws
    // std::out_of_range.
    return FPages.at(page).Points;
}

void TSysPdfDocument::DrawBitmap(double leftMM, double topMM, double widthMM, double heightMM,
                                 const TBitmap& bmp) {
    QV_ASSERT_MSG(widthMM != 0 || heightMM != 0, "DrawBitmap: width and height 0");
    // One side given as 0 follows from the bitmap's proportions: a 400 x 200 bitmap with height 50
    // becomes 100 mm wide.
    if (widthMM == 0) {
        widthMM = heightMM * bmp.Width() / bmp.Height();
    } else if (heightMM == 0) {
        heightMM = widthMM * bmp.Height() / bmp.Width();
    }
    // QRect's corner constructor includes both corners, hence the -1. The far edge is rounded from
    // its absolute position, not from the width, so neighbours meet without gap or overlap: at 300
    // dpi a bitmap from 10 to 20 mm covers dots 118 to 235, and one starting at 20 mm begins at
    // 236.
    const QRect r(QPoint(Dots(leftMM), Dots(topMM)),
                  QPoint(Dots(leftMM + widthMM) - 1, Dots(topMM + heightMM) - 1));
    Current().Ops.push_back(TOp{r, bmp.Image(), QString()});
}

void TSysPdfDocument::DrawBitmap(const QRect& rectMM, const TBitmap& bmp) {
    // The rectangle's right and bottom are edges, as the millimetre rectangle has them.
    const QRect r(
        QPoint(Dots(rectMM.left()), Dots(rectMM.top())),
        QPoint(Dots(rectMM.left() + rectMM.width()) - 1, Dots(rectMM.top() + rectMM.height()) - 1));
    Current().Ops.push_back(TOp{r, bmp.Image(), QString()});
}

void TSysPdfDocument::DrawText(double leftMM, double topMM, const std::string& text) {
    Current().Ops.push_back(TOp{QRect(Dots(leftMM), Dots(topMM), 0, 0), QImage(), QStr(text)});
}

void TSysPdfDocument::DrawText(double leftMM, double topMM, const std::string& text, int fontDots) {
    // A negative font height is clamped to 0 and so also means the page's font.
    Current().Ops.push_back(
        TOp{QRect(Dots(leftMM), Dots(topMM), 0, std::max(fontDots, 0)), QImage(), QStr(text)});
}

void TSysPdfDocument::DrawText(double leftMM, double topMM, std::string_view fmt, TVarRecs args) {
    DrawText(leftMM, topMM, SafeFormat(fmt, args));
}

bool TSysPdfDocument::WriteFile(const std::string& fileName) const {
    // Everything goes to a temporary name first, so a failure while drawing leaves an existing PDF
    // untouched.
    const QString tmp = QStr(fileName + ".tmp");
    {
        QPdfWriter writer(tmp);
        writer.setResolution(FDotsPerInch);
        writer.setCreator("Qv-Tessaro");
        writer.setTitle(QStr(FTitle));
        // Declared after the writer and so destroyed before it, on the early returns too: a
        // painter must not outlive its device.
        QPainter painter;
        for (size_t i = 0; i < FPages.size(); ++i) {
            const TPage& page = FPages[i];
            // The points are rounded to whole numbers; the fuzzy match still recognises a standard
            // format that is slightly off.
            const QPageSize size(page.Points, QString(), QPageSize::FuzzyMatch);
            const QPageLayout layout(
                size, page.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                QMarginsF(0, 0, 0, 0));
            // A layout applies to the page begun next, so it has to be set before begin() or
            // newPage().
            writer.setPageLayout(layout);
            if (i == 0) {
                if (!painter.begin(&writer)) {
                    return false;
                }
            } else if (!writer.newPage()) {
                return false;
            }
            QFont font = painter.font();
            font.setPixelSize(60);
            painter.setFont(font);
            painter.setBackgroundMode(Qt::TransparentMode);
            for (const TOp& op : page.Ops) {
                // The null image is what marks a text. An operation recorded from an empty bitmap
                // also lands in the text branch, where its empty text draws nothing.
                if (!op.Image.isNull()) {
                    painter.drawImage(op.Rect, op.Image); // stretched, no blending
                } else {
                    QFont textFont = painter.font();
                    textFont.setPixelSize(op.Rect.height() > 0 ? op.Rect.height() : 60);
                    painter.setFont(textFont);
                    const QFontMetrics fm(painter.font());
                    // drawText takes the baseline, so the ascent is added to make the recorded
                    // position the top of the text.
                    painter.drawText(op.Rect.topLeft() + QPoint(0, fm.ascent()), op.Text);
                }
            }
        }
        // Without pages the painter was never begun and end() would fail; beginning it here yields
        // a blank page.
        if (FPages.empty() && !painter.begin(&writer)) {
            return false;
        }
        if (!painter.end()) {
            return false;
        }
    }
    // QFile::rename does not overwrite, so the old file has to go first.
    QFile::remove(QStr(fileName));
    return QFile::rename(tmp, QStr(fileName));
}

bool TSysPdfDocument::Execute(const std::string& name) {
    const std::string file = JoinPath(FTempDir, name + ".pdf");
    // Writing does not alter the recorded pages, so each retry replays the whole document.
    while (!WriteFile(file)) {
        QFile::remove(QStr(file + ".tmp"));
        if (AskYesNoFmt("Datei %s\rkann nicht gespeichert werden. Erneut versuchen ?", {file}) !=
            IDYES) {
            return false;
        }
    }
    return true;
}

TSysPdfForOpenGLViews::TSysPdfForOpenGLViews(const std::string& tempDir, std::uint16_t paperSize,
                                             TGetPrintBitmaps getBitmaps)
    : TSysPdfDocument(tempDir, 300, paperSize), FGetBitmaps(std::move(getBitmaps)) {
    // Clears pictures left in the directory, so those for this document must be created after
    // construction.
    DeletePictures(tempDir);
}

// Removes .jpg files whatever their name, without descending into subdirectories; a directory that
// cannot be opened is skipped.
void TSysPdfForOpenGLViews::DeletePictures(const std::string& dir) {
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (SameText(ExtractFileExt(n), ".jpg")) {
                std::remove(JoinPath(dir, n).c_str());
            }
        }
        closedir(d);
    }
}

void TSysPdfForOpenGLViews::BeginViewPage(const TSysPrintPageParams& params, bool quad) {
    NextPage(params.PaperSize(), params.Landscape());
    // Every page has its own layout: pages of other sizes must not take the first one's.
    const int w = PaperWidthMM();
    const int h = PaperHeightMM();
    auto rect = [this](int l, int t, int rw, int rh) {
        return QRect(QPoint(Dots(l), Dots(t)), QPoint(Dots(l + rw) - 1, Dots(t + rh) - 1));
    };
    if (!quad) {
        // Leaves 10 mm at the sides and bottom and 30 mm at the top for the caption: 190 x 257 mm
        // on A4 portrait. The other three rectangles are not set.
        Pos[0][0] = rect(10, 30, w - 20, h - 40);
        return;
    }
    // Two columns and two rows with 10 mm between them. On A4 portrait a tile is 90 x 123 mm
    // (123.5 cut to whole millimetres), with columns at 10 and 110 and rows at 30 and 163.
    const int tw = (w - 30) / 2;
    const int th = (h - 50) / 2;
    Pos[0][0] = rect(10, 30, tw, th);
    Pos[0][1] = rect(10, th + 40, tw, th);
    Pos[1][0] = rect(tw + 20, 30, tw, th);
    Pos[1][1] = rect(tw + 20, th + 40, tw, th);
}

void TSysPdfForOpenGLViews::Tile(int col, int row, const std::string& fileName) {
    try {
        TBitmapJPEG bmp;
        QFile f(QStr(fileName));
        if (!f.open(QIODevice::ReadOnly)) {
            throw eSysPrint(SafeFormat("Datei \"%s\" fehlt", {fileName}));
        }
        bmp.LoadFromData(f.readAll());
        // Reached only when the picture was loaded; after an error shown below, the tile stays
        // blank and the page goes on.
        Current().Ops.push_back(TOp{Pos[col][row], bmp.Image(), QString()});
    } catch (const Exception& e) {
        ShowExceptionMessage(e);
    }
}

void TSysPdfForOpenGLViews::PrepareSeite(const TSysPrintPageParams& params) {
    // Has to come first: it advances CurrPage(), which the file names contain, and sets the
    // rectangles used by Tile. The first page's names start with "Page-001-Pic-".
    BeginViewPage(params, true);
    auto name = [&](const char* letter) {
        return JoinPath(TempDir(), SafeFormat("Page-%.3d-Pic-%s.jpg", {CurrPage(), letter}));
    };
    const std::string p = name("P"), x = name("X"), y = name("Y"), z = name("Z");
    // The callback is expected to leave the four pictures under these names, as Tile reads them
    // right afterwards.
    if (FGetBitmaps) {
        FGetBitmaps(params, p, x, y, z);
    }
    DrawText(10, 10, params.Caption());
    Tile(0, 0, x);
    Tile(1, 0, y);
    Tile(0, 1, p);
    Tile(1, 1, z);
}

bool TSysPdfForOpenGLViews::ExecuteSingleBitmap(const TSysPrintPageParams& params,
                                                const std::string& fileName) {
    TSysPdfForOpenGLViews doc(AppTempDir(), params.PaperSize(), nullptr);
    QFile f(QStr(fileName));
    if (!f.open(QIODevice::ReadOnly)) {
        throw eSysPrint(SafeFormat("Datei \"%s\" fehlt", {fileName}));
    }
    TBitmapJPEG bmp;
    bmp.LoadFromData(f.readAll()); // errors pass on: no file is written
    doc.BeginViewPage(params, false);
    doc.SetTitle(params.Title());
    doc.DrawText(10, 10, params.Caption());
    doc.Current().Ops.push_back(TOp{doc.Pos[0][0], bmp.Image(), QString()});
    // The title doubles as the file name, so it must be usable as one.
    return doc.Execute(params.Title());
}

bool TSysPdfForOpenGLViews::ExecuteQuadBitmap(const TSysPrintPageParams& params,
                                              TGetPrintBitmaps getBitmaps) {
    TSysPdfForOpenGLViews doc(AppTempDir(), params.PaperSize(), std::move(getBitmaps));
    doc.PrepareSeite(params);
    return doc.Execute(params.Title());
}

bool TSysPdfForOpenGLViews::ExecuteMultiQuadBitmap(
    const std::vector<const TSysPrintPageParams*>& source, TGetPrintBitmaps getBitmaps,
    TProgress* progress) {
    // A directory of its own keeps these pictures apart from those of the single printouts.
    TSysPdfForOpenGLViews doc(JoinPath(AppTempDir(), "Print"), DMPAPER_A4, std::move(getBitmaps));
    int page = 0;
    for (const TSysPrintPageParams* params : source) {
        if (progress && !progress->Step(++page, params->Caption())) {
            // Leaving the loop does not discard anything by itself; the check of Canceled() below
            // decides between that and saving.
            break;
        }
        try {
            doc.PrepareSeite(*params);
        } catch (const std::exception& e) {
            // A page that fails after it was begun stays in the document with what it has so far,
            // and the next one follows.
            ShowErrorFmt("Druckvorbereitung: Fehler %s=%s",
                         {ExceptionClassName(e), std::string(e.what())});
        }
    }
    // A cancel during the last page counts as well.
    if (progress && progress->Canceled()) {
        DeletePictures(doc.TempDir());
        return false;
    }
    return doc.Execute("Temp");
}

void TSysPdfForOpenGLViews::ExecuteStringGrid(const TSysPrintPageParams& params) {
    throw eSysPrint(SafeFormat("Tabellendruck nicht verfügbar: \"%s\"", {params.Title()}));
}
