// The drawing interface: the current kernel, passes, mode setters, facing, pick results,
// colour-pick lookup, internal memory objects, and the no-op kernel with its kernel type.
#include <gtest/gtest.h>

#include "DrawKernelDummy.h"
#include "SysBase.h"
#include "SysCompilableGraphicObject.h"
#include "SysRegistry.h"
#include "SysWinDirs.h"
#include "TraceDrawKernel.h"

// Checks what the drawing interface does by itself, apart from real drawing: which kernel is
// current, which setters reach the implementation, how directions and points are converted, and
// how a pick leads back to an object. A trace kernel records the implementation calls, and its
// hooks stand in for picking and for the window mapping. The current kernel, the kernel counter,
// the pick tables and the list of memory objects are shared by the whole process. Tests therefore
// undo what they add there or compare with a value taken beforehand.
TEST(DrawKernel, CurrentKernelAfterStartAndBetweenActivateAndDeactivate) {
    ASSERT_NE(DrawKernelDummyInstance(), nullptr);
    EXPECT_EQ(CurrentDrawKernel(), DrawKernelDummyInstance());
    EXPECT_EQ(DrawKernelDummyInstance()->Id(), 1);
    EXPECT_EQ(DrawKernelDummyInstance()->Name(), "Dummy");
    EXPECT_EQ(DrawKernelDummyInstance()->Details(), dcDetailed);
    EXPECT_FALSE(IsDrawKernelActive());

    TTraceDrawKernel k;
    TDrawKernel::ActivateKernel(&k);
    EXPECT_TRUE(IsDrawKernelActive());
    EXPECT_EQ(CurrentDrawKernel(), &k);
    // Deactivating brings the no-op kernel back instead of leaving none, so CurrentDrawKernel
    // still returns a kernel between two activations.
    TDrawKernel::DeactivateKernel();
    EXPECT_FALSE(IsDrawKernelActive());
    EXPECT_EQ(CurrentDrawKernel(), DrawKernelDummyInstance());
}

TEST(DrawKernel, ActivatingNoneOrTheNoOpKernelFailsAndChangesNothing) {
    EXPECT_THROW(TDrawKernel::ActivateKernel(DrawKernelDummyInstance()), EAssertionFailed);
    EXPECT_THROW(TDrawKernel::ActivateKernel(nullptr), EAssertionFailed);
    EXPECT_EQ(CurrentDrawKernel(), DrawKernelDummyInstance());
}

TEST(DrawKernel, KernelsAreNumberedAfterTheNoOpKernel) {
    TTraceDrawKernel a, b;
    // Only a lower bound holds, since earlier tests may have used up numbers; 1 belongs to the
    // no-op kernel. The next checks compare the two kernels with each other for the same reason.
    EXPECT_GE(a.Id(), 2);
    EXPECT_EQ(b.Id(), a.Id() + 1);
    EXPECT_EQ(DrawKernelCounter(), b.Id());
}

TEST(DrawKernel, InitialState) {
    TTraceDrawKernel k;
    EXPECT_EQ(k.DoubleBufferMode(), dbApplication);
    EXPECT_EQ(k.PickingInternal(), TDrawKernel::piNone);
    EXPECT_EQ(k.Details(), dcNormal);
    EXPECT_EQ(k.FaceAlign(), 1);
    EXPECT_EQ(k.FaceMode(), fMinus);
    EXPECT_EQ(k.LightMode(), lmOff);
    EXPECT_EQ(k.CircleResolution(), 20);
    EXPECT_EQ(k.BasisMassstab, 0.01);
    EXPECT_EQ(k.AugPunktZiel, (TVector3D{-1, 0, 0}));
    EXPECT_TRUE(k.DrawNames());
    EXPECT_TRUE(k.Lines.empty()) << "construction calls no implementation operation";
}

