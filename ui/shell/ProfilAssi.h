// The profile assistant without its widgets: four properties of the workpiece give the
// recommended raster and profile width, kept in the design file's section "Auswahl".
#pragma once

#include <string>
#include <vector>

#include "AdaptationObjects.h"
#include "GestalterMain.Projects.h"

class TProfilAssiForm : public TProfileAssiCompanion {
public:
    static constexpr const char* Section = "Auswahl";
    static const std::vector<std::string>& SizeItems();
    static const std::vector<std::string>& MatItems();
    static const std::vector<std::string>& PropItems();

    TProfilAssiForm();

    // The inputs: item indexes (-1 for a typed text that matches no item) and the weight text.
    int SizeIndex() const { return FSize; }
    int MatIndex() const { return FMat; }
    int PropIndex() const { return FProp; }
    const std::string& Weight() const { return FGew; }
    void SetSize(int Index);
    // A chosen material item first sets its typical weight.
    void SetMat(int Index);
    // Typed into a box that allows typing.
    void SetMatText(const std::string& Text);
    void SetProp(int Index);
    void SetPropText(const std::string& Text);
    void SetWeight(const std::string& Text);

    // The recommendation and its panel text.
    int S = 0;
    int PW = 0;
    void ShowSize();
    std::string ResultText() const;
    static TProfil ProfileOf(int S, int PW);

    int WindowX = 0, WindowY = 0;
    // Notes the inputs for Abort.
    void FormActivate();
    // Sets the profile of the current base model and marks the project modified.
    void bOkClick();
    void bAbbrClick();

    void ReadFromIniFile(TSysIniFile& Ini) override;
    void WriteToIniFile(TSysIniFile& Ini) override;
    void ResetForNewProject() override;

private:
    int FSize = 2, FMat = 0, FProp = 2;
    std::string FGew;
    int FNotedSize = 2, FNotedMat = 0, FNotedProp = 2;
    std::string FNotedGew;
};
