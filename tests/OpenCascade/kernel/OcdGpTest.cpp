// Basic maths wrappers over the real GeoBridge1: owning results, cached borrowed children,
// kernel errors, and what the binder asks for.
#include <gtest/gtest.h>

#include <map>

#include "OcdWrapperTestSupport.h"
#include "ocd.gp.h"

namespace {

class OcdGpTest : public testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running, so the bodies below may call bound
    // entries without checking first.
    void SetUp() override {
        if (!OcdWrappersReady()) {
            GTEST_SKIP() << "bridge libraries not loaded or bound: "
                         << TOpenCascadeDLL::StartReport();
        }
    }
};

TEST_F(OcdGpTest, CachedChildrenBorrowTheOwnersTriple) {
    auto p = Tgp_Pnt::Create(1, 2, 3);
    Tgp_XYZ& a = p->XYZ();
    Tgp_XYZ& b = p->XYZ();
    Tgp_XYZ& c = p->Coord();
    EXPECT_EQ(&a, &b) << "two XYZ calls give one child";
    EXPECT_NE(static_cast<void*>(&a), static_cast<void*>(&c)) << "Coord has its own child";
    // Two wrappers, one address: both children look at the triple inside the point and hold no
    // copy of it.
    EXPECT_EQ(a.CppPtr(), c.CppPtr());
    EXPECT_EQ(a.State(), TOpenCascadeReference::hAssigned);
    p->SetX(5);
    // The child was fetched before SetX and still gives 5, because it reads through to the
    // kernel's triple.
    EXPECT_EQ(a.X(), 5) << "an earlier child shows the change";
    p->ChangeCoord().SetY(7);
    EXPECT_EQ(p->Y(), 7) << "writing through ChangeCoord changes the point";
}

TEST_F(OcdGpTest, CreatingMethodsGiveIndependentOwners) {
    auto p = Tgp_Pnt::Create(1, 2, 3);
    auto centre = Tgp_Pnt::Create(0, 0, 0);
    auto m = p->Create_Mirrored(*centre);
    EXPECT_EQ(m->State(), TOpenCascadeReference::hOwned);
    EXPECT_NE(m->CppPtr(), p->CppPtr());
    // Mirroring (1, 2, 3) at the origin gives (-1, -2, -3), so the result cannot be mistaken for
    // the receiver.
    EXPECT_EQ(m->X(), -1);
    EXPECT_EQ(p->X(), 1) << "the receiver is not changed";
    p.reset();
    EXPECT_EQ(m->Z(), -3) << "freeing the receiver leaves the result";

    // A copy of a cached child owns its triple and outlives the child's owner.
    auto q = Tgp_Pnt::Create(4, 5, 6);
    auto copy = q->XYZ().Create_Copy();
    q.reset();
    EXPECT_EQ(copy->Z(), 6);
}

TEST_F(OcdGpTest, ChildOfAFreedObjectFailsTheAddressCheck) {
    auto p = Tgp_Pnt::Create(1, 2, 3);
    Tgp_XYZ& xyz = p->XYZ();
    p->Finalize();
    // Finalize frees the kernel object while the wrapper p lives on, so the reference to its child
    // can still be asked. A zero address marks the child as let go.
    EXPECT_EQ(xyz.CppPtr(), 0u);
    // The raise comes from the wrapper's own check, hence a different class than the
    // EExternalException that stands for kernel errors below.
    EXPECT_TRUE(RaisesKind<eOpenCascadeSevere>([&] { xyz.X(); }));
    // Re-binding the owner elsewhere also lets its children go.
    auto ax = Tgp_Ax1::Create();
    Tgp_Pnt& location = ax->Location();
    auto other = Tgp_Ax1::Create();
    ax->CreateInstance(other->CppPtr(), false);
    EXPECT_EQ(location.CppPtr(), 0u);
}

TEST_F(OcdGpTest, KernelErrorsReachTheCaller) {
    auto p = Tgp_Pnt::Create(1, 2, 3);
    // Coordinates are numbered 1 to 3, so 4 makes the kernel raise.
    EXPECT_TRUE(RaisesKind<EExternalException>([&] { p->Coord(4); }));
    EXPECT_EQ(p->Coord(3), 3) << "the point is unchanged";

    auto d = Tgp_Dir::Create(1, 0, 0);
    // A direction is normalised, so (2, 0, 0) becomes (1, 0, 0). The cross product with d is then
    // the zero vector, which has no direction, and the kernel refuses it.
    auto parallel = Tgp_Dir::Create(2, 0, 0);
    std::unique_ptr<Tgp_Dir> crossed;
    // The assignment happens only if the call returns, so crossed stays empty when it raises.
    EXPECT_TRUE(RaisesKind<EExternalException>([&] { crossed = d->Create_Crossed(*parallel); }));
    EXPECT_FALSE(crossed) << "no wrapper reaches the caller";
}

TEST_F(OcdGpTest, ValuesInsideMatricesAndTransformations) {
    auto m = Tgp_Mat::Create();
    // The result refers to the number inside the matrix at row 2, column 3. It is valid only as
    // long as m is.
    TStandard_Real_Ref r = m->ChangeValue(2, 3);
    *r = 5;
    EXPECT_EQ(*m->Value(2, 3), 5);

    auto t = Tgp_Trsf::Create();
    auto v = Tgp_Vec::Create(7, 8, 9);
    t->SetTranslation(*v);
    // Rows run 1 to 3 and columns 1 to 4; the fourth column holds the translation, so (1, 4) is
    // the 7 of the vector.
    EXPECT_EQ(t->Value(1, 4), 7) << "the X of the translation part";
    EXPECT_EQ(t->Form(), gp_Translation);
    t->SetForm(gp_Other);
    EXPECT_EQ(t->Form(), gp_Other) << "enumerations cross as whole 32-bit values";
}

