// The CNC project folder: the page list with its sections, titles and order, the measuring
// positions relative to the CNC plate, which elements are written, and the files kept or
// deleted.
#include <gtest/gtest.h>

#include <filesystem>

#include "CncParts.h"
#include "CncProjekt.h"
#include "CreatorTestSupport.h"
#include "FViewer.Print.h"
#include "QvAdaptation.h"
#include "QvIndicons.h"
#include "QvTestSupport.h"
#include "SysIniFile.h"

namespace {
// The lines of a file as the program writes them, CR LF after each.
std::string Lines(std::initializer_list<std::string> L) {
    std::string r;
    for (const std::string& s : L) {
        r += s + "\r\n";
    }
    return r;
}

class CncProjekt : public CreatorTest {
protected:
    // A page showing the elements.
    TGetPrintBitmapsParams& Page(std::initializer_list<TQvElement*> Shown) {
        Params.push_back(std::make_unique<TGetPrintBitmapsParams>(false, "", false));
        for (TQvElement* e : Shown) {
            Params.back()->ViewObjects.AddObject(e->Name(), e);
        }
        return *Params.back();
    }
    // An adaptation with a reference point at P standing on Basis (or on none).
    TQvAdaptation& Ada(const std::string& Name, const TVector3D& P, TCncBasis* Basis) {
        auto a = std::make_unique<TQvAdaptation>();
        a->TQvElement::Init(Name, apNone, true);
        auto* rp = new TQvRefPunkt();
        rp->Init("RefP", apQv25D, true);
        a->AddRef(rp, -1);
        rp->Move(SubtractVector3D(P, rp->Center()));
        a->InitCNC(Basis, Basis ? Basis->Grundplatte() : nullptr);
        return *M.AdaOrig().Add(std::move(a));
    }
    TCncBasis& Basis(const std::string& Name) {
        auto b = std::make_unique<TCncBasis>();
        b->Init(Name, apCnc25, 150, 100, alX, 0, 0, 1);
        b->SetGrundplatte(&Plate);
        return *M.Rahmen().Add(std::move(b));
    }
    std::string Run(std::vector<TCncPage>& Pages) {
        Folder =
            MakeCncProject(Project, Pages,
                           [&](TGetPrintBitmapsParams* P, const std::string& A,
                               const std::string& B, const std::string& C, const std::string& D) {
                               Pictures.push_back({P, {A, B, C, D}});
                           });
        return Folder;
    }
    std::string Ini() { return ReadTextFile(Folder + "/Seiten.ini"); }
    std::string Csv() { return ReadTextFile(Folder + "/MessPositionen.csv"); }

    TCncGrundplatte Plate{"GP-CNC", apCnc25, 1000, 600, 0};
    std::vector<std::unique_ptr<TGetPrintBitmapsParams>> Params;
    std::string Project = Folders.Tmp / "Vorrichtung.qvx", Folder;
    struct TPicture {
        TGetPrintBitmapsParams* Params;
        std::vector<std::string> Files;
    };
    std::vector<TPicture> Pictures;
};
} // namespace

// The overview first, then a page with an adaptation on CNC2 and one on CNC1: sections in the
// ini document's order, element lines base first, the plate of the first CNC adaptation as the
// measuring base, and the pages ordered by their bases' names.
TEST_F(CncProjekt, PagesAndMeasuringPositions) {
    Plate.Move(TVector3D{100, 50, -25});
    TCncBasis& c1 = Basis("CNC1");
    TCncBasis& c2 = Basis("CNC2");
    TQvAdaptation& a2 = Ada("A2", {300, 200, 150}, &c2);
    TQvAdaptation& a1 = Ada("A1", {500, 200, 150}, &c1);
    TGetPrintBitmapsParams& p1 = Page({&a2});
    std::vector<TCncPage> pages = {
        {"Overview", nullptr}, {"Seite 1", &p1}, {"Seite 2", &Page({&c1, &a1, &Plate})}};
    EXPECT_EQ(Folders.Tmp / "Vorrichtung.cnc", Run(pages));
    EXPECT_EQ(Lines({"[Seite]", "\tNr=2", "\tReihe=0 2 1", "[Seite0]", "\tInfo=Overview", "\tSL=0",
                     "\tTitle=Overview", "[Seite1]", "\tInfo=Seite 1", "\tSL1=CNC2 Hub=0",
                     "\tSL2=Adaptation A2", "\tSL=2", "\tTitle=CNC2", "[Seite2]", "\tInfo=Seite 2",
                     "\tSL1=CNC1 Hub=0", "\tSL2=Adaptation A1", "\tSL=2", "\tTitle=CNC1"}),
              Ini());
    EXPECT_EQ(Lines({"TCncGrundplatte,100,50,-25,0,0,0,0", "CNC2 Hub=0",
                     "Adaptation A2,300,200,150,0,200,150,175", "CNC1 Hub=0",
                     "Adaptation A1,500,200,150,0,400,150,175"}),
              Csv());
    EXPECT_EQ("@", pages[0].Text) << "each page's text becomes its key";
    EXPECT_EQ("CNC2", pages[1].Text);
    ASSERT_EQ(3u, Pictures.size());
    EXPECT_EQ(nullptr, Pictures[0].Params);
    EXPECT_EQ(&p1, Pictures[1].Params);
    const std::string base = Folder + "/Seite1";
    EXPECT_EQ(
        (std::vector<std::string>{base + "P.jpg", base + "X.jpg", base + "Y.jpg", base + "Z.jpg"}),
        Pictures[1].Files);
}