TEST(DrawKernel, PickResetsThePassKindAlsoWhenTheImplementationRaises) {
    TTraceDrawKernel k;
    TDrawKernel::TPickingInternal seen = TDrawKernel::piNone;
    // The hook runs inside Pick, the only time the pass kind can be seen. By throwing, it shows
    // that the kind is reset on the way out of an exception too.
    k.PickHook = [&]() -> TPickResult {
        seen = k.PickingInternal();
        throw Exception("select buffer gone");
    };
    EXPECT_THROW(k.Pick(), Exception);
    EXPECT_EQ(seen, TDrawKernel::piClassic);
    EXPECT_EQ(k.PickingInternal(), TDrawKernel::piNone);

    k.ColorPickHook = [&]() {
        seen = k.PickingInternal();
        return EmptyPickResult();
    };
    k.ColorPick();
    EXPECT_EQ(seen, TDrawKernel::piColor);
    EXPECT_EQ(k.PickingInternal(), TDrawKernel::piNone);
}

TEST(DrawKernel, ModeSettersCallTheImplementationOnlyOnChange) {
    TTraceDrawKernel k;
    // These are the values a new kernel starts with, so nothing may be passed on.
    k.SetFaceMode(fMinus);
    k.SetLightMode(lmOff);
    EXPECT_TRUE(k.Lines.empty());
    k.SetFaceMode(fZero);
    k.SetFaceMode(fPlus);
    k.SetFaceMode(fMinus);
    k.SetLightMode(lmText);
    // Each face mode has a call of its own: fZero leads to glxSetFaceMode, fPlus to glxSetLineMode
    // and fMinus to glxSetSurfMode.
    EXPECT_EQ(k.Text(), "glxSetFaceMode()\nglxSetLineMode()\nglxSetSurfMode()\n"
                        "glxSetLightProperties(lmText)");
    EXPECT_EQ(k.LightMode(), lmText);
}

TEST(DrawKernel, NewDoubleBufferModeInvalidatesAValidKernel) {
    TTraceDrawKernel k;
    k.ValidValue = true;
    // The mode is already dbApplication, so the valid kernel must not be invalidated.
    k.SetDoubleBufferMode(dbApplication);
    EXPECT_TRUE(k.Lines.empty());
    k.SetDoubleBufferMode(dbDriver);
    EXPECT_EQ(k.Text(), "OnInvalidate()");
    k.Clear();
    k.Validate();
    EXPECT_TRUE(k.Lines.empty()) << "valid already";
    k.ValidValue = false;
    k.Validate();
    k.Invalidate();
    // Only Validate got through: the kernel still reports itself as not valid, so Invalidate had
    // nothing to do.
    EXPECT_EQ(k.Text(), "OnValidate()");
}

