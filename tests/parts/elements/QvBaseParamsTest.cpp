// Tests of the creation parameters: the reader's result codes with their log lines, article
// numbers, substitute dimensions, the Par, FlexDim and StackPlus forms, the profile error, the
// accessors, the additional parameters and the element text.
#include <gtest/gtest.h>

#include "GeomTestSupport.h"
#include "QvBaseTestSupport.h"
#include "SysLogger.h"

using namespace QvBaseTest;

namespace {
// The info lines of the parameter reader while it lives.
class TReaderLog {
public:
    TReaderLog() {
        // The hook captures this, so the object must stay in place while it lives. There is one
        // hook for the whole logger, hence one recorder at a time.
        GlobalLogger().SetOnAddItem([this](const TLogItem& item) {
            // Other messages reach the logger too; rfind with position 0 tests for the prefix and
            // keeps just the reader's own lines.
            if (item.Msg().rfind("TQvElement.OnCreateByParam", 0) == 0) {
                Lines.push_back(TEnum<TLogCategory>::Name(item.Cat()) + " " + item.Msg());
            }
        });
    }
    // Without this the logger would go on calling into a destroyed object.
    ~TReaderLog() { GlobalLogger().SetOnAddItem(nullptr); }
    std::vector<std::string> Lines;
};

class QvParams : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterTestKinds(); }
    // The base class brings no profile of its own, so the text needs a Profil= entry or the
    // creation throws eMinor.
    std::unique_ptr<TQvElement> Make(const std::string& CParam) {
        return TQvElement::CreateByParam(TQvElement::StaticClass(), CParam);
    }
};
} // namespace

