// The RP adapter plates: the pin class and its four pins, the cross of docks, the strut docks
// on the plate, and the caption on the trace kernel.
#include <gtest/gtest.h>

#include <algorithm>

#include "CatalogueTestSupport.h"
#include "QvAdapterPlatten.h"
#include "RtlClasses.h"
#include "SysGeom3D.h"

namespace {
// The caption pass of a plate, open for the test.
class TCaptionedPlate : public TQvRPAdapterPlatte100 {
public:
    using TQvRPAdapterPlatte100::MakeCaption;
};

// Adds the articles of the plates and pins to the common table; without the RP section the article
// checks below would have no rows to find.
class QvAdapterPlatten : public TCatalogueTest {
protected:
    // The base class loads the plain table first, and the second load replaces it by the longer
    // one. The order matters, since the base call would otherwise put the plain table back.
    void SetUp() override {
        TCatalogueTest::SetUp();
        UseKitTables(std::string(TestKitTables) + "[RP]\nPlatte100A=739977\nPlatte100B=865452\n"
                                                  "Pin12=280401\nPin3=280402\nPin4=280403\n");
    }
    // HT=1 is passed because the plates refuse a creation text without it.
    std::unique_ptr<TQvRPAdapterPlatte> Plate(const std::string& Class) {
        std::unique_ptr<TQvElement> e = CreatePart(Class, "HT=1");
        auto* p = dynamic_cast<TQvRPAdapterPlatte*>(e.get());
        if (!p) {
            throw std::runtime_error("no plate");
        }
        // Ownership moves only after the cast has succeeded. On the throw above, e still owns the
        // element and frees it.
        e.release();
        return std::unique_ptr<TQvRPAdapterPlatte>(p);
    }
};
} // namespace

