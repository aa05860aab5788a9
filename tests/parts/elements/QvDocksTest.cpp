// Docks, strut docks and points; operators, element and frame connectors and destinators,
// reference and auxiliary points and free-style groups.
#include <gtest/gtest.h>

#include <algorithm>

#include "OpenBinGL.h"
#include "QvDrawBasics.h"
#include "OpenBinary.h"
#include "QvDrawTestSupport.h"
#include "QvIndicons.h"
#include "SysIniFile.h"
#include "TestAppFolders.h"

namespace {
class TQvDockSource : public TQvElement {
    QV_CLASS(TQvDockSource, TQvElement)
public:
    TQvDockSource() = default;
    // The fixed name "Src" matters: the frame docks build their names from it.
    TQvDockSource(TQvProfile P, double L, double B, double H) { InitLWH("Src", P, L, B, H); }
};
} // namespace

QV_RTTI_CLASS(QvDocksTest, TQvDockSource) {}

TEST(QvDock, SizesFollowProfileAndForm) {
    // A 25 double profile is 2 x 25 = 50 wide. The last flag adds one more unit of 25 across for
    // the X and Y directions, giving 75, but leaves a dock facing Z at 50 x 50.
    TQvDock d("D", apQv25D, alZ, nullptr, false, true);
    EXPECT_EQ(d.Len(), 50);
    EXPECT_EQ(d.Wid(), 50);
    TQvDock x("D", apQv25D, alX, nullptr, false, true);
    EXPECT_EQ(x.Len(), 50);
    EXPECT_EQ(x.Wid(), 75);
    EXPECT_EQ(x.Hei(), 0);
    // For a Y direction the extra unit goes into the length instead of the width. The flag before
    // it gives the dock a height, here also 50 + 25 = 75; without the extra unit it is 50, and
    // without that flag 0.
    TQvDock y("D", apQv25D, alYMinus, nullptr, true, true);
    EXPECT_EQ(y.Len(), 75);
    EXPECT_EQ(y.Wid(), 50);
    EXPECT_EQ(y.Hei(), 75);
    EXPECT_EQ(TQvDock("D", apQv25D, alX, nullptr, true, false).Hei(), 50);
    EXPECT_TRUE(d.Tagged(tgUnsichtbar));
    TQvDockSource m(apQv25D, 10, 10, 10);
    // Here the size is given directly and does not follow the profile, and the dock faces up.
    auto xy = TQvDock::CreateXY("XY", apQv25D, &m, 30, 20);
    EXPECT_EQ(xy->Len(), 30);
    EXPECT_EQ(xy->Wid(), 20);
    EXPECT_EQ(xy->Hei(), 0);
    EXPECT_EQ(xy->Wohin(), alZ);
    EXPECT_EQ(xy->MasterQv(), &m);
}

TEST(QvDock, DirectionFollowsTurns) {
    // Each case turns a dock that faces Z. RY90 carries Z to X and RX90 carries it to -Y, while
    // RZ90 turns about the facing axis itself and so changes nothing.
    const struct {
        void (TQvElement::*Turn)();
        TQvAlign Expected;
    } cases[] = {{&TQvElement::RY90, alX},
                 {&TQvElement::RX90, alYMinus},
                 {&TQvElement::RX180, alZMinus},
                 {&TQvElement::RY270, alXMinus},
                 {&TQvElement::RZ90, alZ}};
    for (const auto& c : cases) {
        TQvDock d("D", apQv25D, alZ, nullptr, true, false);
        EXPECT_EQ(d.Wohin(), alZ);
        (d.*c.Turn)();
        EXPECT_EQ(d.Wohin(), c.Expected);
        d.Reset();
        // The Reset must restore the starting direction and not just the position.
        EXPECT_EQ(d.Wohin(), alZ);
    }
    // All 36 pairs, including a direction set onto itself. Changing the direction has to turn the
    // dock about its own centre.
    for (TQvAlign from : {alZ, alX, alY, alXMinus, alYMinus, alZMinus}) {
        for (TQvAlign to : {alZ, alX, alY, alXMinus, alYMinus, alZMinus}) {
            TQvDock d("D", apQv25D, alZ, nullptr, true, true);
            // Moved off the origin on purpose, because a turn about the origin would now shift the
            // centre and be noticed.
            d.Move(100, 20, 30);
            d.SetWohin(from);
            // Taken after the first change, so the comparison covers just the step from one
            // direction to the other.
            const TVector3D c = d.Center();
            d.SetWohin(to);
            EXPECT_EQ(d.Wohin(), to) << QvAlignToStr(from) << " " << QvAlignToStr(to);
            EXPECT_NEAR(d.Center()[0], c[0], 1e-9);
            EXPECT_NEAR(d.Center()[1], c[1], 1e-9);
            EXPECT_NEAR(d.Center()[2], c[2], 1e-9);
        }
    }
}

