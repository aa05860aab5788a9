// The keyword rules of the article lookup: the first row whose test matches the description
// (or the article number) names the class and extends the creation parameters. The order is
// the behaviour, so rows no reference can reach stay where they are.
#include <functional>
#include <unordered_map>

#include "ArtikelAbruf.h"
#include "SysWin.Scan.h"
#include "SysWin.h"

namespace {

// Turns an article's description and number into a class name and a creation parameter text by
// walking a fixed list of rows. ChooseByRules fills one context per lookup with the normalised
// texts, runs each row's test on it and lets the first match act on it. Tests read the context,
// and a few leave a piece of text in R for the action of the same row. Actions write the class
// straight into the caller's result through Out, but collect parameters in Params, which is copied
// out at the end. The row list and the memo of earlier matches live for the whole process and are
// shared by all lookups.
struct TRuleCtx {
    TArtikelCreateParamBlock& Block;
    std::string Desc, DimText, Params, RM, RM2, R;
    TArtikelAbruf::TChoice& Out;

    const std::string& ArtNr() const { return Block.ArtNr(); }
    // Reads from DimText by default; rows that need a value from Desc or Params pass that text
    // through the second overload.
    std::string V(const std::string& Key) const { return V(Key, DimText); }
    std::string V(const std::string& Key, const std::string& Text) const {
        return TArtikelAbruf::ScanItem(Block, Key, Text);
    }
    // The key is compared as written, unlike in the free function Has, so it must already be in
    // upper case to match Desc.
    bool Has(std::string_view K) const { return Desc.find(K) != std::string::npos; }
    void Cls(const std::string& Name) { Out.ClassName = Name; }
    // Arms share one outer class and differ in SubClassName. Cls leaves SubClassName alone, so a
    // row that needs both has to come through here.
    void Sub(const std::string& Name) {
        Out.ClassName = "TQvMerovin";
        Out.SubClassName = Name;
    }
    void Add(const std::string& Text) { TArtikelAbruf::AddParam(Params, Text); }
    // Joins without a separator, so a blank between Text and the existing parameters has to come
    // from Text itself.
    void Front(const std::string& Text) { Params = Text + Params; }
    // Drops whatever Params held. Rows that want to keep the old text format C.Params into the new
    // one first.
    void Replace(const std::string& Text) { Params = Text; }
    // Carries the NWR1 mark from the dimension text over to the parameters. It matches as a
    // substring, wherever it stands in DimText.
    void Nwr1() {
        if (DimText.find("NWR1") != std::string::npos) {
            Add("NWR1");
        }
    }
    // Maps the M value to its counterpart diameter: 24 gives 32, and everything else, an M that
    // was not found included, gives 42.
    std::string D24() const { return V("M") == "24" ? "32" : "42"; }
    std::string XFrom(std::size_t Skip) const {
        // The start is clamped because substr throws when it lies behind the end: with Skip 5 and
        // a DimText of 3 characters the scan gets an empty text instead of an exception.
        return V("X", DimText.substr(std::min(Skip, DimText.size())));
    }
    // Gives the text behind the first occurrence of Key, untrimmed, or an empty text when Key is
    // absent. Callers cannot tell an absent key from one at the very end.
    std::string After(std::string_view Key) const {
        const std::size_t p = Desc.find(Key);
        return p == std::string::npos ? std::string() : Desc.substr(p + Key.size());
    }
    // Counts bytes, not characters, so it suits endings made of digits. A description shorter than
    // N is returned whole, which also keeps the subtraction from wrapping below zero.
    std::string Last(std::size_t N) const {
        return Desc.substr(Desc.size() > N ? Desc.size() - N : 0);
    }
};

// The texts joined in their order, so that the values are read (and logged) left to right.
std::string Cat(std::initializer_list<std::string> Parts) {
    // The callers' braced lists are what guarantees the order: the language evaluates their
    // elements left to right, which it does not promise for ordinary function arguments.
    std::string res;
    for (const std::string& p : Parts) {
        res += p;
    }
    return res;
}

using TTest = std::function<bool(TRuleCtx&)>;
using TAction = std::function<void(TRuleCtx&)>;

// One row. No is the number reported to the caller and the link to TableA, while the search itself
// goes by position in the vector. Classes lists what Act may choose; the lookup never reads it and
// only ArtikelRuleInfos hands it out, so it must be kept in step with Act by hand.
struct TRule {
    int No;
    TTest Test;
    TAction Act;
    std::vector<std::string> Classes;
};

// Desc is in upper case already, so the tests compare with the key in upper case.
TTest Is(const std::string& K) {
    // The key is converted once, while the row is built, and stored in the closure, so a lookup
    // only compares.
    return [U = UpperCase(K)](TRuleCtx& C) { return C.Desc == U; };
}
TTest Has(const std::string& K) {
    // Matches anywhere in the description. A short key therefore also catches every longer text
    // that contains it, which is why the rows with longer keys have to stand first.
    return [U = UpperCase(K)](TRuleCtx& C) { return C.Desc.find(U) != std::string::npos; };
}
TTest Starts(const std::string& K) {
    // A description shorter than the key compares as unequal, so no length check is needed.
    return [U = UpperCase(K)](TRuleCtx& C) { return C.Desc.compare(0, U.size(), U) == 0; };
}
// A test with a side effect: on a match the trimmed rest goes to R for the action of the row.
// Since Desc is in upper case, "TQvOccPrimitive.Box" leaves "BOX" in R.
TTest Cuts(const std::string& K) {
    return [U = UpperCase(K)](TRuleCtx& C) {
        if (C.Desc.compare(0, U.size(), U) != 0) {
            return false;
        }
        C.R = Trim(C.Desc.substr(U.size()));
        return true;
    };
}
TTest ArtNrIs(std::string K) {
    return [K](TRuleCtx& C) { return C.ArtNr() == K; };
}
TTest ArtNrStarts(std::string K) {
    return [K](TRuleCtx& C) { return StartsText(K, C.ArtNr()); };
}
// Looks at the raw designation of the block instead of Desc, so blanks around the name, which Desc
// has lost, still count here.
TTest Names(std::string K) {
    return [K](TRuleCtx& C) { return SameText(C.Block.Bez(), K); };
}
// B runs only if A fails. With two tests that write R, the one that matched would have set it.
TTest Either(TTest A, TTest B) {
    return [A, B](TRuleCtx& C) { return A(C) || B(C); };
}

// A row that only names its class, or names it and appends a text.
TRule Plain(int No, TTest Test, const std::string& Cls, const std::string& Added = "") {
    return {No,
            std::move(Test),
            [Cls, Added](TRuleCtx& C) {
                C.Cls(Cls);
                C.Add(Added);
            },
            {Cls}};
}
// The counterpart of Plain for arms: the list names the outer class as well as the subclass,
// because Sub sets both.
TRule Arm(int No, TTest Test, const std::string& Sub, const std::string& Added = "") {
    return {No,
            std::move(Test),
            [Sub, Added](TRuleCtx& C) {
                C.Sub(Sub);
                C.Add(Added);
            },
            {"TQvMerovin", Sub}};
}

// Clamps by article number, each entry belonging to one keyword row.
struct TClampEntry {
    int Row;
    const char* ArtNr;
    const char* Cls;
    const char* Params;
};
// Within a row each article number occurs once. The loop in Clamp does not stop at a hit, so a
// repeated number would append both parameter texts and keep the later class.
const TClampEntry TableA[] = {
    {69, "86492", "TQvKniehebel1", "LA46 M6 HH37 LB30 BB41 LC100 HOR2 SCREW0"},
    {69, "89228", "TQvKniehebel1", "LA33 M5 HH30 LB27 BB33 LC80 HOR2 SCREW0"},
    {69, "89227", "TQvKniehebel1", "LA58 M8 HH52 LB34 BB45 LC120 HOR2 SCREW0"},
    {69, "90646", "TQvKniehebel4", "LA58 M8 HH46 LB38 BB12 LC120 HOR2 SCREW0"},
    {70, "88188", "TQvKniehebel88188", ""},
    {70, "88814", "TQvKniehebel1", "LA104 M8 HH64 LB57 BB60 LC140 HOR1 SCREW0"},
    {70, "89273", "TQvKniehebel3", "LA58 M6 HH28 LB38 BB4 LC110 SCREW0"},
    {70, "90645", "TQvKniehebel4", "LA58 M8 HH46 LB38 BB12 LC80 HOR1 SCREW0"},
    {70, "50930", "TQvKniehebel50930", ""},
    {70, "51623", "TQvKniehebel51623", ""},
    {71, "89272", "TQvKniehebel2", "LA65 M8 HH30 LB96 BB60 LC100 SCREW0"},
};

// Builds a row whose keyword finds the clamp family and whose article number picks the model. For
// row 69 and number 90646 the class becomes TQvKniehebel4 with the LA58 parameters; a number that
// is not in the table keeps TQvSpannerUnknown and gets no table parameters.
TRule Clamp(int No, const std::string& K) {
    std::vector<std::string> classes = {"TQvSpannerUnknown"};
    // Collects the classes for the row's list. A class is added once per entry, so row 69 names
    // TQvKniehebel1 three times.
    for (const TClampEntry& e : TableA) {
        if (e.Row == No) {
            classes.push_back(e.Cls);
        }
    }
    return {No, Has(K),
            [No](TRuleCtx& C) {
                // Set first as the fallback, which a table hit then overwrites.
                C.Cls("TQvSpannerUnknown");
                for (const TClampEntry& e : TableA) {
                    if (e.Row == No && C.ArtNr() == e.ArtNr) {
                        C.Cls(e.Cls);
                        C.Add(e.Params);
                    }
                }
                // Runs after the loop, so the mark is taken over for unknown clamps too and stands
                // behind the table's parameters.
                C.Nwr1();
            },
            classes};
}

// FromBlock decides where the robot's XmlName comes from: the block itself when the description
// names the class, a fixed model when only the article number identifies a robot. The adapter
// comes from the block in both cases.
TRule Robot(int No, TTest Test, bool FromBlock) {
    return {No,
            std::move(Test),
            [FromBlock](TRuleCtx& C) {
                C.Cls("TQvKinRobotFlex");
                // The old parameters are formatted in as the first item, so Replace works here as
                // an append.
                C.Replace(SafeFormat(
                    "%s XmlName=\"%s\" Adapter=\"%s\"",
                    {C.Params, FromBlock ? C.Block.XmlName() : "Fanuc-LRMate200iD", C.Block.HH()}));
            },
            {"TQvKinRobotFlex"}};
}

// Accepts digits only before converting, so signs, blanks and letters never reach the number
// parser. An empty text passes the digit test but cannot land in the range. Both bounds belong to
// the range: 999001 and 999011 match, 999012 does not.
bool IsRobotNumber(const std::string& ArtNr) {
    int n = 0;
    return ArtNr.find_first_not_of("0123456789") == std::string::npos && TryStrToInt(ArtNr, n) &&
           n >= 999001 && n <= 999011;
}

// The kind code rows of a class chosen by the code alone.
TRule Kind(int No, const std::string& Code, const std::string& Cls) {
    return Plain(No, Is(Code), Cls);
}

// Builds the rows in search order. The numbers play no part in the search, but they are reported
// to callers and tie rows 69 to 71 to TableA, so a new row must neither reuse nor shift them.
std::vector<TRule> MakeRules() {
    std::vector<TRule> r;
    r.push_back({1,
                 Cuts("TQvOccPrimitive."),
                 [](TRuleCtx& C) {
                     C.Cls("TQvOccPrimitive");
                     C.Add(SafeFormat("Subtype=\"%s\"", {C.R}));
                 },
                 {"TQvOccPrimitive"}});
    r.push_back(Plain(2, Is("TQvUserDefined"), "TQvUserDefined"));
    // Any description beginning with TEST ends here, with the rest of the text as its only
    // parameters: "TEST A5" gives "A5" and loses what the block supplied.
    r.push_back({3,
                 Cuts("TEST"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvPolyTest");
                     C.Replace(C.R);
                 },
                 {"TQvPolyTest"}});
    r.push_back(Plain(4, Is("QUADER LIGHT"), "TQvQuaderLight"));
    r.push_back(Plain(5, Is("QUADER"), "TQvQuaderMassiv"));
    r.push_back(Plain(6, Starts("Kolbrin-Profil"), "TQvQuaderKTRX"));
    r.push_back(Plain(7, Names("TQvQuaderQv"), "TQvQuaderQv"));
    r.push_back(Plain(8, Is("GRUNDPLATTE"), "TQvGrundplatteGP"));
    r.push_back({9,
                 Has("RASTERGRUND"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvGrundplatteRP");
                     // RM is the raster and RM2 its half, so a raster of 50 appends
                     // P"apSW50Qv50D25" to the parameters.
                     C.Replace(SafeFormat("%s P\"apSW%sQv%sD%s\"", {C.Params, C.RM, C.RM, C.RM2}));
                 },
                 {"TQvGrundplatteRP"}});
    r.push_back({10,
                 Has("GRUNDPLATTE P"),
                 [](TRuleCtx& C) {
                     const double rm = C.Block.RasterMass();
                     // Only these rasters have a class of their own. For any other one the row
                     // still matches and ends the search, with the HT parameter added but the
                     // class left unset.
                     if (rm == 25 || rm == 40 || rm == 50) {
                         C.Cls("TQvVjkAdapterPlatte" + C.RM);
                     }
                     // VJQ is asked first, so it wins when the description holds both marks.
                     C.Add(C.Has("VJQ") ? "HT=1" : C.Has("XQJ") ? "HT=2" : "HT=0");
                 },
                 {"TQvVjkAdapterPlatte25", "TQvVjkAdapterPlatte40", "TQvVjkAdapterPlatte50"}});
    r.push_back(Plain(11, ArtNrStarts("739977"), "TQvRPAdapterPlatte739977", "HT=1"));
    r.push_back(Plain(12, ArtNrStarts("865452"), "TQvRPAdapterPlatte865452", "HT=1"));
    // A lever with neither mark matches as well: the search stops here and the class stays unset.
    r.push_back({13,
                 Has("HEBEL P"),
                 [](TRuleCtx& C) {
                     if (C.Has("VJQ")) {
                         C.Cls("TQvVjqHebel");
                     } else if (C.Has("XQJ")) {
                         C.Cls("TQvXqjHebel");
                     }
                 },
                 {"TQvVjqHebel", "TQvXqjHebel"}});
    // Shared shape of rows 14 to 17. The SCHLOSS check sits in the action and not in the test, so
    // a description with that word is still claimed by the row and leaves without a class, instead
    // of moving on to later rows.
    auto noLock = [](int No, const std::string& K, const std::string& Cls) {
        return TRule{No,
                     Has(K),
                     [Cls](TRuleCtx& C) {
                         if (!C.Has("SCHLOSS")) {
                             C.Cls(Cls);
                         }
                     },
                     {Cls}};
    };
    // Has to precede row 15, whose key is the beginning of this one; the other way round TQvQ1DV
    // would never be chosen. Rows 16 and 17 depend on each other in the same way.
    r.push_back(noLock(14, "QUADER 1D MIT VERSCHIEBE", "TQvQ1DV"));
    r.push_back(noLock(15, "QUADER 1D", "TQvQ1D"));
    r.push_back(noLock(16, "GRUNDPLATTE 2D MIT VERSCHIEBE", "TQvGP2DV"));
    r.push_back(noLock(17, "GRUNDPLATTE 2D", "TQvGP2D"));
    r.push_back(Plain(18, Has("REDUZIERPLATTE"), "TQvReduzierplatte"));
    r.push_back(Plain(19, Has("DELTABLOCK 90°"), "TQvDeltablockClassic", "W90"));
    r.push_back(Plain(20, Has("DELTABLOCK 120°"), "TQvDeltablockClassic", "W120"));
    // Must stay ahead of rows 22 and 23: "DOPPELPRISMA 90°" also contains "PRISMA 90°" and would
    // be taken for a plain prism.
    r.push_back({21,
                 Has("DOPPELPRISMA"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvKleinprisma");
                     C.Add(C.Has("9MM") || C.Has("14MM") ? "T2" : "T3");
                 },
                 {"TQvKleinprisma"}});
    // One row per angle with three outcomes: knife prism, small prism or classic prism. K is both
    // the search key and part of the knife prism's text, so for 90° the action looks for
    // "MESSERPRISMA 90° O".
    auto prisma = [](int No, const std::string& K, const std::string& W) {
        return TRule{No,
                     Has(K),
                     [W, K](TRuleCtx& C) {
                         // a knife prism taken for a plain one would be a prism of no thickness
                         if (C.Has("MESSER" + K + " O")) {
                             C.Cls("TQvMesserPrisma");
                             C.Front(W + " ");
                             return;
                         }
                         // A dimension text that starts with M marks the small prism. "PRISMA
                         // 120°" with such a text gives TQvKleinprisma with W120 and then T1; any
                         // other text, the empty one included, gives TQvPrismaClassic with W120
                         // alone.
                         const bool klein = !C.DimText.empty() && C.DimText[0] == 'M';
                         C.Cls(klein ? "TQvKleinprisma" : "TQvPrismaClassic");
                         C.Add(W);
                         if (klein) {
                             C.Add("T1");
                         }
                     },
                     {"TQvPrismaClassic", "TQvKleinprisma", "TQvMesserPrisma"}};
    };
    r.push_back(prisma(22, "PRISMA 90°", "W90"));
    r.push_back(prisma(23, "PRISMA 120°", "W120"));
    r.push_back(Plain(24, Has("NIVELLIERPLATTE"), "TQvAbstimmblockStd"));
    r.push_back(Plain(25, Is("ZENTRIERAUFSATZ MIT KUGEL UND GELENK"), "TQvZAKG"));
    r.push_back({26,
                 Has("KLEMMZWINGE 50 M.GELENK"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvKlemmzwinge");
                     C.Front("L50 X0 ");
                 },
                 {"TQvKlemmzwinge"}});
    r.push_back({27,
                 Has("KLEMMZWINGE M.KUGELGEL."),
                 [](TRuleCtx& C) {
                     C.Cls("TQvKlemmzwinge");
                     C.Front(Cat({"L", C.V("L="), " X1 "}));
                 },
                 {"TQvKlemmzwinge"}});
    r.push_back(Plain(28, Is("SCHWENKARM MIT GELENK"), "TQvGelenkarm"));
    r.push_back({29,
                 Is("KUGELGELENK"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvKugelGelenk");
                     C.Front("X ");
                 },
                 {"TQvKugelGelenk"}});
    r.push_back(Plain(30, Is("DOPPELGELENK"), "TQvGelenk1D", "X2"));
    r.push_back(Plain(31, Has("MAGNETHALTER D"), "TQvMagnethalter"));
    // Takes whatever still contains GELENK. Rows 25, 26, 28, 29 and 30 have keys with that word in
    // them and would lose their articles if this row moved above them.
    r.push_back(Plain(32, Has("GELENK"), "TQvGelenk1D", "X1"));
    r.push_back(Plain(33, Is("SCHWENKPLATTE"), "TQvSchwenkplatte"));
    r.push_back(Plain(34, Is("SCHWENKKOPF"), "TQvDrehSchwenkkopf"));
    r.push_back(Plain(35, Is("TQvKinRobotGrundplatte"), "TQvKinRobotGrundplatte"));
    r.push_back(Robot(36, Is("TQvKinRobotFlex"), true));
    // Must come before row 38, whose range starts with this very number.
    r.push_back(Plain(37, ArtNrIs("999001"), "TQvKinRobotDummy"));
    r.push_back(Robot(
        38, [](TRuleCtx& C) { return IsRobotNumber(C.ArtNr()); }, false));
    r.push_back(Plain(39, ArtNrIs("999999"), "TQvKinRobotAdapter"));
    // Must precede row 41, whose key is contained in this one.
    r.push_back({40,
                 Has("SCHARNIER FÜR SCHNELLWECHSELKUPPLUNG"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvElement");
                     // DY is twice the raster, so a raster of 50 gives DY100; the other sizes are
                     // constant.
                     C.Add(SafeFormat("FlexDim=\"CX-25.5 CY0 CZ1 DX0 DY%s DZ39\"",
                                      {TArtikelAbruf::Dec3(2 * C.Block.RasterMass())}));
                 },
                 {"TQvElement"}});
    r.push_back(Plain(41, Has("SCHNELLWECHSELKUPPLUNG"), "TQvElement"));
    r.push_back({42,
                 Has("HUBELEMENT"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvHubelement");
                     // The first number of DimText has no key of its own. Putting an L in front
                     // gives the scan one to find: a text that starts with 60 is read as L60. The
                     // value then serves as both length and width.
                     const std::string a = C.V("L", "L" + C.DimText);
                     C.Front(Cat({"L", a, " B", a, " H", C.V("H="), " T", C.V("-"), " "}));
                 },
                 {"TQvHubelement"}});
    r.push_back(Plain(43, Has("EINFACH-SCHLITTEN"), "TQvSchlittenE", "TYP=1"));
    r.push_back(Plain(44, Has("EINFACH-ROLLENSCHLITTEN"), "TQvSchlittenE", "TYP=0"));
    r.push_back(Plain(45, Has("EINFACH-FÜHRUNGSSCHLITTEN"), "TQvSchlittenE", "TYP=0"));
    r.push_back(Plain(46, Has("KREUZ-SCHLITTEN"), "TQvSchlittenK", "TYP=1"));
    r.push_back(Plain(47, Has("KREUZ-ROLLENSCHLITTEN"), "TQvSchlittenK", "TYP=0"));
    r.push_back(Plain(48, Has("KREUZ-FÜHRUNGSSCHLITTEN"), "TQvSchlittenK", "TYP=0"));
    r.push_back({49,
                 Either(Has("SCHRAUBBOCK M. FEINGEWINDE"), Has("SCHRAUBBOCK VERDREHGESICHERT")),
                 [](TRuleCtx& C) {
                     C.Cls("TQvKinSchraubbock");
                     std::string h;
                     TScan::TryScanSpecialNumItem("H=", C.DimText, h);
                     // The M value appears twice: unchanged as B, and mapped by D24 as D. M24 thus
                     // gives D32 B24, and any other thread gets D42.
                     C.Front(Cat({"D", C.D24(), " B", C.V("M"), " H", h, " "}));
                 },
                 {"TQvKinSchraubbock"}});
    r.push_back({50,
                 Has("SCHRAUBBOCKVERLÄNGER."),
                 [](TRuleCtx& C) {
                     C.Cls("TQvSBAdapter");
                     // The mapped diameter goes to DA and the thread itself to DB, the same pair
                     // that row 49 writes as D and B.
                     C.Front(Cat({"DA", C.D24(), " DB", C.V("M"), " H", C.V("H="), " "}));
                 },
                 {"TQvSBAdapter"}});
    r.push_back({51,
                 Is("ADAPTER INNEN/AUßEN"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvSBAdapter");
                     C.Front("DA32 DB24 H8 ");
                 },
                 {"TQvSBAdapter"}});
    r.push_back({52,
                 Is("ADAPTER AUßEN/INNEN"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvSBAdapter");
                     C.Front("DA24 DB32 H7 ");
                 },
                 {"TQvSBAdapter"}});
    r.push_back(Plain(53, Is("DISTANZSTÜCK"), "TQvSBDistanz"));
    r.push_back(Plain(54, Is("ADAPTER AUß./AUß.F.KUGELGEL."), "TQvKugelAdapter"));
    r.push_back({55,
                 Is("ZENTRIERSPITZE, KURZ"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvSpitzeF2");
                     C.Front(Cat({"DA", C.D24(), " L", C.V("L="), " "}));
                 },
                 {"TQvSpitzeF2"}});
    r.push_back({56,
                 Is("ZENTRIERSPITZE, LANG"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvSpitzeF1");
                     // XFrom(5) begins its search for X behind the first five characters of
                     // DimText, so an X within them is not taken for the length.
                     C.Front(Cat({"DA", C.V("D"), " DB", C.D24(), " L", C.XFrom(5), " "}));
                 },
                 {"TQvSpitzeF1"}});
    r.push_back({57,
                 Has("ZENTRIERAUFSATZ M.KUGEL"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvKugelspitze");
                     // The keyword itself has no D, so in a text that starts with it the first D
                     // belongs to the size behind it. Two characters are taken as they stand, so a
                     // one-digit size brings the character after it along; without a D the K value
                     // stays empty.
                     const std::size_t d = C.Desc.find('D');
                     const std::string k = d == std::string::npos ? "" : C.Desc.substr(d + 1, 2);
                     C.Front(Cat({"K", k, " DA", C.V("D"), " DB", C.D24(), " L", C.XFrom(5), " "}));
                 },
                 {"TQvKugelspitze"}});
    r.push_back(Kind(58, "208", "TQvSauger"));
    r.push_back({59,
                 Has("SAUGNAPF"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvSauger");
                     C.Front(Cat({"DA", C.D24(), " DB", C.V("D"), " L", C.XFrom(5), " "}));
                 },
                 {"TQvSauger"}});
    r.push_back({60,
                 Has("SELBSTZENTRIERSPITZE FEDERND"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvSpitzeFE");
                     C.Front(Cat({"DA", C.V("D="), " DB", C.D24(), " L", C.V("L="), " "}));
                 },
                 {"TQvSpitzeFE"}});
    r.push_back({61,
                 Is("AUFSATZ M.NEIGB.AUFLAGE"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvKugelspitze");
                     const std::string x = C.V("X");
                     // DA is the X value without its first character. The clamp keeps substr
                     // within bounds when no X was found, and DA is then empty.
                     C.Add(Cat({"K8 DA", x.substr(std::min<std::size_t>(1, x.size())), " DB",
                                C.D24(), " L", C.XFrom(7)}));
                 },
                 {"TQvKugelspitze"}});
    // An exact match on purpose of the table: the longer text "AUFLAGEKUGEL D10X55 MIT GEWINDE
    // M8X1" passes by and reaches row 130.
    r.push_back(
        {62,
         Is("AUFLAGEKUGEL"),
         [](TRuleCtx& C) {
             C.Cls("TQvKugelspitze");
             C.Front(Cat({"K", C.V("/D"), " DA8 DB", C.V("F="), " L", C.V("L="), " TYP3 "}));
         },
         {"TQvKugelspitze"}});
    r.push_back({63,
                 Has("REFERENZKUGEL"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvRefKugel");
                     C.Front(Cat({"D", C.V("/D"), " L", C.V("L="), " "}));
                 },
                 {"TQvRefKugel"}});
    // Like Plain, but the text goes before the existing parameters. The texts passed in here end
    // with a blank because Front adds none.
    auto front = [](int No, TTest Test, const std::string& Cls, const std::string& Text) {
        return TRule{No,
                     std::move(Test),
                     [Cls, Text](TRuleCtx& C) {
                         C.Cls(Cls);
                         C.Front(Text);
                     },
                     {Cls}};
    };
    // The three blanks are part of the key: it matches only a description that pads the angle to
    // the same width.
    r.push_back(front(64, Has("AUFSATZTEIL   90°"), "TQvAufsatzteil", "W90 "));
    r.push_back(front(65, Has("AUFSATZTEIL 180°"), "TQvAufsatzteil", "W180 "));
    r.push_back(front(66, Has("PRISMENAUFSATZ 90° O. KUGELGEL."), "TQvPrismenaufsatz", "W90 "));
    r.push_back(front(67, Has("PRISMENAUFSATZ 120° O.KUGELGEL."), "TQvPrismenaufsatz", "W120 "));
    r.push_back(Plain(68, Has("FORMKAPPE"), "TQvFormkappe"));
    // The number must agree with the Row column of TableA, from which the clamp gets its class and
    // parameters.
    r.push_back(Clamp(69, "SENKRECHTSPANNER"));
    r.push_back(Clamp(70, "WAAGERECHTSPANNER"));
    r.push_back(Clamp(71, "SCHUBSTANGENSPANNER"));
    r.push_back(Kind(72, "200", "TQvKniehebel88188"));
    r.push_back(Plain(73, Has("ANDRÜCKSCHRAUBE F. KNIEHEBEL"), "TQvKnieDruck"));
    // Independent of row 73 although both begin alike: after KNIEH one key goes on with E and the
    // other with a full stop, so neither contains the other.
    r.push_back(Plain(74, Has("ANDRÜCKSCHRAUBE F. KNIEH., FEDERND"), "TQvKnieDruckF"));
    r.push_back({75,
                 Starts("RINGDRUCKSTÜCK"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvKnieRingDruck");
                     C.Add(C.Has("GEKRÖPFT") ? "TYP1" : "TYP2");
                 },
                 {"TQvKnieRingDruck"}});
    r.push_back({76,
                 Either(Starts("GABELDRUCKSTÜCK"), Starts("_GABELDRUCKSTÜCK")),
                 [](TRuleCtx& C) {
                     // The word for the toggle clamp decides the class. TYP2 is added only for the
                     // cranked form; the straight form gets no TYP at all.
                     if (C.Has("KNIEHEBELSPANNER")) {
                         C.Cls("TQvKnieGabelDruck");
                         if (C.Has("GEKRÖPFT")) {
                             C.Add("TYP2");
                         }
                     } else {
                         C.Cls("TQvGabeldruckstueck");
                     }
                 },
                 {"TQvKnieGabelDruck", "TQvGabeldruckstueck"}});
    r.push_back(Plain(77, Has("SEGMENTDRUCKSTÜCK"), "TQvKnieSegDruck"));
    r.push_back({78,
                 Has("DOPPELDRUCKSTÜCK"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvKnieDoppelDruck");
                     // The order matters: " II" also contains " I", so the double mark has to be
                     // asked first. A text ending in " II" gives TYP4, one ending in " I" gives
                     // TYP3, and one with neither gives TYP1. HALBIERT outranks both.
                     C.Add(C.Has("HALBIERT") ? "TYP2"
                           : C.Has("II")     ? "TYP4"
                           : C.Has(" I")     ? "TYP3"
                                             : "TYP1");
                 },
                 {"TQvKnieDoppelDruck"}});
    r.push_back(Plain(79, Has("ANBINDUNG GABELDRUCK"), "TQvDruckstueckVerbindungssatz"));
    r.push_back(Plain(80, Has("VERBINDUNGSSTIFT"), "TQvDruckstueckVerbindungsstift"));
    r.push_back({81,
                 ArtNrIs("45215"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvDruckstueckVerbindungsbauteil");
                     // Reads from Params because the sizes of this article stand there, under H
                     // and B; row 82 fills the same two parameters from M and X of the dimension
                     // text.
                     C.Add(SafeFormat("DD=%s LL=%s", {C.V("H", C.Params), C.V("B", C.Params)}));
                 },
                 {"TQvDruckstueckVerbindungsbauteil"}});
    r.push_back({82,
                 ArtNrIs("51424"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvDruckstueckVerbindungsbauteil");
                     C.Add(SafeFormat("DD=%s LL=%s", {C.V("M"), C.V("X")}));
                 },
                 {"TQvDruckstueckVerbindungsbauteil"}});
    r.push_back(Plain(83, Is("Spanneranbindungspunkt"), "TQvSpannerRefP"));
    // Has to precede row 85, because SPANNERBLECH is the beginning of this name.
    r.push_back(Plain(84, Is("Spannerblechanbindungspunkt"), "TQvSpannerblechRefP"));
    r.push_back(Plain(85, Has("SPANNERBLECH"), "TQvSpannerblech"));
    r.push_back({86,
                 Is("NIEDERHALTERFEDER"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvNiederhalter");
                     C.Add(Cat({"LL", C.V("L="), " BB", C.V("D="), " HH", C.V("H=")}));
                 },
                 {"TQvNiederhalter"}});
    // Has to precede row 88, whose key is contained in this description.
    r.push_back({87,
                 Is("AUFNAHME F.NIEDERHALTERSÄULE"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvAufnNied");
                     C.Front(Cat({"LL", C.V("A="), " "}));
                 },
                 {"TQvAufnNied"}});
    r.push_back({88,
                 Has("NIEDERHALTERSÄULE"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvZylinderAnlage");
                     // Read once and used for both DA and DB, so the cylinder has the same
                     // diameter at both ends.
                     const std::string d = C.V("D=");
                     C.Front(Cat({"DA", d, "DB", d, "L", C.V("H="), " LBX20 "}));
                 },
                 {"TQvZylinderAnlage"}});
    r.push_back(Plain(89, Has("SCHRAUBSTOCK M."), "TQvSchraubstock"));
    r.push_back(Plain(90, Has("3-BACKENFUTTER,KOMPL"), "TQvBackenfutter", "NB3"));
    r.push_back(Plain(91, Has("6-BACKENFUTTER,KOMPL"), "TQvBackenfutter", "NB6"));
    r.push_back({92,
                 Has("SPANNPRATZE"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvPratze");
                     const std::size_t m = C.Desc.find('M');
                     const std::string mm = m == std::string::npos ? "" : C.Desc.substr(m + 1, 1);
                     C.Add(Cat({"LL", C.V("L"), " BB", C.V("B"), " HH", C.V("H"), " MM", mm}));
                 },
                 {"TQvPratze"}});
    r.push_back(Plain(93, Has("KLEMMHALTER"), "TQvKlemmhalter", "DD32 LL52"));
    r.push_back({94,
                 Has("ARM EINSEITIG"),
                 [](TRuleCtx& C) {
                     C.Sub("TQvMRArm");
                     // The arm size comes from the raster of the block here, whereas row 96 takes
                     // it from the end of the description.
                     C.Add("TYP1 RRM" + C.RM);
                 },
                 {"TQvMerovin", "TQvMRArm"}});
    r.push_back({95,
                 Has("ARM VERSETZT"),
                 [](TRuleCtx& C) {
                     C.Sub("TQvMRArm");
                     C.Add("TYP2 RRM" + C.RM);
                 },
                 {"TQvMerovin", "TQvMRArm"}});
    // For articles whose description ends in a two-digit size: "REDUZIERARM 50/40" gives TYP1
    // RRM40. The last two characters are taken unchecked, so a key used here needs descriptions
    // that really end that way.
    auto armLast2 = [](int No, const std::string& K, const std::string& Sub,
                       const std::string& Prefix) {
        return TRule{No,
                     Has(K),
                     [Sub, Prefix](TRuleCtx& C) {
                         C.Sub(Sub);
                         C.Add(Prefix + C.Last(2));
                     },
                     {"TQvMerovin", Sub}};
    };
    r.push_back(armLast2(96, "REDUZIERARM", "TQvMRArm", "TYP1 RRM"));
    r.push_back(Arm(97, Has("ARM GEBOGEN 90"), "TQvMRArm90"));
    r.push_back(Arm(98, Has("ARM GEBOGEN 135"), "TQvMRArm135"));
    r.push_back(Arm(99, Has("WINKELADAPTER 90° RECHTS"), "TQvMRWinkel", "TYP2"));
    r.push_back(Arm(100, Has("WINKELADAPTER 90° LINKS"), "TQvMRWinkel", "TYP1"));
    r.push_back(Arm(101, Has("WINKELSTÜCK RECHTS"), "TQvMRWinkelSt", "TYP2"));
    r.push_back(Arm(102, Has("WINKELSTÜCK LINKS"), "TQvMRWinkelSt", "TYP1"));
    r.push_back(Arm(103, Has("DIFFERENTIALSCHEIBE 4,5°"), "TQvMRDiff", "TYP1"));
    r.push_back(Arm(104, Has("DIFFERENTIALSCHEIBE 2,25°"), "TQvMRDiff", "TYP2"));
    r.push_back(armLast2(105, "KEGELADAPTER", "TQvMRKegelAda", "RRM"));
    // Has to precede row 113, which matches every text with TRIVEX ADAPTER in it.
    r.push_back(armLast2(106, "TRIVEX ADAPTER STIRNSEITIG", "TQvMRStAdaQv", "RRM"));
    // Narrower than row 108 and therefore ahead of it. The M in the key may already be the start
    // of MIT, which then selects TQvMRStAdaV.
    r.push_back({107,
                 Has("STIRNADAPTER M"),
                 [](TRuleCtx& C) { C.Sub(C.Has("MIT") ? "TQvMRStAdaV" : "TQvMRStAdaIV"); },
                 {"TQvMerovin", "TQvMRStAdaV", "TQvMRStAdaIV"}});
    r.push_back(Arm(108, Has("STIRNADAPTER"), "TQvMRStAdaIII"));
    r.push_back(Arm(109, Has("FLANSCH ADAPTER"), "TQvMRAdaFlansch"));
    // Compares with the literal directly instead of converting the key, and only as a whole, so
    // FUßPLATTE and other compounds do not match.
    r.push_back(Arm(
        110, [](TRuleCtx& C) { return C.Desc == "FUß"; }, "TQvMRFuss"));
    auto spannplatte = [](int No, const std::string& K, const std::string& Cls) {
        return TRule{No,
                     Has(K),
                     [Cls](TRuleCtx& C) {
                         C.Cls(Cls);
                         // Everything behind "A=" becomes the diameter: "A= 80" gives D80. Text
                         // following the number would be taken along too.
                         C.Add("D" + TrimLeft(C.After("A=")));
                     },
                     {Cls}};
    };
    r.push_back(spannplatte(111, "SPANNPLATTE HORIZONTAL", "TQvMRSpPlH"));
    r.push_back(spannplatte(112, "SPANNPLATTE VERTIKAL", "TQvMRSpPlV"));
    r.push_back({113,
                 Has("TRIVEX ADAPTER"),
                 [](TRuleCtx& C) { C.Sub(C.Has("BOCK") ? "TQvMRAdaQvBock" : "TQvMRAdaQv"); },
                 {"TQvMerovin", "TQvMRAdaQvBock", "TQvMRAdaQv"}});
    r.push_back(Arm(114, Has("ANSCHW.-ADAPTER"), "TQvMRAdaAnschw"));
    // A deliberate dead end in the search: the row matches but does nothing, so class and
    // parameters stay as they were, and the catch-all row 189 cannot turn these parts into a
    // TQvElement.
    r.push_back({115, Either(Has("ROHR D"), Has("STREBENKOPF")), [](TRuleCtx&) {}, {}});
    r.push_back(Plain(116, Has("VERLÄNGERUNG F. KNIEHEBEL"), "TQvKnieVerl"));
    r.push_back({117,
                 Has("HAKENSPANNER GRUND"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvHakenBase");
                     // Takes the first field of DimText. Without a bar find returns npos, and
                     // substr then yields the whole text.
                     const std::string n = C.DimText.substr(0, C.DimText.find('|'));
                     C.Add(n == "ABD20" || n == "ABD15" ? "DA50 L91" : "DA65 L91");
                 },
                 {"TQvHakenBase"}});
    r.push_back(Plain(118, Has("AUFSATZKÖRPER FÜR HAKEN"), "TQvHakenTop", "L60"));
    r.push_back({119,
                 Has("RING FÜR HAKEN"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvHakenRing");
                     // The inner diameter stands in the description, not in the dimension text, so
                     // the scan is pointed at Desc.
                     C.Add(Cat({"ID", C.V("D", C.Desc), " H13"}));
                 },
                 {"TQvHakenRing"}});
    r.push_back(Plain(120, Has("QUADER L. YBQ"), "TQvYbqQuader"));
    auto ybqX = [](int No, const std::string& K, const std::string& Cls) {
        return TRule{No,
                     Has(K),
                     [Cls](TRuleCtx& C) {
                         C.Cls(Cls);
                         // Three characters cover sizes of two and three digits: an ending of
                         // "120" gives X120, while " 80" loses its blank and gives X80.
                         C.Add("X" + TrimLeft(C.Last(3)));
                     },
                     {Cls}};
    };
    r.push_back(ybqX(121, "FUßPLATTE YBQ", "TQvYbqFussplatte"));
    r.push_back(ybqX(122, "ADAPTERPLATTE YBQ", "TQvYbqAdapterplatte"));
    r.push_back(Plain(123, Has("PLATTE FÜR QUADER YBQ"), "TQvYbqBasisplatte"));
    r.push_back(Plain(124, Has("ADAPTER YBQ"), "TQvYbqAdapter"));
    // Has to precede row 126, which claims every description that starts with PASSSTÜCK.
    r.push_back(Plain(125, Has("PASSSTÜCK YBQ"), "TQvYbqPassstueck"));
    r.push_back({126,
                 Either(Starts("PASSSTÜCK"), Starts("PASSSTUECK")),
                 [](TRuleCtx& C) {
                     // LASTBOCK is asked before SHIM and wins if both occur; without either the
                     // standard piece is chosen.
                     C.Cls(C.Has("LASTBOCK") ? "TQvPSLastbock"
                           : C.Has("SHIM")   ? "TQvPassstueckShim"
                                             : "TQvPassstueckStd");
                 },
                 {"TQvPSLastbock", "TQvPassstueckShim", "TQvPassstueckStd"}});
    r.push_back({127,
                 Has("ABSTIMMBLOCK"),
                 [](TRuleCtx& C) {
                     // Both marks are needed for the shim class; SHIM without "F." still gives the
                     // standard block.
                     C.Cls(C.Has("SHIM") && C.Has("F.") ? "TQvAbstimmblockShim"
                                                        : "TQvAbstimmblockStd");
                 },
                 {"TQvAbstimmblockShim", "TQvAbstimmblockStd"}});
    // Like the front rows, with the NWR1 mark taken over as well. Nwr1 appends, so the mark ends
    // up behind the fixed text and the block's own parameters.
    auto frontNwr = [](int No, TTest Test, const std::string& Cls, const std::string& Text) {
        return TRule{No,
                     std::move(Test),
                     [Cls, Text](TRuleCtx& C) {
                         C.Cls(Cls);
                         C.Front(Text);
                         C.Nwr1();
                     },
                     {Cls}};
    };
    r.push_back(frontNwr(128, Has("DATUM BUTTON D12/M5"), "TQvZylinderAnlage", "DA12 DB12 L6 "));
    r.push_back(frontNwr(129, Has("DATUM BUTTON SPACER"), "TQvZylinderAnlage", "DA13 DB13 L3 R90"));
    r.push_back(frontNwr(130, Is("AUFLAGEKUGEL D10X55 MIT GEWINDE M8X1"), "TQvKugelspitze",
                         "K10 DA8 DB14 L30 TYP2"));
    r.push_back({131,
                 Has("DOPPEL-KUGELADAPTER"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvDoppelKugelAda");
                     C.Add(Cat({"D", C.V("K"), " A=", C.V("A")}));
                 },
                 {"TQvDoppelKugelAda"}});
    r.push_back(Plain(132, Has("EINFACH-KUGELADAPTER"), "TQvEinfachKugelAdaPyra"));
    r.push_back(Plain(133, Is("KUGELADAPTER"), "TQvEinfachKugelAda"));
    r.push_back({134,
                 Starts("SCHUBSTANGE F. STANDARD-HAUPTAUFNAHME"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvElement");
                     C.Add("FlexDim=\"CX-6 CY-6 CZ-116 DX6 DY6 DZ22\"");
                     C.Add("StackPlus=\"Z17\"");
                 },
                 {"TQvElement"}});
    r.push_back({135,
                 Starts("MEISTERBOCKSCHRAUBE"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvElement");
                     // These article numbers have fixed sizes. All others take their height from H
                     // in the dimension text and get no StackPlus.
                     if (C.ArtNr() == "97897" || C.ArtNr() == "97898") {
                         C.Add("FlexDim=\"CX-8 CY-8 CZ-77 DX8 DY8 DZ23\"");
                         C.Add("StackPlus=\"Z23\"");
                     } else if (C.ArtNr() == "98866") {
                         C.Add("FlexDim=\"CX-8 CY-8 CZ-66 DX8 DY8 DZ23\"");
                         C.Add("StackPlus=\"Z23\"");
                     } else {
                         C.Add(SafeFormat("FlexDim=\"CX-8 CY-8 CZ0 DX8 DY8 DZ%s\"", {C.V("H")}));
                     }
                 },
                 {"TQvElement"}});
    r.push_back({136,
                 Starts("STANDARD-HAUPTAUFNAHME"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvStandardHauptaufnahme");
                     // The number may stand anywhere inside the article number, so prefixed or
                     // suffixed forms still find their type; an unknown number gives TYP=0.
                     C.Add(ContainsText(C.ArtNr(), "561929")   ? "TYP=1"
                           : ContainsText(C.ArtNr(), "717547") ? "TYP=2"
                                                               : "TYP=0");
                 },
                 {"TQvStandardHauptaufnahme"}});
    r.push_back({137,
                 Has("SPANNEINHEIT"),
                 [](TRuleCtx& C) {
                     // Matches and stops without a class, so such a unit is not offered to later
                     // rows, not even to the catch-all.
                     if (C.Has("KOLBRIN")) {
                         return;
                     }
                     C.Cls("TQvUnit");
                     std::string typ = " TYP";
                     // A grid clamp puts a 1 before the type digit instead of adding to it: with
                     // KUGEL the result is TYP12, without the clamp it is TYP2. Such units must be
                     // caught here, ahead of row 139, which looks for RASTERSCHELLE alone.
                     if (C.Has("RASTERSCHELLE")) {
                         typ += "1";
                     }
                     typ += C.Has("KUGEL")                          ? "2"
                            : C.Has("ANLAGESCHR") || C.Has("MEIST") ? "3"
                            : C.Has("DATUM")                        ? "4"
                                                                    : "1";
                     C.Add(typ);
                 },
                 {"TQvUnit"}});
    r.push_back({138,
                 Has("VERLÄNGERUNG F. SPANN"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvUnitExtension");
                     C.Nwr1();
                 },
                 {"TQvUnitExtension"}});
    r.push_back(Plain(139, Has("RASTERSCHELLE"), "TQvRasterschelle", "B5 H20"));
    r.push_back(Plain(140, Has("FUGRION"), "TQvFugrion"));
    r.push_back(Kind(141, "10", "TQvKranoese"));
    r.push_back(Plain(142, Either(Is("TQvKranoese"), Has("Ringmutter")), "TQvKranoese"));
    r.push_back(Kind(143, "8", "TQvFuss"));
    r.push_back(Plain(144, Is("TQvFuss"), "TQvFuss"));
    r.push_back(Kind(145, "0", "TQvBolzenMitBund"));
    r.push_back(Plain(146, Either(Is("1"), Is("anBoB")), "TQvBolzenOhneBund"));
    r.push_back(Kind(147, "2", "TQvKugelspitze"));
    // The sign of D selects the class: a value starting with a minus gives the prism block, while
    // a positive or absent D gives the kernel solid.
    r.push_back({148,
                 Is("3"),
                 [](TRuleCtx& C) {
                     // a line rest made from its dimensions is a kernel solid, so that the build
                     // can machine its ridge to a curved face
                     C.Cls(StartsText("-", C.V("D")) ? "TQvPrismenblock" : "TQvOccDeltablock");
                 },
                 {"TQvPrismenblock", "TQvOccDeltablock"}});
    r.push_back({149,
                 Is("4"),
                 [](TRuleCtx& C) {
                     std::string v;
                     // Only the presence of DA or DB counts, and v is thrown away. One of the two
                     // is enough for the round form; without both the cylinder is treated as
                     // rectangular.
                     const bool circ =
                         TScan::TryScanString("DA", C.DimText, TScan::FloatChars(), v) ||
                         TScan::TryScanString("DB", C.DimText, TScan::FloatChars(), v);
                     C.Cls(circ ? "TQvOccCylinderCirc" : "TQvOccCylinderRect");
                 },
                 {"TQvOccCylinderCirc", "TQvOccCylinderRect"}});
    r.push_back(Kind(150, "5", "TQvZylinderAnlage"));
    r.push_back(Kind(151, "6", "TQvPassstueckStd"));
    r.push_back(Kind(152, "7", "TQvAbstecker"));
    r.push_back(Kind(153, "9", "TQvHilfsPunkt"));
    r.push_back(Kind(154, "11", "TQvRefKugel"));
    r.push_back(Kind(155, "12", "TQvSchild"));
    r.push_back(Kind(156, "13", "TQvBockrolle"));
    r.push_back(Kind(157, "14", "TQvFugrion"));
    r.push_back({158,
                 Is("15"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvZylinderAnlage");
                     const std::string d = C.V("DB");
                     C.Add("DA" + d + " DB" + d);
                 },
                 {"TQvZylinderAnlage"}});
    r.push_back({159,
                 Is("16"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvUnit");
                     // The unit's length runs along the item's height and back.
                     C.Replace(Cat({"L", C.V("H"), " B", C.V("B"), " H", C.V("L"), " TYP11"}));
                 },
                 {"TQvUnit"}});
    r.push_back(Kind(160, "17", "TQvSchwertstift"));
    r.push_back(Kind(161, "18", "TQvKreuz"));
    r.push_back(Kind(162, "24", "TQvSpannGlocke"));
    r.push_back(Kind(163, "22", "TQvHakenBase"));
    r.push_back(Kind(164, "117", "TQvGrundplatteGP"));
    r.push_back(
        {165,
         Is("122"),
         [](TRuleCtx& C) {
             C.Cls("TQvGrundplatteRP");
             // Unlike in row 9 the SW part comes from R of the dimension text, while Qv and D
             // still follow the raster.
             C.Replace(SafeFormat("%s P\"apSW%sQv%sD%s\"", {C.Params, C.V("R"), C.RM, C.RM2}));
         },
         {"TQvGrundplatteRP"}});
    r.push_back({166,
                 Is("123"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvGrundplatteSW");
                     C.Replace(SafeFormat("%s P\"apSW%sQv%s\"", {C.Params, C.V("R"), C.RM}));
                 },
                 {"TQvGrundplatteSW"}});
    // Both classes get the same fixed P entry behind the existing parameters; nothing in it
    // depends on the raster.
    auto vjk = [](int No, const std::string& Code, const std::string& Cls) {
        return TRule{No,
                     Is(Code),
                     [Cls](TRuleCtx& C) {
                         C.Cls(Cls);
                         C.Replace(SafeFormat("%s P\"apVJK100\"", {C.Params}));
                     },
                     {Cls}};
    };
    r.push_back(vjk(167, "124", "TQvGrundplatteVjq"));
    r.push_back(vjk(168, "125", "TQvGrundplatteXqj"));
    r.push_back({169,
                 Is("201"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvNiederhalter");
                     C.Add(Cat({"LL", C.V("L"), " BB", C.V("B"), " HH", C.V("H")}));
                 },
                 {"TQvNiederhalter"}});
    r.push_back({170,
                 Is("203"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvSchraubeDeprecated");
                     C.Add(Cat({"DA", C.V("DA"), " DB", C.V("DB")}));
                 },
                 {"TQvSchraubeDeprecated"}});
    r.push_back(
        {171,
         Is("204"),
         [](TRuleCtx& C) {
             C.Cls("TQvPratze");
             C.Add(Cat({"LL", C.V("L"), " BB", C.V("B"), " HH", C.V("H"), " MM", C.V("M")}));
         },
         {"TQvPratze"}});
    r.push_back(Kind(172, "205", "TQvHakenTopRing"));
    r.push_back({173,
                 Is("210"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvKlemmhalter");
                     C.Add(Cat({"DD", C.V("D"), " LL", C.V("L")}));
                 },
                 {"TQvKlemmhalter"}});
    r.push_back(Kind(174, "111", "TQvPassstueckStd"));
    r.push_back(Kind(175, "112", "TQvPassstueckShim"));
    r.push_back(Kind(176, "970", "TQvEigenrotation"));
    r.push_back(Kind(177, "971", "TQvKTRX_VerstellUVW"));
    r.push_back(Kind(178, "972", "TQvKTRX_DummyXYZ"));
    r.push_back({179,
                 [](TRuleCtx& C) {
                     // Compares as text and not as a number, with both ends included. A longer
                     // text such as "985 A" also lies in between, while "990 A" sorts behind "990"
                     // and falls out.
                     return CompareStr(C.Desc, "981") >= 0 && CompareStr(C.Desc, "990") <= 0;
                 },
                 [](TRuleCtx& C) {
                     C.Cls("TQvFreeStyleGroup");
                     C.Replace("FSGT=" + C.Desc);
                 },
                 {"TQvFreeStyleGroup"}});
    // Stands apart from row 179 because this code needs a class of its own; the parameter has the
    // same form.
    r.push_back({180,
                 Is("991"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvFreeStyleGroupAda");
                     C.Replace("FSGT=991");
                 },
                 {"TQvFreeStyleGroupAda"}});
    // Stops the whole lookup by an exception, so the caller gets no result. The row has been
    // remembered by then, and a repeated lookup of the same article comes straight back here and
    // throws again.
    r.push_back({181,
                 Starts("992"),
                 [](TRuleCtx& C) {
                     // A kind read from a project file: the user's data, not a broken program.
                     throw TArtikelAbruf::eMinor(SafeFormat(
                         "TArtikelAbruf.CreateFromParamBlock: Art \"%s\" unbekannt", {C.Desc}));
                 },
                 {}});
    r.push_back({182,
                 Starts("994"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvBlech");
                     // The complete description, code included, travels on as a parameter. Row 183
                     // does the same and differs only in the FIX value.
                     C.Add("FIX1 " + C.Desc);
                 },
                 {"TQvBlech"}});
    r.push_back({183,
                 Starts("995"),
                 [](TRuleCtx& C) {
                     C.Cls("TQvBlech");
                     C.Add("FIX0 " + C.Desc);
                 },
                 {"TQvBlech"}});
    // For codes that are followed by data of their own: the test looks at the beginning only, and
    // the whole upper-case description is handed over for the class to read.
    auto descParam = [](int No, const std::string& Code, const std::string& Cls) {
        return TRule{No,
                     Starts(Code),
                     [Cls](TRuleCtx& C) {
                         C.Cls(Cls);
                         C.Add(C.Desc);
                     },
                     {Cls}};
    };
    r.push_back(descParam(184, "996", "TQvElementDestinator"));
    r.push_back(descParam(185, "997", "TQvRefPunkt"));
    r.push_back(descParam(186, "998", "TQvElementConnector"));
    r.push_back(descParam(187, "999", "TQvFrameConnector"));
    // Class names that a description may give directly. The list serves both the test and the
    // class list of row 188, so one new entry is enough for both.
    static const std::vector<std::string> named = {"TQvFrameDestinator",
                                                   "TQvQAdapter",
                                                   "TQvGrundplatteGP",
                                                   "TQvGrundplatteRP",
                                                   "TQvGrundplatteSW",
                                                   "TCncGrundplatte",
                                                   "TCncBasis",
                                                   "TCncBuchse",
                                                   "TCncKabel",
                                                   "TDeaGrundplatte",
                                                   "TDeaBasis",
                                                   "TQvGrundplatteVjq",
                                                   "TQvGrundplatteXqj",
                                                   "TQvVjkAdapterPlatte25",
                                                   "TQvVjkAdapterPlatte40",
                                                   "TQvVjkAdapterPlatte50",
                                                   "TQvVjqHebel",
                                                   "TQvXqjHebel"};
    r.push_back({188,
                 [](TRuleCtx& C) {
                     for (const std::string& n : named) {
                         if (SameText(C.Block.Bez(), n)) {
                             // R takes the spelling of the list, not that of the block. The
                             // comparison ignores case, so a name typed in small letters still
                             // yields the proper class name.
                             C.R = n;
                             return true;
                         }
                     }
                     return false;
                 },
                 [](TRuleCtx& C) { C.Cls(C.R); }, named});
    // Matches everything and therefore has to stay last: a row behind it could never be reached.
    // It keeps the raw designation and the article number as parameters, so an unknown article can
    // still be told by them.
    r.push_back({189,
                 [](TRuleCtx&) { return true; },
                 [](TRuleCtx& C) {
                     C.Cls("TQvElement");
                     C.Add(SafeFormat("Name=\"%s\"", {C.Block.Bez()}));
                     C.Add(SafeFormat("ArtNr=\"%s\"", {C.ArtNr()}));
                 },
                 {"TQvElement"}});
    return r;
}

// Built on the first call and constant afterwards. That makes the positions stored in FirstRows
// valid for the rest of the run.
const std::vector<TRule>& Rules() {
    static const std::vector<TRule> rules = MakeRules();
    return rules;
}

// Maps designation and article number to the position of the matching row. The map is handed out
// for writing and has no lock, so lookups and clearing must not run at the same time.
std::unordered_map<std::string, std::size_t>& FirstRows() {
    static std::unordered_map<std::string, std::size_t> rows;
    return rows;
}

// Strips blanks and no-break spaces, which take two bytes in UTF-8, from both ends in any mixture.
// For blank, no-break space, blank, "AB", blank the first pass takes one blank from each end, the
// next two clear the front, and the fourth moves nothing and ends the loop. A text of nothing but
// such characters becomes empty.
std::string TrimDesc(const std::string& S) {
    static const std::string nbsp = "\xC2\xA0";
    std::size_t b = 0, e = S.size();
    for (bool moved = true; moved;) {
        moved = false;
        if (b < e && S[b] == ' ') {
            // The limits never cross: each step first checks that enough bytes are left between b
            // and e, which also keeps e - b from wrapping.
            ++b;
            moved = true;
        } else if (e - b >= 2 && S.compare(b, 2, nbsp) == 0) {
            b += 2;
            moved = true;
        }
        // Checked anew because the step at the front may just have consumed the last character.
        if (b < e && S[e - 1] == ' ') {
            --e;
            moved = true;
        } else if (e - b >= 2 && S.compare(e - 2, 2, nbsp) == 0) {
            e -= 2;
            moved = true;
        }
    }
    return S.substr(b, e - b);
}
} // namespace

