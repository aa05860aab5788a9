// Tests of the PDF printouts: page sizes (checked with pdfinfo), tile layouts, dots, errors,
// and a rendered page (pdftoppm) against the drawn picture's place.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <filesystem>
#include <gtest/gtest.h>

#include "FProgress.h"

#include "QvTestSupport.h"
#include "SysPrint.h"
#include "SysKernel.h"
#include "SysUiHook.h"
#include "SysWinDirs.h"
#include <QStandardPaths>
#include "SysGuiApp.Gui.h"

namespace {
// Prints into PDF files and checks them three ways: by the values the document reports, by the
// files it leaves, and by asking pdfinfo and pdftoppm about the result. RunTool returns a tool's
// standard output, or an empty string if it has not finished within 20 seconds, and the tests that
// need a tool are skipped when HaveTool can't find it. Solid supplies one-colour pictures as
// drawing material. The multi-page tests write to a fixed Print folder below the program's
// temporary folder, so files from an earlier run can still be there.
std::string RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000)) {
        return {};
    }
    return p.readAllStandardOutput().toStdString();
}

bool HaveTool(const char* name) {
    return !QStandardPaths::findExecutable(name).isEmpty();
}

TBitmapJPEG Solid(int w, int h, TColor c) {
    TBitmapJPEG b(w, h);
    b.Fill(c);
    return b;
}
} // namespace

TEST(PdfDocument, DotsAtThreeHundredDpi) {
    TTempFolder tmp;
    TSysPdfDocument doc(tmp / "pdf", 300, DMPAPER_A4);
    // 25.4 mm are one inch and so 300 dots; 10 mm are 300 * 10 / 25.4 = 118.1, rounded to 118.
    EXPECT_EQ(doc.Dots(25.4), 300);
    EXPECT_EQ(doc.Dots(10), 118);
    EXPECT_EQ(doc.Dots(0), 0);
}

TEST(PdfDocument, PaperSizesAndTheirErrors) {
    TTempFolder tmp;
    TSysPdfDocument doc(tmp / "pdf", 300, DMPAPER_DEFAULT);
    // The document itself was created with the default paper, so there is no size to fall back on
    // and the call throws.
    EXPECT_THROW(doc.NextPage(DMPAPER_DEFAULT, false), eSysPrint);
    doc.NextPage(DMPAPER_A4, true);
    EXPECT_EQ(doc.PaperWidthMM(), 297);
    EXPECT_EQ(doc.PaperHeightMM(), 210);
    // The point size is given upright although the page is landscape: 210 mm / 25.4 * 72 = 595 and
    // 297 mm give 842.
    EXPECT_EQ(doc.PagePoints(0), QSize(595, 842));
    doc.NextPage(DMPAPER_A3, false);
    EXPECT_EQ(doc.PagePoints(1), QSize(842, 1191));
    doc.NextPage(100, 50, false);
    try {
        doc.NextPage(DMPAPER_DEFAULT, false); // the default is now the custom size
        FAIL();
    } catch (const eSysPrint& e) {
        EXPECT_STREQ(e.what(), "benutzerdefiniertes Papierformat ohne Abmessungen");
    }
    try {
        doc.NextPage(5, false);
        FAIL();
    } catch (const eSysPrint& e) {
        EXPECT_STREQ(e.what(), "unbekanntes Papierformat (5)");
    }
    // Three calls succeeded: A4, A3 and the 100 by 50 mm page. The failed ones added no page.
    EXPECT_EQ(doc.CurrPage(), 3); // earlier pages stay
}

TEST(PdfDocument, LandscapeA4FileHasTheRightPageSize) {
    if (!HaveTool("pdfinfo")) {
        GTEST_SKIP() << "pdfinfo missing";
    }
    TTempFolder tmp;
    TSysPdfDocument doc(tmp / "pdf", 300, DMPAPER_A4);
    // The default paper resolves to the A4 given to the constructor. Landscape then shows in the
    // file as 842 x 595 points.
    doc.NextPage(DMPAPER_DEFAULT, true);
    doc.DrawText(10, 10, "Seite %d", TVarRecs{1});
    // The title becomes the file name, Quer.pdf, in the folder given to the constructor.
    ASSERT_TRUE(doc.Execute("Quer"));
    const std::string info = RunTool("pdfinfo", {QStr(tmp / "pdf/Quer.pdf")});
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("842 x 595 pts (A4)"), std::string::npos) << info;
}