TEST(QvDock, ConnectsToItsMaster) {
    TQvDockSource src(apQv25D, 200, 50, 50);
    src.Reset();
    src.Move(10, 20, 30);
    TQvDock d("D", apQv25D, alZ, &src, false, false);
    EXPECT_EQ(d.MasterQv(), &src);
    EXPECT_NEAR(d.ZZ(), src.ZZ() + src.DZ(), 1e-9) << "butted on the Z side";
    EXPECT_NEAR(d.XX(), src.XX(), 1e-9) << "inside on the minus sides";
    EXPECT_NEAR(d.YY(), src.YY(), 1e-9);
    // The master is a shared reference: the clone points to the same source and makes no copy of
    // it, so the source has to outlive both docks.
    auto c = TQvElement::Clone(d);
    EXPECT_EQ(static_cast<TQvDock&>(*c).MasterQv(), &src);
    EXPECT_EQ(static_cast<TQvDock&>(*c).Wohin(), alZ);
}

TEST(QvDock, CreateAllDocksSumsStepsAndRefusesZeroSteps) {
    TQvDockSource src(apQv25D, 200, 50, 50);
    src.Reset();
    TQvDock proto("P", apQv25D, alZ, nullptr, false, false);
    TQvDockList l;
    // Each direction takes start, step and end. The x positions come from adding up the step, so
    // rounding decides whether the end is still reached; the y range 5..5 gives a single row.
    TQvDock::CreateAllDocks(src, l, proto, alX, 0, 0.1, 0.3, alY, 5, 1, 5);
    EXPECT_EQ(l.size(), 3u) << "0, 0.1, 0.2: 0.30000000000000004 exceeds the end";
    l.Clear();
    // The roles are swapped: one x position, because the end equals the start, times y at 0, 25
    // and 50.
    TQvDock::CreateAllDocks(src, l, proto, alX, 10, 25, 10, alY, 0, 25, 50);
    EXPECT_EQ(l.size(), 3u) << "M1 = P1 gives one row";
    l.Clear();
    // A step of zero or below would never reach the end, so both directions are refused by an
    // assertion. The list stays empty, so the steps are checked before the first dock is added.
    EXPECT_THROW(TQvDock::CreateAllDocks(src, l, proto, alX, 0, 0, 10, alY, 0, 1, 1),
                 EAssertionFailed);
    EXPECT_THROW(TQvDock::CreateAllDocks(src, l, proto, alX, 0, 1, 1, alY, 0, -1, 1),
                 EAssertionFailed);
    EXPECT_TRUE(l.empty());
}

