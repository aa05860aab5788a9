// The profile assistant: the recommendation, accept and abort, and the section "Auswahl".
#include "ProfilAssi.h"

#include "BaseModelObjects.h"
#include "GestalterUtils.h"
#include "RtlStrings.h"
#include "SysIniFile.h"

namespace {
// Recommends a raster S and a width PW from size, material, stiffness and weight. The setters
// store an input and run ShowSize, which starts again from the size and lets the other three
// correct the result in turn. FormActivate notes the inputs so that bAbbrClick can bring them
// back; bOkClick writes the profile into the current model. An index of -1, from a text that
// matches no item, passes through and triggers no correction.
int IndexOf(const std::vector<std::string>& Items, const std::string& Text) {
    for (size_t i = 0; i < Items.size(); ++i) {
        if (Items[i] == Text) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Leading blanks, an optional sign, then the digits up to the first other character.
int WeightOf(const std::string& Text) {
    // "12 kg" gives 12, "2,5" gives 2, "-5" gives -5, and an empty text or one starting with a
    // letter gives 0.
    size_t i = Text.find_first_not_of(' ');
    if (i == std::string::npos) {
        return 0;
    }
    bool minus = false;
    if (Text[i] == '+' || Text[i] == '-') {
        minus = Text[i] == '-';
        ++i;
    }
    long long v = 0;
    for (; i < Text.size() && Text[i] >= '0' && Text[i] <= '9'; ++i) {
        // Capped in each round, so v * 10 cannot overflow on a long digit string and the result
        // fits an int.
        v = std::min<long long>(v * 10 + (Text[i] - '0'), 1'000'000'000);
    }
    return static_cast<int>(minus ? -v : v);
}

bool In(int V, std::initializer_list<int> Set) {
    for (int s : Set) {
        if (s == V) {
            return true;
        }
    }
    return false;
}
} // namespace

const std::vector<std::string>& TProfilAssiForm::SizeItems() {
    static const std::vector<std::string> items = {"Miniatur (Feinmechanik)", "Klein ", "Mittel",
                                                   "Groß", "Sehr groß"};
    return items;
}
const std::vector<std::string>& TProfilAssiForm::MatItems() {
    // The position is what counts: it picks the typical weight in SetMat, drives the rules in
    // ShowSize and is saved in the design file. Reordering would change the meaning of saved
    // designs.
    static const std::vector<std::string> items = {"Stahl", "Aluminium", "Kunststoff",
                                                   "Glas",  "Preßpappe", "Sonstiges"};
    return items;
}
const std::vector<std::string>& TProfilAssiForm::PropItems() {
    static const std::vector<std::string> items = {"Sehr eigenstabil", "Eigenstabil",
                                                   "Mittelstabil", "Labil", "Sehr labil"};
    return items;
}

TProfilAssiForm::TProfilAssiForm() {
    FSize = 2;
    FMat = 0;
    FProp = 2;
    // Comes last because it runs ShowSize, which needs the other inputs. The defaults go 25, 40
    // for material 0, then 25 with PW 3 for a weight below 50.
    SetWeight("30");
}

void TProfilAssiForm::SetSize(int Index) {
    FSize = Index;
    ShowSize();
}

void TProfilAssiForm::SetMat(int Index) {
    static const char* const weights[] = {"30", "15", "5", "10", "5", "1"};
    FMat = Index;
    // Overwrites a weight entered earlier. An index outside the table leaves the weight alone.
    if (Index >= 0 && Index < 6) {
        FGew = weights[Index];
    }
    ShowSize();
}

void TProfilAssiForm::SetMatText(const std::string& Text) {
    const int i = IndexOf(MatItems(), Text);
    // Only an exact match counts as choosing the item and so also replaces the weight; other text
    // keeps the weight.
    if (i >= 0) {
        SetMat(i);
    } else {
        FMat = -1;
        ShowSize();
    }
}

void TProfilAssiForm::SetProp(int Index) {
    FProp = Index;
    ShowSize();
}

void TProfilAssiForm::SetPropText(const std::string& Text) {
    SetProp(IndexOf(PropItems(), Text));
}

void TProfilAssiForm::SetWeight(const std::string& Text) {
    FGew = Text;
    ShowSize();
}

void TProfilAssiForm::ShowSize() {
    // Reset on each run, so that no width from an earlier input remains.
    PW = 2;
    // size
    S = FSize == 0 ? 16 : FSize == 3 ? 40 : FSize == 4 ? 50 : 25;
    // material
    const int m = FMat;
    // Each stage takes at most one step: size 0 with material 0 goes from 16 to 25 and not on to
    // 40. The next stage starts from the new S.
    if (S == 16 && m == 0) {
        S = 25;
    } else if (S == 25 && m == 0) {
        S = 40, PW = 2;
    } else if (S == 25 && m == 4) {
        S = 16, PW = 2;
    } else if (S == 40 && In(m, {3, 4})) {
        S = 25, PW = 2;
    } else if (S == 50 && In(m, {1, 3, 4})) {
        S = 40, PW = 3;
    }
    // stiffness
    const int p = FProp;
    // Works on the S left by the material. Size 3 with material 3 is 25 here, property 1 lifts it
    // back to 40, and a weight of 10 then ends at 25 with PW 3.
    if (S == 16 && In(p, {0, 1, 2})) {
        S = 25, PW = 2;
    } else if (S == 25 && In(p, {0, 1})) {
        S = 40, PW = 2;
    } else if (S == 25 && In(p, {3, 4})) {
        S = 16, PW = 2;
    } else if (S == 40 && In(p, {0, 1})) {
        S = 50, PW = 2;
    } else if (S == 40 && In(p, {3, 4})) {
        S = 25, PW = 3;
    } else if (S == 50 && In(p, {3, 4})) {
        S = 40, PW = 3;
    }
    // weight
    const int w = WeightOf(FGew);
    // The order of the tests matters: below 10 must come before below 50, or the narrow width
    // would never be chosen at 40. A weight that cannot be read counts as 0 and so as light.
    if (S == 16 && w > 10) {
        S = 25, PW = 2;
    } else if (S == 25 && w > 50) {
        S = 40, PW = 2;
    } else if (S == 40 && w > 100) {
        S = 50, PW = w > 300 ? 3 : 2;
    } else if (S == 40 && w < 10) {
        S = 25, PW = 2;
    } else if (S == 40 && w < 50) {
        S = 25, PW = 3;
    } else if (S == 50 && w < 100) {
        S = 40, PW = 3;
    } else if (S == 50 && w > 300) {
        S = 50, PW = 3;
    }
}

std::string TProfilAssiForm::ResultText() const {
    return std::string(PW == 3 ? "| o o o |" : "| o o |") + "     Qv" + IntToStr(S);
}

TProfil TProfilAssiForm::ProfileOf(int S, int PW) {
    TProfil p = S == 16   ? pfQv16D
                : S == 25 ? pfQv25D
                : S == 40 ? pfQv40D
                : S == 50 ? pfQv50D
                          : pfUndefined;
    // Relies on the enum listing the PW 3 profile directly after its D profile.
    if (PW == 3 && p != pfUndefined) {
        p = static_cast<TProfil>(p + 1);
    }
    return p;
}

void TProfilAssiForm::FormActivate() {
    FNotedSize = FSize;
    FNotedMat = FMat;
    FNotedProp = FProp;
    FNotedGew = FGew;
}

void TProfilAssiForm::bOkClick() {
    if (TBaseModel* model = CurrentBaseModel()) {
        model->Profile = ProfileOf(S, PW);
    }
    MarkProjectModified();
}

void TProfilAssiForm::bAbbrClick() {
    // Sets the fields directly, since SetMat would replace the weight with the typical one.
    // SetWeight then recomputes once.
    FSize = FNotedSize;
    FMat = FNotedMat;
    FProp = FNotedProp;
    SetWeight(FNotedGew);
}

void TProfilAssiForm::ReadFromIniFile(TSysIniFile& Ini) {
    // A missing key keeps the current value, as that is passed as the default.
    FSize = Ini.ReadIntegerDef(Section, "Groesse", FSize);
    FMat = Ini.ReadIntegerDef(Section, "Material", FMat);
    FProp = Ini.ReadIntegerDef(Section, "Eigenschaft", FProp);
    SetWeight(Ini.ReadStringDef(Section, "Gewicht", FGew));
}

void TProfilAssiForm::WriteToIniFile(TSysIniFile& Ini) {
    Ini.EraseSection(Section);
    Ini.WriteInteger(Section, "Groesse", FSize);
    Ini.WriteInteger(Section, "Material", FMat);
    Ini.WriteInteger(Section, "Eigenschaft", FProp);
    Ini.WriteString(Section, "Gewicht", FGew);
}

void TProfilAssiForm::ResetForNewProject() {
    FSize = 2;
    FMat = 0;
    FProp = 2;
    // Unlike the constructor's 30, a weight of 1 gives 25 with PW 2.
    SetWeight("1");
}
