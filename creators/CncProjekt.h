// The project folder of a fixture on the CNC system: four view pictures per printed page, the
// page list "Seiten.ini" with one line per part shown, and "MessPositionen.csv" with the
// measuring points relative to the CNC base plate.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RtlClasses.h"
#include "SysWin.h"

class TGetPrintBitmapsParams;
class TQvContainer;
class TQvElement;
class TSysIniFile;

// One printed page: its text and its view parameters (none for a page such as the overview).
struct TCncPage {
    std::string Text;
    TGetPrintBitmapsParams* Params = nullptr;
};

// Writes the page's four pictures to the files ending "P.jpg", "X.jpg", "Y.jpg", "Z.jpg".
using TCncPictureProc =
    std::function<void(TGetPrintBitmapsParams* Params, const std::string& P, const std::string& X,
                       const std::string& Y, const std::string& Z)>;

class TCncProjekt {
public:
    TCncProjekt(TCncPictureProc PictureProc) : FPictureProc(std::move(PictureProc)) {}
    ~TCncProjekt();
    // Each page's text becomes its sort key. The result is the folder.
    std::string MakeCncProject(const std::string& ProjectFile, std::vector<TCncPage>& Pages);
    std::string WriteCncPage(const std::string& PageText, TGetPrintBitmapsParams* Params);
    void WriteCncPageElement(TQvElement& Element);
    void AddCncPageLine(const std::string& Line);
    static std::string VariatorSettingsText(const TQvContainer& Molecule);

private:
    void FindBasePlate(const std::vector<TCncPage>& Pages);
    std::string PageOrder(const std::vector<TCncPage>& Pages) const;

    TCncPictureProc FPictureProc;
    std::string FFolder;
    std::unique_ptr<TSysIniFile> FIni;
    TStringList FMessPunkte;
    TMatrix FBasisTM{};
    int FPage = -1;
    std::string FSection;
    int FLines = 0;
};

std::string MakeCncProject(const std::string& ProjectFile, std::vector<TCncPage>& Pages,
                           const TCncPictureProc& PictureProc);