TEST(QvDock, FrameDestsOnAllSides) {
    TQvDockSource none(apQv25D, 200, 50, 50);
    // Turned by 45 degrees the source no longer lies along the axes, and the call then adds
    // nothing instead of failing.
    none.RX(45);
    TQvDockList l;
    TQvDock::FrameDestsAdd(none, l, apQv25D, alZ, 0);
    EXPECT_TRUE(l.empty()) << "a source without alignment";

    TQvDockSource src(apQv25S, 200, 50, 50);
    src.Reset();
    src.SetToAlignment(alX, false);
    src.Reset();
    // Checked first, because a source without alignment would yield empty lists, and the counts
    // below would then fail for the wrong reason.
    ASSERT_NE(src.Align(), alNone);
    src.SetTag(tgTemp1);
    // The counts are raster cells of 25. A long side of 200 x 50 has 200 / 25 = 8 by 50 / 25 = 2
    // docks, an end face of 50 x 50 has 2 by 2.
    const struct {
        TQvAlign Side;
        std::size_t Count;
    } cases[] = {{alZ, 8 * 2},      {alZMinus, 8 * 2}, {alY, 8 * 2},
                 {alYMinus, 8 * 2}, {alX, 2 * 2},      {alXMinus, 2 * 2}};
    for (const auto& c : cases) {
        // Cleared for each side so that the count belongs to one call.
        l.Clear();
        TQvDock::FrameDestsAdd(src, l, apQv25S, c.Side, 0);
        EXPECT_EQ(l.size(), c.Count) << QvAlignToStr(c.Side);
        for (TQvDock* d : l) {
            EXPECT_EQ(d->MasterQv(), &src);
            EXPECT_EQ(d->Wohin(), c.Side);
            // The name joins the source's name and the text of the side, which tells the docks of
            // one source apart by face.
            EXPECT_EQ(d->Name(), "Src" + TQvDock::SideText(c.Side));
        }
    }
    l.Clear();
    TQvDock::FrameDestsAdd(src, l, apQv25S, alZ, 0);
    for (TQvDock* d : l) {
        EXPECT_NEAR(d->ZZ(), 50, 1e-9) << "on the top face";
    }

    // Positioning-kit profiles dock on the hole raster of 10.
    TQvDockSource kb(apKB25D, 100, 50, 50);
    kb.Reset();
    kb.SetToAlignment(alX, false);
    kb.Reset();
    l.Clear();
    // Here the start positions advance by 10 and not by the dock's width. The last one along x is
    // 100 - 50 = 50, and across there is no room to shift, as 50 - 50 = 0.
    TQvDock::FrameDestsAdd(kb, l, apKB25D, alZ, 0);
    EXPECT_EQ(l.size(), 6u) << "x 0, 10, .., 50 on a 50 wide dock, y 0";
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0]->Len(), 50);
}

TEST(QvDock, RectangleDocksOfSingleProfilesOnWideSources) {
    TQvDockSource src(apQv25D, 200, 50, 50);
    src.Reset();
    src.SetToAlignment(alX, false);
    src.Reset();
    TQvDockList l;
    // The source has a double profile and the docks a single one. On the end face a dock is 25
    // long and 25 + 25 = 50 across, so it covers the full width of the source.
    TQvDock::FrameDestsAdd(src, l, apQv25S, alX, 0);
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0]->Len(), 25);
    EXPECT_EQ(l[0]->Wid(), 50) << "one unit more across for a single profile on a double";
}

TEST(QvStrebDock, DiametersByRasterClass) {
    // The diameter depends on the raster and not on single or double form. Profiles outside the
    // three listed sizes give 0, and the dock can still be built with them.
    const struct {
        TQvProfile P;
        double D;
    } cases[] = {{apQv25D, 18.5}, {apQv40D, 29.5}, {apQv50S, 37}, {apQv16D, 0}, {apNone, 0}};
    for (const auto& c : cases) {
        TQvDockSource m(c.P, 10, 10, 10);
        TQvStrebDock s("S", &m);
        EXPECT_EQ(s.BallDiameter(), c.D) << TQvProfileHelper::ToString(c.P);
        EXPECT_FALSE(s.Tagged(tgUnsichtbar));
        // As with other docks, the clone keeps the same master.
        auto cl = TQvElement::Clone(s);
        EXPECT_EQ(static_cast<TQvStrebDock&>(*cl).Master(), &m);
    }
    // A master is required here, unlike for TQvDock, which other tests build with nullptr.
    EXPECT_THROW(TQvStrebDock("S", nullptr), EAssertionFailed);
}

TEST(QvPunkt, LabelWriteKeysAndPickPoint) {
    TQvGroup g("Gruppe", apNone);
    auto* p = g.Add(std::make_unique<TQvPunkt>());
    p->Init("P");
    p->Move(10, -2.5, 0);
    // The label shows a sign for each coordinate, with ± for zero. The keys written to the file
    // below are plain numbers: 10, -2.5 and 0.
    EXPECT_EQ(p->CoordText(), "X+10 Y-2.5 Z±0");
    EXPECT_TRUE(p->Tagged(tgNoVerbinder) && p->Tagged(tgNoCollision));
    EXPECT_NE(p->TreeInfo().find(" X+10 Y-2.5 Z±0"), std::string::npos);
    TSysIniFile ini;
    int n = 0;
    p->WriteQVX(ini, n);
    EXPECT_EQ(ini.ReadString("Qv-0001", "Typ"), "Punkt");
    EXPECT_EQ(ini.ReadString("Qv-0001", "X"), "10");
    EXPECT_EQ(ini.ReadString("Qv-0001", "Y"), "-2.5");
    EXPECT_EQ(ini.ReadString("Qv-0001", "Z"), "0");
    auto pts = p->CreatePoints(true);
    ASSERT_EQ(pts->Count(), 1);
    // The pick point is given in the element's own coordinates, so it is zero although the point
    // was moved. Its normal points up.
    EXPECT_EQ((*pts)[0].P(), ZeroVector3D);
    EXPECT_EQ((*pts)[0].N(), (TVector3D{0, 0, 1}));
    // A point has no extent, so it contributes no corners.
    EXPECT_EQ(p->CreateCorners()->Count(), 0);
}

