// The IGES file model.
#include "SysIGES.h"

#include <charconv>
#include <cmath>

#include "RtlStrings.h"
#include "SysRtti.h"
#include "SysHNF3D.h"
#include "SysLogger.h"
#include "SysWin.Files.h"

// Builds an IGES file in memory as fixed 80-column records and writes it section by section. The
// model owns the entities and gives each its directory number on adding; on saving, each entity
// writes its parameters and its two directory lines together, since the directory needs the
// parameter line numbers. The sections share one line builder, which collects values, breaks lines
// and numbers them. Every saved section returns its letter and line count, and the terminate
// section, written last, is made of these.
QV_RTTI_CLASS(SysIGES, TIGESSection) {}
QV_RTTI_CLASS(SysIGES, TIGESStartSection) {}
QV_RTTI_CLASS(SysIGES, TIGESGlobalSection) {}
QV_RTTI_CLASS(SysIGES, TIGESDirectoryEntrySection) {}
QV_RTTI_CLASS(SysIGES, TIGESParameterDataSection) {}
QV_RTTI_CLASS(SysIGES, TIGESTerminateSection) {}
QV_RTTI_CLASS(SysIGES, TIGESEntity) {}
QV_RTTI_CLASS(SysIGES, TIGESEntity_106_SimpleClosedCurve) {}
QV_RTTI_CLASS(SysIGES, TIGESEntity_108_Plane) {}
QV_RTTI_CLASS(SysIGES, TIGESEntity_128_4_Sphere) {}
QV_RTTI_CLASS(SysIGES, TIGESTriangle) {}
QV_RTTI_CLASS(SysIGES, TIGESModell) {}

namespace {
constexpr int kFieldWidth = 8;
constexpr int kLineDataWidth = 72;

// Width is a minimum: a longer text comes back whole, and the size test also keeps the unsigned
// subtraction from wrapping.
std::string RightJustified(const std::string& S, std::size_t Width) {
    return S.size() >= Width ? S : std::string(Width - S.size(), ' ') + S;
}

std::string Digits7(int N) {
    return SafeFormat("%0.7d", {N});
}

std::string IGESDate(TDateTime Value) {
    return FormatDateTime("yyyymmdd.hhnnss", Value);
}
} // namespace

// Gives the shortest fixed notation that still has a point and a digit after it: with three
// decimals 12.5 gives "12.5" and 3 gives "3.0".
std::string FormatReal(double V, int Decimals) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, V, std::chars_format::fixed, Decimals);
    std::string s(buf, r.ptr);
    if (Decimals == 0) {
        // Without the point the loop below would strip the zeros of a whole number and turn 120
        // into 12.
        s += '.';
    }
    while (!s.empty() && s.back() == '0') {
        s.pop_back();
    }
    if (!s.empty() && s.back() == '.') {
        s += '0';
    }
    // A value that rounds to zero is written without its sign.
    if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) {
        s.erase(0, 1);
    }
    return s;
}

// ---- TIGESSection ----

TIGESSection::TIGESSection(char _IdChar, IGESAddParamMode _Mode, int _MaxDataLen)
    : FIdChar(_IdChar), FMaxDataLen(_MaxDataLen), FMode(_Mode) {}

// Line numbers come from the count of stored lines, so a cleared section numbers from 1 again.
void TIGESSection::Clear() {
    FLines.clear();
    FCurrLine.clear();
}

// The length counts bytes, so the text must already be in its final one-byte encoding: "MM"
// becomes 2HMM.
std::string TIGESSection::Hollerith(const std::string& S) {
    return IntToStr(static_cast<int64_t>(S.size())) + "H" + S;
}

void TIGESSection::AddValue(const std::string& S) {
    const std::string ansi = Utf8ToWin1252(S);
    AppendValue(FMode == apmFlexLen ? Hollerith(ansi) : ansi);
}

void TIGESSection::AddValue(int I) {
    AppendValue(IntToStr(I));
}

// Reals carry three decimals: 12.3456 is written as 12.346.
void TIGESSection::AddValue(float V) {
    AppendValue(FormatReal(V, 3));
}

// A reference is written as the directory number of its target, 0 for null. The target must have
// been added to the model, which is what sets the number.
void TIGESSection::AddValue(const TObject* O) {
    if (!O) {
        AddValue(0);
        return;
    }
    const auto* e = dynamic_cast<const TIGESEntity*>(O);
    QV_ASSERT_MSG(e && e->DirIndex() != 0, "TIGESSection.AddValue: entity not in the model");
    AddValue(e->DirIndex());
}

// Does nothing when no value is pending, so a second call in a row adds no blank record.
void TIGESSection::NewLine() {
    FlushLine(std::string(1, kIGESRecordDelimiter));
}

