// The lever-plate system: cells, docks and pick points of the base plates, the adapter plates'
// bores, docks, strut docks and levers, and the position array.
#include <gtest/gtest.h>

#include <map>

#include "CatalogueTestSupport.h"
#include "QvKoerper.h"
#include "QvVJK.h"
#include "RtlClasses.h"
#include "SysGeom3D.h"
#include "SysWin.h"

namespace {
// Frees the docks a list hands over.
struct TOwnedDocks {
    // Not owned: the guard frees the elements, never the list itself. It has to be declared after
    // the smart pointer holding the list, so that it is destroyed first and still finds the list
    // alive.
    TQvElement::TListX* List;
    ~TOwnedDocks() {
        // Nil entries, as in the VJQ arrays, need no test because deleting a null pointer does
        // nothing.
        for (TQvElement* e : *List) {
            delete e;
        }
    }
};

// Takes the element's local zero point through its matrix, so the checks compare the position of
// its own origin.
TVector3D Origin(const TQvElement& E) {
    return TransformPoint3D({0, 0, 0}, E.TM());
}

// The lever cells (i, j) of a VJQ position array, "i,j" joined by " ".
std::string LeverCells(TQvVjkAdaArray& A) {
    std::string res;
    // Runs i outside and j inside, which fixes the order of the text: a 3 x 3 checkerboard reads
    // "0,0 0,2 1,1 2,0 2,2".
    for (int i = 0; i < A.NCount(); ++i) {
        for (int j = 0; j < A.MCount(); ++j) {
            if (A.GetItems(i, j)) {
                res += (res.empty() ? "" : " ") + std::to_string(i) + "," + std::to_string(j);
            }
        }
    }
    return res;
}

// The bores of a face counted by radius.
std::map<std::string, int> BoresByRadius(TQvFlaeche* F) {
    std::map<std::string, int> res;
    for (const std::string& f : FaceFeatures(F)) {
        // The feature text is cut at blanks: after "bore " two fields are skipped and the third
        // becomes the key. The key stays text, so expected radii must be spelled as the feature
        // prints them, such as "6.25".
        if (f.rfind("bore ", 0) == 0) {
            std::string rest = f.substr(5);
            rest = rest.substr(rest.find(' ') + 1);
            rest = rest.substr(rest.find(' ') + 1);
            ++res[rest.substr(0, rest.find(' '))];
        }
    }
    return res;
}

class QvVJK : public TCatalogueTest {
protected:
    void SetUp() override {
        TCatalogueTest::SetUp();
        // The [VJK] section is appended to the common tables; its Platte numbers are the ones the
        // adapter plate test expects back from BaseArtNr.
        UseKitTables(std::string(TestKitTables) + "[VJK]\nHebelVJQ=280301\nHebelXQJ=280302\n"
                                                  "Platte25=282210\nPlatte40=284210\n"
                                                  "Platte50=285210\n");
    }
    // Creates a part from its class name and parameter text and hands it over as T. A part of
    // another type ends the test with an exception.
    template <class T> std::unique_ptr<T> Make(const std::string& Class, const std::string& Text) {
        std::unique_ptr<TQvElement> e = CreatePart(Class, Text);
        auto* t = dynamic_cast<T*>(e.get());
        if (!t) {
            throw std::runtime_error("no " + Class);
        }
        // Released after the cast has succeeded; on the throw above, the first pointer still owns
        // the part and frees it.
        e.release();
        return std::unique_ptr<T>(t);
    }
};
} // namespace

// ---- Base plates ----

