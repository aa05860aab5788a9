// Fuzz harness of the element lines: the bytes as builder lines (with and without the legacy
// placement field), as a console list in each creation mode, and as an ini text with "PR" and
// "Anmerkungen" sections. What was read is written, read again and written once more: the
// two written forms must agree field by field.
#include <cmath>
#include <stdexcept>

#include "ArticleModules.h"
#include "DisplayModules.h"
#include "ElementModules.h"
#include "FuzzSupport.h"
#include "ModelModules.h"
#include "ModelTypesModules.h"
#include "OpenGLModules.h"
#include "QvComment.h"
#include "QvModelServices.h"
#include "QvProperties.h"
#include "QvStrings.h"
#include "SolidModules.h"
#include "SysIniFile.h"
#include "SysTMS.h"
#include "SysUiHook.h"

namespace {
// A lookup of the harness: reference points, a variator tree, a colour-taking part, and plain
// parts for everything else; "fail" raises like an unknown article.
std::unique_ptr<TQvElement> CreateQv(const std::string& ArtNr, const std::string& Bez,
                                     const std::string&, TQvProfile Profil, const std::string&,
                                     const std::string& XmlName) {
    if (Bez == "fail") {
        throw std::runtime_error("no article");
    }
    // A class name, as written lines carry it, makes that class (as the article lookup does).
    std::unique_ptr<TQvElement> e;
    // Only the prefix is tested here. If no element comes back for the name, e stays null and the
    // branches below choose one by Bez, ending in a plain part.
    if (Bez.rfind("TQv", 0) == 0) {
        e = TQvElement::CreateByClassName(Bez, "Profil=" + TQvProfileHelper::ToString(Profil));
    }
    if (!e && Bez == "997") {
        e = std::make_unique<TQvRefPunkt>();
        e->Init("RefP", Profil, true);
    } else if (!e && Bez == "vartree") {
        // Held under its own type first, because the variators are added through TQvKinMolecule;
        // the move then hands the container to e.
        auto m = std::make_unique<TQvKinMolecule>("vartree", Profil);
        m->AddRef(new TQvVariatorTranslateX("A", -100, 100, 0, 1), -1);
        m->AddRef(new TQvVariatorRotateZ("B", -90, 90, 5, 1), 0);
        e = std::move(m);
    } else if (!e) {
        e = std::make_unique<TQvElement>();
        e->InitLWH(Bez, Profil, 10, 20, 30);
        // Set explicitly either way: true only for "flexcolor", false for other plain parts.
        e->SetTag(tgFlexBaseColor, Bez == "flexcolor");
    }
    // Reached with an element in every case, since the last branch above makes one whenever e is
    // still null.
    e->SetBaseArtNr(ArtNr);
    e->SetXmlName(XmlName);
    return e;
}

// The fuzzer calls the entry point many times in one process, so the modules are set up on the
// first call only. The flag is set last, after CreateQv has been registered as the element lookup.
void Start() {
    static bool started = false;
    if (!started) {
        FuzzStartupQuiet();
        InitializeOpenGLModules();
        InitializeDisplayModules();
        InitializeArticleModules();
        InitializeModelTypesModules();
        InitializeElementModules();
        InitializeSolidModules();
        InitializeModelModules();
        TQvModelServices::SetCreateQv(CreateQv);
        started = true;
    }
}

[[noreturn]] void Differ(const char* What, const std::string& A, const std::string& B) {
    FuzzFail(What, Exception("written twice differently: \"" + A + "\" / \"" + B + "\""));
}

// Equal texts pass at once; otherwise the 16 matrix elements are compared with a tolerance that
// grows with the value in A. Around 0 a difference of 0.001 is allowed, at 1000 one of 1.001, so
// rounding in the written digits does not count as a change.
bool SamePlacement(const std::string& A, const std::string& B) {
    if (A == B) {
        return true;
    }
    const TMatrix a = TMSTextToMatrix(A), b = TMSTextToMatrix(B);
    for (int i = 0; i < 16; ++i) {
        if (std::abs(a[i] - b[i]) > 1e-3 * (1 + std::abs(a[i]))) {
            return false;
        }
    }
    return true;
}

// Legacy applies to the first reading only. Lines written by ElementToBuilderLine are read with
// false, whichever form the input had.
void BuilderLine(const std::string& Line, bool Legacy) {
    FuzzRun([&] {
        // A written line names the element's class in its description: from the second line
        // on, both come from the same kind of element.
        auto e = StringToQvElement(Line, Legacy);
        auto once = StringToQvElement(ElementToBuilderLine(*e), false);
        // The comparison starts with this line, written from the element read back, and not with
        // the one written from e.
        const std::string first = ElementToBuilderLine(*once);
        auto again = StringToQvElement(first, false);
        const std::string second = ElementToBuilderLine(*again);
        TQvBuilderElementData a(first), b(second);
        // These fields must agree to the character. Name and placement follow below with looser
        // rules, and a difference in a field not checked passes unnoticed.
        for (int f : {0, 1, 2, 3, 6, 7, 11, 14}) {
            if (a.GetField(f) != b.GetField(f)) {
                Differ("builder line", first, second);
            }
        }
        // An element without a name keeps the name its article gives it: only names are kept.
        const std::string name = a.ExtractNameFromPropertyName();
        if ((!name.empty() && name != b.ExtractNameFromPropertyName()) ||
            !SamePlacement(a.TMS(), b.TMS())) {
            Differ("builder line", first, second);
        }
    });
}

// Reads the lines into one container, writes them, reads that text into a second container in the
// same mode and writes again. The input itself is not compared, as only the written forms have to
// be stable.
void ConsoleList(const TStringList& Lines, TIndiCreateMode Mode) {
    FuzzRun([&] {
        TQvTreeContainer c("C", apNone);
        FillContainerFromStrings(c, Lines, Mode);
        TStringList first, second;
        FillStringsFromContainer(first, c, 0, false);
        TQvTreeContainer d("D", apNone);
        FillContainerFromStrings(d, first, Mode);
        FillStringsFromContainer(second, d, 0, false);
        // Checked before the loop, which uses one index for both lists.
        if (first.Count() != second.Count()) {
            Differ("console list", IntToStr(first.Count()), IntToStr(second.Count()));
        }
        for (int i = 0; i < first.Count(); ++i) {
            TQvIndiconsElementData a(first[i]), b(second[i]);
            for (int f : {0, 1, 2, 3, 4, 5, 7, 11, 12, 13, 14}) {
                if (a.GetField(f) != b.GetField(f)) {
                    Differ("console list", first[i], second[i]);
                }
            }
        }
    });
}

void Sections(const TStringList& Lines) {
    FuzzRun([&] {
        TSysIniFile ini;
        ini.LoadFromStrings(Lines);
        std::unique_ptr<TStringList> names(ini.CreateSectionlist());
        for (int i = 0; i < names->Count() && i < 32; ++i) {
            const std::string s = (*names)[i];
            // "PR" alone has no number and is passed over, as is a rest that is no integer: "PR12"
            // gives n = 12, "PRx" is skipped.
            if (s.rfind("PR", 0) == 0 && s.size() > 2) {
                int n = 0;
                if (!TryStrToInt(s.substr(2), n)) {
                    continue;
                }
                auto p = TQvProperties::CreateFromQVXFile(ini, n);
                TSysIniFile w1, w2;
                int k = 0;
                p->Write(w1, k);
                // Both writes start from 0, so that the two files number their record alike; the
                // reading below asks for record 1 of the first file.
                k = 0;
                TQvProperties::CreateFromQVXFile(w1, 1)->Write(w2, k);
                TStringList a, b;
                w1.SaveToStrings(a);
                w2.SaveToStrings(b);
                if (!a.Equals(b)) {
                    Differ("property record", a.Text(), b.Text());
                }
            } else if (s.rfind("Anmerkungen", 0) == 0) {
                auto c = TQvComment::CreateFromQVXFile(ini, s);
                TSysIniFile w1, w2;
                // Both files use the section "A" whatever the input's section was called, so the
                // same keys can be looked up in each.
                c->SaveToQVXFile(w1, "A");
                TQvComment::CreateFromQVXFile(w1, "A")->SaveToQVXFile(w2, "A");
                TStringList a, b;
                w1.SaveToStrings(a);
                w2.SaveToStrings(b);
                for (const char* key : {"Name", "N", "Font", "Color"}) {
                    if (w1.ReadString("A", key) != w2.ReadString("A", key)) {
                        Differ("comment", a.Text(), b.Text());
                    }
                }
                // Placements are compared as matrices within the tolerance, the keys above as
                // exact text.
                if (!SamePlacement(w1.ReadString("A", "TM"), w2.ReadString("A", "TM")) ||
                    !SamePlacement(w1.ReadString("A", "Offset"), w2.ReadString("A", "Offset"))) {
                    Differ("comment", a.Text(), b.Text());
                }
            }
        }
    });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Start();
    TRecordingUiHook hook;
    // Declared after hook and therefore destroyed before it, so the scope never outlives the hook
    // it refers to.
    TUiHookScope scope(hook);
    const std::string text(FuzzBytes(Data, Size));
    TStringList lines;
    std::size_t b = 0;
    // With b equal to the size the loop still runs once: empty input gives one empty line, and "a"
    // plus a line feed gives "a" and an empty line. At most 64 lines are taken.
    while (b <= text.size() && lines.Count() < 64) {
        const std::size_t e = text.find('\n', b);
        std::string l = text.substr(b, e == std::string::npos ? e : e - b);
        if (!l.empty() && l.back() == '\r') {
            l.pop_back();
        }
        lines.Add(l);
        if (e == std::string::npos) {
            break;
        }
        b = e + 1;
    }
    // The first eight lines are each read in both forms; the console lists and the sections below
    // get all the lines kept.
    for (int i = 0; i < lines.Count() && i < 8; ++i) {
        BuilderLine(lines[i], false);
        BuilderLine(lines[i], true);
    }
    for (TIndiCreateMode m : {icLoaded, icStandard, icFreeStyle}) {
        ConsoleList(lines, m);
    }
    Sections(lines);
    return 0;
}
