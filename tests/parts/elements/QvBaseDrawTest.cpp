// Element drawing: the visibility rules, one drawing per pass, the draw colours, the names of
// library entries, the selection marks, dialog pick marks, view-file compiling and captions.
#include <gtest/gtest.h>

#include "OpenBinGL.h"
#include "OpenLibrary.h"
#include "OpenUtils.h"
#include "QvBase.h"
#include "QvDrawBasics.h"
#include "QvDrawTestSupport.h"
#include "SysIniFile.h"

namespace {
// Draws directly, counting its own geometry; its points carry one colour group each.
class TQvDrawProbe : public TQvElement {
    QV_CLASS(TQvDrawProbe, TQvElement)
public:
    // Length 10, breadth 20 and height 30 start at the origin, so the unmoved probe covers X
    // 0..10, Y 0..20 and Z 0..30. The partial view cases count on these extents.
    TQvDrawProbe() { InitLWH("Probe", apNone, 10, 20, 30); }
    int Drawn = 0;
    using TQvElement::ApplyDrawColor;
    // Choosing dmClassic in place of compiling leaves the probe without a library entry of its
    // own, so a visible probe reaches DoDraw and the counter tells whether it was drawn.
    void CompileToLibrary() override { SetDrawMode(dmClassic); }
    void DoDraw() override { ++Drawn; }
    // A colour group set on the list applies to the points created after it, so the group has to
    // be set before each CreatePickPoint. All five points share the place (1, 2, 3) and the normal
    // (0, 0, 1) and differ only in group and index.
    void MakePoints(TLocalPickPoint::TList& SL) override {
        // DialogMarks lists its expected colours in this same order, so a change here has to be
        // made there too.
        for (auto g : {TLocalPickItem::cgBlue, TLocalPickItem::cgYellow, TLocalPickItem::cgRed,
                       TLocalPickItem::cgGray, TLocalPickItem::cgGreen}) {
            SL.SetAddColorGroup(g);
            SL.CreatePickPoint({1, 2, 3}, {0, 0, 1});
        }
    }
};
} // namespace

QV_RTTI_CLASS(QvBaseDrawTest, TQvDrawProbe) {}