TEST(DrawKernel, FacingFollowsTheLocalViewDirection) {
    TTraceDrawKernel k;
    EXPECT_EQ(k.ViewDirFactor({0, 0, -1}), 1) << "fixed factor by default";
    // Align 0 ends the fixed factor of 1 and lets the view direction decide.
    k.SetFaceAlign(0);
    k.SetVM(IdentityMatrix); // view direction (1, 0, 0)
    EXPECT_EQ(k.ViewDir(), (TVector3D{1, 0, 0}));
    EXPECT_EQ(k.ViewDirFactor({1, 0, 0}), 1);
    // The factor compares the squared distance between normal and view direction with 2, and the
    // limit itself counts as facing away. The next normal lies at about 0.086 + 0.500 = 0.586 and
    // gives 1.
    EXPECT_EQ(k.ViewDirFactor({0, 1, 0}), -1) << "exactly 90 degrees: squared distance 2";
    EXPECT_EQ(k.ViewDirFactor({0.7071, 0.7072, 0}), 1);
    // A normal with factor -1 is turned round, so the result points along the view direction.
    EXPECT_EQ(k.ViewDirNormal({-1, 0, 0}), (TVector3D{1, 0, 0}));

    // A local rotation of 90 degrees about z turns the view direction into local -y.
    const TMatrix rz{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    k.glPushMatrix();
    k.glMultMatrix(rz);
    // The matrix sends local x to (0, 1, 0) and local y to (-1, 0, 0). The view direction (1, 0,
    // 0) is therefore -y in local terms.
    const TVector3D local = k.LocalViewDirStack().Value();
    EXPECT_NEAR(local[0], 0, 1e-12);
    EXPECT_NEAR(local[1], -1, 1e-12);
    EXPECT_EQ(k.ViewDirFactor({0, -1, 0}), 1);
    k.glPopMatrix();
    // The pop must bring back the direction from before the rotation, otherwise all later facing
    // tests would use the turned one.
    EXPECT_EQ(k.ViewDirFactor({1, 0, 0}), 1);
    // A new view matrix drops what the drawing code left on the stack.
    k.glPushMatrix();
    k.glMultMatrix(rz);
    k.SetVM(IdentityMatrix);
    EXPECT_EQ(k.LocalViewDirStack().Count(), 0);
    EXPECT_EQ(k.LocalViewDirStack().Value(), (TVector3D{1, 0, 0}));
}

TEST(DrawKernel, ViewCoordinatesAndPickVertex) {
    TTraceDrawKernel k;
    // Window = scene scaled by 10, shifted by (100, 50).
    k.R3ToScreenHook = [](const TVector3D& v) {
        return TVector3D{v[0] * 10 + 100, v[1] * 10 + 50, v[2]};
    };
    k.ScreenToR3Hook = [](const TVector3D& v) {
        return TVector3D{(v[0] - 100) / 10, (v[1] - 50) / 10, v[2]};
    };
    // The translation (1, 2, 0) sits in elements 12 to 14, as OpenGL orders its matrices.
    const TMatrix shift{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 0, 1};
    k.SetVM(shift);
    k.SetViewCenter({5, 5, 0.5});
    // The view centre is taken off first, which leaves (0, 0, 0); the view matrix gives (1, 2, 0),
    // and the window mapping 1 * 10 + 100 = 110 and 2 * 10 + 50 = 70.
    EXPECT_EQ(k.R3ToView({5, 5, 0.5}), (TVector3D{110, 70, 0}));
    EXPECT_EQ(k.ViewToR3({110, 70, 0}), (TVector3D{5, 5, 0.5}));
    TPickResult r = EmptyPickResult();
    r.MouseX = 130;
    r.MouseY = 50;
    const TVertex3D v = k.GetPickVertex3D(r);
    // The way back from the mouse: (130, 50) is (3, 0) in the scene, less the shift (2, -2), plus
    // the centre (7, 3). The depth 0 becomes the centre's 0.5.
    EXPECT_EQ(v.P, (TVector3D{7, 3, 0.5}));
    EXPECT_EQ(v.N, k.ViewDir());
}

TEST(PickResult, TextsOfEmptyAndClearedResults) {
    TPickResult r = EmptyPickResult();
    r.ValidateAsString();
    // An empty result names no group, whereas a cleared one holds 0 in every group and prints them
    // all. The two states must not be mixed up.
    EXPECT_EQ(r.AsString(), " Addr=$0000000000000000 Mouse=(0,0)");
    r.Clear();
    r.ValidateAsString();
    EXPECT_EQ(r.AsString(), "ngObject=0;ngRecord=0;ngAppl=0;ngFace=0;ngIdx2=0;ngIdx=0;"
                            "ngTriangle=0;ngEdge=0;ngPoint=0;ngCorner=0;ngNone=0"
                            " Addr=$0000000000000000 Mouse=(0,0)");
    r = EmptyPickResult();
    r.Id[ngEdge] = 5;
    r.MouseX = 3;
    r.MouseY = -1;
    r.ValidateAsString();
    // Only the group that was set appears; the others are still empty.
    EXPECT_EQ(r.AsString(), "ngEdge=5 Addr=$0000000000000000 Mouse=(3,-1)");
}

TEST(PickResult, PickNamesSplitIntoGroupAndId) {
    const std::uint32_t n = MakePickName(ngFace, 0x1234567);
    // The id is shifted up by 4 bits and the group fills the lowest nibble: 0x1234567 becomes
    // 0x12345670, plus 7 for ngFace. That leaves 28 bits for the id.
    EXPECT_EQ(n, 0x12345677u);
    TNameGroup g;
    std::uint32_t id;
    SplitPickName(n, g, id);
    EXPECT_EQ(g, ngFace);
    EXPECT_EQ(id, 0x1234567u);
    SplitPickName(0xF, g, id);
    EXPECT_EQ(g, ngNone) << "a nibble beyond the groups names none";
    EXPECT_TRUE(IsObjectNameGroup(ngAppl));
    EXPECT_TRUE(IsObjectNameGroup(ngObject));
    EXPECT_FALSE(IsObjectNameGroup(ngFace));
}

TEST(PickableObjects, NumbersNameLiveObjectsOnly) {
    TObject a, b;
    const std::uint64_t na = TPickableObjects::FindOrAdd(&a);
    const std::uint64_t nb = TPickableObjects::FindOrAdd(&b);
    EXPECT_NE(na, 0u);
    EXPECT_NE(na, nb);
    EXPECT_EQ(TPickableObjects::FindOrAdd(&a), na);
    // 0 stands for no object, so a real object must never get it.
    EXPECT_EQ(TPickableObjects::FindOrAdd(nullptr), 0u);
    TObject* found = nullptr;
    // The number is taken apart into its high and low part and joined again, and must still find
    // the same object.
    ASSERT_TRUE(TPickableObjects::TryFind(
        TPickableObjects::Join(TPickableObjects::High(nb), TPickableObjects::Low(nb)), found));
    EXPECT_EQ(found, &b);
    EXPECT_TRUE(TPickableObjects::Remove(&b));
    EXPECT_FALSE(TPickableObjects::TryFind(nb, found));
    // A failed search also clears the result, which still pointed at b from the search before.
    EXPECT_EQ(found, nullptr);
    // A number is never given again, so a stale name finds nothing.
    TObject c;
    EXPECT_GT(TPickableObjects::FindOrAdd(&c), nb);
    EXPECT_FALSE(TPickableObjects::TryFind(reinterpret_cast<std::uintptr_t>(&a), found))
        << "an address is no number";
    // The table outlives this test, so the local objects are taken out before they are destroyed.
    TPickableObjects::Remove(&a);
    TPickableObjects::Remove(&c);
}

TEST(PickableObjects, EntryLeavesTheTableWithItsOwner) {
    TObject owner;
    std::uint64_t n = 0;
    {
        // The entry registers its owner when it is made and removes it when it goes out of scope;
        // the number is copied out to be looked up afterwards.
        TPickableObjectEntry entry(&owner);
        n = entry.Number();
        EXPECT_EQ(TPickableObjects::Find(&owner), n);
    }
    TObject* found = nullptr;
    EXPECT_FALSE(TPickableObjects::TryFind(n, found));
}

namespace {
// A 5 x 4 window image with colour Id at the given window positions (origin bottom left).
TBitmap24 WindowWith(TColor Id, std::initializer_list<TPixelPoint> Points) {
    TBitmap24 bm(5, 4);
    for (const TPixelPoint& p : Points) {
        // Window rows count from the bottom and bitmap rows from the top, so window row 0 of this
        // image is bitmap row 3.
        bm.SetPixel(p.X, bm.Height() - 1 - p.Y, Id);
    }
    return bm;
}
} // namespace

TEST(DrawKernel, ColorPickLookupNeedsMoreThanFourOfNinePixels) {
    TObject obj;
    const std::uint32_t id = PickIdDictInstance().FindOrCreate(&obj);
    TTraceDrawKernel k;
    TObject* found = nullptr;
    struct TCase {
        const char* Why;
        std::initializer_list<TPixelPoint> Points;
        int MouseX, MouseY;
        bool Found;
    };
    // The lookup counts matching pixels in the 3 x 3 square around the mouse and needs at least 5.
    // Pixels outside the image do not count: at (1, 0) there are 6 inside and 5 match, while a
    // corner has only 4 inside and so finds nothing.
    const TCase cases[] = {
        {"centre and three neighbours: 4 of 9", {{2, 2}, {1, 2}, {3, 2}, {2, 1}}, 2, 2, false},
        {"centre and four neighbours: 5 of 9",
         {{2, 2}, {1, 2}, {3, 2}, {2, 1}, {2, 3}},
         2,
         2,
         true},
        {"bottom row: window row 0 is the image's last row",
         {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {0, 1}},
         1,
         0,
         true},
        {"corner: only the 4 pixels inside count", {{4, 3}, {3, 3}, {4, 2}, {3, 2}}, 4, 3, false},
        {"outside the image", {{2, 2}}, 5, 2, false},
    };
    for (const TCase& c : cases) {
        k.ColorPickBitmap() = WindowWith(id, c.Points);
        EXPECT_EQ(k.TryGetColorPickObject(c.MouseX, c.MouseY, found), c.Found) << c.Why;
        // A miss must reset found, since the variable may still hold the object of an earlier
        // case.
        EXPECT_EQ(found, c.Found ? &obj : nullptr) << c.Why;
    }
    // Black background matches a whole region but is never a pick id.
    k.ColorPickBitmap() = TBitmap24(5, 4);
    EXPECT_FALSE(k.TryGetColorPickObject(2, 2, found));
    // The dictionary is shared, so the id of the local object is given back before the object
    // dies.
    PickIdDictInstance().Release(&obj);
}

namespace {
// Logs the state hooks in the order they are called. It holds the log by reference, so the log
// must outlive the object.
class TTestMemoryObject : public TDrawKernel::TInternalMemoryObject {
public:
    std::vector<std::string>& Log;
    explicit TTestMemoryObject(std::vector<std::string>& L) : Log(L) {}

protected:
    void DoInitialize() override { Log.push_back("init"); }
    void DoFinalize() override { Log.push_back("final"); }
    void DoValidate() override { Log.push_back("valid"); }
    void DoInvalidate() override { Log.push_back("invalid"); }
};
} // namespace

TEST(DrawKernel, InternalMemoryObjectsFollowTheRenderingContexts) {
    TTraceDrawKernel k;
    std::vector<std::string> log;
    // The list is shared by the process, so only the difference to this count is checked.
    const int before = InternalMemoryObjects().Count();
    {
        TTestMemoryObject o(log);
        EXPECT_FALSE(o.Initialized());
        o.Initialize(&k, nullptr);
        EXPECT_TRUE(o.Initialized());
        EXPECT_EQ(o.State(), sInitialized);
        EXPECT_EQ(InternalMemoryObjects().Count(), before + 1);
        EXPECT_THROW(o.Initialize(&k, nullptr), EAssertionFailed) << "registered twice";
        // Losing and regaining the internal memory only invalidates and validates the object; it
        // is not finalized and initialized again.
        k.FinalizeInternalMemory();
        k.InitializeInternalMemory();
        o.Finalize();
        EXPECT_EQ(o.State(), sFinalized);
        EXPECT_THROW(o.Finalize(), EAssertionFailed);
        EXPECT_EQ(InternalMemoryObjects().Count(), before + 1) << "stays until destroyed";
    }
    EXPECT_EQ(InternalMemoryObjects().Count(), before);
    // The refused second Initialize leaves no entry, so it fails before DoInitialize. The refused
    // second Finalize does leave one: DoFinalize runs before the assertion, hence "final" twice.
    EXPECT_EQ(log, (std::vector<std::string>{"init", "invalid", "valid", "final", "final"}));
}

TEST(DrawKernel, BackgroundGradientAtThePanelsSize) {
    TTestPanel panel(8, 9);
    TTraceDrawKernel k(&panel);
    k.ScreenToR3Hook = [](const TVector3D& v) { return TVector3D{v[0] * 2, v[1] * 2, v[2]}; };
    k.SetBackgroundTopColor(0x0000FF);
    k.SetBackgroundMiddleColor(0x00FF00);
    k.SetBackgroundBottomColor(0xFF0000);
    k.DrawBackground();
    ASSERT_EQ(k.Lines.size(), 1u);
    EXPECT_EQ(k.Lines[0], "glxPutBitmap(0,0,0.9,8x9)");
    const TBitmap24& bm = k.LastPutBitmap;
    EXPECT_EQ(bm.Pixel(0, 0), 0x0000FFu) << "top row: top colour";
    // Two thirds of 9 rows is row 6, where the middle colour is reached exactly.
    EXPECT_EQ(bm.Pixel(7, 6), 0x00FF00u) << "two thirds down: middle colour";
    EXPECT_EQ(bm.Bits()[0], 0x00) << "bottom row first in memory, red byte first";
    // The bottom colour 0xFF0000 is blue, the third byte of a pixel. The check asks only for a
    // strong blue, not for the full value.
    EXPECT_GT(bm.Bits()[2], 0x80);
    // Kept while the size and colours stay; a new colour makes it anew.
    k.DrawBackground();
    k.SetBackgroundTopColor(0x000080);
    // The setter only drops the cached bitmap; it stays empty until the background is drawn again.
    EXPECT_TRUE(k.BackgroundBitmap().Empty());
}

TEST(DrawKernelDummy, DrawsNothingAndPicksClearedResults) {
    TDrawKernel& k = *DrawKernelDummyInstance();
    EXPECT_FALSE(k.Valid());
    EXPECT_EQ(k.PaintBox(), nullptr);
    const TPickResult r = k.Pick();
    EXPECT_EQ(r.MainGroup, ngNone);
    // The no-op kernel returns the cleared form, with 0 in each group, not the empty one.
    for (std::int32_t id : r.Id) {
        EXPECT_EQ(id, 0);
    }
    // Without a window mapping both conversions hand the point back unchanged.
    EXPECT_EQ(k.ScreenToR3({3, 4, 0.5}), (TVector3D{3, 4, 0.5}));
    EXPECT_EQ(k.R3ToScreen({3, 4, 0.5}), (TVector3D{3, 4, 0.5}));
    EXPECT_NO_THROW({
        k.glxLineBegin(GLPrim::LineStrip, 2, lmDashed);
        k.glVertex3f(TVector3D{0, 0, 0});
        k.glVertex3f(TVector3D{1, 1, 1});
        k.glxLineEnd();
        k.glxTube(1, 2, 3);
        k.glxTubeSequence("M1;R1H0;R1H2");
        k.glxDrawText2D(0, 0, 0, "x");
    });
    // The interface's own behaviour stays: colours are stored, the grid cube still fails.
    k.glxSetColor4(0.25f, 0.5f, 0.75f, 1);
    EXPECT_EQ(k.ColorG(), 0.5f);
    EXPECT_THROW(k.glxCubicSphereGrid(1), EAssertionFailed);
}

TEST(DrawKernelType, LoadsOpenGLForUnknownOrMissingValues) {
    TSysWinDirs::Init("Halvor", "Qv-Tessaro-Kernel", "", 0);
    SetRegistryMode(rkIniFile);
    // An unknown name and an empty one must lead to the same kernel type as the valid name.
    for (const char* stored : {"xyz", "", "dkOpenGL"}) {
        AppSettings().WriteString("Graphic3D", "Kernel", stored);
        LoadDrawKernelType();
        EXPECT_EQ(DrawKernelType(), dkOpenGL) << stored;
    }
    SaveDrawKernelType();
    // The type is saved under its name, the same text that loading accepts.
    EXPECT_EQ(AppSettings().ReadString("Graphic3D", "Kernel", ""), "dkOpenGL");
}
