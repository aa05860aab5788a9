// Wire order, wire data and wire analysis over the real GeoBridge5.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "OcdSolidTestSupport.h"
#include "ocd.BRepPrimAPI.h"
#include "ocd.ShapeAnalysis.h"
#include "ocd.ShapeBuild.h"
#include "ocd.ShapeFix.h"

namespace {
class OcdShapeAnalysis : public OcdSolidFixture {
protected:
    void SetUp() override {
        OcdSolidFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        if (!TOpenCascadeDLL::GetInstance(5)->Loaded()) {
            GTEST_SKIP() << "GeoBridge5 is not available";
        }
        Box = TBRepPrimAPI_MakeBox::Create(10, 20, 30);
        Box->Build();
        Wire = FirstPart(Box->TopFace(), TTopAbs_ShapeEnum::TopAbs_WIRE);
    }
    std::unique_ptr<TBRepPrimAPI_MakeBox> Box;
    std::unique_ptr<TTopoDS_Shape> Wire;
};

// The edges of the unit square A B C D as pairs of corners, edge k from corner k to k + 1.
struct TSquareEdge {
    double X1, Y1, X2, Y2;
};
const TSquareEdge Square[] = {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}};

// Succeeds when the values name each added edge once, head to tail, negative exactly for
// the reversed ones; added[k] is the square's edge added as number k + 1.
testing::AssertionResult ConnectedOrder(const std::vector<int>& ordered,
                                        const std::vector<int>& added,
                                        const std::set<int>& reversed) {
    std::set<int> seen;
    for (size_t i = 0; i < ordered.size(); ++i) {
        const int n = std::abs(ordered[i]);
        if (n < 1 || n > static_cast<int>(added.size()) || !seen.insert(n).second) {
            return testing::AssertionFailure() << "value " << ordered[i] << " at " << i;
        }
        if ((ordered[i] < 0) != (reversed.count(n) == 1)) {
            return testing::AssertionFailure() << "sense of edge " << n << " at " << i;
        }
    }
    if (seen.size() != added.size()) {
        return testing::AssertionFailure() << seen.size() << " edges named";
    }
    // Following the order as the wire would be walked: every end meets the next start.
    auto ends = [&](int value, bool head) {
        const int n = std::abs(value);
        TSquareEdge e = Square[added[n - 1]];
        if (reversed.count(n)) {
            e = {e.X2, e.Y2, e.X1, e.Y1}; // the edge as it was added
        }
        const bool forward = value > 0;
        return head == forward ? std::pair{e.X2, e.Y2} : std::pair{e.X1, e.Y1};
    };
    for (size_t i = 0; i < ordered.size(); ++i) {
        if (ends(ordered[i], true) != ends(ordered[(i + 1) % ordered.size()], false)) {
            return testing::AssertionFailure() << "gap after position " << i;
        }
    }
    return testing::AssertionSuccess();
}

TEST_F(OcdShapeAnalysis, WireOrderRoadOfTheToolLayer) {
    // The square's edges 1, 3, 2, 4 in this order, edge 3 taken from its end to its start.
    const std::vector<int> added = {0, 2, 1, 3};
    const std::set<int> reversed = {2};
    auto order = TShapeAnalysis_WireOrder::Create(true, 1e-6);
    for (size_t k = 0; k < added.size(); ++k) {
        TSquareEdge e = Square[added[k]];
        if (reversed.count(static_cast<int>(k) + 1)) {
            e = {e.X2, e.Y2, e.X1, e.Y1};
        }
        order->Add(*Tgp_XYZ::Create(e.X1, e.Y1, 0), *Tgp_XYZ::Create(e.X2, e.Y2, 0));
    }
    EXPECT_EQ(4, order->NbEdges());
    TStandard_Boolean_Ref keepLoops = order->KeepLoopsMode();
    EXPECT_EQ(keepLoops, order->KeepLoopsMode());
    *keepLoops = 1;
    EXPECT_EQ(1, *order->KeepLoopsMode());
    order->Perform(false);
    ASSERT_TRUE(order->IsDone());
    // The kernel's verdict on the open chain; the caller reads it and goes on.
    order->Status();
    order->SetChains(1e-6);
    ASSERT_EQ(1, order->NbChains());
    int32_t n1 = 0, n2 = 0;
    order->Chain(1, n1, n2);
    ASSERT_EQ(1, n1);
    ASSERT_EQ(4, n2);
    std::vector<int> ordered;
    for (int j = n1; j <= n2; ++j) {
        ordered.push_back(order->Ordered(j));
    }
    EXPECT_TRUE(ConnectedOrder(ordered, added, {2}));
}

