// Element data lines: splitting and fields, profiles recovered from old lines, tags, the texts,
// the searches by name, the variator settings text and the validated console line.
#include <gtest/gtest.h>

#include "QvIndicons.h"

namespace {
// The smallest element the tests can name: a cube of 10 without profile. The searches below depend
// on its name alone.
class TQvLinePart : public TQvElement {
    QV_CLASS(TQvLinePart, TQvElement)
public:
    TQvLinePart() = default;
    explicit TQvLinePart(const std::string& Name) { InitLWH(Name, apNone, 10, 10, 10); }
};
} // namespace

QV_RTTI_CLASS(QvIndiconsDataTest, TQvLinePart) {}

TEST(QvElementData, SplitFieldsAndArticleNumbers) {
    // The suffix after the article number is cut in either case, and blanks around a field do not
    // count.
    for (const char* line : {"4711-E;apQv25D", "4711-e ; apQv25D "}) {
        TQvElementData d(line);
        EXPECT_EQ(d.BaseArtNr(), "4711") << line;
        EXPECT_EQ(d.GetProfil(), apQv25D) << line;
    }
    EXPECT_EQ(TQvElementData("").Count(), 0);
    EXPECT_EQ(TQvElementData("a;").Count(), 2) << "a trailing ; gives an empty last field";
    EXPECT_EQ(TQvElementData("1;apKTRX40D").ProfilAsString(), "apKB40D");

    TQvBuilderElementData d("1;apQv40D;Quader");
    // Reading past the last field gives an empty text, and 0 for a number, and leaves the line as
    // it is.
    EXPECT_EQ(d.Dimensionen(), "");
    EXPECT_EQ(d.XmlName(), "");
    EXPECT_EQ(d.RefIndex(), 0);
    // Writing past the end fills the gap: the line has fields 0 to 2, the index goes into field 9,
    // so six empty fields are put between and the count becomes 10.
    d.SetRefIndex(12);
    EXPECT_EQ(d.Count(), 10);
    EXPECT_EQ(d.Text(), "1;apQv40D;Quader;;;;;;;12");
    d.SetField(16, "extra");
    EXPECT_EQ(d.Count(), 17) << "no upper bound";
    EXPECT_EQ(d.GetField(16), "extra");

    // The colour is field 6 and may be written in hex; the last field, 9, is the one that is no
    // number.
    TQvBuilderElementData ints("0;0;0;0;0;0;$FF;0;0;abc");
    EXPECT_EQ(ints.Color(), 255);
    EXPECT_EQ(ints.RefIndex(), 0) << "a non-numeric field reads as 0";
}

TEST(QvElementData, FieldsCannotShiftOnReload) {
    TQvBuilderElementData d("1;apQv40D");
    // A semicolon kept in a value would split it into two fields on reload and move all later
    // ones. It becomes a comma, and the carriage return and line feed become a blank each, hence
    // the two blanks below.
    d.SetBezeichnung("Winkel; lang");
    d.SetPropertyName("Zeile1\r\nZeile2");
    d.SetExternalName("a;b;c");
    TQvBuilderElementData back(d.Text());
    EXPECT_EQ(back.Count(), d.Count());
    EXPECT_EQ(back.Bezeichnung(), "Winkel, lang");
    EXPECT_EQ(back.PropertyName(), "Zeile1  Zeile2");
    EXPECT_EQ(back.ExternalName(), "a,b,c");
}

TEST(QvElementData, ProfilesOfOldLines) {
    TQvElementData d("1;25;Winkel Profil=apQv25D lang;80x40x400");
    // The profile field holds just the raster 25, so the profile is taken out of the description.
    // This call has to come before the check of the description, because it is the read that
    // changes it.
    EXPECT_EQ(d.GetProfil(), apQv25D);
    EXPECT_EQ(d.Bezeichnung(), "Winkel  lang") << "reading removes the item";
    d.SetProfil(apQEM40T);
    EXPECT_EQ(d.ProfilAsString(), "apQEM40T");
    EXPECT_EQ(d.GetProfil(), apQEM40T);

    // The order of the two cross-section sizes does not matter, as the first two rows show. The
    // description and the sizes work together: Kolbrin gives apKB40D at 80x80 but apQv40D at
    // 80x40. A raster of 0 or one that is no number gives no profile.
    const struct {
        const char* Raster;
        const char* Bez;
        const char* Dim;
        TQvProfile Expected;
    } cases[] = {
        {"40", "Quader", "80x40x400", apQv40F},
        {"40", "Quader", "40x80x400", apQv40F},
        {"40", "Kolbrin Träger", "80x80x400", apKB40D},
        {"40", "Kolbrin Träger", "80x40x400", apQv40D},
        {"40", "QuaderLight", "120x80x400", apQEM40R},
        {"25", "TQvQuaderFortsetzung", "25x25", apQEM25S},
        {"25", "4711", "25x25", apQv25D},
        {"25", "Quader", "500x500x500", apQv25D},
        {"0", "Quader", "80x40", apNone},
        {"abc", "Quader", "80x40", apNone},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TQvElementData::RecoverProfile(c.Raster, c.Bez, c.Dim), c.Expected)
            << c.Raster << " " << c.Bez << " " << c.Dim;
    }
    // The same values as the first row, now taken from fields 1 to 3 of a whole line.
    TQvElementData old("1;40;Quader;80x40x400");
    EXPECT_EQ(old.GetProfil(), apQv40F);
    EXPECT_EQ(TQvElementData("1;xyz").GetProfil(), apNone);
}

