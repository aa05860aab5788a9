// Tests of the transformation sequences.
#include <gtest/gtest.h>

#include "GeomTestSupport.h"

#include <cmath>

#include "SysTMS.h"

namespace {

// Returns the rewritten text rather than the items, so one table row checks the parser, the
// optimizer and the text writer together.
std::string Optimized(std::string_view S) {
    TTransformSeq seq(S);
    seq.Optimize();
    return seq.Text();
}

} // namespace

// Writing drops items that amount to nothing, judged after rounding: a scale of 1.0000001 counts
// as 1 and a shift of 1e-7 as 0, so both give an empty text. A scale of 0 is not neutral and stays
// as SY0.
TEST(TransformItem, TextBothWays) {
    const std::pair<TTransformItem, const char*> texts[] = {
        {{ttRotateX, 90}, "RX90"},
        {{ttTranslateX, -12.5}, "X-12.5"},
        {{ttScaleX, 1.0000001}, ""},
        {{ttTranslateY, 1e-7}, ""},
        {{ttTranslateZ, 1234.0000004}, "Z1234"},
        {{ttScaleY, 0}, "SY0"},
        {{ttShearZY, 0.25}, "SZY0.25"},
        {{ttPerspectiveW, 2}, "PW2"},
    };
    for (const auto& [item, text] : texts) {
        EXPECT_EQ(item.Text(), text);
    }
    struct TRead {
        const char* Token;
        TTransformItemType Item;
        TTransType Trans;
        double Value;
    };
    // Letters and number are gathered separately, whatever their order or case, so "90rx" reads as
    // RX with 90. Two minus signs cancel out. There is no exponent syntax: "Z1e3" gives the digits
    // 13 and letters that match no code, hence tiNone, with the value still set.
    const TRead reads[] = {
        {"90rx", tiTransform, ttRotateX, 90},
        {"szx-0.5", tiTransform, ttShearZX, -0.5},
        {"X--3", tiTransform, ttTranslateX, 3},
        {"Y", tiTransform, ttTranslateY, 0},
        {"C3", tiCall, ttScaleX, 3},
        {"|", tiSplit, ttScaleX, 0},
        {"PX1", tiNone, ttScaleX, 1},
        {"RXRZ90", tiNone, ttScaleX, 90},
        {"12", tiNone, ttScaleX, 12},
        {"Z1e3", tiNone, ttScaleX, 13},
    };
    for (const auto& r : reads) {
        TTransformItem item;
        item.SetText(r.Token);
        EXPECT_EQ(item.Item, r.Item) << r.Token;
        EXPECT_EQ(item.Value, r.Value) << r.Token;
        // Trans means something for tiTransform alone; the other rows carry ttScaleX as a filler.
        if (r.Item == tiTransform) {
            EXPECT_EQ(item.Trans, r.Trans) << r.Token;
        }
    }
    TTransformItem item;
    // A split mark is accepted only as a token of its own; inside a longer one it raises.
    EXPECT_THROW(item.SetText("X|1"), EAssertionFailed);
    item.Item = tiCall;
    item.Value = -1;
    EXPECT_EQ(item.Text(), "");
}