TEST_F(OcdShapeAnalysis, WireDataAndItsCopy) {
    auto data = TShapeExtend_WireData::Create(*TTopoDS::Create_Wire(*Wire), true, true);
    EXPECT_EQ(4, data->NbEdges());
    TStandard_Boolean_Ref manifold = data->ManifoldMode();
    EXPECT_EQ(manifold, data->ManifoldMode());
    EXPECT_EQ(1, *manifold);
    auto copy = data->Create_Copy();
    auto edge = data->Create_Edge(1);
    // The kernel's copy shares the edge sequence with its source; it holds its own reference.
    data.reset();
    EXPECT_EQ(TOpenCascadeReference::hOwned, copy->State());
    EXPECT_EQ(4, copy->NbEdges());
    EXPECT_EQ(1, copy->Index_(*edge));
    EXPECT_EQ(4, CountParts(*copy->Create_Wire(), TTopAbs_ShapeEnum::TopAbs_EDGE));
}

TEST_F(OcdShapeAnalysis, WireAnalysisOnItsFace) {
    TTopoDS_Face& top = Box->TopFace();
    auto analysis = TShapeAnalysis_Wire::Create(*TTopoDS::Create_Wire(*Wire), top, 1e-7);
    ASSERT_TRUE(analysis->IsReady());
    EXPECT_EQ(4, analysis->NbEdges());
    // True reports a problem: this wire has none.
    EXPECT_FALSE(analysis->CheckClosed(1e-7));
    EXPECT_FALSE(analysis->CheckConnected(1e-7));
    TTopoDS_Face& face = analysis->Face();
    EXPECT_EQ(&face, &analysis->Face());
    EXPECT_TRUE(face.IsSame(top));
    // Handle-valued accessors: cached handle wrappers over the analyser's own cells.
    THandle_ShapeExtend_WireData& data = analysis->WireData();
    EXPECT_EQ(&data, &analysis->WireData());
    EXPECT_EQ(4, data.WireData().NbEdges());
    THandle_ShapeAnalysis_Surface& surface = analysis->Surface();
    ASSERT_FALSE(surface.IsNull());
    EXPECT_TRUE(THandle_ShapeAnalysis_Surface::IsClass(surface));
    std::unique_ptr<THandle_ShapeAnalysis_Wire> asWire;
    EXPECT_FALSE(THandle_ShapeAnalysis_Wire::TryCreateAsClass(surface, asWire));
    EXPECT_EQ(nullptr, asWire);
    EXPECT_FALSE(surface.Surface().HasSingularities(1e-7));
    EXPECT_EQ(GeomAbs_Plane, surface.Surface().Adaptor3d().HSurface().GetType());
    EXPECT_EQ(GeomAbs_Plane, surface.Surface().TrueAdaptor3d().HSurface().GetType());
}