TEST_F(QvVJK, CellsAreCentredAndOfferedAtTheirCorners) {
    auto p = Make<TQvGrundplatteVjk>("TQvGrundplatteXqj", "Name=P1 P\"apVJK100\" L850 B360 H40");
    // Cells are 100 wide and the rest is split evenly: 850 = 8 x 100 + 50 gives an offset of 25,
    // 360 = 3 x 100 + 60 gives 30.
    EXPECT_EQ(p->NBX, 8);
    EXPECT_EQ(p->BXOffs, 25);
    EXPECT_EQ(p->NBY, 3);
    EXPECT_EQ(p->BYOffs, 30);
    EXPECT_EQ(p->Profil(), apVJK100);
    EXPECT_EQ(p->HebelTyp(), TQvXqjHebel::StaticClass());
    EXPECT_EQ(WrittenKey(*p, "Typ"), "SWGP");
    EXPECT_EQ(WrittenKey(*p, "Laenge"), "850");
    EXPECT_EQ(WrittenKey(*p, "Durchm"), "50");
    // Offset plus half a cell: 25 + 50 = 75 along the length, 30 + 50 = 80 across.
    EXPECT_EQ(WrittenKey(*p, "BX"), "75") << "the centre of cell (0, 0)";
    EXPECT_EQ(WrittenKey(*p, "BY"), "80");
    EXPECT_EQ(WrittenKey(*p, "NX"), "8");
    EXPECT_EQ(WrittenKey(*p, "NY"), "3");
    EXPECT_EQ(p->DBDimensionen(), "40x360x850P\"apVJK100\"");

    std::unique_ptr<TQvVjkAdaArray> top = p->CreatePosFields(true);
    TOwnedDocks own{top.get()};
    // One dock for each of the 8 x 3 cells; this plate type leaves no cell empty, unlike the VJQ
    // plate.
    ASSERT_EQ(top->size(), 24u);
    TQvElement* first = top->GetItems(0, 0);
    ASSERT_TRUE(first);
    EXPECT_TRUE(NearVec(Origin(*first), {25, 30, 40}));
    EXPECT_EQ(first->Profil(), apNone) << "asked without profile";
    // The letter comes from the second index and the number from the first, both counted from one:
    // (2, 1) is B3. Z+ marks the top face, Z- the bottom.
    EXPECT_EQ(top->GetItems(2, 1)->Name(), "P1Z+ B3");
    std::unique_ptr<TQvVjkAdaArray> bottom = p->CreatePosFields(false);
    TOwnedDocks ownB{bottom.get()};
    EXPECT_EQ(bottom->GetItems(7, 2)->Name(), "P1Z- C8");
    // 25 + 7 x 100 = 725 and 30 + 2 x 100 = 230; the bottom face lies at height 0.
    EXPECT_TRUE(NearVec(Origin(*bottom->GetItems(7, 2)), {725, 230, 0}));

    auto points = p->CreatePoints(true);
    // 24 points on the top come first, then 24 on the bottom, so index 24 is the first bottom
    // point with its normal turned down.
    ASSERT_EQ(points->Count(), 48);
    EXPECT_TRUE(NearVec((*points)[0].P(), {25, 30, 40}));
    EXPECT_TRUE(NearVec((*points)[0].N(), {0, 0, 1}));
    EXPECT_TRUE(NearVec((*points)[24].P(), {25, 30, 0}));
    EXPECT_TRUE(NearVec((*points)[24].N(), {0, 0, -1}));

    // The raster lines of the horizontal axes start at the first cell corner.
    EXPECT_EQ(p->RNMinus(alX), 25);
    // The far end is the offset plus all cells: 25 + 8 x 100 = 825, and 30 + 3 x 100 = 330 across.
    EXPECT_EQ(p->RNPlus(alX), 825);
    EXPECT_EQ(p->RNMinus(alY), 30);
    EXPECT_EQ(p->RNPlus(alY), 330);
    EXPECT_EQ(p->RNMinus(alZ), 0);
    // On a square plate the length test comes first: both use the X offset.
    auto sq = Make<TQvGrundplatteVjk>("TQvGrundplatteXqj", "P\"apVJK100\" L350 B350 H40");
    EXPECT_EQ(sq->RNMinus(alY), 25);

    // The cell count and offset must survive cloning, as the copy is checked without being given a
    // size again.
    std::unique_ptr<TQvElement> c = TQvElement::Clone(*p);
    auto& pc = dynamic_cast<TQvGrundplatteVjk&>(*c);
    EXPECT_EQ(pc.NBX, 8);
    EXPECT_EQ(pc.BYOffs, 30);
}

TEST_F(QvVJK, PlateUnderOneCellOffersNothing) {
    // A length of 90 holds no whole cell, so nothing is offered although the width of 400 would
    // hold four.
    auto p = Make<TQvGrundplatteVjk>("TQvGrundplatteVjq", "P\"apVJK100\" L90 B400 H40");
    EXPECT_EQ(p->NBX, 0);
    EXPECT_TRUE(p->CreatePosFields(true)->empty());
    TQvDockList docks;
    p->MakeFrameDests(docks, apQv25D);
    EXPECT_TRUE(docks.empty());
    EXPECT_THROW(CreatePart("TQvGrundplatteVjq", "P\"apVJK100\" L99999 B400 H40"),
                 TQvElement::eMinor)
        << "a size no plate has";
}

