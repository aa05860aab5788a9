// Chamfer and fillet of a part's edges on real kernel shapes: the items of a 100 mm box, their
// texts and distances, and the kernel's results with their errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <set>

#include "OcdShapeKernel.h"
#include "OccToolsTestSupport.h"
#include "OcdWrapperTestSupport.h"
#include "SysGeom3D.h"
#include "occ.chamfill.h"
#include "occ.helper.h"
#include "occ.utils.boolops.h"
#include "occ.utils.maker.h"
#include "ocd.BRepFilletAPI.h"

namespace {
using TEdge = TOccChamFill::TEdge;
using TFace = TOccChamFill::TFace;

// Succeeds when Call raises TOccChamFill.eMinor with exactly Text.
template <class F> testing::AssertionResult RaisesMinor(F&& Call, const std::string& Text) {
    return RaisesMessage<TOccChamFill::eMinor>(std::forward<F>(Call), Text);
}

double Volume(const TOccObject& Obj) {
    return OcdShapeKernel::Volume(*Obj.Shape());
}

int Faces(const TOccObject& Obj) {
    return OcdShapeKernel::Count(*Obj.Shape(), TTopAbs_ShapeEnum::TopAbs_FACE);
}

class OccChamFill : public OcdShapeTest {
protected:
    void SetUp() override {
        OcdShapeTest::SetUp();
        // A skip in the base SetUp returns from that function only, so this one has to ask for it
        // before it calls the kernel for a box.
        if (IsSkipped()) {
            return;
        }
        Box.AssignShape(*OcdShapeKernel::Box(0, 0, 0, 100, 100, 100));
    }
    // A builder on the box, every edge at distance D.
    std::unique_ptr<TOccChamFill> Builder(TOccChamFill* Own = nullptr, double D = 5) {
        // The builder takes ownership of Own, so callers pass a plain new and must not delete it.
        std::unique_ptr<TOccChamFill> cf(Own ? Own : new TOccChamFill);
        cf->Initialize(nullptr, Box, IdentityMatrix);
        // EXPECT is used here because ASSERT returns without a value and does not compile in a
        // function that returns one.
        EXPECT_TRUE(cf->AnalyseAndFilterEdges());
        cf->AssignEdgeDistances(D);
        return cf;
    }
    // Builders get this object as their source, and tests measure it again afterwards to see that
    // it was not changed.
    TOccObject Box{"box"};
};

TEST_F(OccChamFill, BoxGivesTwelveEdgesAndSixFacesSortedFromTheTop) {
    auto cf = Builder();
    ASSERT_EQ(12, cf->EdgeList().Count());
    ASSERT_EQ(6, cf->FaceList().Count());
    std::set<std::string> ids;
    for (const TEdge* e : cf->EdgeList()) {
        EXPECT_NEAR(std::numbers::pi / 2, e->Angle(), 1e-9) << e->Id();
        EXPECT_FALSE(e->Enabled());
        ids.insert(e->Id());
    }
    // The set drops duplicates, so a size of 12 proves that no two edges share an id.
    EXPECT_EQ(12u, ids.size());
    // Four top edges, four upright, four at the bottom: heights "top.bottom.azimuth".
    EXPECT_EQ("00100.00100.", cf->EdgeList().Items(0)->Sort().substr(0, 12));
    // The first twelve characters hold the two heights and leave out the azimuth. An upright edge
    // runs from 100 down to 0 and gives "00100.00000.". Items 0, 4 and 11 probe the top, upright
    // and bottom groups.
    EXPECT_EQ("00100.00000.", cf->EdgeList().Items(4)->Sort().substr(0, 12));
    EXPECT_EQ("00000.00000.", cf->EdgeList().Items(11)->Sort().substr(0, 12));
    int n = 0;
    for (const TFace* f : cf->FaceList()) {
        EXPECT_EQ(IntToStr(++n), f->Sort());
        EXPECT_EQ(4, f->EdgeList().Count()) << f->Id();
    }
    // Every edge bounds two faces.
    for (const TEdge* e : cf->EdgeList()) {
        // Counted from the faces' side: 6 faces with 4 edges each give 24 entries, which is 2 for
        // each of the 12 edges.
        int bounded = 0;
        for (const TFace* f : cf->FaceList()) {
            TEdge* found = nullptr;
            bounded += f->EdgeList().FindItemByItemId(e->Id(), found) ? 1 : 0;
        }
        EXPECT_EQ(2, bounded) << e->Id();
    }
    TEdge* byBase = nullptr;
    const TEdge* third = cf->EdgeList().Items(2);
    ASSERT_TRUE(cf->EdgeList().FindItemByMapIdx(third->Base(), byBase));
    EXPECT_EQ(third, byBase);
    // byBase still points to the third edge from the lookup before, so the null check after this
    // shows that a failed lookup clears its output.
    EXPECT_FALSE(cf->EdgeList().FindItemByItemId("nobody", byBase));
    EXPECT_EQ(nullptr, byBase);
    // The source stays as given.
    EXPECT_NEAR(1e6, Volume(Box), 1e-6);
}

TEST_F(OccChamFill, ConfigurationEnablesTheEdgesItNames) {
    auto cf = Builder();
    const TEdge* a = cf->EdgeList().Items(0);
    const TEdge* b = cf->EdgeList().Items(5);
    // This edge is enabled beforehand and does not appear in the text, to show that the
    // configuration leaves unnamed edges alone.
    cf->EdgeList().Items(7)->SetEnabled(true);
    // Entries are separated by semicolons and their fields by spaces. The unknown id and the entry
    // without an id must be passed over. If either reached an edge, the count of three enabled
    // edges (items 0, 5 and 7) would not hold.
    cf->InitItemsFrom("Id=" + b->Id() + " DistA=2.5 DistB=3;Id=unknown Enabled=True;" +
                      "Enabled=True;Id=" + a->Id());
    EXPECT_TRUE(a->Enabled());
    // Builder had set this distance to 5. An entry replaces the distances as a whole, so one it
    // does not mention becomes 0.
    EXPECT_EQ(0, a->DistA()); // an entry with only the id
    EXPECT_TRUE(b->Enabled());
    EXPECT_EQ(2.5, b->DistA());
    EXPECT_EQ(3, b->DistB());
    EXPECT_TRUE(cf->EdgeList().Items(7)->Enabled()); // not named: unchanged
    int enabled = 0;
    for (const TEdge* e : cf->EdgeList()) {
        enabled += e->Enabled() ? 1 : 0;
    }
    EXPECT_EQ(3, enabled);
    cf->InitItemsFrom("Id=" + b->Id() + " Enabled=0");
    EXPECT_FALSE(b->Enabled());
}

TEST_F(OccChamFill, DistancesComeFromTheFirstAndLastFace) {
    auto cf = Builder(nullptr, 2);
    EXPECT_EQ(2, cf->DefaultRadDist());
    for (const TEdge* e : cf->EdgeList()) {
        EXPECT_EQ(2, e->DistA());
        EXPECT_EQ(2, e->DistB());
        EXPECT_EQ(0, e->DistC());
    }
    // A face of its own distance gives it to its edges, on its side of each.
    TFace* face = cf->FaceList().Items(0);
    // The distance reaches the edges through the AssignEdgeDistances call that follows. Its
    // argument 2 then serves the faces that have no distance of their own.
    face->SetDist(7);
    cf->AssignEdgeDistances(2);
    for (const TEdge* e : face->EdgeList()) {
        // DistA belongs to the first face in the edge's list and DistB to the last. An edge that
        // lists this face first gets 7 and 2, one that lists it last gets 2 and 7.
        const bool first = e->TessEdge()->FaceList().front() == face->TessFace()->Id();
        EXPECT_EQ(first ? 7 : 2, e->DistA()) << e->Id();
        EXPECT_EQ(first ? 2 : 7, e->DistB()) << e->Id();
    }
    // Zero is refused as the general distance, and a negative value is refused for a single edge.
    // Both are assertion failures, not the builder's eMinor.
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { cf->AssignEdgeDistances(0); }));
    EXPECT_TRUE(RaisesKind<EAssertionFailed>(
        [&] { cf->EdgeList().Items(0)->AssignDist(face->TessFace(), -1); }));
}