TEST_F(CncProjekt, PageOrder) {
    const struct {
        const char* Why;
        std::vector<const char*> Bases;
        std::string Reihe;
    } cases[] = {
        {"by name as the program compares", {"CNC10", "CNC2", "CNC1"}, "2 0 1"},
        {"equal keys by page number as text",
         {"CNC1", "", "CNC1", "CNC1", "CNC1", "CNC1", "CNC1", "CNC1", "CNC1", "CNC1", "CNC1"},
         "0 10 2 3 4 5 6 7 8 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        std::vector<TCncPage> pages;
        for (const char* b : c.Bases) {
            if (*b == 0) {
                pages.push_back({"ohne", &Page({})});
                continue;
            }
            TCncBasis& basis = Basis(b);
            pages.push_back({b, &Page({&Ada("A", {0, 0, 0}, &basis)})});
        }
        Run(pages);
        TSysIniFile ini(Folder + "/Seiten.ini", TSysIniFile::iReadOnly);
        EXPECT_EQ(c.Reihe, ini.ReadString("Seite", "Reihe"));
    }
}

// A page with an empty list of view objects, hidden elements and what lies below them, an
// element without an id, a molecule with its variator settings, and adaptations on no CNC base.
TEST_F(CncProjekt, WhatIsWritten) {
    TQvAdaptation& a = Ada("A", {300, 200, 150}, nullptr);
    auto hidden = std::make_unique<TQvContainer>("Versteckt", apNone);
    hidden->SetTag(tgUnsichtbar);
    Block(*hidden, "Darunter", {0, 0, 0}, {10, 10, 10});
    TQvContainer& h = *M.Rahmen().Add(std::move(hidden));
    auto mol = std::make_unique<TQvContainer>("Molekül", apNone);
    mol->SetTag(tgMolecule);
    auto* v1 = new TQvVariator("Hub", 0, 100, 0, 1);
    auto* v2 = new TQvVariator("Winkel", 0, 100, 0, 1);
    mol->AddRef(v1, -1);
    mol->AddRef(v2, -1);
    v2->SetValue(12.5);
    TQvContainer& m = *M.Rahmen().Add(std::move(mol));
    TQvElement& noId = Block(M.Rahmen(), "OhneId", {0, 0, 0}, {5, 5, 5});
    std::vector<TCncPage> pages = {{"Leer", &Page({})}, {"Teile", &Page({&h, &noId, &m, &a})}};
    Run(pages);
    EXPECT_EQ(Lines({"[Seite]", "\tNr=1", "\tReihe=", "[Seite0]", "\tInfo=Leer", "\tSL=0",
                     "\tTitle=leer", "[Seite1]", "\tInfo=Teile",
                     "\tSL1=" + m.PartListInfo() + "  Winkel=" + v2->Text(3, true),
                     "\tSL2=Adaptation A", "\tSL=2", "\tTitle="}),
              Ini());
    EXPECT_EQ(Lines({"Adaptation A,300,200,150,0,300,200,150"}), Csv())
        << "without a CNC plate both triples agree";
    EXPECT_EQ("", TCncProjekt::VariatorSettingsText(*dynamic_cast<TQvContainer*>(&h)));
}

TEST_F(CncProjekt, NoPagesAndOldFiles) {
    const std::string folder = Folders.Tmp / "Vorrichtung.cnc";
    std::filesystem::create_directories(folder);
    for (const char* f : {"Seite0P.jpg", "alt.jpg", "CncProg.txt", "Notiz.txt", "Bild.png"}) {
        WriteTextFile(folder + "/" + f, "x");
    }
    std::vector<TCncPage> none;
    Run(none);
    EXPECT_EQ(Lines({"[Seite]", "\tNr=-1", "\tReihe="}), Ini());
    EXPECT_EQ("", Csv());
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        left.push_back(e.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(
        (std::vector<std::string>{"Bild.png", "MessPositionen.csv", "Notiz.txt", "Seiten.ini"}),
        left);
}
