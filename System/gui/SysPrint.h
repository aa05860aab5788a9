// PDF printouts: pages of a standard or a given size on which bitmaps and texts are placed
// in millimetres, and the page layouts for one view or the four views of a model.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>

#include "SysBase.h"
#include "SysBitmap.h"
#include "SysPrintPage.h"
#include "SysVarRec.h"

class TProgress;

class eSysPrint : public EMinorBase {
public:
    using EMinorBase::EMinorBase;
    std::string ClassName() const override { return "eSysPrint"; }
};

class TSysPdfDocument {
public:
    TSysPdfDocument(const std::string& tempDir, int dotsPerInch, std::uint16_t paperSize);
    virtual ~TSysPdfDocument();

    void NextPage(std::uint16_t paperSize, bool landscape);
    void NextPage(int paperWidthMM, int paperHeightMM, bool landscape);
    int Dots(double millimeter) const;
    void DrawBitmap(double leftMM, double topMM, double widthMM, double heightMM,
                    const TBitmap& bmp);
    void DrawBitmap(const QRect& rectMM, const TBitmap& bmp); // left, top, right, bottom
    void DrawText(double leftMM, double topMM, const std::string& text);
    // A text of its own font height in dots; 0 takes the page's font.
    void DrawText(double leftMM, double topMM, const std::string& text, int fontDots);
    void DrawText(double leftMM, double topMM, std::string_view fmt, TVarRecs args);
    // Writes TempDir/Name.pdf with every page begun so far; a failed save asks whether to try
    // again. True when the file was written.
    bool Execute(const std::string& name);

    const std::string& TempDir() const { return FTempDir; }
    int CurrPage() const { return FCurrPage; }
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& title) { FTitle = title; }
    int DotsPerInch() const { return FDotsPerInch; }
    int PaperWidthMM() const { return FPaperWidthMM; }
    int PaperHeightMM() const { return FPaperHeightMM; }
    bool Landscape() const { return FLandscape; }
    // The size of a page in PDF points (portrait width and height before the orientation).
    QSize PagePoints(int page) const;

protected:
    struct TOp {
        QRect Rect;   // dots; a text's height is its font height (0: the page's font)
        QImage Image; // null for a text
        QString Text;
    };
    struct TPage {
        QSize Points;
        bool Landscape;
        std::vector<TOp> Ops;
    };
    void BeginPage(std::uint16_t code, int widthMM, int heightMM, bool landscape);
    TPage& Current();
    std::vector<TPage> FPages;

private:
    bool WriteFile(const std::string& fileName) const;
    std::string FTempDir;
    int FCurrPage = 0;
    std::string FTitle;
    int FDotsPerInch;
    std::uint16_t FPapersize;
    int FPaperWidthMM = 0;
    int FPaperHeightMM = 0;
    bool FLandscape = false;
};

class TSysPdfForOpenGLViews : public TSysPdfDocument {
public:
    TSysPdfForOpenGLViews(const std::string& tempDir, std::uint16_t paperSize,
                          TGetPrintBitmaps getBitmaps);

    static bool ExecuteSingleBitmap(const TSysPrintPageParams& params, const std::string& fileName);
    static bool ExecuteQuadBitmap(const TSysPrintPageParams& params, TGetPrintBitmaps getBitmaps);
    // Progress, when given, steps once per page; once it is cancelled no PDF is written and the
    // pictures of the pages done so far are removed.
    static bool ExecuteMultiQuadBitmap(const std::vector<const TSysPrintPageParams*>& source,
                                       TGetPrintBitmaps getBitmaps, TProgress* progress = nullptr);
    // Tables cannot be printed: raises eSysPrint instead of reporting an empty success.
    static void ExecuteStringGrid(const TSysPrintPageParams& params);

    // Begins a page for Params and lays out its tiles from that page's own size.
    void BeginViewPage(const TSysPrintPageParams& params, bool quad);
    void PrepareSeite(const TSysPrintPageParams& params);
    // The tile rectangles in dots, [column][row].
    QRect Pos[2][2];

private:
    void Tile(int col, int row, const std::string& fileName);
    static void DeletePictures(const std::string& dir);
    TGetPrintBitmaps FGetBitmaps;
};