TEST_F(OccChamFill, NonManifoldEdgeIsAReportedError) {
    // Two boxes touching along one edge: a solid as read from outside, whose edge has four faces.
    TOccObject other("other");
    // The fixture's box ends at x = 100 and z = 100, where this one begins. They meet along the
    // line x = 100, z = 100 for y = 0..100, and each box brings two faces to it.
    other.AssignShape(*OcdShapeKernel::Box(100, 0, 100, 100, 100, 100));
    std::unique_ptr<TOccObject> fused;
    ASSERT_TRUE(TOccBoolOps::Fuse(Box, other, fused));
    TOccChamFill cf;
    cf.Initialize(nullptr, *fused, IdentityMatrix);
    bool four = false;
    for (const TEdge* e : cf.EdgeList()) {
        four = four || e->TessEdge()->FaceList().size() == 4;
    }
    // Without this check a fuse that kept the boxes' edges apart would make the test fail further
    // down for a reason that is hard to see.
    ASSERT_TRUE(four);
    // Caught by hand because only part of the message is compared, while RaisesMinor wants the
    // exact text.
    try {
        cf.AssignEdgeDistances(1);
        ADD_FAILURE() << "no error";
    } catch (const TOccChamFill::eMinor& e) {
        EXPECT_NE(std::string::npos, std::string(e.Message()).find("between 4 faces"));
    }
}