// 30 is a valid number but no raster of a profile line; the answer must be apNone and not a failed
// assertion.
TEST(QvElementData, RasterOfNoProfileLineIsNoAssertion) {
    EXPECT_EQ(TQvElementData::RecoverProfile("30", "Quader", "60x60x100"), apNone);
    EXPECT_EQ(TQvElementData("1;30;Quader;60x60").GetProfil(), apNone);
}

// The numbers are read as height, width and length in this order, so 40x80x200 has length 200. A
// fourth number is dropped, and a text that does not begin with a number comes back whole.
TEST(QvElementData, ExtractLBH) {
    const struct {
        const char* Text;
        const char* L;
        const char* B;
        const char* H;
        const char* Rest;
    } cases[] = {
        {"40x80x200 Stahl", "200", "80", "40", "Stahl"},
        {"x40", "", "", "", "x40"},
        {"12.5 X 30", "", "30", "12.5", ""},
        {"1x2x3x4", "3", "2", "1", ""},
        {"", "", "", "", ""},
        {"25-25", "", "", "25", "-25"},
    };
    for (const auto& c : cases) {
        // Filled with a mark first, so the empty results show that the outputs are overwritten
        // even when nothing is found.
        std::string l = "?", b = "?", h = "?";
        EXPECT_EQ(TQvElementData::ExtractLBH(c.Text, l, b, h), c.Rest) << c.Text;
        EXPECT_EQ(l, c.L) << c.Text;
        EXPECT_EQ(b, c.B) << c.Text;
        EXPECT_EQ(h, c.H) << c.Text;
    }
}

TEST(QvElementData, Tags) {
    auto tagsOf = [](const std::string& F) {
        // Eleven fields stand before F, which puts it into field 11, where the tags are kept.
        TQvElementData d("1;2;3;4;5;6;7;8;9;10;11;" + F);
        return d.GetTags();
    };
    const TQvTagSet km{tgKonsole, tgMolecule};
    // Bits 19 and 2: 524288 + 4 = 524292, or 80004 in hex. The three spellings below, hex, names
    // and decimal, must all give this set.
    EXPECT_EQ(km.Bits, 0x80004u);
    EXPECT_EQ(tagsOf("$80004"), km);
    EXPECT_EQ(tagsOf("tgKonsole,tgMolecule"), km);
    EXPECT_EQ(tagsOf("524292"), km);
    EXPECT_EQ(tagsOf("tgKonsole,xyz"), TQvTagSet{tgKonsole});
    EXPECT_EQ(tagsOf("tgKonsole, tgMolecule"), TQvTagSet{tgKonsole}) << "blanks stay in items";
    EXPECT_TRUE(tagsOf("").Empty());
    TQvElementData d("1");
    d.SetTags(km);
    EXPECT_EQ(d.GetField(11), "$80004");
    d.SetTags(TQvTagSet());
    EXPECT_EQ(d.GetField(11), "$0");
    // All 64 bits set: the highest one must survive both writing and reading, which a signed
    // number could spoil.
    d.SetTags(TQvTagSet(~std::uint64_t{0}));
    EXPECT_EQ(d.GetField(11), "$FFFFFFFFFFFFFFFF");
    EXPECT_EQ(d.GetTags().Bits, ~std::uint64_t{0});
}

