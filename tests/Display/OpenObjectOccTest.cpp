// The kernel-backed display object: reference names, the kernel object made on first use, and
// its STEP file, which is removed only when the shape was dropped on purpose.
#include <gtest/gtest.h>

#include <functional>

#include "OcdShapeKernel.h"
#include "OpenObject.h"
#include "QvTestSupport.h"
#include "SysKernel.h"
#include "occ.classes.h"

namespace {

// Each test gets a fresh fixture, and with it its own Dir, so a STEP file written by one test is
// not seen by the next.
class OpenObjectOcc : public OcdShapeTest {
protected:
    // An object named Name holding a box.
    static std::unique_ptr<TOpenObjectOcc> WithBox(const std::string& Name) {
        auto o = std::make_unique<TOpenObjectOcc>(Name, true);
        auto box = OcdShapeKernel::Box(0, 0, 0, 10, 20, 30);
        // The local box still owns its shape and goes out of scope on return, yet the tests go on
        // using the object's shape afterwards.
        o->OccObject()->AssignShape(box.get());
        return o;
    }
    TTempFolder Dir;
};

TEST(OpenObjectOccNames, ReferenceNames) {
    // An empty Base lets the reference name be derived from Name. In "Plate 12.5/A" the space is
    // dropped while the dot and the slash become underscores, giving "Plate12_5_A".
    struct TCase {
        const char* Name;
        const char* Base;
        const char* RefName;
    } cases[] = {
        {"Plate 12.5/A", "", "Plate12_5_A"},
        {"a\"b*c/d:e<f>g?h\\i|j.k", "", "a_b_c_d_e_f_g_h_i_j_k"}, // the ten replaced characters
        {" tab\tand\r\nline ", "", "tabandline"},                 // white space dropped
        {"Plate 12.5/A", "Base", "Base"},                         // an explicit base wins
        {"", "", ""},
    };
    for (const TCase& c : cases) {
        TOpenObjectOcc o(c.Name, false);
        o.SetRefNameBase(c.Base);
        EXPECT_EQ(o.RefName(), c.RefName) << c.Name;
        // Asked about itself, an object needs no index to tell its name apart.
        EXPECT_EQ(o.RefNameIndexFor(&o), "");
    }
}

TEST_F(OpenObjectOcc, KernelObjectIsMadeOnFirstUseUnderTheReferenceName) {
    TOpenObjectOcc o("Plate 1", true);
    EXPECT_FALSE(o.OccValid());
    TOccObject* k = o.OccObject();
    ASSERT_NE(k, nullptr);
    // A second call must hand back the same kernel object, or a shape assigned through the first
    // pointer would be lost.
    EXPECT_EQ(o.OccObject(), k);
    EXPECT_EQ(k->Name(), "Plate1");
    EXPECT_EQ(k->Owner(), &o);
    EXPECT_FALSE(k->OwnsVisuSettings());
    EXPECT_FALSE(o.OccValid()) << "an object without a shape";
}

TEST_F(OpenObjectOcc, SavedShapeLoadsBack) {
    auto a = WithBox("Plate 1");
    a->SaveOcc(Dir.Path());
    const std::string file = Dir / "Plate1.stp";
    ASSERT_TRUE(FileExists(file));
    EXPECT_EQ(a->OccObject()->FileName(), file);

    // The file is found by reference name, so a second object of the same name reads what the
    // first one saved.
    TOpenObjectOcc b("Plate 1", true);
    b.LoadOcc(Dir.Path());
    ASSERT_TRUE(b.OccValid());
    EXPECT_DOUBLE_EQ(OcdShapeKernel::Volume(*b.OccObject()->Shape()), 6000);

    // A missing file leaves the kernel object as it was.
    auto c = WithBox("Other");
    // Only Plate1.stp was written, so there is no Other.stp: c keeps its box and d stays without a
    // shape.
    c->LoadOcc(Dir.Path());
    EXPECT_TRUE(c->OccValid());
    TOpenObjectOcc d("Other", true);
    d.LoadOcc(Dir.Path());
    EXPECT_FALSE(d.OccValid());
}

TEST_F(OpenObjectOcc, FileIsRemovedOnlyWhenTheShapeWasDroppedOnPurpose) {
    struct TCase {
        const char* Why;
        // Whether SaveOcc is expected to delete the file already in the folder.
        bool Removed;
        std::function<void(TOpenObjectOcc&)> Act;
    } cases[] = {
        {"no kernel object was ever made", false, [](TOpenObjectOcc&) {}},
        {"the kernel object never had a shape", false, [](TOpenObjectOcc& o) { o.OccObject(); }},
        {"its load failed", false,
         [this](TOpenObjectOcc& o) {
             // Overwrites the file put there by the loop with text that cannot be read as STEP.
             // The failed load must not count as dropping the shape.
             WriteTextFile(Dir / "Plate1.stp", "no step file");
             o.LoadOcc(Dir.Path());
         }},
        {"OccInvalidate dropped the shape", true,
         [](TOpenObjectOcc& o) {
             auto box = OcdShapeKernel::Box(0, 0, 0, 1, 1, 1);
             o.OccObject()->AssignShape(box.get());
             // Made valid first, so that the check below shows OccInvalidate clearing it.
             o.MakeValid();
             o.OccInvalidate();
             EXPECT_FALSE(o.Valid()) << "the drawing is compiled anew";
         }},
        {"an empty shape was assigned", true,
         [](TOpenObjectOcc& o) {
             auto box = OcdShapeKernel::Box(0, 0, 0, 1, 1, 1);
             o.OccObject()->AssignShape(box.get());
             TOpenObjectOcc empty("empty", false);
             o.OccAssign(empty);
         }},
    };
    for (const TCase& c : cases) {
        // Written anew for each case, since an earlier one may have removed it and a removal shows
        // only if the file was there.
        WriteTextFile(Dir / "Plate1.stp", "kept");
        TOpenObjectOcc o("Plate 1", true);
        c.Act(o);
        // Every case must end without a shape, so the cases differ only in how they got there.
        ASSERT_FALSE(o.OccValid()) << c.Why;
        o.SaveOcc(Dir.Path());
        EXPECT_EQ(!FileExists(Dir / "Plate1.stp"), c.Removed) << c.Why;
    }
}

TEST_F(OpenObjectOcc, AssignedShapeIsSavedAgainAfterBeingDropped) {
    auto source = WithBox("Source");
    TOpenObjectOcc o("Plate 1", true);
    o.OccAssign(*source);
    ASSERT_TRUE(o.OccValid());
    o.OccInvalidate();
    // The new shape must cancel the removal that the drop called for; otherwise SaveOcc would
    // leave no file for back to load.
    o.OccAssign(*source);
    o.SaveOcc(Dir.Path());
    TOpenObjectOcc back("Plate 1", true);
    back.LoadOcc(Dir.Path());
    EXPECT_TRUE(back.OccValid());
}

} // namespace