TEST_F(OccChamFill, TextFormsOfEdgesAndFaces) {
    auto cf = Builder(nullptr, 1.5);
    TEdge* e = cf->EdgeList().Items(0);
    const std::string id = e->Id();
    // The caption writes the state as a digit, where the texts below use the word False.
    EXPECT_EQ(id + " A=90° Enabled=0 " + e->Sort(), e->Caption());
    // The short text drops a DistC of 0, and the full text keeps it.
    EXPECT_EQ("Id=" + id + " Enabled=False DistA=1.5 DistB=1.5", e->AsShortString());
    EXPECT_EQ("Id=" + id + " Enabled=False DistA=1.5 DistB=1.5 DistC=0", e->AsString());
    // The foreign id is ignored and the edge keeps its own. DistB is absent and falls from 1.5 to
    // 0.
    e->SetAsString("Id=x DistA=0.1234 DistC=2");
    EXPECT_TRUE(e->Enabled()); // absent: enabled
    EXPECT_EQ(0, e->DistB());
    // Being enabled and having a DistB of 0 are both left out here, and 0.1234 is written with
    // three decimals as 0.123.
    EXPECT_EQ("Id=" + id + " DistA=0.123 DistC=2", e->AsShortString());
    // A bare "Enabled" counts as true, and of the numbers 3 does and 2 does not, so a value is not
    // merely tested for being non-zero. The last row must leave the edge enabled, because the
    // configuration check further down expects it there.
    for (const auto& [text, enabled] :
         std::vector<std::pair<std::string, bool>>{{"Enabled", true},
                                                   {"Enabled=3", true},
                                                   {"Enabled=2", false},
                                                   {"Enabled=false", false},
                                                   {"Enabled=True", true}}) {
        e->SetAsString(text);
        EXPECT_EQ(enabled, e->Enabled()) << text;
    }
    // The second face has the sort text "2". Its distance of 0 shows in the full text but not in
    // the caption or the short text. Once it is 4.25 it shows in all three.
    TFace* f = cf->FaceList().Items(1);
    EXPECT_EQ(f->Id() + " 2 " + f->EdgeList().Caption(), f->Caption());
    EXPECT_EQ("Id=" + f->Id(), f->AsShortString());
    EXPECT_EQ("Id=" + f->Id() + " Dist=0", f->AsString());
    f->SetAsString("Dist=4.25");
    EXPECT_EQ(f->Id() + " 2 D=4.25 " + f->EdgeList().Caption(), f->Caption());
    EXPECT_EQ("Id=" + f->Id() + " Dist=4.25", f->AsShortString());
    const TOccChamFill::TEdge::TList& edges = f->EdgeList();
    EXPECT_EQ(edges.Items(0)->Id() + "-" + edges.Items(1)->Id() + "-" + edges.Items(2)->Id() + "-" +
                  edges.Items(3)->Id(),
              edges.Caption());
    // The configuration: the enabled edges' short texts, read back to the same state.
    cf->EdgeList().Items(3)->SetEnabled(true);
    // Two edges are enabled now, item 0 by the last row of the loop above and item 3 by the line
    // before. Their texts follow in list order, joined by a semicolon.
    const std::string config = cf->ConfigText();
    EXPECT_EQ(e->AsShortString() + ";" + cf->EdgeList().Items(3)->AsShortString(), config);
    // A second builder on the same box gives its edges the same ids, which is what lets the text
    // find them again.
    auto other = Builder(nullptr, 1.5);
    other->InitItemsFrom(config);
    EXPECT_EQ(config, other->ConfigText());
}