TEST_F(OcdGpTest, ByValueAccessorsGiveNewOwnersCachedOnesOneChild) {
    auto ax = Tgp_Ax2d::Create();
    auto parab = Tgp_Parab2d::Create(*ax, 2.0, true);
    auto l1 = parab->Create_Location();
    auto l2 = parab->Create_Location();
    // Different wrappers over different kernel objects: the caller owns both, and freeing one
    // leaves the other usable. Compare Location below, which hands out one borrowed child again
    // and again.
    EXPECT_NE(l1.get(), l2.get());
    EXPECT_NE(l1->CppPtr(), l2->CppPtr());
    EXPECT_EQ(l1->State(), TOpenCascadeReference::hOwned);
    EXPECT_EQ(l2->State(), TOpenCascadeReference::hOwned);

    auto elips = Tgp_Elips2d::Create(*ax, 3.0, 2.0, true);
    EXPECT_EQ(&elips->Location(), &elips->Location());
    EXPECT_EQ(elips->Location().State(), TOpenCascadeReference::hAssigned);
}

TEST_F(OcdGpTest, TorusFillsAnArrayOfTheArrayWrappers) {
    auto axes = Tgp_Ax3::Create();
    auto torus = Tgp_Torus::Create(*axes, 5, 1);
    // The kernel asks for 35 coefficients of the torus equation.
    auto coef = TNCollection_Array1_Std<double>::Create(1, 35);
    // Filled with a value other than the expected one, so that the 1 read below must have been
    // written by the kernel.
    coef->Init(-1);
    torus->Coefficients(*coef);
    // The torus equation is (x^2 + y^2 + z^2 + R^2 - r^2)^2 = 4 R^2 (x^2 + y^2). Only the square
    // on the left yields x^4, so its factor is 1 whatever the radii.
    EXPECT_EQ(coef->Value(1), 1) << "the coefficient of x^4";
    auto few = TNCollection_Array1_Std<double>::Create(1, 3);
    // Three places cannot take 35 coefficients; the kernel's size check has to arrive as an
    // exception.
    EXPECT_TRUE(RaisesKind<EExternalException>([&] { torus->Coefficients(*few); }));
}

TEST_F(OcdGpTest, CopyConstructorOfTheQuaternionIsIndependent) {
    auto q = Tgp_Quaternion::Create(0, 0, 0, 1);
    auto copy = Tgp_Quaternion::Create(*q);
    // Changes the source after the copy was made; a copy that shared its kernel object would show
    // 1 and 4 below.
    q->Set_(1, 2, 3, 4);
    EXPECT_EQ(copy->X(), 0);
    EXPECT_EQ(copy->W(), 1);
}

TEST_F(OcdGpTest, RepeatedCreatingCallsLeaveNoKernelObject) {
    auto p = Tgp_Pnt::Create(1, 2, 3);
    auto centre = Tgp_Pnt::Create(0, 0, 0);
    auto d = Tgp_Dir::Create(1, 0, 0);
    auto parallel = Tgp_Dir::Create(1, 0, 0);
    auto round = [&] {
        for (int i = 0; i < 20000; ++i) {
            auto m = p->Create_Mirrored(*centre);
            auto c = m->Create_Copy();
            try {
                // This raises on each pass, as the two directions are parallel. It is part of the
                // measurement: a failed creation must not leave a kernel object behind either.
                d->Create_Crossed(*parallel);
            } catch (const EExternalException&) {
            }
        }
    };
    round(); // the allocator's own first growth
    const long long before = HeapInUse();
    round();
    const long long after = HeapInUse();
    // Checked after both rounds, so that a sanitizer build has run the 120000 calls that its own
    // check then judges.
    if (before < 0) {
        GTEST_SKIP() << "the leak check at exit covers this under the sanitizer";
    }
    // Three results per pass times 20000 passes. The limit of 65536 bytes is a little over 3 bytes
    // per pass, so one object leaked per pass would exceed it, while small changes in the
    // allocator's own bookkeeping do not.
    EXPECT_LT(after - before, 64 * 1024) << "60000 results made and freed";
}

TEST_F(OcdGpTest, BindingRunsOnceAndAsksForEveryExport) {
    // Tallies the recorded requests of library 1 by class. It is run before and after the second
    // Bind, and equal maps mean that nothing was asked for again.
    const auto count = [] {
        std::map<std::string, int> n;
        for (const auto& r : TOpenCascadeDLL::GetInstance(1)->Requests()) {
            n[r.ClassName] += 1;
        }
        return n;
    };
    const auto first = count();
    Tgp_Pnt::Bind(); // a second module registering the class
    // Pairs the additional Bind above, so that the registration is left as the other tests expect
    // it.
    Tgp_Pnt::Unbind();
    EXPECT_EQ(count(), first);
    EXPECT_EQ(first.at("Tgp_Pnt"), 39);
    int total = 0;
    for (const auto& [name, n] : first) {
        // A match at position 0 means that the name starts with the prefix; requests of classes
        // named otherwise do not enter the sum.
        total += name.rfind("Tgp_", 0) == 0 ? n : 0;
    }
    EXPECT_EQ(total, 1315);
    // Counts all class names asked of this library, with or without the prefix. This and the
    // totals above have to be adapted when a wrapper class or an export is added.
    EXPECT_EQ(first.size(), 34u);
}

} // namespace