TEST(TransformSeq, OptimizeTable) {
    // Neighbouring shifts are gathered per axis, so x1 y2 X3 becomes X4 Y2, but a rotation between
    // two shifts keeps them apart. Angles are cut by whole turns and keep their sign: 400 gives
    // 40, -600 gives -240. A comma does not separate items, so "RX90,RZ90" is lost as one unknown
    // token.
    const std::pair<const char*, const char*> cases[] = {
        {"rx45 RX45 x1 y2 X3", "RX90 X4 Y2"},
        {"X1 RZ90 X1", "X1 RZ90 X1"},
        {"RX200 RX200", "RX40"},
        {"RZ-300 RZ-300", "RZ-240"},
        {"SX2 SX0.5", ""},
        {"SX0", ""},
        {"RY90 RY-90 X5", "X5"},
        {"PX1 X2", "X2"},
        {"X10 | Y5 C3", "X10 | Y5 C3"},
        {"X1|X2", "X1 | X2"},
        {"C-1", ""},
        {"RX90,RZ90 Y1", "Y1"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(Optimized(in), out) << in;
    }
    // The sum is 2e20, where neighbouring doubles lie 32768 apart, so taking off 360 at a time
    // would never change it. The remainder by 360 is 200, not zero, so one item has to be left.
    TTransformSeq big;
    big.Add(ttRotateZ, 1e20);
    big.Add(ttRotateZ, 1e20);
    big.Optimize(); // a huge angle must not take forever to bring into range
    ASSERT_EQ(big.Count(), 1);
    EXPECT_LT(std::fabs(big.Items(0).Value), 360);
}

TEST(TransformSeq, ItemsSplitsAndReverse) {
    TTransformSeq seq("X10 | Y5 C3");
    // Split and call items take up an index like any transformation, yet add nothing to the
    // matrix: TM() sees only X10 and Y5.
    ASSERT_EQ(seq.Count(), 4);
    EXPECT_EQ(seq.Items(1).Item, tiSplit);
    EXPECT_EQ(seq.Items(3).Item, tiCall);
    EXPECT_EQ(seq.Items(3).Value, 3);
    EXPECT_EQ(seq.TM(), TCreateMatrix::TXYZ(10, 5, 0));
    TTransformSeq rev;
    // Reverse text lists the items last to first, so X5, written last, is stored at index 0.
    rev.SetReverseText("RX90 X5");
    EXPECT_EQ(rev.Items(0).Trans, ttTranslateX);
    EXPECT_EQ(rev.Text(), "X5 RX90");
    EXPECT_EQ(rev.ReverseText(), "RX90 X5");
    // The text keeps a zero scale that was added directly, while TM() passes over it, so the
    // matrix is the shift alone and does not collapse.
    TTransformSeq zeroScale;
    zeroScale.Insert(0, ttScaleX, 0);
    zeroScale.Add(ttTranslateX, 2);
    EXPECT_EQ(zeroScale.Text(), "SX0 X2");
    EXPECT_EQ(zeroScale.TM(), TCreateMatrix::TX(2));
    // Perspective items can be stored, but neither a matrix nor an inverse can be made from them.
    TTransformSeq persp;
    persp.Add(ttPerspectiveX, 1);
    EXPECT_THROW(persp.TM(), EAssertionFailed);
    EXPECT_THROW(persp.Invert(), EAssertionFailed);
}

TEST(TransformSeq, ChangeCallbackAndSilentSetters) {
    TTransformSeq seq;
    int changes = 0;
    seq.OnChange = [&](TTransformSeq&) { ++changes; };
    seq.SetText("X1 Y2 Z3");
    EXPECT_EQ(changes, 1); // one bracket for the whole text
    seq.Add(ttRotateX, 90);
    EXPECT_EQ(changes, 2);
    // The silent setters replace the content without a call, and must leave the callback attached:
    // the Add below has to bring the count to 3.
    seq.SetTextSilent("X5");
    seq.ClearSilent();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(seq.Count(), 0);
    ASSERT_TRUE(seq.OnChange);
    seq.Add(ttTranslateX, 1);
    EXPECT_EQ(changes, 3);
}

TEST(TransformSeq, MatrixConversions) {
    // The leftmost item of a text is applied first and is the left operand of MultiplyMatrix.
    TMatrix m = MultiplyMatrix(TCreateMatrix::RX90(), TCreateMatrix::RZ90());
    EXPECT_EQ(TMSTextToMatrix("RX90 RZ90"), m);
    EXPECT_EQ(MatrixToTMSText(m), "RX90 RZ90");
    EXPECT_EQ(MatrixToTMSText(IdentityMatrix), "");
    // Only a matrix that cannot be decomposed gives "invalid". The zero scale further down gives
    // an empty text, the same as identity, so an empty result does not prove an identity matrix.
    TMatrix flat = IdentityMatrix;
    flat[15] = 0;
    EXPECT_EQ(MatrixToTMSText(flat), "invalid");
    TMatrix singular = ScaleMatrixXYZ(1, 0, 1);
    EXPECT_EQ(MatrixToTMSText(singular), "");
    EXPECT_EQ(
        MatrixToTMSText(MultiplyMatrix(TCreateMatrix::RZ90(), TCreateMatrix::TXYZ(100, 50, 0))),
        "RZ90 X100 Y50");
    EXPECT_EQ(TMSFormatToMatrix("X%d RZ%s", {10, "90"}),
              MultiplyMatrix(TCreateMatrix::TX(10), TCreateMatrix::RZ90()));
    auto angles = MatrixToAnglesAndOffset(TMSTextToMatrix("RX30 RY20 RZ10 X1 Y2 Z3"));
    const double expected[] = {30, 20, 10, 1, 2, 3};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(angles[i], expected[i], 1e-9) << i;
    }
    // The shift comes before the rotation, so (5, 0, 0) is turned to (0, 5, 0), and the normal
    // form with the rotation first needs Y5.
    TTransformSeq normal("X5 RZ90 | C2");
    normal.Normalize();
    EXPECT_EQ(normal.Text(), "RZ90 Y5"); // split and call items are lost
}

