// Tests of the VRML export of the builder view: both forms as text for two elements and two
// face files, the background, the scale to metres, and both files read by the VRML reader.
#include <gtest/gtest.h>

#include <regex>

#include "ExportsTestSupport.h"
#include "GlxTestSupport.h"
#include "QvBase.h"
#include "QvVRMLExport.h"
#include "SysStream.h"
#include "SysVRMLReader.h"

namespace {

class VrmlExport : public TGlxTest {
protected:
    void SetUp() override {
        TGlxTest::SetUp();
        K.SetBackgroundTopColor(clRed);
        K.SetBackgroundMiddleColor(clLime);
        K.SetBackgroundBottomColor(clBlue);
        // The PROTO list is sorted by names that hold the creation numbers: both numbers get as
        // many digits, so that their order is that of A and B.
        do {
            A = TQvElement::CreateLWH(TQvElement::StaticClass(), "A", apNone, 10, 20, 30);
        } while (std::to_string(A->IdCreate()).size() != std::to_string(A->IdCreate() + 1).size());
        B = TQvElement::CreateLWH(TQvElement::StaticClass(), "B", apNone, 40, 20, 10);
        B->Move(100, 0, 0);
        for (TQvElement* e : {A.get(), B.get()}) {
            e->PrepareDraw();
            List.Add(e);
        }
        Hidden.Init("/work/faces/hidden.wrl");
        Shown.Init("/work/faces/werkstueck.wrl");
        Shown.SetColor(clYellow);
        Files = {{&Hidden, dmoNone}, {&Shown, dmoStandard}};
    }
    // Creation numbers as letters: the text does not depend on the order of the tests.
    std::string Normalised(const std::string& S) const {
        std::string r = S;
        for (auto [e, letter] : {std::pair{A.get(), "A"}, {B.get(), "B"}}) {
            const std::string n = std::to_string(e->IdCreate());
            r = std::regex_replace(r, std::regex("([iI]d=|private[-_]a[-_])" + n + "([ !_])"),
                                   std::string("$1") + letter + "$2");
        }
        return r;
    }

    std::unique_ptr<TQvElement> A, B;
    TQvListe List;
    TFaceProp Hidden, Shown;
    std::vector<TQvVRMLFaceFile> Files;
};

TEST_F(VrmlExport, NilListWritesNothing) {
    TMemoryStream s;
    SaveViewToVRMLDirect(K, nullptr, s);
    TStringList prolog;
    prolog.Add("# prolog");
    SaveViewToVRMLProto(K, prolog, nullptr, s, Files);
    EXPECT_EQ(s.Size(), 0);
}

std::string Golden(const std::string& Name) {
    return LoadFileBytes(JoinPath(JoinPath(std::getenv("QV_TEST_DATA"), "exports"), Name));
}

// Head, draw list in metres, every element in place: tests/data/exports/view-direct.wrl.
TEST_F(VrmlExport, DirectFormIsTheDrawListAlone) {
    TMemoryStream d;
    SaveViewToVRMLDirect(K, &List, d);
    EXPECT_EQ(Normalised(d.DataString()), Golden("view-direct.wrl"));
}

// Prolog, a PROTO per entry and for the shown face file (an empty one, "unsupported object
// type"), macros, background and the calls: tests/data/exports/view-proto.wrl. The face file
// of draw mode dmoNone is left out, and the other keeps its index 1.
TEST_F(VrmlExport, ProtoFormIsSelfContained) {
    TMemoryStream p;
    TStringList prolog;
    prolog.Add("# prolog");
    SaveViewToVRMLProto(K, prolog, &List, p, Files);
    const std::string text = Normalised(p.DataString());
    EXPECT_EQ(text, Golden("view-proto.wrl"));
    EXPECT_NE(text.find("skyAngle [1.047, 1.571]"), std::string::npos);
    EXPECT_EQ(text.find("tfd-0"), std::string::npos);
}

// The program's reader takes both files to their end; the geometry in place arrives in metres
// (the reader expands no PROTO, so the self-contained form shows no face set).
TEST_F(VrmlExport, BothFormsReadBackInMetres) {
    for (bool proto : {false, true}) {
        SCOPED_TRACE(proto ? "proto" : "direct");
        TMemoryStream s;
        TStringList prolog;
        if (proto) {
            SaveViewToVRMLProto(K, prolog, &List, s, Files);
        } else {
            SaveViewToVRMLDirect(K, &List, s);
        }
        TVRMLSyntaxScanner reader;
        int sets = 0;
        double maxX = 0;
        reader.OnIndexedFaceSet = [&](TVRMLIndexedFaceSet& F) {
            ++sets;
            for (const TVector3D& p : F.FPoints) {
                const TVector3D q = reader.CurrTM().Transform(p);
                maxX = std::max(maxX, q[0]);
            }
        };
        reader.SetText(s.DataString());
        ASSERT_TRUE(reader.Execute());
        if (!proto) {
            EXPECT_EQ(sets, 2);
            EXPECT_NEAR(maxX, 0.14, 1e-9) << "B ends at x = 140 mm";
        }
    }
}

} // namespace