namespace {
class TQvElementDraw : public TQvDrawTest {
protected:
    void SetUp() override {
        TQvDrawTest::SetUp();
        TOpenObject::SetNextDrawSeqId();
    }
    void TearDown() override {
        // The flag is global and would otherwise cut parts away in whatever test runs next. The
        // limits keep their last values.
        PartialViewActive = false;
        TQvDrawTest::TearDown();
    }
    // Drawn in a new pass.
    static void Pass(TQvElement& E) {
        // An element draws once per sequence id. Without a new id a repeated call would be skipped
        // and the counters would stand still.
        TOpenObject::SetNextDrawSeqId();
        E.Draw();
    }
};

// Recorded with no colour current, so that every colour call is written.
std::string Fresh(const std::function<void()>& Calls) {
    // Both sides of a comparison have to start from the same colour state. If the first recording
    // left its colour current, the second could leave out the same colour call and the texts would
    // differ.
    CurrentBaseColor().Clear();
    return RecordedHex(Calls);
}

// Global mode 0 draws smaShow, mode 1 draws the two not-shown modes in its place, and mode 2 draws
// them regardless. On top of that tgUnsichtbar hides a part unless it has an error or invisible
// parts are shown, and tgWriteExplode overrides a smaNoShow.
TEST_F(TQvElementDraw, VisibilityTable) {
    struct TCase {
        const char* Why;
        TQvTagSet Tags;
        TQvElement::TShowMode Show;
        int Global;
        bool ShowInvisible;
        bool Drawn;
    };
    const TCase cases[] = {
        {"a plain part", {}, TQvElement::smaShow, 0, false, true},
        {"invisible", {tgUnsichtbar}, TQvElement::smaShow, 0, false, false},
        {"invisible with an error",
         {tgUnsichtbar, tgHasError},
         TQvElement::smaShow,
         0,
         false,
         true},
        {"invisible while invisible parts are shown",
         {tgUnsichtbar},
         TQvElement::smaShow,
         0,
         true,
         true},
        {"not shown in mode 0", {}, TQvElement::smaNoShow, 0, false, false},
        {"not shown in mode 1", {}, TQvElement::smaNoShow, 1, false, true},
        {"connected, not shown, in mode 1", {}, TQvElement::smaConnectedNoShow, 1, false, true},
        {"shown in mode 1", {}, TQvElement::smaShow, 1, false, false},
        {"mode 2 shows all", {}, TQvElement::smaNoShow, 2, false, true},
        {"write-explode parts whatever their show mode",
         {tgWriteExplode},
         TQvElement::smaNoShow,
         0,
         false,
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // A new probe for each case starts the counter at 0 and carries no tags over from the row
        // before.
        TQvDrawProbe p;
        p.SetTags(c.Tags);
        p.SetShowMode(c.Show);
        QvDrawState().GlobalShowMode = c.Global;
        QvDrawState().ShowInvisible = c.ShowInvisible;
        Pass(p);
        // Comparing with exactly 1 also catches a part that is drawn twice in one pass.
        EXPECT_EQ(p.Drawn, c.Drawn ? 1 : 0);
    }
    QvDrawState().GlobalShowMode = 3;
    TQvDrawProbe p;
    EXPECT_ANY_THROW(Pass(p)) << "a global show mode outside 0..2 is an assertion";
}

TEST_F(TQvElementDraw, ContainersDrawWhateverTheirShowModeAndMoleculesDoNot) {
    TQvGroup g("G", apNone);
    auto* child = g.Add(std::make_unique<TQvDrawProbe>());
    g.SetShowMode(TQvElement::smaNoShow);
    // Set after the group's mode, so the child ends with smaShow whatever the group's setter does
    // to its children.
    child->SetShowMode(TQvElement::smaShow);
    Pass(g);
    EXPECT_EQ(child->Drawn, 1) << "the group is drawn, its child decides for itself";

    TQvMolecule m("M", apNone);
    m.Add(std::make_unique<TQvElement>("Part", apNone))->AddLocalBox(0, 0, 0, 10, 10, 10);
    m.SetShowMode(TQvElement::smaNoShow);
    // Compiling comes first and the trace is cleared after it, so that an empty trace speaks for
    // the drawing alone. Otherwise kernel calls made while compiling could be taken for a drawn
    // molecule.
    m.PrepareDraw();
    K.Clear();
    Pass(m);
    EXPECT_TRUE(K.Lines.empty()) << "a molecule follows its own show mode";
    m.SetShowMode(TQvElement::smaShow);
    Pass(m);
    EXPECT_FALSE(K.Lines.empty());
}

// A part is left out only when its whole extent lies past one limit on some axis; touching the
// view box with a piece of itself is enough to be drawn.
TEST_F(TQvElementDraw, PartialViewHidesWhatLiesWhollyOutside) {
    PartialViewActive = true;
    PartialViewMin = {-50, -50, -50};
    PartialViewMax = {50, 50, 50};
    struct TCase {
        const char* Why;
        TVector3D Move;
        bool Drawn;
    };
    // The probe is 10 x 20 x 30. Moved by 45 it covers X 45..55 and still reaches inside the limit
    // of 50, while 51 gives X 51..61, wholly outside. On Y a move of -71 gives -71..-51, which
    // ends just below -50, and on Z a move of 60 gives 60..90.
    const TCase cases[] = {
        {"inside", {0, 0, 0}, true},
        {"overlapping the box on X", {45, 0, 0}, true},
        {"beyond the maximum on X", {51, 0, 0}, false},
        {"below the minimum on Y", {0, -71, 0}, false},
        {"beyond the maximum on Z", {0, 0, 60}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TQvDrawProbe p;
        p.Move(c.Move);
        Pass(p);
        EXPECT_EQ(p.Drawn, c.Drawn ? 1 : 0);
    }
}

TEST_F(TQvElementDraw, DrawnOncePerPassAndOnlyDirectly) {
    TQvDrawProbe p;
    Pass(p);
    p.Draw();
    EXPECT_EQ(p.Drawn, 1) << "a second draw in the same pass";
    Pass(p);
    EXPECT_EQ(p.Drawn, 2);
    // The new id matters here: in the old pass the probe already counts as drawn, and Draw could
    // return before it reaches the check for recording.
    TOpenObject::SetNextDrawSeqId();
    EXPECT_ANY_THROW(RecordCalls([&] { p.Draw(); })) << "drawing while recording";
    // The count is still 2, so the assertion comes before DoDraw and not after it.
    EXPECT_EQ(p.Drawn, 2);
}

// The rows fix an order of precedence: destroyed, then error or collision, then external, then
// plain selection, and last the element's own colour. Selection also changes the error and
// external colours, so it is more than a last resort.
TEST_F(TQvElementDraw, DrawColours) {
    struct TCase {
        const char* Why;
        TQvTagSet Tags;
        bool Selected, ShowDestroyed;
        TColor Color;
    };
    // Both destroyed rows carry tgHasError as well, so ShowDestroyed alone decides which of the
    // two colours wins.
    const TCase cases[] = {
        {"destroyed while shown", {tgDestroyed, tgHasError}, false, true, 16711935},
        {"destroyed, switch off: the error colour",
         {tgDestroyed, tgHasError},
         false,
         false,
         8388863},
        {"collision", {tgHasCollision}, false, false, 8388863},
        {"error, selected", {tgHasError}, true, false, 16711935},
        {"external", {tgExternal}, false, false, 11788021},
        {"external, selected", {tgExternal}, true, false, 9221330},
        {"selected", {}, true, false, 33023},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TQvDrawProbe p;
        p.SetTags(c.Tags);
        p.SetSelected(c.Selected);
        QvDrawState().ShowDestroyed = c.ShowDestroyed;
        EXPECT_EQ(p.ApplyDrawColor(), c.Color);
    }
    TQvDrawProbe p;
    TBaseColor own;
    // The colour goes in as a Windows colour value and ApplyDrawColor returns the same number, so
    // the round trip through TBaseColor must lose nothing.
    own.FromWinColor(0x123456);
    p.SetColorValue(own);
    EXPECT_EQ(p.ApplyDrawColor(), 0x123456u) << "otherwise the element's own colour";

    CurrentBaseColor().Clear();
    const auto opaque = Traced([&] { p.ApplyDrawColor(); });
    p.SetAlphaValue(0.5);
    // Cleared a second time so that the base colour is written again. If it were still current,
    // its call could be left out and the line count would no longer show the one extra call for
    // alpha.
    CurrentBaseColor().Clear();
    const auto lines = Traced([&] { p.ApplyDrawColor(); });
    // This has to be an ASSERT: it guarantees at least one line before lines.back() is read below.
    ASSERT_EQ(lines.size(), opaque.size() + 1) << "alpha below 1 goes to the kernel";
    EXPECT_EQ(lines.back().rfind("glxSetColor4", 0), 0u) << lines.back();
}

TEST_F(TQvElementDraw, LibraryEntryNames) {
    // The accepted numbers run from five digits to seven, with both ends checked here, and a
    // suffix such as -E is allowed. Eight digits, or letters in front, are refused.
    EXPECT_TRUE(TQvElement::IsPlausibleArtNr("10000"));
    EXPECT_TRUE(TQvElement::IsPlausibleArtNr("9999999"));
    EXPECT_TRUE(TQvElement::IsPlausibleArtNr("123456-E"));
    EXPECT_FALSE(TQvElement::IsPlausibleArtNr("9999")) << "four digits";
    EXPECT_FALSE(TQvElement::IsPlausibleArtNr("10000000"));
    EXPECT_FALSE(TQvElement::IsPlausibleArtNr("KL-12"));
    EXPECT_FALSE(TQvElement::IsPlausibleArtNr(""));

    struct TCase {
        const char* Why;
        bool PartKind;
        std::string ArtNr, Wrl;
        TQvTagSet Tags;
        std::string Entry; // %d for the creation id
        bool Shared;
        std::string WrlOut;
    };
    // The order of choice is the wrl name, which wins even over tgPrivateLib, then the private
    // library tag, then a plausible article number. Shared entries are named by their content and
    // come with a library. The others get the creation id in their name, so that two elements with
    // the same number do not meet in one entry.
    const TCase cases[] = {
        {"a wrl name first", true, "123456", "KL-C", {tgPrivateLib}, "KL-C", true, "KL-C"},
        {"a plain element without visual", false, "123456-E", "", {}, "!private-a-%d!", false, ""},
        {"a part kind with a plausible number",
         true,
         "123456-E",
         "",
         {},
         "123456-E",
         true,
         "123456-E"},
        {"private library",
         true,
         "123456",
         "",
         {tgPrivateLib},
         "!userdefined-%d!",
         false,
         "123456"},
        {"no plausible number", true, "9999", "", {}, "!private-b-%d!", false, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // The probe stands for a part kind because it is a derived class; the plain TQvElement is
        // the other case. With the same number 123456-E the first gets a shared entry and the
        // second a private one.
        std::unique_ptr<TQvElement> e =
            c.PartKind ? std::unique_ptr<TQvElement>(std::make_unique<TQvDrawProbe>())
                       : std::make_unique<TQvElement>("E", apNone);
        e->SetBaseArtNr(c.ArtNr);
        e->SetWrlName(c.Wrl);
        e->SetTags(c.Tags);
        const auto p = e->CompileToLibraryParams();
        EXPECT_EQ(p.LibEntryName, SafeFormat(c.Entry, {e->IdCreate()}));
        // A null Lib means that the entry is not shared.
        EXPECT_EQ(p.Lib != nullptr, c.Shared);
        EXPECT_EQ(p.WrlName, c.WrlOut);
    }
}

TEST_F(TQvElementDraw, SelectionTripod) {
    TQvDrawProbe p;
    // The expected calls are recorded from the drawing function itself, so the test follows a
    // change in how the tripod is drawn and checks only that it is there.
    const auto tripod = Traced([] { glxAxisTripod(100, 2); });
    p.SetSelected(true);
    const auto selected = Traced([&] { Pass(p); });
    EXPECT_TRUE(ContainsTrace(selected, tripod));
    p.SetSelected(false);
    EXPECT_FALSE(ContainsTrace(Traced([&] { Pass(p); }), tripod));
    p.SetSelectedInt(2, false);
    EXPECT_FALSE(ContainsTrace(Traced([&] { Pass(p); }), tripod))
        << "sub-selected children show no tripod";

    TQvGroup g("G", apNone);
    g.Add(std::make_unique<TQvDrawProbe>());
    g.Move(5, 0, 0);
    g.SetStackPlus({0, 0, 7});
    // Selection value 1 marks the container itself. Value 2, used on the probe above, stands for a
    // child of something selected and gets no tripod.
    g.SetSelectedInt(1, false);
    EXPECT_TRUE(ContainsTrace(Traced([&] { Pass(g); }),
                              Traced([&] { glxAxisTripodOfMatrix(g.TM(), 100); })))
        << "a container's tripod at its TM";
    // The mark mode only moves the container's tripod to another frame. The check needs TM() and
    // FinallyStackTM() to differ, so keep a stack offset that is not zero.
    QvDrawState().SelectionMarkMode = skkStack;
    EXPECT_TRUE(ContainsTrace(Traced([&] { Pass(g); }),
                              Traced([&] { glxAxisTripodOfMatrix(g.FinallyStackTM(), 100); })))
        << "or at its final stack frame";
}

TEST_F(TQvElementDraw, DialogMarks) {
    TQvDrawProbe p;
    const double r = 2;
    EXPECT_EQ(Fresh([&] { p.DoDrawCorners(r); }), Fresh([&] {
                  glxSetBaseColor(QvColorRed, 0);
                  auto c = p.CreateCorners();
                  // The index passed as the pick number must be that of the corner in
                  // CreateCorners, since the number is part of the recorded call.
                  for (int i = 0; i < 8; ++i) {
                      DrawPickCubicSphere((*c)[i].P(), r, ngCorner, i);
                  }
              }))
        << "corners in the first mark colour, numbered";
    // With r = 2 a picking pass draws plain spheres of radius 6 in place of cubic ones of radius
    // 2, which gives the mouse a larger target. Colour, name group and numbering stay the same.
    QvDrawState().PickingPass = true;
    EXPECT_EQ(Fresh([&] { p.DoDrawCorners(r); }), Fresh([&] {
                  glxSetBaseColor(QvColorRed, 0);
                  auto c = p.CreateCorners();
                  for (int i = 0; i < 8; ++i) {
                      DrawPickSphere((*c)[i].P(), 3 * r, ngCorner, i);
                  }
              }))
        << "three times larger in a picking pass";
    QvDrawState().PickingPass = false;
    EXPECT_EQ(Fresh([&] { p.DoDrawPoints(r); }), Fresh([&] {
                  // One colour for each group in the order MakePoints adds them, so point i is
                  // expected in colours[i].
                  const TBaseColor* colours[] = {&QvColorRoyalBlue, &QvColorYellow, &QvColorRed,
                                                 &QvColorGray, &QvColorGreen};
                  for (int i = 0; i < 5; ++i) {
                      glxSetBaseColor(*colours[i], 0);
                      // The stem runs from the point (1, 2, 3) along its normal (0, 0, 1) to (1,
                      // 2, 4) with radius r / 4 = 0.5, and the mark sits at its far end. Both
                      // carry the same number, so a hit on either picks the same point.
                      DrawPickTube({1, 2, 3}, {1, 2, 4}, r / 4, ngPoint, i);
                      DrawPickCubicSphere({1, 2, 4}, r, ngPoint, i);
                  }
              }))
        << "points by colour group, a stem along the normal";

    // Choosing a dialog that needs points prepares the list at once, which is why a further call
    // to PrepareSelectedPickPointList asserts. Switching to sdMeasure drops the list again.
    p.SetSelectedFromDialog(TQvElement::sdStrutUni1);
    ASSERT_NE(p.SelectedPickPointList(), nullptr);
    EXPECT_EQ(p.SelectedPickPointList()->Count(), 5);
    EXPECT_ANY_THROW(p.PrepareSelectedPickPointList()) << "prepared twice";
    p.SetSelectedFromDialog(TQvElement::sdMeasure);
    EXPECT_EQ(p.SelectedPickPointList(), nullptr);

    QvDrawState().PickingPass = true;
    Pass(p);
    // Zero also shows that drawing the corner and point marks above did not go through DoDraw.
    EXPECT_EQ(p.Drawn, 0) << "a picking pass draws pick faces instead of the part";
    QvDrawState().PickingPass = false;
    Pass(p);
    EXPECT_EQ(p.Drawn, 1);
}

TEST_F(TQvElementDraw, CompileToQvV) {
    TQvElement e("E", apNone);
    e.AddLocalBox(0, 0, 0, 10, 10, 10);
    e.SetBaseArtNr("123456");
    e.PrepareDraw();
    ASSERT_NE(e.LibEntry(), nullptr);
    // Moved after compiling. The entry holds the local geometry, and the new place shows up only
    // in the matrix written before the call.
    e.Move(5, 0, 0);
    // An index of -1 means that the entry has no number in the view file yet, so there is nothing
    // to call. The element then only marks the entry as used and writes no bytes.
    e.LibEntry()->SetCallIndex(-1);
    EXPECT_EQ(RecordedHex([&] { e.CompileToQvV(nullptr); }), "");
    EXPECT_TRUE(e.LibEntry()->InUse()) << "an entry without call index is only marked";

    e.LibEntry()->SetCallIndex(3);
    TSysIniFile info;
    const std::string rec = Fresh([&] { e.CompileToQvV(&info); });
    // The expected stream nests the matrix inside the object name and closes them in reverse
    // order. Mirroring and colour are set before the library call because they act on what is
    // drawn after them.
    EXPECT_EQ(rec, Fresh([&] {
                  glxCommentFmt("id=%d class=%s name=%s artnr=%s",
                                {e.IdCreate(), "TQvElement", "E", e.ArtNr()});
                  glxPushObjectName(0, e.IdCreate());
                  glxPushMatrix();
                  glxMultMatrix(e.TM());
                  glxSetTextMirrored(false);
                  glxSetBaseColor(e.Color(), 0);
                  glxCallLib(3);
                  glxPopMatrix();
                  glxPopObjectName();
              }));
    // The ini file receives one section per written element, numbered from 1, and the count under
    // N in section Qv. The move by 5 appears there as the short text X5.
    EXPECT_EQ(info.ReadInteger("Qv1", "Id"), e.IdCreate());
    EXPECT_EQ(info.ReadString("Qv1", "Class"), "TQvElement");
    EXPECT_EQ(info.ReadString("Qv1", "Name"), "E");
    EXPECT_EQ(info.ReadString("Qv1", "Transform"), "X5");
    EXPECT_FALSE(info.ReadString("Qv1", "Center").empty());
    EXPECT_EQ(info.ReadInteger("Qv", "N"), 1);
    EXPECT_EQ(e.SectionName(), "E#" + std::to_string(e.IdCreate())) << "section name cleared";

    // The entry still has call index 3, so the empty result comes from the tag alone.
    e.SetTag(tgUnsichtbar);
    EXPECT_EQ(RecordedHex([&] { e.CompileToQvV(nullptr); }), "");
}

TEST_F(TQvElementDraw, ArticleNumberCaptions) {
    TQvElement e("E", apNone);
    e.AddLocalBox(1, 2, 3, 41, 22, 13); // L 40, B 20 from (1, 2, 3)
    e.SetBaseArtNr("4711");
    // Each caption needs two pops, one for the text frame and one for the side's own frame pushed
    // by Frame. The height of 2.5 is half the text size of 5 and places the text just above the
    // side's lower edge.
    auto side = [](void (*Frame)(), double X, double Align) {
        Frame();
        glxPushTextFrame({X, 2.5, 0}, ZeroVector3D, ZeroVector3D, 5,
                         static_cast<std::uint8_t>(Align));
        glxDrawText(false);
        glxPopMatrix();
        glxPopMatrix();
    };
    // On the Y sides the text starts at the margin, X = 2, with alignment 0. On the X sides it
    // ends at the margin from the far edge, 20 - 2 = 18, with alignment 2. The number is set once
    // and drawn four times.
    EXPECT_EQ(RecordedHex([&] { e.DrawArtNrCaptions(5, 2); }), RecordedHex([&] {
                  glxSetColorRelBlackWhite();
                  glxSetText("4711");
                  glxPushMatrix();
                  glxTranslate3({1, 2, 3});
                  side([] { glxPushYMinus(); }, 2, 0);
                  side([] { glxPushYPlus(40, 20); }, 2, 0);
                  side([] { glxPushXMinus(20); }, 18, 2);
                  side([] { glxPushXPlus(40); }, 18, 2);
                  glxPopMatrix();
                  glxClearText();
                  glxSetColorRel(0);
              }));
    // XP selects the X plus side and 3 is added to the height: 2.5 + 3 = 5.5. The position is 20 /
    // 2 - 2 = 8. The three pops close the text frame, the side frame and the shift to the box
    // corner.
    EXPECT_EQ(RecordedHex([&] { e.DrawArtNrCaptionsOnSides(5, 2, "XP=3"); }), RecordedHex([&] {
                  glxSetColorRelBlackWhite();
                  glxSetText("4711");
                  glxPushMatrix();
                  glxTranslate3({1, 2, 3});
                  glxPushXPlus(40);
                  glxPushTextFrame({8, 5.5, 0}, ZeroVector3D, ZeroVector3D, 5, 0);
                  glxDrawText(false);
                  glxPopMatrix();
                  glxPopMatrix();
                  glxPopMatrix();
                  glxClearText();
                  glxSetColorRel(0);
              }))
        << "only the named side, raised by its offset, at B/2 - c";
    e.SetBaseArtNr("");
    const std::string all = RecordedHex([&] { e.DrawArtNrCaptionsOnSides(5, 2, ""); });
    const std::string head = RecordedHex([] {
        glxSetColorRelBlackWhite();
        glxSetText("TQvElement");
    });
    // Only the start of the recording is compared, so this checks the text and not which sides are
    // drawn. The text is the class name and not the element's name E.
    EXPECT_EQ(all.rfind(head, 0), 0u) << "the class name stands in for a missing number";
}
} // namespace

namespace {
TEST_F(TQvElementDraw, TheHighlightedTreeOutlinesItsParts) {
    TQvMolecule m("M", apNone);
    auto* part = m.Add(std::make_unique<TQvElement>("P", apNone));
    part->AddLocalBox(0, 0, 0, 5, 5, 5);
    TQvElement lone("L", apNone);
    lone.AddLocalBox(0, 0, 0, 5, 5, 5);
    lone.PrepareDraw();
    // The comma belongs to the prefix, so that a width such as 20 is not counted as 2.
    auto wide = [](const std::vector<std::string>& L) {
        return std::count_if(L.begin(), L.end(), [](const std::string& S) {
            return S.rfind("glxSetLineParams(2,", 0) == 0;
        });
    };
    QvDrawState().HighlightedTreeElement = &lone;
    EXPECT_EQ(wide(Traced([&] { Pass(lone); })), 1) << "its light edges, two wide";
    // The same element loses its wide edges as soon as another tree is highlighted; being drawn is
    // not enough.
    QvDrawState().HighlightedTreeElement = &m;
    EXPECT_EQ(wide(Traced([&] { Pass(lone); })), 0) << "another tree";
    // The part is reached through the molecule, so the molecule has to be compiled before its
    // edges can be traced.
    m.PrepareDraw();
    EXPECT_EQ(wide(Traced([&] { Pass(m); })), 1) << "the molecule is its parts' tree";
}
} // namespace