TEST(TransformSeq, RoundTripProperty) {
    const char* sequences[] = {
        "RX90 RZ90 X10",
        "X10 Y-2.5 Z7",
        "RX30 RY45 RZ60 X1 Y2 Z3",
        "RZ-135 X0.001",
        "SX2 SY3 SZ0.5 RX10",
        "SX-1 RY30 Z4",
        "SYX0.25 RZ15",
        "RX90 X4 RZ-90 Y3 RY180 Z-8",
        "RY90 RX33",
        "RX123.456 RY-12.5 RZ270",
    };
    for (const char* s : sequences) {
        TMatrix m1 = TMSTextToMatrix(s);
        // The text may differ from s, as only the matrix has to survive, within 1e-5 because the
        // text is rounded. Writing the reread matrix must then give the identical text.
        std::string text = MatrixToTMSText(m1);
        TMatrix m2 = TMSTextToMatrix(text);
        ExpectNearMatrix(m2, m1, 1e-5);
        EXPECT_EQ(MatrixToTMSText(m2), text) << s << " -> " << text;
    }
}

TEST(TransformSeq, DecomposeRebuildsScaleShearRotation) {
    TTransformations tran;
    TMatrix m = TMSTextToMatrix("SX2 SY3 SZ4 SYX0.5 SZX0.25 SZY-0.75 RX10 RY20 RZ30 X1 Y2 Z3");
    ASSERT_TRUE(DecomposeMatrix(m, tran));
    TTransformSeq rebuilt;
    // Adding the parts in enum order rebuilds m only while TTransType lists them in the order
    // DecomposeMatrix splits them. The loop stops before the perspective types, for which TM()
    // raises.
    for (int t = 0; t < ttPerspectiveX; ++t) {
        double v = tran[t];
        // Decomposed angles are in radians, sequence items in degrees.
        if (t >= ttRotateX && t <= ttRotateZ) {
            v *= RadToDegFactor;
        }
        rebuilt.Add(static_cast<TTransType>(t), v);
    }
    ExpectNearMatrix(rebuilt.TM(), m, 1e-9);
    EXPECT_NEAR(tran[ttRotateY] * RadToDegFactor, 20, 1e-9);
    TMatrix persp = IdentityMatrix;
    persp[3] = 0.5;
    ASSERT_TRUE(DecomposeMatrix(persp, tran));
    EXPECT_EQ(tran[ttPerspectiveX], 0.5);
    TMatrix flat = IdentityMatrix;
    flat[15] = 0;
    EXPECT_FALSE(DecomposeMatrix(flat, tran));
}

TEST(TiltAzimuthRoll, RoundTrip) {
    double tilt, az, roll;
    // A zero vector has no direction, so the result is false; X lies a quarter turn from Z, from
    // which the tilt is measured.
    EXPECT_FALSE(DirToTiltAzimuthRad({0, 0, 0}, tilt, az, roll));
    EXPECT_TRUE(DirToTiltAzimuthRad({1, 0, 0}, tilt, az, roll));
    EXPECT_NEAR(tilt, M_PI / 2, 1e-15);
    TMatrix m = TiltAzimuthRollToMatrix(0.4, 1.1, -0.3);
    EXPECT_TRUE(MatrixToTiltAzimuthRollRad(m, tilt, az, roll));
    EXPECT_NEAR(tilt, 0.4, 1e-9);
    EXPECT_NEAR(az, 1.1, 1e-9);
    EXPECT_NEAR(roll, -0.3, 1e-9);
    // Roll is the first turn about Z, tilt the turn about Y and azimuth the last turn about Z, so
    // 30, 45, 60 come back as roll, tilt, azimuth.
    EXPECT_TRUE(MatrixToTiltAzimuthRollDeg(TMSTextToMatrix("RZ30 RY45 RZ60"), tilt, az, roll));
    EXPECT_NEAR(tilt, 45, 1e-9);
    EXPECT_NEAR(az, 60, 1e-9);
    EXPECT_NEAR(roll, 30, 1e-9);
}