// ---- Operators ----

namespace {
// Flex parts look for their pieces in the resource folder.
class QvFlexOperators : public testing::Test {
protected:
    TTestAppFolders Folders{"Qv-Tessaro-Elements"};
};
} // namespace

TEST_F(QvFlexOperators, FlexKeysAndParameters) {
    // The key depends on the series and the form letter, while the raster goes into the
    // parameters. The 40 profiles therefore use a 25 slice with Raster=40, and the slice need not
    // exist once per size.
    const struct {
        TQvProfile P;
        const char* Key;
        const char* Params;
    } cases[] = {
        {apQv40D, "Qv25D-L-slice", "Raster=40 Bottom=-0.5 Top=0"},
        {apQEM40T, "Qv25T-L-slice", "Raster=40 Bottom=-0.5 Top=0"},
        {apYRX25S, "Qv25S-L-slice", "Raster=25 Bottom=-0.5 Top=0"},
        {apKB40D, "KB25D-slice", "Raster=40 Bottom=-0.5 Top=0"},
        {apKB25T, "KB25T-slice", "Raster=25 Bottom=-0.5 Top=0"},
    };
    for (const auto& c : cases) {
        std::string key, params;
        TQvOperator::OperatorFlexKey(c.P, -0.5, 0, key, params);
        EXPECT_EQ(key, c.Key) << TQvProfileHelper::ToString(c.P);
        EXPECT_EQ(params, c.Params);
    }
    // A frame destinator chooses its slice by the same rule, with the bottom at -0.5 and the top
    // at 0.
    TQvFrameDestinator d("FD", apQv40D, alZ);
    EXPECT_EQ(d.FlexData().FParams, "Raster=40 Bottom=-0.5 Top=0");
}

namespace {
// The points an operator offers, made through its point record.
class TQvOperatorProbe : public TQvOperator {
    QV_CLASS(TQvOperatorProbe, TQvOperator)
public:
    // Records the points into a buffer and reads them back in the order they were made. The
    // normals are read because GetPoint delivers both, but they are dropped.
    std::vector<TVector3D> Points(bool Additional) {
        TOpenBinaryPoints ob(0);
        if (Additional) {
            MakePointsAdditional(ob);
        } else {
            MakePointsStandard(ob);
        }
        std::vector<TVector3D> r;
        for (int i = 0; i < ob.Count(); ++i) {
            TVector3D p, n;
            ob.GetPoint(i, p, n);
            r.push_back(p);
        }
        return r;
    }
};
} // namespace

QV_RTTI_CLASS(QvDocksTest, TQvOperatorProbe) {}

TEST(QvOperator, OperatorPoints) {
    TQvOperatorProbe o;
    o.Init("O", apQv25D, alNone);
    o.SetLWH(50, 25, 0);
    // Points at multiples of 25 on a 50 x 25 plate: three along x, two along y, with y running
    // fastest. The vectors are compared whole, so the order counts. The variable may be called std
    // because a name before :: is looked up among namespaces and types only.
    const std::vector<TVector3D> std = {{0, 0, 0},   {0, 25, 0}, {25, 0, 0},
                                        {25, 25, 0}, {50, 0, 0}, {50, 25, 0}};
    EXPECT_EQ(o.Points(false), std);
    // The additional points are the centres of the two raster cells, at 25 / 2 = 12.5 and 25 +
    // 12.5 = 37.5.
    const std::vector<TVector3D> add = {{12.5, 12.5, 0}, {37.5, 12.5, 0}};
    EXPECT_EQ(o.Points(true), add);
    // Without a profile there is no raster to step by, so the call asserts.
    TQvOperatorProbe none;
    none.Init("O", apNone, alNone);
    EXPECT_THROW(none.Points(false), EAssertionFailed);
}