TEST_F(QvVJK, VjqLeverCellsFormACheckerboard) {
    auto p3 = Make<TQvGrundplatteVjq>("TQvGrundplatteVjq", "P\"apVJK100\" L300 B300 H40");
    auto a3 = p3->CreatePosFields(true);
    TOwnedDocks own3{a3.get()};
    EXPECT_EQ(a3->size(), 9u) << "nil for the cells without lever";
    // Three cells each way: the levers stand where i + j is even, corners included.
    EXPECT_EQ(LeverCells(*a3), "0,0 0,2 1,1 2,0 2,2");
    auto p4 = Make<TQvGrundplatteVjq>("TQvGrundplatteVjq", "P\"apVJK100\" L200 B400 H40");
    auto a4 = p4->CreatePosFields(true);
    TOwnedDocks own4{a4.get()};
    // Two by four cells: here the levers stand where i + j is odd, so the corner cell (0, 0) stays
    // empty.
    EXPECT_EQ(LeverCells(*a4), "0,1 0,3 1,0 1,2");
    EXPECT_EQ(p4->HebelTyp(), TQvVjqHebel::StaticClass());
}

TEST_F(QvVJK, VjqPlainListsSubdivideTheLeverCells) {
    struct TCase {
        TQvProfile P;
        int PerCell;
        const char* Why;
    };
    auto p = Make<TQvGrundplatteVjq>("TQvGrundplatteVjq", "Name=P1 P\"apVJK100\" L300 B300 H40");
    for (const TCase& c : {TCase{apQv25D, 9, "raster 25, width 50: 3 x 3"},
                           TCase{apQv40S, 4, "raster 40, width 40: 2 x 2"},
                           TCase{apQv50T, 0, "wider than a cell: none"}}) {
        SCOPED_TRACE(c.Why);
        TQvDockList docks;
        p->MakeFrameDests(docks, c.P);
        // Per cell and direction the count is (100 - width) / raster + 1: (100 - 50) / 25 + 1 = 3
        // and (100 - 40) / 40 + 1 = 2, rounded down.
        EXPECT_EQ(docks.size(), static_cast<std::size_t>(2 * 5 * c.PerCell))
            << "five lever cells on both sides";
        if (c.P == apQv25D) {
            EXPECT_EQ(docks[0]->Name(), "P1Z- A1-a1");
            // The 45 bottom docks come first, so 9 * 5 + 7 is the eighth dock of the top's first
            // cell. 7 = 2 x 3 + 1 means two steps in X and one in Y: (50, 25), named b3.
            EXPECT_EQ(docks[9 * 5 + 7]->Name(), "P1Z+ A1-b3");
            EXPECT_TRUE(NearVec(Origin(*docks[9 * 5 + 7]), {50, 25, 40}));
            EXPECT_EQ(docks[9 * 5 + 7]->Profil(), apQv25D);
            EXPECT_EQ(docks[0]->MasterQv(), p.get());
        }
    }
    // Set on the same plate that has just offered 90 docks for this profile, so the empty lists
    // below come from the flag alone.
    p->SetHasAdaptors(true);
    TQvDockList none;
    p->MakeFrameDests(none, apQv25D);
    EXPECT_TRUE(none.empty()) << "no docks once adapters stand on the plate";
    EXPECT_TRUE(p->CreateStrebdocks()->empty());
}

// ---- Adapter plates ----