TEST_F(OcdShapeAnalysis, WireFixerRoadOfTheToolLayer) {
    TTopoDS_Face& top = Box->TopFace();
    auto analysis = TShapeAnalysis_Wire::Create(*TTopoDS::Create_Wire(*Wire), top, 1e-7);
    THandle_Geom_Surface& surface = analysis->Surface().Surface().Surface();
    // The face's edges in the order 1, 3, 2, 4.
    auto source = TShapeExtend_WireData::Create(*TTopoDS::Create_Wire(*Wire), true, true);
    auto shuffled = TShapeExtend_WireData::Create();
    for (int n : {1, 3, 2, 4}) {
        shuffled->Add(*source->Create_Edge(n), 0);
    }
    auto wire = shuffled->Create_Wire();
    auto before = TShapeAnalysis_Wire::Create(*wire, top, 1e-7);
    EXPECT_TRUE(before->CheckOrder(true, true));

    auto fix = TShapeFix_Wire::Create();
    fix->Load(*wire);
    fix->SetSurface(surface);
    EXPECT_TRUE(fix->IsLoaded());
    fix->Perform();
    fix->FixReorder();
    // The base's member on the wire fixer's kernel object.
    fix->SetMaxTolerance(0.25);
    EXPECT_TRUE(Near(fix->MaxTolerance(), 0.25));
    // Asking leaves the mode as it was; writing through the address sets it.
    TStandard_Boolean_Ref closed = fix->ClosedWireMode();
    const uint8_t was = *closed;
    EXPECT_EQ(was, *fix->ClosedWireMode());
    *fix->ClosedWireMode() = 1;
    EXPECT_EQ(1, *closed);
    EXPECT_EQ(fix->FixReorderMode(), fix->FixReorderMode());
    fix->FixConnected(1e-7);
    fix->FixClosed(1e-7);
    auto fixed = fix->Create_Wire();
    auto after = TShapeAnalysis_Wire::Create(*fixed, top, 1e-7);
    EXPECT_EQ(4, after->NbEdges());
    EXPECT_FALSE(after->CheckOrder(true, true));
    // The fixer's own edge list and face, as cached children.
    EXPECT_EQ(&fix->WireData(), &fix->WireData());
    EXPECT_EQ(4, fix->WireData().WireData().NbEdges());
    // New handles on the fixer's analyser: each holds a reference of its own.
    auto a1 = fix->Analyzer_Create();
    auto a2 = fix->Analyzer_Create();
    EXPECT_NE(a1.get(), a2.get());
    a1.reset();
    EXPECT_EQ(4, a2->Wire().NbEdges());
}

TEST_F(OcdShapeAnalysis, RebuildingContextAndItsParentRecord) {
    auto context = TShapeBuild_ReShape::Create();
    context->Remove(Box->TopFace());
    // The context's own Apply, and through the reshaping record the record's, on one object.
    auto own = context->Create_Apply(Box->Solid(), TTopAbs_ShapeEnum::TopAbs_SHAPE);
    TBRepTools_ReShape& record = *context;
    auto inherited = record.Create_Apply(Box->Solid(), TTopAbs_ShapeEnum::TopAbs_SHAPE);
    EXPECT_NE(TShapeBuild_ReShape::E.N03_Apply.Proc, nullptr);
    EXPECT_NE(reinterpret_cast<void*>(TShapeBuild_ReShape::E.N03_Apply.Proc),
              reinterpret_cast<void*>(TBRepTools_ReShape::E.N09_Apply.Proc));
    EXPECT_EQ(5, CountParts(*own, TTopAbs_ShapeEnum::TopAbs_FACE));
    EXPECT_EQ(5, CountParts(*inherited, TTopAbs_ShapeEnum::TopAbs_FACE));
    EXPECT_TRUE(record.IsRecorded(Box->TopFace()));

    // A fixer's context: new handles on it, each holding a reference of its own.
    auto handle = THandle_ShapeBuild_ReShape::Create(*context);
    auto fix = TShapeFix_Wire::Create();
    fix->SetContext(*handle);
    handle.reset();
    auto c1 = fix->Context_Create();
    auto c2 = fix->Context_Create();
    EXPECT_NE(c1.get(), c2.get());
    EXPECT_EQ(c1->ReShape().CppPtr(), c2->ReShape().CppPtr());
    c1.reset();
    EXPECT_TRUE(c2->ReShape().IsRecorded(Box->TopFace()));
}
} // namespace
