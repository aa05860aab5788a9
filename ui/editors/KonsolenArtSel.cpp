// The console article picker's model: the articles of one part group for a profile, the
// caption and column titles, OK, abort, the search by article number and the docked preview.
#include "KonsolenArtSel.h"

#include <cmath>

#include "DbUtils.Selections.h"
#include "DbUtils.h"
#include "GestalterUtils.h"
#include "SysUiHook.h"
#include "SysWin.Messages.h"

// Lets the user pick one article of a part group and answers it as "N" plus its number. ExecModal
// clears the last result and runs the form, Load opens the query for ArtSelGroup and
// ArtSelProfile, and Hide ends the preview. GridRows, GoToRow and Search all move the single
// cursor of FArtQuery, and CellClick and Ok act on the row where it stands. Group and profile
// therefore have to be set before Load. The preview is a borrowed pointer that must stay alive
// until Hide has run.
TKonsolenArtSel::TKonsolenArtSel()
    : FArtQuery(GetSysDatabase().CreateQuery(true)), FTitles{"Artikel", "DBezeichnung", "DDims",
                                                             "Raster", "Gewicht"} {}

TKonsolenArtSel::~TKonsolenArtSel() = default;

bool TKonsolenArtSel::ExecModal(const std::string& CurrentText,
                                const std::function<int()>& ShowModal) {
    ArtSelResult.clear();
    // The first character is cut off, so "N12345" opens the preview with "12345". Text that is no
    // article number opens it empty.
    ArtSelICText = IsArticleNumber(CurrentText) ? CurrentText.substr(1) : std::string();
    return ShowModal() == IDOK;
}

// Both ends of each range belong to it: 39 is still a clamp group, 40 already an adjusting group.
// Negative numbers and those from 100 up are shown by number.
std::string TKonsolenArtSel::GroupCaption(int Group) {
    std::string group;
    if (Group >= 0 && Group <= 19) {
        group = TranslateText("Anlageelemente");
    } else if (Group >= 20 && Group <= 39) {
        group = TranslateText("Spannerelemente");
    } else if (Group >= 40 && Group <= 99) {
        group = TranslateText("Verstellelemente");
    } else {
        group = TranslateFormat("Bauteilgruppe %d", {Group});
    }
    return TranslateText("Datenbank") + " " + group;
}

std::string TKonsolenArtSel::Caption() const {
    return GroupCaption(ArtSelGroup);
}

void TKonsolenArtSel::Load(TArtSelPreview* Preview) {
    // Must run before GridRows, which reads its description and dimension columns by these two
    // field names.
    ArticleTextFields(lmNative, FDescription, FDims);
    // Rounded to the nearest whole number, because a plain cast would turn 49.99 into 49.
    const int raster = static_cast<int>(std::lround(TProfilHelper::GetRaster(ArtSelProfile)));
    if (QueryArticlesOfKind(*FArtQuery, ArtSelGroup, raster, TProfilHelper::IsKB(ArtSelProfile))) {
        FTitles = {TranslateText("Artikel"), TranslateText("Bezeichnung"),
                   TranslateText("Dimensionen"), TranslateText("Raster"), TranslateText("Gewicht")};
    }
    FPreview = Preview;
    if (FPreview) {
        FPreview->StartExecute();
        FPreview->Execute(ArtSelICText);
    }
}

void TKonsolenArtSel::Hide() {
    if (!FPreview) {
        return;
    }
    // The preview is emptied while it still runs, then stopped. Clearing the pointer last turns
    // later Preview calls and a second Hide into no-ops.
    FPreview->Execute("");
    FPreview->StopExecute();
    FPreview = nullptr;
}

void TKonsolenArtSel::Preview(const std::string& Text) {
    if (FPreview) {
        FPreview->Execute(Text);
    }
}

std::string TKonsolenArtSel::CurrentArtNr() {
    if (!FArtQuery->Active() || FArtQuery->Eof()) {
        return {};
    }
    return FArtQuery->FieldByName("ArtNr").AsString();
}

std::vector<std::vector<std::string>> TKonsolenArtSel::GridRows() {
    std::vector<std::vector<std::string>> rows;
    if (!FArtQuery->Active()) {
        return rows;
    }
    for (FArtQuery->First(); !FArtQuery->Eof(); FArtQuery->Next()) {
        rows.push_back({});
        for (const std::string& f : {std::string("ArtNr"), FDescription, FDims,
                                     std::string("Raster"), std::string("Gewicht")}) {
            rows.back().push_back(FArtQuery->FieldByName(f).AsString());
        }
    }
    // The walk has used up the cursor, so it goes back to the first row. A row chosen earlier is
    // lost and needs GoToRow again.
    FArtQuery->First();
    return rows;
}

void TKonsolenArtSel::GoToRow(int Row) {
    FArtQuery->First();
    // Stops after the last row when Row is too large; zero or less stays on the first row.
    for (int i = 0; i < Row && !FArtQuery->Eof(); ++i) {
        FArtQuery->Next();
    }
}

void TKonsolenArtSel::CellClick() {
    Preview(CurrentArtNr());
}

void TKonsolenArtSel::Ok() {
    // a search without a match leaves the query after its last row: OK takes that row
    std::string artNr = CurrentArtNr();
    if (artNr.empty() && FArtQuery->Active() && FArtQuery->RecordCount() > 0) {
        const int last = FArtQuery->RecordCount() - 1;
        FArtQuery->First();
        for (int i = 0; i < last; ++i) {
            FArtQuery->Next();
        }
        artNr = CurrentArtNr();
    }
    ArtSelResult = "N" + artNr;
}

bool TKonsolenArtSel::Search(const std::string& ArtNr) {
    if (!FArtQuery->Active()) {
        return false;
    }
    for (FArtQuery->First(); !FArtQuery->Eof(); FArtQuery->Next()) {
        if (FArtQuery->FieldByName("ArtNr").AsString() == ArtNr) {
            Preview(ArtNr);
            return true;
        }
    }
    return false;
}