TEST(QvElementConnector, FindsItsDestinatorAndLineTarget) {
    TQvGroup g("G", apNone);
    // The dummies shift the indices so that an index and a Ref never agree by accident: d2 has Ref
    // 2 but index 1, and d-1 has Ref -1 and index 3.
    g.Add(std::make_unique<TQvDummy>("x", apNone, 0, 0, 0));
    auto* two = g.Add(std::make_unique<TQvElementDestinator>("d2", apNone, 2));
    g.Add(std::make_unique<TQvDummy>("y", apNone, 0, 0, 0));
    auto* byIndex = g.Add(std::make_unique<TQvElementDestinator>("d-1", apNone, -1));
    byIndex->Move(100, 0, 0);
    auto* c3 = g.Add(std::make_unique<TQvElementConnector>());
    c3->Init("c3", apNone, 3);
    auto* c2 = g.Add(std::make_unique<TQvElementConnector>());
    c2->Init("c2", apNone, 2);
    auto* c1 = g.Add(std::make_unique<TQvElementConnector>());
    c1->Init("c1", apNone, 1);
    auto* cn = g.Add(std::make_unique<TQvElementConnector>());
    cn->Init("cn", apNone, -1);
    // A destinator with Ref -1 is found by its child index. One with a Ref of its own is found by
    // that number, so c2 gets d2 although the dummy y stands at index 2.
    EXPECT_EQ(c3->GetRefElement(), byIndex) << "Ref -1 at child index 3";
    EXPECT_EQ(c2->GetRefElement(), two);
    // Index 1 holds d2, but d2 has a Ref of its own and so does not answer to its index.
    EXPECT_EQ(c1->GetRefElement(), nullptr);
    // A connector with Ref -1 counts as unconnected and must not pair up with the destinator that
    // also has -1.
    EXPECT_EQ(cn->GetRefElement(), nullptr);
    EXPECT_EQ(c3->LineTarget(), byIndex->Center());
    EXPECT_EQ(cn->LineTarget(), cn->Center()) << "a line of length 0";
    // With the flag set, the temporary destination serves as the line's end for a connector
    // without a partner.
    cn->TempDestExists = true;
    cn->TempDest = TVector3D{1, 2, 3};
    EXPECT_EQ(cn->LineTarget(), (TVector3D{1, 2, 3}));
    EXPECT_EQ(c2->StackRotate(), (TVector3D{180, 0, 0}));
    EXPECT_EQ(c2->GetAdditionalICParams(), "REF2");

    // The clone copies the number and not the partner found by it, since the partner is looked up
    // among the siblings.
    auto clone = TQvElement::Clone(*c2);
    EXPECT_EQ(static_cast<TQvElementConnector&>(*clone).Ref(), 2);
    EXPECT_EQ(static_cast<TQvElementConnector&>(*clone).GetRefElement(), nullptr)
        << "outside the container the clone has no partner";
}

TEST(QvElementConnector, PartnerDeletedAfterItWasCached) {
    TQvGroup g("G", apNone);
    auto* d = g.Add(std::make_unique<TQvElementDestinator>("d", apNone, 7));
    d->Move(50, 0, 0);
    auto* c = g.Add(std::make_unique<TQvElementConnector>());
    c->Init("c", apNone, 7);
    // This first lookup finds the partner and caches it, which sets up the case below.
    ASSERT_EQ(c->GetRefElement(), d);
    // The destinator is destroyed here, so a cached pointer to it would dangle. The connector has
    // to look again and falls back to its own centre.
    g.Delete(d);
    EXPECT_EQ(c->GetRefElement(), nullptr);
    EXPECT_EQ(c->LineTarget(), c->Center()) << "the deleted partner is not read";
    // A failed lookup must not stick: a new destinator with the same Ref is found again.
    auto* again = g.Add(std::make_unique<TQvElementDestinator>("d'", apNone, 7));
    EXPECT_EQ(c->GetRefElement(), again);
}

TEST(QvElementConnector, CreatedFromParameters) {
    auto c = TQvElement::CreateByParamOf<TQvElementConnector>("REF=4");
    EXPECT_EQ(c->Ref(), 4);
    EXPECT_EQ(c->Name(), "Elementverknüpfer->4");
    // The value is rounded to a whole number, with 2.5 going up to 3, and the name is built from
    // the rounded value. Without REF the number is -1.
    auto d = TQvElement::CreateByParamOf<TQvElementDestinator>("REF=2.5");
    EXPECT_EQ(d->Ref(), 3);
    EXPECT_EQ(d->Name(), "Bezugspunkt 3");
    EXPECT_EQ(TQvElement::CreateByParamOf<TQvElementDestinator>("")->Ref(), -1);
}

