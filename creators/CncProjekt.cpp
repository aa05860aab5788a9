// The CNC project folder: pictures, page list and measuring positions.
#include "CncProjekt.h"

#include <algorithm>
#include <numeric>

#include "CncParts.h"
#include "FViewer.Print.h"
#include "QvAdaptation.h"
#include "QvIndicons.h"
#include "RtlStrings.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

namespace {
const char* const kPages = "Seiten.ini";
const char* const kPoints = "MessPositionen.csv";
const char* const kProgram = "CncProg.txt";

// The base is reached only through an adaptation. The result is null for other objects and for an
// adaptation whose CncBasis is not a TCncBasis.
TCncBasis* CncBaseOf(TObject* O) {
    auto* a = dynamic_cast<TQvAdaptation*>(O);
    return a ? dynamic_cast<TCncBasis*>(a->CncBasis()) : nullptr;
}
} // namespace

TCncProjekt::~TCncProjekt() = default;

// The first plate found in page order wins and its matrix becomes the reference for the measuring
// points of all pages. If no page has one, FBasisTM keeps the identity that MakeCncProject set
// before the call.
void TCncProjekt::FindBasePlate(const std::vector<TCncPage>& Pages) {
    for (const TCncPage& p : Pages) {
        if (!p.Params) {
            continue;
        }
        const TStringList& v = p.Params->ViewObjects;
        for (int i = 0; i < v.Count(); ++i) {
            TCncBasis* b = CncBaseOf(v.Objects(i));
            if (b && b->Grundplatte()) {
                FBasisTM = b->Grundplatte()->TM();
                b->Grundplatte()->MakeMesspunktCsvInfo(FMessPunkte, FBasisTM);
                return;
            }
        }
    }
}

std::string TCncProjekt::MakeCncProject(const std::string& ProjectFile,
                                        std::vector<TCncPage>& Pages) {
    // Points and matrix are reset first, because FindBasePlate already fills both before a page is
    // written.
    FMessPunkte.Clear();
    FBasisTM = IdentityMatrix;
    FindBasePlate(Pages);
    FFolder = ChangeFileExt(ProjectFile, ".cnc");
    // A folder that cannot be made is reported by CreateFolder; the writes below report theirs.
    CreateFolder(FFolder);
    // WriteCncPage counts up before it writes, so the first page gets number 0, the same as its
    // index in Pages, which PageOrder relies on.
    FPage = -1;
    // Pictures of an earlier run would otherwise stay behind when the project now has fewer pages.
    DeleteFilesByMask(CombinePath(FFolder, "*.jpg"));
    DeleteFileQuiet(CombinePath(FFolder, kProgram));
    FIni = std::make_unique<TSysIniFile>(CombinePath(FFolder, kPages), TSysIniFile::iReadWrite);
    FIni->Clear(true);
    for (TCncPage& p : Pages) {
        // The page text goes in and the sort key comes back in its place. The original text
        // survives only as "Info" in the page list.
        p.Text = WriteCncPage(p.Text, p.Params);
    }
    // This is the number of the last page, not the count: three pages give 2, no pages give -1.
    FIni->WriteInteger("Seite", "Nr", FPage);
    FIni->WriteString("Seite", "Reihe", PageOrder(Pages));
    FIni.reset();
    FMessPunkte.SaveToFile(CombinePath(FFolder, kPoints));
    FMessPunkte.Clear();
    return FFolder;
}

// By key, then by the page number as text, both with the program's comparator; pages without
// a key have no place.
std::string TCncProjekt::PageOrder(const std::vector<TCncPage>& Pages) const {
    // Keys "B", "" and "A" for pages 0, 1 and 2 give "2 0": page 1 sorts first but is dropped for
    // its empty key.
    std::vector<std::pair<std::string, std::string>> keys;
    for (std::size_t i = 0; i < Pages.size(); ++i) {
        keys.emplace_back(Pages[i].Text, std::to_string(i));
    }
    std::stable_sort(keys.begin(), keys.end(), [](const auto& A, const auto& B) {
        const int c = CompareText(A.first, B.first);
        return c != 0 ? c < 0 : CompareText(A.second, B.second) < 0;
    });
    std::string order;
    for (const auto& [key, n] : keys) {
        if (!key.empty()) {
            order += (order.empty() ? "" : " ") + n;
        }
    }
    return order;
}

