// Console construction parameters: the console index and the remembered choices in ini form.
#include <gtest/gtest.h>

#include "KonsolenbauParams.h"
#include "SysIniFile.h"

// The index packs three values as type * 256 + direction * 16 + length, so kbaLStumpf with 2 and 5
// gives 3 * 256 + 2 * 16 + 5 = 805, or 0x325.
TEST(TKonsolenBauartHelper, CombineAndSplit) {
    int i = TKonsolenBauartHelper::Combine(kbaLStumpf, 2, 5);
    EXPECT_EQ(i, 805);
    TKonsolenBauart b;
    int d, l;
    TKonsolenBauartHelper::Split(i, b, d, l);
    EXPECT_EQ(b, kbaLStumpf);
    EXPECT_EQ(d, 2);
    EXPECT_EQ(l, 5);
    EXPECT_EQ(TKonsolenBauartHelper::InfoText(i), "Bauart=kbaLStumpf DirVar=2 LenVar=5");
    // 6 * 256 has a type part of 6, which is no valid type. Split writes its output before
    // asserting, so a caller that catches the error finds kbaNone and not the earlier kbaLStumpf.
    EXPECT_THROW(TKonsolenBauartHelper::Split(6 * 256, b, d, l), EAssertionFailed);
    EXPECT_EQ(b, kbaNone) << "set before the assertion";
    EXPECT_EQ(TKonsolenBauartHelper::ShortName(kbaLAuflager), "LAuflager");
    TKBParams p;
    p.Variante = i;
    EXPECT_EQ(p.ShortInfo(), "LStumpf");
    EXPECT_EQ(p.LongInfo(), "LStumpf-2-5");
}

// Lookup ignores case and outer blanks, while the entry keeps its name as first written. The same
// rule holds for FindOrCreate, Exists and Delete.
TEST(TKBParamsDict, NamesIgnoringCaseAndBlanksShareOneEntry) {
    TKBParamsDict dict;
    TKBParams& a = dict.FindOrCreate(" Ada-01|K1 ");
    TKBParams& b = dict.FindOrCreate("ada-01|k1");
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.Name(), " Ada-01|K1 ") << "the name as first given";
    EXPECT_TRUE(dict.Exists("ADA-01|K1"));
    TKBParams* found = nullptr;
    EXPECT_FALSE(dict.TryFind("K2", found));
    EXPECT_EQ(found, nullptr);
    dict.Delete("ADA-01|k1 ");
    EXPECT_EQ(dict.Count(), 0);
}

TEST(TKBParamsDict, IniSectionsReadBackAndSaveTheSameBytes) {
    TKBParamsDict dict;
    for (const char* n : {"zeta", "Alpha", "mitte"}) {
        TKBParams& p = dict.FindOrCreate(n);
        p.Variante = TKonsolenBauartHelper::Combine(kbaLStumpf, 2, 5);
        p.InitialVariatorSettings = std::string("ini ") + n;
        p.OptimizedVariatorSettings = "opt";
    }
    // 0x7FF splits into type 7, direction 15 and length 15. Saving must get past it without the
    // assertion that Split raises, so its Info line reads kbaNone with 15 and 15.
    dict.FindOrCreate("kaputt").Variante = 0x7FF; // read from a file: no such type
    TSysIniFile ini;
    // Number 009 lies beyond the four entries saved, so writing 000 to 003 would not overwrite it.
    ini.WriteString("KBP-009", "Name", "stale");
    dict.SaveToIniFile(ini, "KBP");
    EXPECT_FALSE(ini.SectionExists("KBP-009")) << "the section family is erased first";
    EXPECT_EQ(ini.ReadInteger("KBP", "N"), 4);
    EXPECT_EQ(ini.ReadString("KBP-000", "Name"), "Alpha") << "in the order of the keys";
    // The value is written in hexadecimal with a leading $, so 805 becomes $325.
    EXPECT_EQ(ini.ReadString("KBP-000", "Value"), "$325");
    EXPECT_EQ(ini.ReadString("KBP-000", "Info"), "Bauart=kbaLStumpf DirVar=2 LenVar=5");
    // Section 001 is "kaputt": the keys sort as alpha, kaputt, mitte, zeta, whatever the order of
    // creation.
    EXPECT_EQ(ini.ReadString("KBP-001", "Info"), "Bauart=kbaNone DirVar=15 LenVar=15");
    TStringList first;
    ini.SaveToStrings(first);

    TKBParamsDict back;
    back.LoadFromIniFile(ini, "KBP");
    ASSERT_EQ(back.Count(), 4);
    EXPECT_EQ(back.Find("ZETA")->Variante, 805);
    EXPECT_EQ(back.Find("zeta")->InitialVariatorSettings, "ini zeta");
    TSysIniFile again;
    back.SaveToIniFile(again, "KBP");
    TStringList second;
    again.SaveToStrings(second);
    EXPECT_TRUE(first.Equals(second));

    // An older section holds the index as decimal text under Prim, with no Value key. Loading it
    // also replaces the four entries already in the dictionary, which is why one remains.
    TSysIniFile older;
    older.WriteInteger("X", "N", 1);
    older.WriteString("X-000", "Name", "alt");
    older.WriteString("X-000", "Prim", "805");
    back.LoadFromIniFile(older, "X");
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Find("alt")->Variante, 805) << "the older key Prim";
    back.Find("alt")->Reset();
    EXPECT_EQ(back.Find("alt")->Variante, 0);
}
