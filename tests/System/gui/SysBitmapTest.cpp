// Tests of the JPEG-streaming bitmap, the gradient and the corner-colour replacement.
#include <gtest/gtest.h>

#include "SysBitmap.h"

namespace {
// Checks that a picture survives the way through bytes or a stream, that the compressed flag picks
// the format written and follows the format read, and that a caller's position ends behind the
// picture. The streaming tests share a 16 by 8 white picture whose row 2 is red for x 0 to 7, so a
// pixel probe shows whether the content arrived unshifted. The gradient and corner tests work on
// plain bitmaps in memory.
TBitmapJPEG Checker() {
    TBitmapJPEG b(16, 8);
    b.Fill(clWhite);
    for (int x = 0; x < 8; ++x) {
        b.SetPixel(x, 2, clRed);
    }
    return b;
}
} // namespace

TEST(BitmapJPEG, StreamsInTheFormItWasLoadedFrom) {
    TBitmapJPEG src = Checker();
    // A new bitmap starts compressed, as the size test asserts, so BMP output has to be asked for.
    src.SetCompressed(false);
    const QByteArray bmp = src.SaveToData();
    ASSERT_TRUE(bmp.startsWith("BM"));

    TBitmapJPEG fromBmp;
    fromBmp.LoadFromData(bmp);
    EXPECT_FALSE(fromBmp.Compressed());
    EXPECT_EQ(fromBmp.Pixel(3, 2), clRed);
    EXPECT_TRUE(fromBmp.SaveToData().startsWith("BM")); // stays BMP until told otherwise
    fromBmp.SetCompressed(true);
    const QByteArray jpeg = fromBmp.SaveToData();
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));

    TBitmapJPEG fromJpeg;
    qsizetype pos = 0;
    fromJpeg.LoadFromData(jpeg, pos);
    EXPECT_TRUE(fromJpeg.Compressed());
    // JPEG is lossy, so the size is compared here and not the colours.
    EXPECT_EQ(fromJpeg.Width(), 16);
    EXPECT_GT(pos, 0);
}

TEST(BitmapJPEG, SizeMeasuresWithoutChangingTheMode) {
    TBitmapJPEG b = Checker();
    ASSERT_TRUE(b.Compressed());
    const qsizetype asBmp = b.Size(false);
    EXPECT_EQ(asBmp, b.SaveBitmapToData().size());
    EXPECT_TRUE(b.Compressed());
    EXPECT_EQ(b.Size(), b.SaveToData().size());
    EXPECT_NE(b.Size(), asBmp);
}

TEST(BitmapJPEG, DataThatIsNoPictureRaisesAndKeepsThePosition) {
    TBitmapJPEG b;
    QByteArray junk("no picture at all");
    qsizetype pos = 3;
    EXPECT_THROW(b.LoadFromData(junk, pos), TBitmapJPEG::eMinor);
    EXPECT_EQ(pos, 3);
}

TEST(BitmapJPEG, CopyRectFrom) {
    TBitmapJPEG src = Checker();
    TBitmapJPEG part;
    part.CopyRectFrom(src, QRect(2, 1, 4, 3));
    EXPECT_EQ(part.Width(), 4);
    EXPECT_EQ(part.Height(), 3);
    // Part (0, 1) is source (2, 2), inside the red run; part (0, 0) is source (2, 1), one row
    // above it.
    EXPECT_EQ(part.Pixel(0, 1), clRed);
    EXPECT_EQ(part.Pixel(0, 0), clWhite);
}

TEST(Bitmap, FillGradient3Rows) {
    TBitmap b;
    b.FillGradient3(clRed, clBlue, clLime, 4, 3);
    ASSERT_EQ(b.Height(), 3);
    EXPECT_EQ(b.Pixel(0, 0), clRed); // row 0 pure top
    // Rows 0 and 1 form the upper band, so row 1 lies halfway from red to blue.
    EXPECT_EQ(b.Pixel(3, 1), BlendColors(0.5f, clRed, 0.5f, clBlue));
    EXPECT_EQ(b.Pixel(0, 2), clBlue); // the lower band's first row is pure middle

    b.FillGradient3(clRed, clBlue, clLime, 2, 1);
    EXPECT_EQ(b.Pixel(1, 0), clBlue); // no upper band
}

TEST(Bitmap, ReplaceCornerColor) {
    TBitmap b(3, 3);
    b.Fill(clWhite);
    b.SetPixel(1, 1, clBlack);
    b.ReplaceCornerColor(clYellow);
    EXPECT_EQ(b.Pixel(0, 0), clYellow);
    EXPECT_EQ(b.Pixel(2, 2), clYellow);
    EXPECT_EQ(b.Pixel(1, 1), clBlack);
}

TEST(BitmapJPEG, StreamsLeaveThePositionBehindThePicture) {
    TBitmapJPEG src = Checker();
    src.SetCompressed(false);
    TMemoryStream stream;
    stream.WriteString("head");
    src.SaveToStream(stream);
    stream.WriteString("tail");
    // The picture starts behind the four bytes of "head", and loading must stop exactly where
    // "tail" begins.
    stream.SetPosition(4);
    TBitmapJPEG back;
    back.LoadFromStream(stream);
    EXPECT_FALSE(back.Compressed());
    EXPECT_EQ(back.Pixel(7, 2), clRed);
    EXPECT_EQ(stream.ReadRest(), "tail");
}