TEST_F(QvFlexOperators, FrameMakersAndDests) {
    TQvFrameConnector fc;
    // An empty name is replaced by "FC" and the creation id, so each connector stays
    // distinguishable.
    fc.Init("", apQv40D);
    EXPECT_EQ(fc.Name(), "FC" + IntToStr(fc.IdCreate()));
    // The offset is the width of the plate: a 40 double profile is 2 x 40 = 80.
    EXPECT_EQ(fc.StackPlus(), (TVector3D{0, 80, 0}));
    EXPECT_EQ(fc.StackRotate(), (TVector3D{180, 0, 0}));
    EXPECT_EQ(fc.KroepfA, alNone);
    EXPECT_EQ(fc.DX(), 80) << "a profile-wide plate";
    EXPECT_EQ(fc.DY(), 80);
    EXPECT_EQ(fc.DZ(), 0);
    // Called with both values of the flag; after both the connector is still tagged as invisible.
    fc.AfterLoadFromStrings(true);
    fc.AfterLoadFromStrings(false);
    EXPECT_TRUE(fc.Tagged(tgUnsichtbar));

    TQvFrameDestinator fd("FD", apQv40D, alZ);
    EXPECT_TRUE(fd.Tagged(tgForceSaveForReload));
    EXPECT_FALSE(fd.Tagged(tgUnsichtbar));
    fc.SetDest(&fd);
    auto cl = TQvElement::Clone(fc);
    // The destination belongs to one connector and is not handed on to its clone.
    EXPECT_EQ(static_cast<TQvFrameConnector&>(*cl).Dest(), nullptr);
    TQvGroup g("G", apNone);
    auto* inG = g.Add(std::make_unique<TQvFrameConnector>());
    inG->Init("in", apQv40D);
    inG->SetMasterQv(&fd);
    TQvFrameConnector detail;
    // CloneDetail, unlike Clone, takes over the parent and the master of its source.
    detail.CloneDetail(*inG);
    EXPECT_EQ(detail.Parent(), &g);
    EXPECT_EQ(detail.MasterQv(), &fd);
    // The copy names g as its parent but was never added to it. The link is cut before the locals
    // go out of scope, so that no element is destroyed while claiming a parent that does not list
    // it.
    detail.SetParent(nullptr);

    TQvDockList l;
    // The destinator offers a single dock that carries its own name and profile and has the
    // destinator as master.
    fd.MakeFrameDests(l, apQv40D);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0]->Name(), "FD");
    EXPECT_EQ(l[0]->MasterQv(), &fd);
    EXPECT_EQ(l[0]->Profil(), apQv40D);

    auto p = TQvElement::CreateByParamOf<TQvFrameDestinator>("Profil=apQv25D AR\"X\"");
    EXPECT_EQ(p->Profil(), apQv25D);
    EXPECT_EQ(p->Wohin(), alXMinus) << "the opposite of the read alignment";
    // The alignment is reversed here as well: "-Y" read gives alY. The height equals the profile
    // width of 80.
    auto a = TQvElement::CreateByParamOf<TQvAndock>("Profil=apQv40D AR\"-Y\"");
    EXPECT_EQ(a->Wohin(), alY);
    EXPECT_EQ(a->Hei(), 80) << "cubic";
}

namespace {
// Faces and edges recorded from a frame plate's light makers.
template <class T> struct TPlateProbe : public T {
    // Each fan read is one face. FirstFan has to come before the loop, and ReadFan moves the read
    // position on, which is what ends the loop. The calls go through this-> because the base class
    // depends on the template parameter.
    int Faces() {
        TOpenBinaryConvexFaces ob(0);
        this->MakeFacesLight(ob);
        int n = 0;
        ob.FirstFan();
        TVector3D nn;
        std::vector<TVector3D> arr;
        while (ob.Data().Remaining() > 0) {
            ob.ReadFan(nn, arr);
            ++n;
        }
        return n;
    }
    int Edges() {
        TOpenBinaryEdges ob(0);
        this->MakeEdgesLight(ob);
        return ob.Count();
    }
};
} // namespace

