// The console article picker's model: the articles of one part group for a profile, the
// caption and column titles, OK, abort, the search by article number and the docked preview.
// The form shows it; the preview and the modal run come in through interfaces.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdaptationObjects.h"
#include "SysDatabase.h"

// The 3D preview that the picker docks while it is shown.
class TArtSelPreview {
public:
    virtual ~TArtSelPreview() = default;
    virtual void StartExecute() = 0;
    virtual void Execute(const std::string& Text) = 0;
    virtual void StopExecute() = 0;
};

class TKonsolenArtSel {
public:
    TKonsolenArtSel();
    ~TKonsolenArtSel();

    // Set by the caller before the picker runs.
    int ArtSelGroup = 0;
    TProfil ArtSelProfile = pfUndefined;
    // "N" and the picked article number; empty until OK.
    std::string ArtSelResult;
    // What the preview shows when the picker opens.
    std::string ArtSelICText;

    // Clears the result and takes the preview text from the caller's text; then runs the form
    // through ShowModal (answering the modal result) and tells whether it closed with OK.
    bool ExecModal(const std::string& CurrentText, const std::function<int()>& ShowModal);

    // "Datenbank " and the caption of the group.
    static std::string GroupCaption(int Group);
    std::string Caption() const;

    // The form is shown: opens the group's articles and docks the preview.
    void Load(TArtSelPreview* Preview);
    // The form is hidden: the preview empties and is undocked.
    void Hide();
    bool PreviewDocked() const { return FPreview != nullptr; }

    TSysQuery& ArtQuery() { return *FArtQuery; }
    // The grid's column titles; translated once the group delivered rows.
    const std::vector<std::string>& Titles() const { return FTitles; }
    const std::string& DescriptionField() const { return FDescription; }
    const std::string& DimsField() const { return FDims; }

    // The grid's rows as texts (article, description, dimensions, raster, weight).
    std::vector<std::vector<std::string>> GridRows();
    // Puts the query on a row of the grid.
    void GoToRow(int Row);
    // A cell click previews the current row's article.
    void CellClick();
    void Ok();
    // Moves to the row of the article number; without one the query stands after its last row.
    bool Search(const std::string& ArtNr);

private:
    void Preview(const std::string& Text);
    std::string CurrentArtNr();

    std::unique_ptr<TSysQuery> FArtQuery;
    TArtSelPreview* FPreview = nullptr;
    std::vector<std::string> FTitles;
    std::string FDescription, FDims;
};