TEST_F(OccChamFill, OnlyEdgesFromOneDegreeOnAreValid) {
    TOccTesselation tess;
    TOccTessPointGroup* points = tess.CreatePointGroup(nullptr);
    // Two empty faces stand for the ids 1 and 2 that the table below puts into the edges' face
    // lists.
    tess.CreateFace(nullptr);
    tess.CreateFace(nullptr);
    const double deg = TOccObject::SharpEdgeAngleRad();
    EXPECT_DOUBLE_EQ(std::numbers::pi / 180, deg);
    struct TCase {
        const char* Why;
        double Angle;
        std::vector<int32_t> Faces;
        bool Valid;
    };
    // The limit itself is valid, and nextafter gives the largest double below it, so the first two
    // rows pin the comparison to the last bit. The last row has a wide angle but a single face,
    // which is refused whatever the angle.
    for (const TCase& c : {TCase{"at the threshold", deg, {1, 2}, true},
                           TCase{"just below", std::nextafter(deg, 0.0), {1, 2}, false},
                           TCase{"a fold", std::numbers::pi / 2, {1, 2}, true},
                           TCase{"a free boundary", std::numbers::pi / 2, {1}, false}}) {
        SCOPED_TRACE(c.Why);
        TOccTessEdge* te = tess.CreateEdge(nullptr);
        te->Open(points, TOccItem::TAttr(), c.Angle);
        te->SetFaceList(
            std::make_unique<TOccTessItemBase::TIntList>(c.Faces.begin(), c.Faces.end()));
        TEdge edge;
        edge.Init(te, c.Angle, "", true);
        TOccEdge* se = nullptr;
        TOccFace* sf = nullptr;
        EXPECT_EQ(c.Valid, edge.CheckValidEdge(se, sf));
    }
    // An edge that was never given a tessellation edge is simply not valid and raises nothing.
    TEdge none;
    TOccEdge* se = nullptr;
    TOccFace* sf = nullptr;
    EXPECT_FALSE(none.CheckValidEdge(se, sf));
}