TEST_F(QvFlexOperators, LightMakersAndZeroWidth) {
    // The normal plate of 80 x 80 is one face with four edges. With the width set to 0 the face
    // has no area and must not reach the buffer.
    TPlateProbe<TQvFrameConnector> fc;
    fc.Init("", apQv40D);
    EXPECT_EQ(fc.Faces(), 1);
    EXPECT_EQ(fc.Edges(), 4);
    TPlateProbe<TQvFrameConnector> flat;
    flat.Init("", apQv40D);
    flat.SetLWH(80, 0, 0);
    EXPECT_EQ(flat.Faces(), 0) << "a degenerate face is skipped";
}

// ---- Points and groups ----

TEST(QvRefPunkt, NameKeyAndCutLines) {
    TQvGroup g("Gruppe", apNone);
    auto* r = g.Add(TQvElement::CreateByParamOf<TQvRefPunkt>(""));
    EXPECT_EQ(r->Name(), "RefP");
    TSysIniFile ini;
    int n = 0;
    r->WriteQVX(ini, n);
    EXPECT_EQ(ini.ReadString("Qv-0001", "Typ"), "Punkt");
    // The section's name comes from the group the point lies in and not from the point's own
    // "RefP".
    EXPECT_EQ(ini.ReadString("Qv-0001", "Name"), g.TreeInfo());
    EXPECT_EQ(r->CutLines(), nullptr);
    // The list does not exist until the first call. Each call fills it anew, so after two calls
    // there is still just the closing -1.
    r->CreateCutLines(5);
    ASSERT_NE(r->CutLines(), nullptr);
    EXPECT_EQ(r->CutLines()->Fixed().ValueCount(), 1) << "closed with -1, no line added";
    r->CreateCutLines(7);
    EXPECT_EQ(r->CutLines()->Fixed().ValueCount(), 1) << "emptied, not appended to";

    // Leaving out QF behaves as if it were switched on: the offset is (40, 40, 0). QF=False turns
    // it off and leaves zero.
    auto h = TQvElement::CreateByParamOf<TQvHilfsPunkt>("Profil=apQv40D");
    EXPECT_EQ(h->Name(), "Hilfspunkt");
    EXPECT_TRUE(h->Tagged(tgNoWrite));
    EXPECT_EQ(h->StackPlus(), (TVector3D{40, 40, 0}));
    auto h2 = TQvElement::CreateByParamOf<TQvHilfsPunkt>("Profil=apQv40D QF=False");
    EXPECT_EQ(h2->StackPlus(), ZeroVector3D);
}

TEST(QvFreeStyleGroup, ParametersAndCount) {
    // The quotes let the name contain a blank; a single word such as Ada below needs none.
    auto g = TQvElement::CreateByParamOf<TQvFreeStyleGroup>("Name=\"Gruppe 1\" FSGT=2 FSGC=5");
    EXPECT_EQ(g->Name(), "Gruppe 1");
    EXPECT_EQ(g->GroupType(), 2);
    EXPECT_EQ(g->GroupCount(), 5);
    // The new count has to be written back to a data line, and without one the change is refused.
    EXPECT_THROW(g->IncGroupCount(), EAssertionFailed) << "no console line";

    auto a = TQvElement::CreateByParamOf<TQvFreeStyleGroupAda>(
        "Name=Ada FSGT=3 FSGC=5 MAR=1 STR=0 NYM=True STP=1");
    EXPECT_EQ(a->Name(), "Ada");
    EXPECT_EQ(a->GroupType(), 3);
    EXPECT_TRUE(a->MussAnRahmen && !a->Streben && a->NoYMerging && a->Stumpf);
    // The line is attached to the group, and the pointer is kept to read the text back after each
    // change.
    auto* line = new TQvIndiconsElementData("1;apNone;FSG");
    a->SetDataObj(line);
    a->IncGroupCount();
    EXPECT_EQ(a->GroupCount(), 6);
    // The text is written anew from the group's fields: the count has gone from 5 to 6, flags
    // appear as 1 or 0 even if they were read as True, and the FSGT key is not written.
    EXPECT_EQ(line->Verstellung(), "Name=Ada FSGC=6 MAR=1 STR=0 NYM=1 STP=1");
    a->DecGroupCount();
    EXPECT_EQ(line->Verstellung(), "Name=Ada FSGC=5 MAR=1 STR=0 NYM=1 STP=1");
}

// ---- Drawing ----

