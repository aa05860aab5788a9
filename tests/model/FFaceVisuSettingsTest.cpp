// The face display settings: defaults, setters and clicks with their stored values, track bars
// and levels, the draw mode kept while its button stands for none, and the mended stored
// alignment and transparency row.
#include <gtest/gtest.h>

#include "FFaceVisuSettings.h"
#include "FaceData.h"
#include "ModelKernelTestSupport.h"
#include "QvTestSupport.h"
#include "SysRegistry.h"

namespace {
using TVisuForm = TFaceVisuSettingsForm;

class FaceVisuSettings : public testing::Test {
protected:
    TTempFolder Tmp;
    // The settings go to an ini file in Tmp, so Tmp must be declared first: its path is needed
    // here, and it outlives the store.
    TSysRegistry Store{"Qv", rkIniFile, Tmp / "Registry.ini"};
    TTicketRecorder Tickets;
};
} // namespace

// Nothing is stored in the section, so each value comes from the form's defaults. Track bars count
// in percent: opacity 1.0 gives 100 and shading 0.25 gives 25, which is button 0.25 * 4 = 1.
TEST_F(FaceVisuSettings, ConnectingWithNothingStoredGivesTheDefaults) {
    TVisuForm f(Store);
    f.Connect("TFaceDataForm");
    EXPECT_EQ(f.Section(), "TFaceDataForm");
    EXPECT_EQ(f.DrawMode(), dmoStandard);
    EXPECT_EQ(f.PressedDrawButton(), TVisuForm::bFaceShad);
    EXPECT_DOUBLE_EQ(f.Opacity(), 1.0);
    EXPECT_EQ(f.TransparencyPosition(), 100);
    EXPECT_EQ(f.PressedTranspaButton(), 0) << "bTranspa0 for opacity 1";
    EXPECT_DOUBLE_EQ(f.ColorShading(), 0.25);
    EXPECT_EQ(f.ColoredShadesPosition(), 25);
    EXPECT_EQ(f.PressedColShadeButton(), 1);
    EXPECT_EQ(f.FaceAlign(), 0);
    EXPECT_FALSE(f.YMirror());
    // Connecting reports all loaded values with a single ticket.
    ASSERT_EQ(Tickets.Count("cmd.DataChanged"), 1);
    EXPECT_EQ(Tickets.Seen.back().Sender, &f);
    EXPECT_EQ(GlobalFaceVisuSettings().FaceDrawMode(), dmoStandard);
    EXPECT_FLOAT_EQ(GlobalFaceVisuSettings().FaceColorShading(), 0.25f);
}

TEST_F(FaceVisuSettings, ClicksAreAppliedAndStored) {
    TVisuForm f(Store);
    f.Connect("TFaceDataForm");
    f.TranspaClick(4);
    EXPECT_DOUBLE_EQ(f.Opacity(), 0.1);
    EXPECT_EQ(f.PressedTranspaButton(), 4) << "the current transparency, not the mirrored one";
    EXPECT_FLOAT_EQ(GlobalFaceVisuSettings().FaceOpacity(), 0.1f);
    f.SaveToRegistry(f.Section());
    // Opacity is stored as a whole percentage, so 0.1 becomes 10.
    EXPECT_EQ(Store.ReadInteger("TFaceDataForm", "Opacity", -1), 10);

    f.TransparencyChange(50);
    EXPECT_DOUBLE_EQ(f.Opacity(), 0.5);
    EXPECT_EQ(f.OpacityLevel(), 2);
    EXPECT_EQ(f.PressedTranspaButton(), 2);
    const struct {
        double Opacity;
        int Button;
    } rows[] = {{1, 0}, {0.75, 1}, {0.5, 2}, {0.25, 3}, {0.1, 4}};
    for (const auto& r : rows) {
        f.SetOpacity(r.Opacity);
        EXPECT_EQ(f.PressedTranspaButton(), r.Button) << r.Opacity;
    }

    f.ColShadeClick(3);
    EXPECT_DOUBLE_EQ(f.ColorShading(), 0.75);
    EXPECT_EQ(f.PressedColShadeButton(), 3);
    // Levels are rounded to the nearest quarter: 95 / 100 * 4 = 3.8 gives level 4.
    f.ColoredShadesChange(95);
    EXPECT_EQ(f.ColorShadingLevel(), 4);
    EXPECT_EQ(f.PressedColShadeButton(), 4);
    f.ColoredShadesChange(12);
    EXPECT_EQ(f.ColorShadingLevel(), 0) << "12/100*4 rounds to 0";

    f.SetOpacity(0.5);
    // Mesh mode has no pressed transparency button, but the opacity stays and is stored with the
    // rest.
    f.FaceDrawModeChanged(TVisuForm::bFaceTriang);
    EXPECT_EQ(f.DrawMode(), dmoMesh);
    EXPECT_EQ(f.PressedTranspaButton(), -1) << "the transparency row is released";
    EXPECT_DOUBLE_EQ(f.Opacity(), 0.5);

    f.FaceAlignClick(-1);
    f.MirrorClick(true);
    const int before = Tickets.Count("cmd.DataChanged");
    // Disconnecting writes the values to the section, as the reads below show, but does not
    // announce a change.
    f.Disconnect();
    EXPECT_EQ(Tickets.Count("cmd.DataChanged"), before);
    EXPECT_EQ(Store.ReadString("TFaceDataForm", "DrawMode", ""), "dmoMesh");
    EXPECT_EQ(Store.ReadInteger("TFaceDataForm", "Opacity", -1), 50);
    EXPECT_EQ(Store.ReadInteger("TFaceDataForm", "FaceAlign", 9), -1);
    EXPECT_TRUE(Store.ReadBool("TFaceDataForm", "YMirror", false));

    // A second form on the same store must come up with what the first one left.
    TVisuForm g(Store);
    g.Connect("TFaceDataForm");
    EXPECT_EQ(g.DrawMode(), dmoMesh);
    EXPECT_EQ(g.FaceAlign(), -1);
    EXPECT_TRUE(g.YMirror());
    EXPECT_EQ(g.TransparencyPosition(), 50);
}

TEST_F(FaceVisuSettings, StoredValuesOutsideTheButtonsAndBadAlignment) {
    // A valid mode that has no button of its own. The form shows bFaceNon as pressed but must not
    // overwrite the mode with it.
    Store.WriteString("S", "DrawMode", "dmoHardOutline");
    // 7 is no valid alignment. It falls back to 0, while a legal stored value such as -1 is taken
    // as it is.
    Store.WriteInteger("S", "FaceAlign", 7);
    TVisuForm f(Store);
    f.Connect("S");
    EXPECT_EQ(f.DrawMode(), dmoHardOutline) << "kept";
    EXPECT_EQ(f.PressedDrawButton(), TVisuForm::bFaceNon);
    EXPECT_EQ(f.FaceAlign(), 0) << "a bad stored value reads as automatic";

    Store.WriteString("S", "DrawMode", "3");
    // Connecting again reads the section anew and replaces the mode loaded before.
    f.Connect("S");
    EXPECT_EQ(f.DrawMode(), dmoMesh) << "the ordinal is accepted";

    // Without a section nothing is read or written.
    TVisuForm none(Store);
    // This form was never connected, so it has no section and the change stays in memory.
    none.SetYMirror(true);
    none.SaveToRegistry("");
    EXPECT_FALSE(Store.ReadBool("", "YMirror", false));
}