TEST_F(QvParams, ResultCodesWithTheirLogLines) {
    struct TCase {
        const char* Why;
        const char* CParam;
        TVector3D Min, Max;
        // In each row this agrees with vZero in the log text: a substitute for the volume was
        // needed and the element is tagged, even where FlexDim or Par still gives a usable box.
        bool HasError;
        const char* Log; // after "IdCreate=%0.4d "
    };
    // The number in Why is the result code. A diameter gives a box centred on X and Y that stands
    // on Z = 0: D20 H35 spans -10..10 twice and 0..35. The L, B and H of the log are the read or
    // substituted values and not the box: for "D20 45" the log says 25 25 25, the raster of the
    // profile, while the box is 20 x 20 x 45.
    const TCase cases[] = {
        {"0: Par without a diameter or M",
         "L10 B20 H30 Par=\"K5\" Profil=apQv40D",
         {0, 0, 0},
         {10, 20, 30},
         false,
         "Res=0 Profil=apQv40D Bez=\"\" Par=\"K5\" vZero=False L=10 B=20 H=30"},
        {"1: FlexDim",
         "Bez=Flex FlexDim=\"CX-10 CY-5 CZ0 DX10 DY5 DZ30\" Profil=apQv40D",
         {-10, -5, 0},
         {10, 5, 30},
         true,
         "Res=1 Profil=apQv40D Bez=\"Flex\" Par=\"\" vZero=True L=40 B=40 H=40"},
        {"2: plain box",
         "L120 B40 H25 Profil=apQv40D",
         {0, 0, 0},
         {120, 40, 25},
         false,
         "Res=2 Profil=apQv40D Bez=\"\" Par=\"\" vZero=False L=120 B=40 H=25"},
        {"3: D with H",
         "Par=\"D20 H35\" Profil=apQv25S",
         {-10, -10, 0},
         {10, 10, 35},
         false,
         // the scanner finds H35 inside the quoted Par value as well
         "Res=3 Profil=apQv25S Bez=\"\" Par=\"D20 H35\" vZero=False L=25 B=25 H=35"},
        {"4: D with L",
         "Par=\"D20 L50\" Profil=apQv25S",
         {-10, -10, 0},
         {10, 10, 50},
         false,
         "Res=4 Profil=apQv25S Bez=\"\" Par=\"D20 L50\" vZero=False L=50 B=25 H=25"},
        {"5: D and a number after a blank",
         "Par=\"D20 45\" Profil=apQv25S",
         {-10, -10, 0},
         {10, 10, 45},
         false,
         "Res=5 Profil=apQv25S Bez=\"\" Par=\"D20 45\" vZero=False L=25 B=25 H=25"},
        {"6: D alone takes H",
         "H12 Par=\"D20\" Profil=apQv25S",
         {-10, -10, 0},
         {10, 10, 12},
         true,
         "Res=6 Profil=apQv25S Bez=\"\" Par=\"D20\" vZero=True L=25 B=25 H=12"},
        {"7: D directly followed by X",
         "Par=D20X30 Profil=apQv25S",
         {-10, -10, 0},
         {10, 10, 30},
         false,
         "Res=7 Profil=apQv25S Bez=\"\" Par=\"D20X30\" vZero=False L=25 B=25 H=25"},
        {"8: M",
         "H16 Par=\"M8\" Profil=apQv16S",
         {-4, -4, 0},
         {4, 4, 16},
         true,
         "Res=8 Profil=apQv16S Bez=\"\" Par=\"M8\" vZero=True L=16 B=16 H=16"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Made before the element, as the line is written during the creation, and anew for each
        // case, so that Lines starts empty.
        TReaderLog log;
        auto e = Make(c.CParam);
        EXPECT_TRUE(HasBox(*e, c.Min, c.Max));
        EXPECT_EQ(e->Tagged(tgHasError), c.HasError);
        ASSERT_EQ(log.Lines.size(), 1u);
        // The id differs from run to run, so it is taken from the element; %0.4d pads it with
        // zeros to four digits.
        EXPECT_EQ(log.Lines[0], SafeFormat("lcInfo TQvElement.OnCreateByParam ClassName=TQvElement "
                                           "IdCreate=%0.4d %s",
                                           {e->IdCreate(), std::string(c.Log)}));
    }
}

TEST_F(QvParams, NamesArticleNumbersAndVisuals) {
    // The blanks at both ends are trimmed from the stored text, while quotes keep the blank inside
    // a name. The article number is read as a number: 0815 loses its leading zero, and the 0 and
    // -5 below give no article number.
    auto e = Make("  N0815 Name=\"Stütze 1\" Wrl=kl L10 B10 H10 Profil=apQv25D ");
    EXPECT_EQ(e->CParam(), "N0815 Name=\"Stütze 1\" Wrl=kl L10 B10 H10 Profil=apQv25D");
    EXPECT_EQ(e->Name(), "Stütze 1");
    EXPECT_EQ(e->BaseArtNr(), "815");
    EXPECT_EQ(e->WrlName(), "kl");
    EXPECT_EQ(e->Profil(), apQv25D);
    EXPECT_EQ(Make("N0 L1 B1 H1 Profil=apQv25D")->BaseArtNr(), "");
    EXPECT_EQ(Make("L1 B1 H1 Profil=apQv25D")->BaseArtNr(), "");
    EXPECT_EQ(Make("N-5 L1 B1 H1 Profil=apQv25D")->BaseArtNr(), "");
}

TEST_F(QvParams, ZeroVolumeGetsSubstitutesAndTheErrorTag) {
    // One dimension of 0 makes the volume 0. A missing dimension is replaced by the raster of the
    // profile, here 40, and the tag records that the size was not given.
    auto e = Make("L0 B40 H25 Profil=apQv40D");
    EXPECT_DOUBLE_EQ(e->Len(), 40) << "the raster, at least 10";
    EXPECT_DOUBLE_EQ(e->Wid(), 40);
    EXPECT_TRUE(e->Tagged(tgHasError));
    ExpectNearVector(e->StackPlus(), {0, 0, 0}); // no stacking point for a zero box
    auto small = Make("Profil=apQv16S");
    EXPECT_DOUBLE_EQ(small->Hei(), 16);
    auto none = Make("L0 Profil=apDeaMin");
    EXPECT_DOUBLE_EQ(none->Len(), 10) << "a raster of 0 gives 10";
}

TEST_F(QvParams, StackingKeysAndThePartKindsOwnProfile) {
    // The default stacking point would be derived from the box; a StackPlus key has to win over
    // it.
    auto e = Make("L10 B10 H10 StackPlus=\"X1 Y2 Z3\" StackOffsSeq=RZ90 Profil=apQv40D");
    ExpectNearVector(e->StackPlus(), {1, 2, 3}); // the initialiser does not overwrite the key
    auto sym = Make("Par=\"D20 H35\" StackPlus=\"Z7\" Profil=apQv40D");
    ExpectNearVector(sym->StackPlus(), {0, 0, 7});
    auto zero = Make("StackPlus=\"Z7\" Profil=apQv40D");
    ExpectNearVector(zero->StackPlus(), {0, 0, 7}); // also for a zero box
    ExpectNearVector(e->StackMinus(), {0, 0, 0});
    EXPECT_EQ(e->StackOffsSeq(), "RZ90");
    // C and D are opposite corners, not a corner and a size: Len is 10 - -10 = 20 and Hei is 30 -
    // 2 = 28. The stacking points follow the lower and the upper Z, 2 and 30.
    auto flex = Make("FlexDim=\"CX-10 CY-5 CZ2 DX10 DY5 DZ30\" Profil=apQv40D");
    ExpectNearVector(flex->StackMinus(), {0, 0, 2});
    ExpectNearVector(flex->StackPlus(), {0, 0, 30});
    EXPECT_DOUBLE_EQ(flex->Len(), 20);
    EXPECT_DOUBLE_EQ(flex->Hei(), 28);

    auto p = TQvElement::CreateByParamOf<TQvTestPart>("L10 B10 H10 Extra=x Profil=apQv25S");
    EXPECT_EQ(p->Profil(), apQv40D) << "a class with a profile reads no Profil=";
    EXPECT_EQ(p->Extra, "x");
    // No Profil= is needed here because this class has a fixed profile. Names that lead to no
    // element class give nullptr instead of an exception, so callers have to check.
    auto byName = TQvElement::CreateByClassName("TQvTestPart", "L10 B10 H10");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->ClassName(), "TQvTestPart");
    EXPECT_EQ(TQvElement::CreateByClassName("TNoSuchPart", "L1"), nullptr);
    EXPECT_EQ(TQvElement::CreateByClassName("TInfoAttribute", "L1"), nullptr)
        << "a class that is no element";
}