TEST_F(OccChamFill, ChamferAndFilletOnTheBox) {
    const double d = 5;
    // One chamfer cuts off a triangular prism of 5 * 5 / 2 * 100 = 1250 and leaves 998750.
    const double oneChamfer = 1e6 - d * d / 2 * 100;
    // Twelve prisms less their ends, and at each corner three quarters of a d-cube where the
    // three chamfers meet, and a twelfth more that the kernel's flat corner triangle takes.
    const double allChamfers =
        1e6 - 12 * (100 - 2 * d) * d * d / 2 - 8 * (0.75 + 1.0 / 12) * d * d * d;
    // A fillet removes the square of side d less a quarter circle along the edge: (25 - 19.635) *
    // 100 = 536.5, which leaves about 999463.5.
    const double oneFillet = 1e6 - (d * d - std::numbers::pi * d * d / 4) * 100;
    struct TCase {
        const char* Why;
        TOccChamFill::TKind Kind;
        int Edges;
        int Faces;
        double Volume;
        double Tol;
    };
    // One treated edge adds one face to the six. Twelve chamfers add 12 strips and 8 corner
    // triangles, 26 faces together, and leave 1000000 - 13500 - 833.3 = 985666.7.
    for (const TCase& c : {TCase{"one chamfer", TOccChamFill::cfChamfer, 1, 7, oneChamfer, 1e-3},
                           TCase{"all chamfers", TOccChamFill::cfChamfer, 12, 26, allChamfers, 1},
                           TCase{"one fillet", TOccChamFill::cfFillet, 1, 7, oneFillet, 1e-2}}) {
        SCOPED_TRACE(c.Why);
        auto cf = Builder(nullptr, d);
        for (int i = 0; i < c.Edges; ++i) {
            cf->EdgeList().Items(i)->SetEnabled(true);
        }
        cf->Execute(c.Kind);
        EXPECT_EQ(c.Kind, cf->Kind());
        EXPECT_EQ(c.Faces, Faces(cf->Res()));
        EXPECT_NEAR(c.Volume, Volume(cf->Res()), c.Tol);
        // A second run starts from the unchanged copy.
        cf->Execute(c.Kind);
        EXPECT_NEAR(c.Volume, Volume(cf->Res()), c.Tol);
        // The builder's own copy must still be the full box. If the result were written back to
        // it, the second run would cut an edge that is already gone.
        EXPECT_NEAR(1e6, Volume(cf->Source()), 1e-6);
        // No kind keeps the last result and raises nothing.
        cf->Execute(TOccChamFill::cfNone);
        EXPECT_NEAR(c.Volume, Volume(cf->Res()), c.Tol);
    }
}

// Stands in for the kernel's builds with a raise.
class TRaisingChamFill : public TOccChamFill {
public:
    explicit TRaisingChamFill(std::function<void()> Raise) : FRaise(std::move(Raise)) {}

protected:
    // The maker is ignored and nothing is built. Whatever FRaise throws leaves through this hook
    // into Execute, whose error handling is what the tests look at.
    void BuildChamfer(TBRepFilletAPI_MakeChamfer&) override { FRaise(); }
    void BuildFillet(TBRepFilletAPI_MakeFillet&) override { FRaise(); }

private:
    std::function<void()> FRaise;
};