TEST(PdfDocument, RenderedPageShowsThePictureWhereItWasDrawn) {
    if (!HaveTool("pdftoppm")) {
        GTEST_SKIP() << "pdftoppm missing";
    }
    TTempFolder tmp;
    TSysPdfDocument doc(tmp / "pdf", 300, DMPAPER_A4);
    doc.NextPage(DMPAPER_A4, false);
    doc.DrawBitmap(20, 30, 0, 50, Solid(200, 100, clRed)); // width from the aspect: 100 mm
    ASSERT_TRUE(doc.Execute("Bild"));
    // 25.4 dots per inch: one pixel per millimetre
    RunTool("pdftoppm",
            {"-r", "25.4", "-png", "-singlefile", QStr(tmp / "pdf/Bild.pdf"), QStr(tmp / "page")});
    QImage page(QStr(tmp / "page.png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.width(), 210);
    EXPECT_NEAR(page.height(), 297, 1); // 842 points are 297.04 mm
    // Limits instead of an exact red leave room for small colour shifts on the way through the PDF
    // and the renderer.
    auto red = [&](int x, int y) {
        const QColor c = page.pixelColor(x, y);
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    // The picture covers 20 to 120 mm across and 30 to 80 mm down. This point and the next lie
    // just inside two opposite corners, and the four after them just outside the edges.
    EXPECT_TRUE(red(21, 31));
    EXPECT_TRUE(red(118, 78));
    EXPECT_FALSE(red(18, 55));  // left of it
    EXPECT_FALSE(red(70, 28));  // above it
    EXPECT_FALSE(red(123, 55)); // right of it (ends at 120 mm)
    EXPECT_FALSE(red(70, 83));  // below it (ends at 80 mm)
}

TEST(PdfViews, FourViewTilesOnA4PortraitAndOwnLayoutPerPage) {
    TTempFolder tmp;
    std::vector<std::string> rendered;
    // The callback receives four file names per page and has to write a picture to each; the
    // document then places those files as tiles.
    TSysPdfForOpenGLViews doc(tmp / "views", DMPAPER_A4,
                              [&](const TSysPrintPageParams&, const std::string& p,
                                  const std::string& x, const std::string& y,
                                  const std::string& z) {
                                  for (const auto* n : {&p, &x, &y, &z}) {
                                      rendered.push_back(*n);
                                      const QByteArray jpeg = Solid(40, 30, clBlue).SaveToData();
                                      WriteTextFile(*n, jpeg.toStdString());
                                  }
                              });
    TSysPrintPageParams a4(DMPAPER_A4, false, "Modell", "Ansichten");
    doc.PrepareSeite(a4);
    auto mm = [&](int v) { return doc.Dots(v); };
    // The first index is the column, the second the row. Across, (210 - 30) / 2 = 90 mm per tile
    // gives 10 to 100 and 110 to 200. Down, the second row runs from 163 to 286, which is 123 mm.
    EXPECT_EQ(doc.Pos[0][0].topLeft(), QPoint(mm(10), mm(30)));
    EXPECT_EQ(doc.Pos[0][1].topLeft(), QPoint(mm(10), mm(163)));
    EXPECT_EQ(doc.Pos[1][0].topLeft(), QPoint(mm(110), mm(30)));
    EXPECT_EQ(doc.Pos[1][1].topLeft(), QPoint(mm(110), mm(163)));
    // QRect::right() and bottom() name the last dot inside the rectangle, so 1 is added to get the
    // edge.
    EXPECT_EQ(doc.Pos[1][1].right() + 1, mm(200));
    EXPECT_EQ(doc.Pos[1][1].bottom() + 1, mm(286));
    ASSERT_EQ(rendered.size(), 4u);
    EXPECT_EQ(rendered[0], tmp / "views/Page-001-Pic-P.jpg");

    TSysPrintPageParams a3(DMPAPER_A3, true, "Modell", "quer");
    doc.PrepareSeite(a3);
    // An A3 landscape page is 420 mm wide, so the second column starts at 195 + 20 = 215 mm; the
    // A4 layout would give 110.
    EXPECT_EQ(doc.Pos[1][0].left(), mm((420 - 30) / 2 + 20)); // from the A3 page, not the A4
    EXPECT_TRUE(doc.Execute("Modell"));
}

TEST(PdfViews, MultiPageReportsAFailingPageAndWritesTheRest) {
    TRecordingUiHook hook;
    TUiHookScope scope(hook);
    TSysPrintPageParams good(DMPAPER_A4, false, "a", "A");
    // A user-defined paper without dimensions makes the preparation of this page fail.
    TSysPrintPageParams bad(DMPAPER_USER, false, "b", "B");
    int calls = 0;
    // The result is still true and the PDF is written, because the failing page is reported
    // through the hook and skipped. The callback runs for the two good pages.
    EXPECT_TRUE(TSysPdfForOpenGLViews::ExecuteMultiQuadBitmap(
        {&good, &bad, &good},
        [&](const TSysPrintPageParams&, const std::string&, const std::string&, const std::string&,
            const std::string&) { ++calls; }));
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(FileExists(JoinPath(JoinPath(AppTempDir(), "Print"), "Temp.pdf")));
    // one error for the bad page, four empty tiles on each good page
    ASSERT_FALSE(hook.Shown.empty());
    bool reported = false;
    for (const auto& s : hook.Shown) {
        // rfind with position 0 tests whether the message starts with this text.
        reported |= s.Text.rfind("Druckvorbereitung: Fehler eSysPrint=", 0) == 0;
    }
    EXPECT_TRUE(reported);
    EXPECT_THROW(TSysPdfForOpenGLViews::ExecuteStringGrid(good), eSysPrint);
}

TEST(PdfViews, ACancelledMultiPagePrintWritesNoPdfAndLeavesNoPictures) {
    TRecordingUiHook hook;
    TUiHookScope scope(hook);
    const std::string dir = JoinPath(AppTempDir(), "Print");
    const std::string pdf = JoinPath(dir, "Temp.pdf");
    // Counts the JPEG files in the print folder, whichever run wrote them.
    const auto pictures = [&] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            n += e.path().extension() == ".jpg";
        }
        return n;
    };
    TSysPrintPageParams page(DMPAPER_A4, false, "a", "A");
    const std::vector<const TSysPrintPageParams*> pages{&page, &page, &page};
    // the user cancels while page CancelAt renders (0: never)
    const struct {
        int CancelAt;
        std::vector<int> Steps;
        // In the last case the cancel comes while page 3 renders. By then the three pages have
        // been rendered, and still no PDF may appear.
        bool Written;
    } cases[] = {{0, {1, 2, 3}, true}, {1, {1}, false}, {3, {1, 2, 3}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.CancelAt);
        // A PDF left by an earlier case or test would make the check for the written file
        // meaningless.
        QFile::remove(QStr(pdf));
        TProgress progress("Drucken", "Seite", 3, 1, false);
        std::vector<int> steps;
        const bool ok = TSysPdfForOpenGLViews::ExecuteMultiQuadBitmap(
            pages,
            [&](const TSysPrintPageParams&, const std::string& p, const std::string& x,
                const std::string& y, const std::string& z) {
                // The value is already 1 on the first page, so the progress steps before a page
                // renders, not after.
                steps.push_back(progress.Value());
                for (const auto* n : {&p, &x, &y, &z}) {
                    WriteTextFile(*n, Solid(40, 30, clBlue).SaveToData().toStdString());
                }
                // The new step was added just above, so the size is at least 1 here and a CancelAt
                // of 0 never matches.
                if (static_cast<int>(steps.size()) == c.CancelAt) {
                    progress.Cancel();
                }
            },
            &progress);
        EXPECT_EQ(ok, c.Written);
        EXPECT_EQ(steps, c.Steps) << "one step per page, none after the cancel";
        EXPECT_EQ(FileExists(pdf), c.Written);
        // Three pages with four views make 12 pictures, although the same page object is passed
        // three times. The first case leaves its 12 behind, so the cancelled run after it has to
        // clear those as well.
        EXPECT_EQ(pictures(), c.Written ? 12 : 0) << "a cancelled print keeps no pages";
    }
}