TEST_F(QvParams, AnUnknownProfileFromAFileIsTheElementsMinorError) {
    // The first text names a profile that does not exist, the second has no Profil= at all; both
    // end in the same kind of error.
    for (const char* cparam : {"L10 B10 H10 Profil=apQv99", "L10 B10 H10"}) {
        SCOPED_TRACE(cparam);
        // Caught by hand and not with EXPECT_THROW, because the class name and the start of the
        // message are checked as well.
        try {
            Make(cparam);
            FAIL() << "no error";
        } catch (const TQvElement::eMinor& e) {
            EXPECT_EQ(e.ClassName(), "TQvElement.eMinor");
            EXPECT_EQ(std::string(e.what()).rfind("TQvElement: unbekanntes Profil \"", 0), 0u);
        }
    }
    EXPECT_THROW(TQvElement::CreateByParam(TQvTestContainer::StaticClass(), "L1 B1 H1"),
                 EAssertionFailed)
        << "a container reaching the base reader stays an assertion";
}

TEST_F(QvParams, TheErrorHooksRunBeforeTheExceptionLeaves) {
    // The counter is static and shared by all tests of the process, so it is reset before
    // counting.
    TQvTestPart::ErrorHookCalls = 0;
    EXPECT_THROW(TQvElement::CreateByParamOf<TQvTestPart>("Extra=fail"), TQvElement::eMinor);
    EXPECT_EQ(TQvTestPart::ErrorHookCalls, 1);
    // This value lets the creation pass and fails only in AfterCreateByParam, so the hook is
    // checked in both phases.
    auto p = TQvElement::CreateByParamOf<TQvTestPart>("L1 B1 H1 Extra=afterfail");
    EXPECT_THROW(p->AfterCreateByParam(), TQvElement::eMinor);
    EXPECT_EQ(TQvTestPart::ErrorHookCalls, 2);
    // With the cause removed the same call goes through: a failed run does not block a later one.
    p->Extra.clear();
    EXPECT_NO_THROW(p->AfterCreateByParam());
}