// A value is kept whole on one line. Fixed mode packs fields without delimiters; flexible mode, at
// a width of 72 with 60 characters pending, still takes a value of 10 (60 + 1 + 10 = 71) but moves
// one of 11 to the next line.
void TIGESSection::AppendValue(std::string S) {
    if (FMode == apmFixedLen) {
        S = RightJustified(S, kFieldWidth);
    }
    QV_ASSERT_MSG(static_cast<int>(S.size()) <= FMaxDataLen,
                  "TIGESSection.AppendValue: value longer than a line");
    if (FCurrLine.empty()) {
        FCurrLine = S;
        return;
    }
    if (FMode == apmFixedLen) {
        if (static_cast<int>(FCurrLine.size() + S.size()) > FMaxDataLen) {
            FlushLine(std::string());
            FCurrLine = S;
        } else {
            FCurrLine += S;
        }
        return;
    }
    // Room stays for the delimiter that ends the line.
    if (static_cast<int>(FCurrLine.size() + S.size() + 1) < FMaxDataLen) {
        FCurrLine += kIGESParamDelimiter;
        FCurrLine += S;
    } else {
        FlushLine(std::string(1, kIGESParamDelimiter));
        FCurrLine = S;
    }
}

void TIGESSection::FlushLine(const std::string& Terminator) {
    if (FCurrLine.empty()) {
        return;
    }
    std::string line = FCurrLine;
    if (FMode == apmFlexLen) {
        QV_ASSERT_MSG(static_cast<int>(line.size()) < FMaxDataLen,
                      "TIGESSection.FlushLine: no room for the delimiter");
        line += Terminator;
    }
    line.resize(FMaxDataLen, ' ');
    if (FMaxDataLen < kLineDataWidth) {
        // Sections narrower than 72 fill the rest with the back reference to the directory entry:
        // a data width of 64 leaves 8 columns for it.
        line += RightJustified(IntToStr(FRefPtr), kLineDataWidth - FMaxDataLen);
    }
    line += FIdChar;
    // Data of 72 columns, the section letter and seven digits make the 80 columns of a record.
    line += Digits7(Count() + 1);
    FLines.push_back(line);
    FCurrLine.clear();
}

std::string TIGESSection::SaveToStream(TStream& Stream) {
    WriteContents();
    // The last line may still be pending; it must be flushed before the lines are written and
    // counted.
    NewLine();
    std::string bytes;
    for (const std::string& l : FLines) {
        bytes += l;
        bytes += "\r\n";
    }
    Stream.WriteString(bytes);
    return FIdChar + Digits7(Count());
}

// ---- TIGESGlobalSection ----

TIGESGlobalSection::TIGESGlobalSection()
    : TIGESSection('G', apmFlexLen, 72), FAuthor(GetLoginUserName()), FClock([] { return Now(); }) {
}

// The date is read here, from the full path; only the bare file name is kept.
void TIGESGlobalSection::SetSourceFileName(const std::string& Path) {
    FSourceFileName = ExtractFileName(Path);
    FSourceFileDate = FileDateTime(Path);
}

void TIGESGlobalSection::AddText(const std::string& What, const std::string& S) {
    std::string ansi = Utf8ToWin1252(S);
    bool shortened = false;
    // The length is taken anew on each pass because the count in front shrinks too: 100 characters
    // need the prefix 100H, 99 only 99H. In this encoding a character is one byte, so cutting
    // never splits one.
    while (static_cast<int>(Hollerith(ansi).size()) > MaxHollerithLen()) {
        ansi.pop_back();
        shortened = true;
    }
    if (shortened) {
        GlobalLogger().Warn("TIGESGlobalSection.WriteContents: %s shortened to \"%s\" (was \"%s\")",
                            {What, Win1252ToUtf8(ansi), S});
    }
    // AddValue converts from UTF-8 itself, so the shortened text has to go back first.
    AddValue(Win1252ToUtf8(ansi));
}

void TIGESGlobalSection::WriteContents() {
    // The global parameters are told apart by position alone, so none may be dropped or moved. The
    // two delimiters lead because a reader needs them to split the rest.
    AddValue(std::string(1, kIGESParamDelimiter));
    AddValue(std::string(1, kIGESRecordDelimiter));
    AddText("product", kProductName);
    AddText("file name", FSourceFileName);
    AddValue(std::string());
    AddValue(std::string());
    for (int i : {32, 38, 6, 308, 15}) {
        AddValue(i);
    }
    AddValue(std::string());
    // The literal's type picks the overload: 1.0f is written as 1.0, an int without a point.
    AddValue(1.0f);
    AddValue(2);
    AddValue(std::string("MM"));
    AddValue(1000);
    AddValue(1.0f);
    AddValue(IGESDate(FClock()));
    AddValue(0.001f);
    AddValue(10000.0f);
    AddText("author", FAuthor);
    AddValue(std::string());
    AddValue(11);
    AddValue(3);
    AddValue(IGESDate(FSourceFileDate));
    NewLine();
}