// Returns the sort key: "@" without parameters, empty for an empty object list, otherwise the name
// of the last adaptation's base. It writes through FIni, which must be open.
std::string TCncProjekt::WriteCncPage(const std::string& PageText, TGetPrintBitmapsParams* Params) {
    ++FPage;
    FSection = "Seite" + std::to_string(FPage);
    const std::string base = CombinePath(FFolder, FSection);
    // Without a picture function the page is still listed, just without pictures.
    if (FPictureProc) {
        FPictureProc(Params, base + "P.jpg", base + "X.jpg", base + "Y.jpg", base + "Z.jpg");
    }
    FLines = 0;
    std::string title, key;
    FIni->WriteString(FSection, "Info", PageText);
    if (!Params) {
        key = "@";
        title = PageText;
    } else if (Params->ViewObjects.Empty()) {
        // the page parameters always carry a list; an empty one stands for none
        title = TranslateText("leer");
    } else {
        const TStringList& v = Params->ViewObjects;
        for (int i = 0; i < v.Count(); ++i) {
            TObject* o = v.Objects(i);
            if (auto* a = dynamic_cast<TQvAdaptation*>(o)) {
                if (auto* b = dynamic_cast<TQvElement*>(a->CncBasis())) {
                    WriteCncPageElement(*b);
                    // Each further adaptation with a base overwrites both values, so the last one
                    // names the page.
                    title = key = b->Name();
                }
                WriteCncPageElement(*a);
            } else if (dynamic_cast<TCncBasis*>(o) || dynamic_cast<TCncGrundplatte*>(o)) {
                // Bases and plates are sorted out before the general element case; a base gets its
                // line through its adaptation above.
                continue;
            } else if (auto* e = dynamic_cast<TQvElement*>(o)) {
                WriteCncPageElement(*e);
            }
        }
    }
    // The line count is known only after all elements are written.
    FIni->WriteInteger(FSection, "SL", FLines);
    FIni->WriteString(FSection, "Title", title);
    return key;
}

// An invisible element drops out with its whole content. Other containers are listed with their
// children by recursion, and a single element needs a non-zero IdQVX to give points and a line.
void TCncProjekt::WriteCncPageElement(TQvElement& E) {
    if (E.Tagged(tgUnsichtbar)) {
        return;
    }
    if (auto* c = dynamic_cast<TQvContainer*>(&E)) {
        c->MakeMesspunktCsvInfo(FMessPunkte, FBasisTM);
        if (c->Tagged(tgMolecule)) {
            AddCncPageLine(c->PartListInfo() + " " + VariatorSettingsText(*c));
            // A molecule is a single line with its variator settings; its children get no lines of
            // their own.
            return;
        }
        AddCncPageLine(c->PartListInfo());
        for (int i = 0; i < c->Count(); ++i) {
            if (TQvElement* child = c->GetElement(i)) {
                WriteCncPageElement(*child);
            }
        }
    } else if (E.IdQVX() != 0) {
        E.MakeMesspunktCsvInfo(FMessPunkte, FBasisTM);
        AddCncPageLine(E.PartListInfo());
    }
}

std::string TCncProjekt::VariatorSettingsText(const TQvContainer& Molecule) {
    std::string s;
    const auto variators = TQvList<TQvVariator>::CreateFrom(Molecule, true);
    for (TQvVariator* v : *variators) {
        // Variators at 0 are left out, so a molecule with none set yields an empty text.
        if (v->Value() != 0) {
            s += " " + v->Name() + "=" + v->Text(3, true);
        }
    }
    return s;
}

void TCncProjekt::AddCncPageLine(const std::string& Line) {
    // Counting first makes the entries run from SL1 and leaves FLines as their number.
    ++FLines;
    FIni->WriteString(FSection, "SL" + std::to_string(FLines), Line);
}

std::string MakeCncProject(const std::string& ProjectFile, std::vector<TCncPage>& Pages,
                           const TCncPictureProc& PictureProc) {
    TCncProjekt p(PictureProc);
    return p.MakeCncProject(ProjectFile, Pages);
}