TEST_F(QvVJK, AdapterPlatesBoresDocksAndStrutDocks) {
    struct TCase {
        const char* Class;
        TQvProfile Profil;
        TVector3D Size;
        std::map<std::string, int> Bores;
        std::vector<std::pair<TQvProfile, int>> Docks;
        int StrutDocks;
        const char* ArtNr;
    };
    // A dock count of 0 states that the plate must refuse that profile. Bores are compared as a
    // whole map, so an extra radius fails as well as a wrong count.
    const TCase Cases[] = {
        {"TQvVjkAdapterPlatte25",
         apQv25S,
         {275, 175, 25},
         {{"22", 3}, {"12", 3}, {"6.25", 47}},
         {{apQv25S, 52}, {apQv25D, 30}, {apQv25T, 14}, {apQv40S, 0}},
         52,
         "282210"},
        {"TQvVjkAdapterPlatte40",
         apQv40S,
         {275, 200, 25},
         {{"22", 3}, {"12", 3}, {"10", 24}},
         {{apQv40S, 27}, {apQv40D, 12}, {apQv25S, 0}},
         0,
         "284210"},
        {"TQvVjkAdapterPlatte50",
         apQv50S,
         {300, 200, 30},
         {{"22", 3}, {"15", 3}, {"12.5", 24}},
         {{apQv50S, 24}, {apQv50D, 13}, {apQv40S, 0}},
         0,
         "285210"},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Class);
        auto p = Make<TQvVjkAdapterPlatte>(c.Class, "HT=1");
        EXPECT_EQ(p->Profil(), c.Profil);
        EXPECT_TRUE(NearVec({p->Len(), p->Wid(), p->Hei()}, c.Size));
        EXPECT_EQ(p->BaseArtNr(), c.ArtNr);
        EXPECT_EQ(BoresByRadius(p->Last()), c.Bores);
        for (auto [prof, n] : c.Docks) {
            SCOPED_TRACE(TQvProfileHelper::ToString(prof));
            // A fresh list for each profile keeps the counts apart.
            TQvDockList docks;
            p->MakeFrameDests(docks, prof);
            EXPECT_EQ(static_cast<int>(docks.size()), n);
            // Profiles with an expected count of 0 leave the list empty, and docks[0] would then
            // be out of range.
            if (!docks.empty()) {
                EXPECT_FALSE(docks[0]->Tagged(tgUnsichtbar)) << "visible docks";
                EXPECT_EQ(docks[0]->MasterQv(), p.get());
            }
        }
        auto struts = p->CreateStrebdocks();
        TOwnedDocks own{struts.get()};
        EXPECT_EQ(static_cast<int>(struts->size()), c.StrutDocks);
        EXPECT_EQ(WrittenKey(*p, "Typ"), "RP");
        EXPECT_EQ(WrittenKey(*p, "Laenge"), FloatToStrDec3(c.Size[0]));
    }
    // The 25 plate's origin is the centre of the middle cell of its first row.
    auto p = Make<TQvVjkAdapterPlatte>("TQvVjkAdapterPlatte25", "HT=1");
    // The origin is centred in X but not in Y: 275 is split into twice 137.5, while 175 runs from
    // -37.5 to 137.5.
    EXPECT_TRUE(HasGlobalBox(*p, {-137.5, -37.5, 0}, {137.5, 137.5, 25}));
    TQvDockList docks;
    p->MakeFrameDests(docks, apQv25S);
    EXPECT_TRUE(NearVec(Origin(*docks[0]), {-137.5, 37.5, 25})) << "on a raster bore";
    auto struts = p->CreateStrebdocks();
    TOwnedDocks own{struts.get()};
    // Half a raster of 25 further in X and Y than the first dock: -137.5 + 12.5 = -125 and 37.5 +
    // 12.5 = 50.
    EXPECT_TRUE(NearVec(Origin(*(*struts)[0]), {-125, 50, 25}));
}