TEST_F(OccChamFill, FailuresAreTheBuildersErrors) {
    {
        TOccChamFill fresh;
        // The missing shape is reported even for cfNone, which raises nothing once the builder has
        // been initialised.
        EXPECT_TRUE(RaisesMinor([&] { fresh.Execute(TOccChamFill::cfNone); }, "no shape"));
    }
    auto cf = Builder();
    // Builder sets the distances but enables no edge, so the chamfer has nothing to work on and
    // stops with its own message.
    EXPECT_TRUE(RaisesMinor([&] { cf->Execute(TOccChamFill::cfChamfer); }, "nothing to do"));
    // The fillet asks the kernel even without edges, which refuses to build nothing.
    EXPECT_TRUE(RaisesMinor([&] { cf->Execute(TOccChamFill::cfFillet); },
                            "internal TBRepFilletAPI_MakeFillet exception \"EExternalException\""));
    // After failed runs the result holds no shape, so a caller cannot take it for a finished part.
    EXPECT_TRUE(IsNullShape(cf->Res().Shape()));
    // A radius the box cannot take.
    cf->AssignEdgeDistances(150);
    cf->EdgeList().Items(0)->SetEnabled(true);
    EXPECT_TRUE(RaisesMinor([&] { cf->Execute(TOccChamFill::cfFillet); }, "fail"));

    // A kernel error in a chamfer build names the maker and the external exception.
    auto kernel = Builder(new TRaisingChamFill([] { throw EExternalException(); }));
    // With no edge enabled the chamfer would stop at "nothing to do" and never reach the hook that
    // raises.
    kernel->EdgeList().Items(0)->SetEnabled(true);
    EXPECT_TRUE(
        RaisesMinor([&] { kernel->Execute(TOccChamFill::cfChamfer); },
                    "internal TBRepFilletAPI_MakeChamfer exception \"EExternalException\""));
    // A program error passes a chamfer build unchanged; a fillet build wraps it as well.
    auto program = Builder(new TRaisingChamFill([] { throw TOccChamFill::eSevere("broken"); }));
    program->EdgeList().Items(0)->SetEnabled(true);
    EXPECT_TRUE(
        RaisesKind<TOccChamFill::eSevere>([&] { program->Execute(TOccChamFill::cfChamfer); }));
    // The wrapped text carries the class name of the exception, and its message "broken" does not
    // appear in it.
    EXPECT_TRUE(RaisesMinor([&] { program->Execute(TOccChamFill::cfFillet); },
                            "internal TBRepFilletAPI_MakeFillet exception "
                            "\"TOccChamFill.eSevere\""));
    EXPECT_TRUE(IsNullShape(program->Res().Shape()));
}

TEST_F(OccChamFill, FaceSelectionMarksItsEdges) {
    auto cf = Builder();
    const TFace& face = *cf->FaceList().Items(2);
    cf->SetEdgeByFaceSelection(face);
    // The second selection adds to the first. Two neighbouring faces mark 4 + 4 - 1 = 7 edges and
    // two opposite ones mark 8.
    cf->SetEdgeByFaceSelection(*cf->FaceList().Items(3));
    int marked = 0;
    for (const TEdge* e : cf->EdgeList()) {
        marked += e->FaceSelected() ? 1 : 0;
    }
    EXPECT_LE(7, marked); // two faces share at most one edge
    for (const TEdge* e : face.EdgeList()) {
        EXPECT_TRUE(e->FaceSelected());
    }
    cf->ClearEdgeByFaceSelection();
    for (const TEdge* e : cf->EdgeList()) {
        EXPECT_FALSE(e->FaceSelected());
    }
}

TEST_F(OccChamFill, KindsAndTheSingleInitialisation) {
    EXPECT_EQ("Runden", TOccChamFill::KindCaption(TOccChamFill::cfFillet));
    EXPECT_EQ("Fasen", TOccChamFill::KindCaption(TOccChamFill::cfChamfer));
    // cfNone has no caption of its own and gives back its enum name.
    EXPECT_EQ("cfNone", TOccChamFill::KindCaption(TOccChamFill::cfNone));
    TOccChamFill cf;
    EXPECT_EQ("TOccChamFill", cf.Source().GetName());
    EXPECT_EQ("TOccChamFill", cf.Res().GetName());
    TMatrix tm = IdentityMatrix;
    // Element 12 is a translation in this flat matrix. The inverse of a pure shift by 10 is a
    // shift by -10, which TMI() must show.
    tm[12] = 10;
    TObject owner;
    cf.Initialize(&owner, Box, tm);
    EXPECT_EQ(&owner, cf.Master());
    EXPECT_NEAR(-10, cf.TMI()[12], 1e-12);
    // A builder serves one shape for its whole life, so a second Initialize is refused even with
    // the same box.
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { cf.Initialize(nullptr, Box, tm); }));
    EXPECT_EQ("TOccChamFill.TEdge", cf.EdgeList().Items(0)->GetClassName());
    EXPECT_TRUE(cf.EdgeList().Items(0)->InheritsFromClassName("TOccChamFill.TItem"));
}
} // namespace