TEST(QvElementData, TextsMergeFixAndClone) {
    // A full line of 16 fields. GestalterText takes the first nine, and as the ninth is empty it
    // ends in a semicolon.
    TQvBuilderElementData d("1;apQv40D;Quader;40x40x100;X10;Name#3;$FF;P=1;;3;R;$1;ext;src;xml;16");
    EXPECT_EQ(d.GestalterText(), "1;apQv40D;Quader;40x40x100;X10;Name#3;$FF;P=1;");
    EXPECT_EQ(d.Text(), "1;apQv40D;Quader;40x40x100;X10;Name#3;$FF;P=1;;3;R;$1;ext;src;xml;16");
    EXPECT_EQ(TQvElementData("a;b").Memo(), "a\nb\n");
    // The first five fields are taken over, while the name, the colour and what follows stay those
    // of the old line.
    d.MergeBaseData("2;apQv25D;Winkel;25x25x50;RZ90;Other;$1");
    EXPECT_EQ(d.GestalterText(), "2;apQv25D;Winkel;25x25x50;RZ90;Name#3;$FF;P=1;");
    // The rotation RZ90 stands where the offset belongs; it is moved to TMS and the offset is left
    // empty.
    d.FixDeprecatedTMS();
    EXPECT_EQ(d.Offset(), "");
    EXPECT_EQ(d.TMS(), "RZ90");
    d.SetColor(0xC0FFEE);
    EXPECT_EQ(d.GetField(6), "$C0FFEE");
    EXPECT_EQ(d.Color(), 0xC0FFEE);
    EXPECT_EQ(d.ExtractNameFromPropertyName(), "Name");

    TQvBuilderElementData other("9;x;x;x;x;Neu#7;x;x;x;42;L1 L2");
    // Takes the name, the reference index and the reference list from the other line; the article
    // number stays 2.
    d.SubstRefIdx(other);
    EXPECT_EQ(d.PropertyName(), "Neu#7");
    EXPECT_EQ(d.RefIndex(), 42);
    EXPECT_EQ(d.RefList(), "L1 L2");
    EXPECT_EQ(d.BaseArtNr(), "2");

    auto c = d.CloneSelf("copy");
    auto* cd = dynamic_cast<TQvBuilderElementData*>(c.get());
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(cd->Text(), d.Text());
    TQvIndiconsElementData ic("x");
    // The class asked for and the class of the source must agree, or the clone is refused.
    EXPECT_THROW(TCloneObject::Clone(TQvBuilderElementData::StaticClass(), ic, ""),
                 EAssertionFailed);
}

TEST(QvElementData, FindLinesByName) {
    TStringList sl;
    sl.Add("1;apQv40D;a;;;Stütze#1");
    sl.Add("2;apQv40D;b;;;Winkel#2");
    sl.Add("3;apQv40D;c;;;WINKEL");
    sl.Add("4;apQv40D;d;;;Platte#4");
    TQvBuilderElementData::TObjectList l;
    l.LoadFrom(sl);
    ASSERT_EQ(l.size(), 4u);
    TQvBuilderElementData* found = nullptr;
    EXPECT_TRUE(l.TryFindFirst(TQvLinePart("winkel"), found));
    EXPECT_EQ(found, l[1].get());
    EXPECT_FALSE(l.TryFindFirst(TQvLinePart("Winkel2"), found));
    // No line has this name, so the nearest one is taken.
    EXPECT_TRUE(l.TryFindBest(TQvLinePart("Winkel2"), found));
    EXPECT_EQ(found, l[1].get()) << "equally near lines: the first";
    EXPECT_TRUE(l.TryFindBest(TQvLinePart("Platt"), found));
    EXPECT_EQ(found, l[3].get());
    EXPECT_TRUE(l.TryFindBest(TQvLinePart("völlig anders und lang"), found)) << "no limit";
    TQvBuilderElementData::TObjectList empty;
    // The pointer still holds the line found before, so the next check shows that a failed search
    // clears it.
    EXPECT_FALSE(empty.TryFindBest(TQvLinePart("x"), found));
    EXPECT_EQ(found, nullptr);
}

namespace {
struct TConsole {
    std::unique_ptr<TQvKinMolecule> M = std::make_unique<TQvKinMolecule>("K", apNone);
    TQvVariator* V[3];
    TConsole() {
        // A plain part comes before the variators, so the letter A must mean the first variator
        // and not the first element.
        M->AddRef(new TQvLinePart("P"), -1);
        for (int i = 0; i < 3; ++i) {
            V[i] = static_cast<TQvVariator*>(
                M->AddRef(new TQvVariatorTranslateX("V" + std::to_string(i), 0, 0, 0, 0.5), -1));
        }
    }
};
} // namespace