TEST_F(QvVJK, AdapterPlateLeversStandOnTheHoles) {
    struct TCase {
        const char* Text;
        const TRttiClass* Lever;
        const char* Dim;
    };
    // HT=2 selects the XQJ lever; 1, 0 and a missing value all end at the VJQ lever and are
    // written back as HT=1.
    for (const TCase& c : {TCase{"HT=2", TQvXqjHebel::StaticClass(), " HT=2"},
                           TCase{"HT=1", TQvVjqHebel::StaticClass(), " HT=1"},
                           TCase{"HT=0", TQvVjqHebel::StaticClass(), " HT=1"},
                           TCase{"", TQvVjqHebel::StaticClass(), " HT=1"}}) {
        SCOPED_TRACE(c.Text);
        auto p = Make<TQvVjkAdapterPlatte>("TQvVjkAdapterPlatte40", c.Text);
        EXPECT_EQ(p->HebelTyp(), c.Lever);
        const std::string dim = p->DBDimensionen();
        // The lever type closes the dimension text, and " HT=n" is five characters long.
        EXPECT_EQ(dim.substr(dim.size() - 5), c.Dim);
        EXPECT_FALSE(p->HebelschutzCreated());
        std::unique_ptr<TStringList> levers = p->CreateHebelschutz();
        // The list hands out the levers as objects beside empty strings; with this switch it also
        // deletes them at the end of the pass.
        levers->SetOwnsObjects(true);
        EXPECT_TRUE(p->HebelschutzCreated());
        ASSERT_EQ(levers->Count(), 3);
        // The VJQ lever is 100 high, the XQJ lever 30. Standing on the 25 thick plate, they reach
        // up to 125 and 55.
        const double h = c.Lever == TQvVjqHebel::StaticClass() ? 100 : 30;
        const TVector3D at[] = {{100, 0, 25}, {-100, 0, 25}, {0, 100, 25}};
        for (int i = 0; i < 3; ++i) {
            auto* l = dynamic_cast<TQvVjkHebel*>(levers->Objects(i));
            ASSERT_TRUE(l);
            EXPECT_EQ(l->ClassType(), c.Lever);
            EXPECT_EQ((*levers)[i], "");
            EXPECT_EQ(l->Name(), "Hebel");
            EXPECT_TRUE(l->Tagged(tgFreeStyleChild));
            EXPECT_EQ(l->Color().FIndex, QvColorLightBlue.FIndex);
            EXPECT_TRUE(HasGlobalBox(*l, {at[i][0] - 32, at[i][1] - 32, 25},
                                     {at[i][0] + 32, at[i][1] + 32, 25 + h}));
        }
        EXPECT_EQ(WrittenKey(*dynamic_cast<TQvElement*>(levers->Objects(0)), "Typ"), "LIB");
        std::unique_ptr<TQvElement> cl = TQvElement::Clone(*p);
        EXPECT_EQ(dynamic_cast<TQvVjkAdapterPlatte&>(*cl).HebelTyp(), c.Lever);
        // The copy takes over the created flag along with the lever type, although
        // CreateHebelschutz was never called on it.
        EXPECT_TRUE(dynamic_cast<TQvVjkAdapterPlatte&>(*cl).HebelschutzCreated());
    }
    // Without a lever class the text says HT=0, unlike a plate read from "HT=0", which falls back
    // to the VJQ lever.
    auto bare = TQvVjkAdapterPlatte::CreateHT(TQvVjkAdapterPlatte25::StaticClass(), "A", nullptr);
    EXPECT_EQ(bare->DBDimensionen().substr(bare->DBDimensionen().size() - 5), " HT=0");
}

// ---- The position array ----

TEST_F(QvVJK, PositionArrayKeepsCellsInPlace) {
    TQvVjkAdaArray a(2, 3);
    // The elements live on the stack, so neither the array nor CleanUp may delete them.
    TQvDummy e1("e1", apNone, 0, 0, 0), e2("e2", apNone, 0, 0, 0), e3("e3", apNone, 0, 0, 0);
    a.SetItems(5, 0, &e1);
    a.SetItems(0, -1, &e1);
    EXPECT_TRUE(a.empty()) << "outside the counts nothing is stored";
    // The last cell is filled first and lower ones later; each must stay at its index whatever the
    // order. The size is then 2 x 3 = 6, nil cells included.
    a.SetItems(1, 2, &e1);
    a.SetItems(0, 1, &e2);
    a.SetItems(1, 0, &e3);
    EXPECT_EQ(a.size(), 6u);
    EXPECT_EQ(a.GetItems(-1, 0), nullptr);
    EXPECT_EQ(a.GetItems(2, 0), nullptr);
    EXPECT_EQ(a.GetItems(0, 0), nullptr) << "an empty cell";
    EXPECT_EQ(a.GetItems(1, 2), &e1);
    // CleanUp drops the tagged element but keeps its cell as nil. Closing the gap would shift the
    // elements behind it to wrong indices.
    e2.SetTag(tgFreigeben);
    a.CleanUp();
    EXPECT_EQ(a.size(), 6u);
    EXPECT_EQ(a.GetItems(0, 1), nullptr);
    EXPECT_EQ(a.GetItems(1, 0), &e3);
    EXPECT_EQ(a.GetItems(1, 2), &e1);
    // From x = 90 the moved e3 is 10 away and e1, still at the origin, 90.
    e3.Move(100, 0, 0);
    EXPECT_EQ(a.FindNearest({90, 0, 0}), &e3) << "empty cells passed over";
}