namespace {
class TQvConnectorProbe : public TQvElementConnector {
    QV_CLASS(TQvConnectorProbe, TQvElementConnector)
public:
    // The frame around the element's own drawing: the line is drawn at its end.
    void DrawFrame() {
        BeginDraw();
        EndDraw();
    }
};
class QvOperatorDraw : public TQvDrawTest {};
} // namespace

QV_RTTI_CLASS(QvDocksTest, TQvConnectorProbe) {}

TEST_F(QvOperatorDraw, ConnectorLineToItsPartnerAndAfterItsDeletion) {
    TQvGroup g("G", apNone);
    auto* d = g.Add(std::make_unique<TQvElementDestinator>("d", apNone, 1));
    d->Move(50, 0, 0);
    auto* c = g.Add(std::make_unique<TQvConnectorProbe>());
    c->Init("c", apNone, 1);
    // The expected trace is recorded from the same GL calls instead of being written out by hand.
    // It has four entries: begin, two vertices and end.
    const auto toPartner = Traced([&] { c->DrawFrame(); });
    const auto expected = Traced([&] {
        glxBegin(GLPrim::Lines);
        glxVertex3(c->Center());
        glxVertex3(d->Center());
        glxEnd();
    });
    ASSERT_EQ(expected.size(), 4u);
    // The frame may record other calls as well, so the line only has to occur within the trace.
    EXPECT_TRUE(ContainsTrace(toPartner, expected));
    g.Delete(d);
    // With the partner gone both vertices fall on the connector's own centre, and the line has
    // length 0.
    const auto after = Traced([&] { c->DrawFrame(); });
    const auto zero = Traced([&] {
        glxBegin(GLPrim::Lines);
        glxVertex3(c->Center());
        glxVertex3(c->Center());
        glxEnd();
    });
    EXPECT_TRUE(ContainsTrace(after, zero)) << "the deleted partner is neither drawn to nor read";
}

namespace {
// The using-declarations make the three drawing steps public, so that each can be traced on its
// own.
template <class T> struct TPlateDrawProbe : public T {
    using T::MakeEdgesNormal;
    using T::MakeFacesDetailed;
    using T::MakeFacesNormal;
};
} // namespace

TEST_F(QvOperatorDraw, PointLabel) {
    TQvGroup g("Gruppe", apNone);
    auto* p = g.Add(std::make_unique<TQvPunkt>());
    p->Init("P");
    p->Move(10, -2.5, 0);
    // The library is compiled before the label is read and before DoDraw, and the traces below
    // depend on that order.
    p->CompileToLibrary();
    // CoordLabel is just the coordinates. What is drawn puts the group's name in front, not the
    // point's own "P".
    EXPECT_EQ(p->CoordLabel(), "X+10 Y-2.5 Z±0");
    EXPECT_EQ(Traced([&] { p->DoDraw(); }),
              Traced([&] { DrawPointMarker("Gruppe X+10 Y-2.5 Z±0"); }));
    // Without a parent the point's own name takes that place.
    TQvPunkt alone;
    alone.Init("Allein");
    alone.CompileToLibrary();
    EXPECT_EQ(Traced([&] { alone.DoDraw(); }),
              Traced([&] { DrawPointMarker("Allein X±0 Y±0 Z±0"); }));
}

TEST_F(QvOperatorDraw, FramePlatesAtWidthZero) {
    TPlateDrawProbe<TQvFrameConnector> fc;
    fc.Init("", apQv40D);
    // The full-width plate is traced first, so the empty traces below come from the zero width and
    // not from a probe that records nothing.
    EXPECT_FALSE(Traced([&] { fc.MakeFacesNormal(); }).empty());
    EXPECT_FALSE(Traced([&] { fc.MakeEdgesNormal(); }).empty());
    fc.SetLWH(80, 0, 0);
    EXPECT_TRUE(Traced([&] { fc.MakeFacesNormal(); }).empty());
    EXPECT_TRUE(Traced([&] { fc.MakeEdgesNormal(); }).empty());
    EXPECT_TRUE(Traced([&] { fc.MakeFacesDetailed(); }).empty()) << "no raster cells";
    TPlateDrawProbe<TQvFrameDestinator> none;
    // A plate of zero width is silently left out, but a missing raster is an error: without a
    // profile there is no cell size to divide the plate by.
    none.Init("", apNone, alZ);
    EXPECT_THROW(none.MakeFacesDetailed(), EAssertionFailed) << "raster not above 0";
}