// ---- TIGESTerminateSection ----

void TIGESTerminateSection::WriteContents() {
    // Joins the results of the four other sections, for example S0000001G0000003 and so on, so
    // these must be saved before.
    AddValue(StartSectionLen + GlobalSectionLen + DirectoryEntrySectionLen +
             ParameterDataSectionLen);
}

// ---- entities ----

void TIGESEntity::WriteToSections(TIGESSection& D, TIGESSection& P) {
    // Each entity takes exactly two directory lines, so entities must be written in the order they
    // were added, into a section that started empty.
    QV_ASSERT_MSG(FDirIndex == D.Count() + 1, "TIGESEntity.WriteToSections: out of order");
    const int before = P.Count();
    // Set before the first value, since every parameter line flushed from here on carries this
    // number.
    P.SetRefIndex(FDirIndex);
    P.AddValue(FETyp);
    WriteParameters(P);
    P.NewLine();
    const int after = P.Count();
    D.AddValue(FETyp);
    // Points to the entity's first parameter line: with 4 lines before and 6 after, the pointer is
    // 5 and the count below is 2.
    D.AddValue(after > before ? before + 1 : 0);
    for (int i = 0; i < 6; ++i) {
        D.AddValue(0);
    }
    D.AddValue(std::string("00000001"));
    D.NewLine();
    D.AddValue(FETyp);
    D.AddValue(0);
    D.AddValue(0);
    D.AddValue(after - before);
    D.AddValue(FForm);
    for (int i = 0; i < 3; ++i) {
        D.AddValue(std::string());
    }
    D.AddValue(0);
    D.NewLine();
}

namespace {
void AddPoint(TIGESSection& P, const TVector3D& V) {
    for (int i = 0; i < 3; ++i) {
        P.AddValue(static_cast<float>(V[i]));
    }
}
} // namespace

void TIGESEntity_106_SimpleClosedCurve::WriteParameters(TIGESSection& P) {
    P.AddValue(2);
    if (FPoints.empty()) {
        P.AddValue(0);
        return;
    }
    // One more than stored, because the first point is repeated to close the curve; a triangle
    // writes 4 points.
    P.AddValue(static_cast<int>(FPoints.size()) + 1);
    for (const TVector3D& v : FPoints) {
        AddPoint(P, v);
    }
    AddPoint(P, FPoints.front());
}

// Keeps a plain pointer without owning the boundary, which must live until the model is saved. The
// form number follows it, so set both through here.
void TIGESEntity_108_Plane::SetBoundary(TIGESEntity* Value) {
    FBoundary = Value;
    FForm = Value ? 1 : 0;
}

void TIGESEntity_108_Plane::WriteParameters(TIGESSection& P) {
    for (int i = 0; i < 3; ++i) {
        P.AddValue(static_cast<float>(FHNF[i]));
    }
    // IGES states a plane as Ax + By + Cz = D, with D on the other side, hence the sign: (0, 0, 1,
    // -5) is written with D = 5, the plane z = 5.
    P.AddValue(static_cast<float>(-FHNF[3]));
    P.AddValue(FBoundary);
    for (int i = 0; i < 4; ++i) {
        P.AddValue(0.0f);
    }
}

namespace {
// The unit control net about (14, 9, 0), six rows of six points in writing order.
const TVector3D kSphereNet[6][6] = {
    {{14.5, 9, 0},
     {14.5, 9.82152, 0},
     {12.9007, 10.0411, 0},
     {12.9007, 7.95888, 0},
     {14.5, 8.17848, 0},
     {14.5, 9, 0}},
    {{14.5, 9, -0.821519},
     {14.5, 9.82152, -0.821518},
     {12.9007, 10.0411, 1.80614},
     {12.9007, 7.95888, 1.80614},
     {14.5, 8.17848, -0.821516},
     {14.5, 9, -0.821519}},
    {{12.9007, 9, -1.04112},
     {12.9007, 9.82152, -1.04112},
     {16.4168, 10.0411, 2.28894},
     {16.4168, 7.95888, 2.28894},
     {12.9007, 8.17848, -1.04111},
     {12.9007, 9, -1.04112}},
    {{12.9007, 9, 1.04112},
     {12.9007, 9.82152, 1.04112},
     {16.4168, 10.0411, -2.28893},
     {16.4168, 7.95888, -2.28894},
     {12.9007, 8.17848, 1.04111},
     {12.9007, 9, 1.04112}},
    {{14.5, 9, 0.82152},
     {14.5, 9.82152, 0.821519},
     {12.9007, 10.0411, -1.80614},
     {12.9007, 7.95888, -1.80614},
     {14.5, 8.17848, 0.821517},
     {14.5, 9, 0.82152}},
    {{14.5, 9, 0},
     {14.5, 9.82152, 0},
     {12.9007, 10.0411, 0},
     {12.9007, 7.95888, 0},
     {14.5, 8.17848, 0},
     {14.5, 9, 0}},
};
} // namespace