TEST_F(QvParams, Accessors) {
    // One text with a case for each accessor. The defaults below differ from the stored values, so
    // a key that is not found cannot pass for one that was read.
    auto e = Make("L10 B10 H10 Profil=apQv25D Txt=\"a b\" F=2.5 I=-7 On Off=0 Odd=3 "
                  "Ax=\"-y\" Az=z Ab=xz Nix=\"\" Prof2=apQv50T Prof3=apQv99");
    EXPECT_EQ(e->GetParamStr("Txt=", "d"), "a b");
    EXPECT_EQ(e->GetParamStr("Nix=", "d"), "d") << "empty gives the default";
    EXPECT_EQ(e->GetParamStr("Missing=", "d"), "d");
    EXPECT_DOUBLE_EQ(e->GetParamFloat("F=", 0), 2.5);
    EXPECT_DOUBLE_EQ(e->GetParamFloat("G=", 1.5), 1.5);
    EXPECT_EQ(e->GetParamInt("I=", 0), -7);
    EXPECT_TRUE(e->GetParamBool("On", false)) << "the key alone";
    // A stored 0 beats the default true; as Odd=3 shows, other numbers than 1 count as true too.
    EXPECT_FALSE(e->GetParamBool("Off=", true));
    EXPECT_TRUE(e->GetParamBool("Odd=", false));
    EXPECT_TRUE(e->GetParamBool("Missing=", true));
    // The sign chooses the minus side and the case of the letter does not matter.
    EXPECT_EQ(e->GetParamAlign("Ax="), alYMinus);
    EXPECT_EQ(e->GetParamAlign("Az="), alZ);
    EXPECT_EQ(e->GetParamAlign("Ab="), alZ) << "the last letter wins";
    EXPECT_EQ(e->GetParamAlign("Missing="), alNone);
    EXPECT_EQ(e->GetParamProfil(), apQv25D);
    EXPECT_EQ(e->GetParamProfilByKey("Prof2="), apQv50T);
    EXPECT_DOUBLE_EQ(e->GetParamRastermass(), 25);
    // Unlike the other accessors this one takes no default, so a missing key is an error just like
    // an unknown profile name.
    EXPECT_THROW(e->GetParamProfilByKey("Missing="), TQvElement::eMinor);
    EXPECT_THROW(e->GetParamProfilByKey("Prof3="), TQvElement::eMinor) << "names no profile";
}

TEST_F(QvParams, AdditionalParametersRoundTrip) {
    auto e = Make("L10 B10 H10 Profil=apQv25D");
    EXPECT_EQ(e->GetAdditionalQvParams(), "");
    e->SetWrlName("kl 12");
    const std::string extra = e->GetAdditionalQvParams();
    // The quotes are needed for the way back: without them the value would end at the blank.
    EXPECT_EQ(extra, "Wrl=\"kl 12\"");
    auto f = Make("L10 B10 H10 Profil=apQv25D");
    f->ExecuteAdditionalQvParams(extra);
    // The additional text takes the place of the creation text; L, B, H and Profil can no longer
    // be read from CParam afterwards.
    EXPECT_EQ(f->CParam(), extra);
    EXPECT_EQ(f->GetParamStr("Wrl="), "kl 12");
    EXPECT_EQ(f->GetAdditionalICParams(), "");
}

TEST_F(QvParams, SaveToStringJoinsClassTextPlacementAndParameters) {
    auto e = Make("L120 B40 H25 Profil=apQv40D");
    // Four fields joined by bars. An element that was not moved leaves the placement field empty,
    // but its bars stay, so the parameters remain the fourth field.
    EXPECT_EQ(e->SaveToString(), "TQvElement|tag id color||L120 B40 H25 Profil=apQv40D");
    e->RZ90();
    e->Move(10, 0, 0);
    EXPECT_EQ(e->SaveToString(), "TQvElement|tag id color|RZ90 X10|L120 B40 H25 Profil=apQv40D");
}

TEST_F(QvParams, StripParametersSeeThePinInTheOwnFrame) {
    auto part = TQvElement::CreateLWH(TQvTestPart::StaticClass(), "P", apQv40D, 10, 10, 10);
    part->RZ90();
    part->Move(100, 0, 0);
    TQvElement pin;
    pin.Move(100, 30, 5);
    // The old line shows that the call clears the list instead of appending to it.
    TStringList lines;
    lines.Add("old");
    part->GetKolbrinSetStripParams(pin, lines);
    ASSERT_EQ(lines.Count(), 1) << "cleared first";
    // The pin is 0 30 5 away from the part in the world. Taking back the part's RZ90 turns the
    // world Y into the part's own X, which gives 30 0 5.
    EXPECT_EQ(lines[0], "30 0 5");
}