TEST_F(QvAdapterPlatten, PlateOfTheCatalogueArticles) {
    for (auto [cls, art] : {std::pair{"TQvRPAdapterPlatte100A", "739977"},
                            std::pair{"TQvRPAdapterPlatte100B", "865452"}}) {
        SCOPED_TRACE(cls);
        auto p = Plate(cls);
        EXPECT_EQ(p->HebelTyp(), TQvRPHebel100::StaticClass());
        EXPECT_EQ(p->BaseArtNr(), art);
        EXPECT_EQ(p->Profil(), apQv25S);
        const std::string dim = p->DBDimensionen();
        // The last five characters are the blank and HT=1. The dimension text must carry the
        // parameter, since a plate created from a text without it is refused.
        EXPECT_EQ(dim.substr(dim.size() - 5), " HT=1");
        EXPECT_EQ(WrittenKey(*p, "Typ"), "RP");
        EXPECT_EQ(WrittenKey(*p, "Laenge"), "150");
        EXPECT_EQ(WrittenKey(*p, "Breite"), "150");
        EXPECT_EQ(WrittenKey(*p, "Hoehe"), "25");
        EXPECT_TRUE(HasGlobalBox(*p, {0, 0, 0}, {150, 150, 25})) << "the box from the origin";
        // The pin class must survive cloning. The cast to a reference throws if the clone is no
        // adapter plate.
        std::unique_ptr<TQvElement> c = TQvElement::Clone(*p);
        EXPECT_EQ(dynamic_cast<TQvRPAdapterPlatte&>(*c).HebelTyp(), TQvRPHebel100::StaticClass());
    }
    // A missing HT is refused just like a wrong one; there is no default.
    for (const char* text : {"", "HT=2", "HT=0"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(CreatePart("TQvRPAdapterPlatte100", text), TQvElement::eMinor);
    }
}

TEST_F(QvAdapterPlatten, FourPinsNearTheCorners) {
    auto p = Plate("TQvRPAdapterPlatte100A");
    EXPECT_FALSE(p->HebelschutzCreated());
    std::unique_ptr<TStringList> pins = p->CreateHebelschutz();
    // Makes the list free the four pins when it goes out of scope.
    pins->SetOwnsObjects(true);
    EXPECT_TRUE(p->HebelschutzCreated());
    ASSERT_EQ(pins->Count(), 4);
    // The pins run round the plate from the corner at the origin, 25 in from the edges of the 150
    // x 150 plate. The articles are matched by the same index: the first two pins share the Pin12
    // row, the third takes Pin3 and the fourth Pin4.
    const TVector2D axes[] = {{25, 25}, {125, 25}, {125, 125}, {25, 125}};
    const char* arts[] = {"280401", "280401", "280402", "280403"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto* pin = dynamic_cast<TQvRPHebel100*>(pins->Objects(i));
        ASSERT_TRUE(pin);
        EXPECT_EQ(pin->Name(), "Abstecker");
        EXPECT_EQ(pin->BaseArtNr(), arts[i]);
        EXPECT_TRUE(pin->Tagged(tgFreeStyleChild));
        EXPECT_EQ(pin->Color().FIndex, QvColorLightBlue.FIndex);
        // A pin is 25 wide and 30 high. For the axis (125, 25) the box runs from 112.5 to 137.5 in
        // X and from 12.5 to 37.5 in Y; in Z it starts at 23, under the plate top at 25.
        EXPECT_TRUE(HasGlobalBox(*pin, {axes[i][0] - 12.5, axes[i][1] - 12.5, 23},
                                 {axes[i][0] + 12.5, axes[i][1] + 12.5, 53}))
            << "its foot 2 mm in the plate";
        EXPECT_EQ(WrittenKey(*pin, "Typ"), "LIB");
    }
    auto reloaded = CreatePart("TQvRPHebel100", "");
    EXPECT_TRUE(HasGlobalBox(*reloaded, {-12.5, -12.5, 0}, {12.5, 12.5, 30}))
        << "a pin read from a line keeps its size";
}

TEST_F(QvAdapterPlatten, TheCrossOfDocksAndItsStrutDocks) {
    auto e = Plate("TQvRPAdapterPlatte100");
    auto& p = dynamic_cast<TQvRPAdapterPlatte100&>(*e);
    TQvDockList none;
    // A profile the plate offers no docks for leaves the list empty and raises no error.
    p.MakeFrameDests(none, apQv40S);
    EXPECT_TRUE(none.empty());
    TQvDockList docks;
    p.MakeFrameDests(docks, apQv25D);
    ASSERT_EQ(docks.size(), 9u);
    EXPECT_FALSE(docks[0]->Tagged(tgUnsichtbar));
    EXPECT_EQ(docks[0]->MasterQv(), &p);
    EXPECT_EQ(docks[0]->Profil(), apQv25D);
    // Each dock's box starts a·r, c·r in from the plate's corner, on the plate top.
    const std::pair<int, int> cross[] = {{0, 2}, {1, 2}, {2, 0}, {2, 1}, {2, 2},
                                         {2, 3}, {2, 4}, {3, 2}, {4, 2}};
    // The positions are the middle row and the middle column of a 5 x 5 raster, which share (2,
    // 2): 5 + 5 - 1 = 9. The order counts, as docks are compared by index; (3, 2) must start at
    // (75, 50, 25).
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(
            NearVec(docks[i]->MinVector(), {cross[i].first * 25.0, cross[i].second * 25.0, 25}));
    }
    // Mended: the strut docks stand on this plate, at the centres of the cross positions.
    auto struts = p.CreateStrebdocks();
    ASSERT_EQ(struts->size(), 9u);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const TVector3D at = TransformPoint3D({0, 0, 0}, (*struts)[i]->TM());
        // Half a raster step leads from a position's corner to its centre: (0, 2) gives (12.5,
        // 62.5) and (4, 2) gives (112.5, 62.5), both on the plate top at 25.
        EXPECT_TRUE(NearVec(at, {(cross[i].first + 0.5) * 25, (cross[i].second + 0.5) * 25, 25}));
        EXPECT_TRUE(at[0] > 0 && at[0] < 150 && at[1] > 0 && at[1] < 150);
        // The test frees each strut dock itself, after its last use.
        delete (*struts)[i];
    }
}

TEST_F(QvAdapterPlatten, CaptionOnFourSidesUnlessTooThin) {
    TCaptionedPlate p;
    p.InitHT("", TQvRPHebel100::StaticClass());
    K.SetDrawNames(true);
    // Matches only at the start of a recorded call, so a bare name counts calls with whatever
    // arguments, and a name with arguments narrows the count to those.
    auto count = [](const std::vector<std::string>& L, const std::string& Code) {
        return std::count_if(L.begin(), L.end(),
                             [&](const std::string& S) { return S.rfind(Code, 0) == 0; });
    };
    const std::vector<std::string> rec = Recorded([&] { p.MakeCaption(); });
    EXPECT_EQ(count(rec, "obglxDrawText"), 4);
    EXPECT_EQ(count(rec, "obglxPushTextParams 0.25 0.3 0 90 0 0 0 0 0 0.2"), 4);
    EXPECT_EQ(count(rec, "obglxPushXMinus"), 1);
    EXPECT_EQ(count(rec, "obglxPushYPlus"), 1);
    // Only the height drops against the 150 x 150 x 25 of the catalogue plates, so the missing
    // captions come from the thickness alone.
    p.SetBoxLWH(150, 150, 10);
    EXPECT_EQ(count(Recorded([&] { p.MakeCaption(); }), "obglxDrawText"), 0)
        << "10 / 25 rounds to 0";
}