// Prepares the context, finds the row and lets it act. Class names reach the result through the
// reference in the context; the parameters follow only in the last step. If an action throws,
// nothing is returned.
TArtikelAbruf::TChoice TArtikelAbruf::ChooseByRules(TArtikelCreateParamBlock& Block) {
    TChoice out;
    // The members are filled by position, so this list has to follow the order in which TRuleCtx
    // declares them. Trimming comes before the conversion to upper case, and exact tests such as
    // Is rely on both.
    TRuleCtx c{Block, UpperCase(TrimDesc(Block.Bez())), "", "", "", "", "", out};
    Block.GetNormalizedParDims(c.Params, c.DimText);
    c.RM = Dec3(Block.RasterMass());
    // Computed for every lookup, because several actions put the raster or its half into names and
    // parameters.
    c.RM2 = Dec3(Block.RasterMass() / 2);
    // The tests read only the description and the article number, so the row found first for
    // a pair is found again; later lookups of the pair start there.
    std::string key = Block.Bez();
    // The separator keeps different pairs apart: without it "AB" with "12" and "AB1" with "2"
    // would share the key "AB12".
    key += '\0';
    key += Block.ArtNr();
    // This holds only as long as no test looks at the dimensions, the parameters or the raster. A
    // test that did could match for one block and not for the next one with the same key, and the
    // search would then start too late.
    const auto known = FirstRows().find(key);
    const std::vector<TRule>& rules = Rules();
    for (std::size_t i = known == FirstRows().end() ? 0 : known->second; i < rules.size(); ++i) {
        // Runs for a remembered row too, and must: tests such as Cuts and the one of row 188 put
        // into R what their action needs.
        if (rules[i].Test(c)) {
            if (known == FirstRows().end()) {
                // Stored before the action runs, so rows that throw or choose no class are
                // remembered as well. The key can be moved from because the search ends with this
                // row.
                FirstRows().emplace(std::move(key), i);
            }
            // Set even if the action leaves the class empty, so the caller can still see which row
            // claimed the article.
            out.Rule = rules[i].No;
            rules[i].Act(c);
            break;
        }
    }
    out.Params = c.Params;
    return out;
}

// Publishes number and possible classes of each row, in search order and without the tests. Rows
// 115 and 181 appear with an empty list because they never choose a class. The copy is made once,
// on the first call.
const std::vector<TArtikelRuleInfo>& ArtikelRuleInfos() {
    static const std::vector<TArtikelRuleInfo> infos = [] {
        std::vector<TArtikelRuleInfo> res;
        for (const TRule& rule : Rules()) {
            res.push_back({rule.No, rule.Classes});
        }
        return res;
    }();
    return infos;
}

// Empties only the memo; the rows stay. The next lookup of each article searches from the first
// row again and finds the same one, just more slowly.
void ForgetArtikelRuleChoices() {
    FirstRows().clear();
}
