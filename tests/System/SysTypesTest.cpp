// Tests of the visual settings of 3D objects.
#include <gtest/gtest.h>

#include "SysTypes.h"

namespace {

TEST(TSysVisuSettings, DefaultsFromTheBaseColour) {
    // Only a name and one colour are given, so the lines below fix what the constructor fills in
    // by itself.
    TSysVisuSettings s("Part", clRed);
    EXPECT_EQ(s.Name(), "Part");
    EXPECT_EQ(s.FaceColor(), clRed);
    EXPECT_EQ(s.FaceColorIntern().FName, "clRed");
    EXPECT_EQ(s.EdgeColor(), clBlue);
    // TColor holds blue, green and red from the high byte down: 0xFFFF00 is full blue and green
    // without red, which the intern colour names clAqua.
    EXPECT_EQ(s.MeshColor(), TColor(0xFFFF00));
    EXPECT_EQ(s.MeshColorIntern().FName, "clAqua");
    EXPECT_EQ(s.FaceDrawMode(), dmoStandard);
    EXPECT_EQ(s.EdgeDrawMode(), ecOff);
    EXPECT_FALSE(s.EdgeDrawModeAssigned());
    EXPECT_EQ(s.MeshWidth(), 1);
    EXPECT_EQ(s.EdgeWidth(), 2);
    EXPECT_EQ(s.TubeWidth(), 1.0f);
    EXPECT_EQ(s.SphereWidth(), 1.0f);
    EXPECT_EQ(s.FaceOpacity(), 0.0f);
    EXPECT_EQ(s.TopoViewMode(), vTopoOff);
    EXPECT_EQ(s.DrawClass(), dcDetailed);
    EXPECT_EQ(s.AttributeColorMode(), TSysVisuSettings::acmSelectAndGray);
    // float channels: 255 is 1.0, any other value v is v / 256
    EXPECT_EQ(s.FaceColorIntern().FR, 1.0f);
    EXPECT_EQ(s.FaceColorIntern().FG, 0.0f);
}

TEST(TSysVisuSettings, EdgeModeSetsTheFaceMode) {
    TSysVisuSettings s("Part", 0x808080);
    // 0x80 is 128, and 128 / 256 is exactly 0.5. Dividing by 255 would give about 0.502 and fail
    // here.
    EXPECT_EQ(s.FaceColorIntern().FR, 0.5f);
    s.SetEdgeDrawMode(ecOn);
    EXPECT_TRUE(s.EdgeDrawModeAssigned());
    // The coupling runs one way. An edge mode overwrites the face mode, but SetFaceDrawMode leaves
    // the edge mode alone, so a caller wanting both sets the edge mode first.
    EXPECT_EQ(s.FaceDrawMode(), dmoSoftOutlinedFace);
    s.SetFaceDrawMode(dmoMesh);
    EXPECT_EQ(s.EdgeDrawMode(), ecOn);
    EXPECT_EQ(s.FaceDrawMode(), dmoMesh);
    s.SetEdgeDrawMode(ecBlackWhite);
    EXPECT_EQ(s.FaceDrawMode(), dmoMeshedFace);
    s.SetEdgeColor(clRed);
    s.SetColor(clBlue);
    // SetColor replaces the edge colour set just before it, so here too the later call wins.
    EXPECT_EQ(s.EdgeColor(), clBlue);
    EXPECT_EQ(ColorExBeige().FC, TColor(0xDCF5F5));
}

} // namespace