std::vector<TVector3D> TIGESEntity_128_4_Sphere::ControlPoints() const {
    // The net belongs to a sphere of radius 0.5 about (14, 9, 0), so the factor is the diameter:
    // with radius 10 the point (14.5, 9, 0) lands at 0.5 * 20 = 10 from the centre in x.
    const double s = 2 * FRadius;
    std::vector<TVector3D> r;
    for (const auto& row : kSphereNet) {
        for (const TVector3D& p : row) {
            r.push_back(
                {(p[0] - 14) * s + FCenter[0], (p[1] - 9) * s + FCenter[1], p[2] * s + FCenter[2]});
        }
    }
    return r;
}

void TIGESEntity_128_4_Sphere::WriteParameters(TIGESSection& P) {
    for (int i : {5, 5, 5, 5, 0, 0, 1, 0, 0}) {
        P.AddValue(i);
    }
    // Six points of degree 5 need 6 + 5 + 1 = 12 knots in each direction, and the 6 by 6 net needs
    // 36 weights. These counts must change together with the net.
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 12; ++i) {
            P.AddValue(i < 6 ? 0 : 1);
        }
    }
    for (int i = 0; i < 36; ++i) {
        P.AddValue(1);
    }
    for (const TVector3D& v : ControlPoints()) {
        AddPoint(P, v);
    }
    for (int i : {0, 1, 0, 1}) {
        P.AddValue(i);
    }
}

// ---- TIGESTriangle ----

TVector3D TIGESTriangle::GetVector(int Index) const {
    // Index is the offset of the x component in the array, not the number of the vector; the two
    // floats after it are read as well.
    return {FArr[Index], FArr[Index + 1], FArr[Index + 2]};
}

void TIGESTriangle::SetVector(int Index, const TVector3D& Value) {
    for (int i = 0; i < 3; ++i) {
        FArr[Index + i] = static_cast<float>(Value[i]);
    }
}

// ---- TIGESModell ----

TIGESModell::TIGESModell() = default;

TIGESEntity* TIGESModell::Add(std::unique_ptr<TIGESEntity> Entity) {
    // Taken before the entity is stored, so the numbers run 1, 3, 5, two directory lines apiece.
    Entity->SetDirIndex(2 * EntitiesCount() + 1);
    FEntities.push_back(std::move(Entity));
    // The model owns the entity; the pointer stays good while the list grows, as only the owning
    // pointers move.
    return FEntities.back().get();
}

// Adds two entities per triangle, the closed outline and the plane it bounds. The plane comes from
// corner A and the given normal alone; B and C only shape the outline.
void TIGESModell::AddTria(const TIGESTriangle& T) {
    auto curve = std::make_unique<TIGESEntity_106_SimpleClosedCurve>();
    curve->Add(T.A3());
    curve->Add(T.B3());
    curve->Add(T.C3());
    TIGESEntity* boundary = Add(std::move(curve));
    auto plane = std::make_unique<TIGESEntity_108_Plane>();
    plane->SetHNF(PlaneFromPointNormal(T.A3(), T.N3()));
    plane->SetBoundary(boundary);
    Add(std::move(plane));
}

void TIGESModell::SaveToStream(TStream& S) {
    FTerminateSection.StartSectionLen = FStartSection.SaveToStream(S);
    FTerminateSection.GlobalSectionLen = FGlobalSection.SaveToStream(S);
    FDirectoryEntrySection.Clear();
    FParameterDataSection.Clear();
    // Directory and parameters are both filled before either is written, because the directory
    // comes first in the file but holds line numbers of the parameters.
    for (const auto& e : FEntities) {
        e->WriteToSections(FDirectoryEntrySection, FParameterDataSection);
    }
    FTerminateSection.DirectoryEntrySectionLen = FDirectoryEntrySection.SaveToStream(S);
    FTerminateSection.ParameterDataSectionLen = FParameterDataSection.SaveToStream(S);
    FTerminateSection.SaveToStream(S);
}

void SysIGESInitialize() {}
void SysIGESFinalize() {}