TEST(QvIndiconsElementData, VariatorSettingsBothDirections) {
    TConsole c;
    // V sets a value and F a fixing, each followed by the letter of the variator: A for the first,
    // C for the third. FA2 fixes both by hand and for the calculation, and L4 sets the layer.
    TQvIndiconsElementData::AssignVariatorSettings(*c.M, "VA12.5 FA2 VC-3 L4");
    EXPECT_EQ(c.V[0]->Value(), 12.5);
    EXPECT_TRUE(c.V[0]->FixedManu());
    EXPECT_TRUE(c.V[0]->FixedCalc());
    EXPECT_EQ(c.V[1]->Value(), 0);
    EXPECT_FALSE(c.V[1]->FixedCalc());
    EXPECT_EQ(c.V[2]->Value(), -3);
    EXPECT_EQ(c.M->xLayer(), 4);
    EXPECT_EQ(TQvIndiconsElementData::GetVariatorSettings(*c.M), "VA12.5 FA2 VC-3 L4");

    c.V[1]->SetFixedCalc(true);
    c.V[0]->SetFixedManu(false);
    // A fixing for the calculation alone is written as 1. The second variator has the value 0 and
    // so appears with its FB1 but without a VB.
    EXPECT_EQ(TQvIndiconsElementData::GetVariatorSettings(*c.M), "VA12.5 FA1 FB1 VC-3 L4");

    TQvIndiconsElementData::AssignVariatorSettings(*c.M, "");
    EXPECT_EQ(c.V[0]->Value(), 12.5) << "an empty text changes nothing";
    // The question mark is dropped, which leaves FB1. VAX7 does not count as a setting for A, or
    // the value would not stay 1.25.
    TQvIndiconsElementData::AssignVariatorSettings(*c.M, "va1.25 f?b1 QZ9 VAX7 L99");
    EXPECT_EQ(c.V[0]->Value(), 1.25) << "letters upper-cased, other characters dropped";
    EXPECT_TRUE(c.V[1]->FixedCalc());
    EXPECT_EQ(c.M->xLayer(), 0) << "a layer outside 0..9 is no layer";

    TQvLinePart plain("plain");
    plain.SetxLayer(3);
    // Without variators nothing is written, not even the layer 3, though a layer in a text is
    // still taken over below.
    EXPECT_EQ(TQvIndiconsElementData::GetVariatorSettings(plain), "");
    TQvIndiconsElementData::AssignVariatorSettings(plain, "L2 VA3");
    EXPECT_EQ(plain.xLayer(), 2);
}

// The values are 1 to 28, equal to each variator's position. The letters end at Z, so VZ26 is the
// last one written and 27 and 28 are left out.
TEST(QvIndiconsElementData, VariatorsBeyondTheLettersKeepTheirState) {
    TQvGroup g("G", apNone);
    for (int i = 0; i < 28; ++i) {
        g.Add(std::make_unique<TQvVariatorTranslateY>("V", 0, 0, i + 1, 1));
    }
    const std::string text = TQvIndiconsElementData::GetVariatorSettings(g);
    EXPECT_NE(text.find("VZ26"), std::string::npos);
    EXPECT_EQ(text.find("27"), std::string::npos);
    TQvIndiconsElementData::AssignVariatorSettings(g, "VA5");
    EXPECT_EQ(static_cast<TQvVariator*>(g[0])->Value(), 5);
    // The second variator had the value 2: one that has a letter but is not named in the text goes
    // back to 0. The 28th has no letter, so the text cannot speak of it and its value stays.
    EXPECT_EQ(static_cast<TQvVariator*>(g[1])->Value(), 0);
    EXPECT_EQ(static_cast<TQvVariator*>(g[27])->Value(), 28);
}

TEST(QvIndiconsElementData, ValidateAndCopy) {
    TConsole c;
    c.V[0]->SetValue(2.5);
    c.M->SetStackOffsSeq("X10");
    c.M->SetStackRefIndex(2);
    c.M->AssignTags({tgKonsole});
    c.M->SetExternalSource("ignored");
    auto* line = new TQvIndiconsElementData("4711;apQv40D;Kopf;40x40x40;;;B;P;I;0;R1 R2");
    c.M->SetDataObj(line);
    TQvIndiconsElementData* v = TQvIndiconsElementData::ValidateICData(*c.M, 5);
    EXPECT_EQ(v, line);
    EXPECT_EQ(line->Offset(), "X10");
    EXPECT_EQ(line->Verstellung(), "VA2.5");
    EXPECT_EQ(line->ParentIndex(), "7");
    EXPECT_EQ(line->RefIndex(), c.M->IdCreate());
    EXPECT_EQ(line->RefList(), "");
    EXPECT_EQ(line->GetTags(), TQvTagSet{tgKonsole});
    EXPECT_EQ(line->BezugsIndex(), "B");
    EXPECT_EQ(line->ImageIndex(), "I");

    // Without an index the parent is 0 + 2. The attached line is validated again on the way, so
    // its 7 has become 2 as well, and the copy of its first nine fields equals its GestalterText.
    auto copy = TQvIndiconsElementData::ValidateAndCreateCopy(*c.M);
    EXPECT_EQ(copy->Count(), 9);
    EXPECT_EQ(copy->Text(), line->GestalterText());
    EXPECT_EQ(copy->ParentIndex(), "2");

    // Two ways to fail: first the element has no data line, then it has one of another class.
    TQvLinePart bare("bare");
    EXPECT_THROW(TQvIndiconsElementData::ValidateICData(bare, 0), EAssertionFailed);
    bare.SetDataObj(new TQvBuilderElementData("1"));
    EXPECT_THROW(TQvIndiconsElementData::ValidateICData(bare, 0), EAssertionFailed);
}
