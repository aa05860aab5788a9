// The lathe project model, its job scripts, G-code programs and lathe scene.
#include "FreeCadLatheModel.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>

#include "OpenBinGL.h"
#include "OpenUtils.h"
#include "QvGlobalUtils.FreeCad.h"
#include "RtlStrings.h"
#include "SysGeom3D.h"
#include "SysIniFile.h"
#include "SysLogger.h"
#include "SysProject.h"
#include "SysRtti.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

// Turns a lathe project's files into edges, stock and jobs, fills FreeCAD job scripts from them,
// and reads the resulting G-code back for drawing. A definition gives the file names; edges come
// from wire.ini and must be loaded before the configuration, because default jobs and default
// stock are derived from them. The model owns edges and jobs, and ReloadConfig destroys the jobs,
// so pointers to them end there. Scripts are filled between marker lines, which stay for the next
// run. Program X is negated on reading, so stock and path share the negative X side.
QV_RTTI_CLASS(FreeCadLatheModel, TFreeCadLatheModel) {}
QV_RTTI_NESTED_CLASS(FreeCadLatheModel, TFreeCadLatheModel::TProjectFiles,
                     "TFreeCadLatheModel.TProjectFiles") {}
QV_RTTI_NESTED_CLASS(FreeCadLatheModel, TFreeCadLatheModel::TEdge, "TFreeCadLatheModel.TEdge") {}
QV_RTTI_NESTED_CLASS(FreeCadLatheModel, TFreeCadLatheModel::TStock, "TFreeCadLatheModel.TStock") {}
QV_RTTI_NESTED_CLASS(FreeCadLatheModel, TFreeCadLatheModel::TJob, "TFreeCadLatheModel.TJob") {}
QV_RTTI_NESTED_CLASS(FreeCadLatheModel, TFreeCadLatheModel::TCmdLine,
                     "TFreeCadLatheModel.TCmdLine") {}
QV_RTTI_NESTED_CLASS(FreeCadLatheModel, TFreeCadLatheModel::TProg, "TFreeCadLatheModel.TProg") {}

using TModel = TFreeCadLatheModel;

namespace {
std::atomic<int> GLatheInitCount{0};
std::string GProjectFolder;
TLatheShapeMaker GShapeMaker;

constexpr double kEps = 1e-6;
constexpr size_t kMaxPathPoints = 200000;

std::string N3(double V) {
    return FloatToStrDec3(V);
}

// "(a, b, c)" as its blank-separated numbers; "." or "," as decimal separator.
std::vector<double> ParenNumbers(const std::string& Text) {
    std::string s;
    for (char c : Text) {
        // The commas separate, so "(0.5, 1, 0)" yields 0.5, 1 and 0; empty parts from neighbouring
        // blanks are skipped below.
        s += (c == '(' || c == ',' || c == ')') ? ' ' : c;
    }
    std::vector<double> res;
    TStringList parts;
    SplitIntoList(s, parts, ' ', '\0', '\0', true);
    for (int i = 0; i < parts.Count(); ++i) {
        if (!Trim(parts[i]).empty()) {
            res.push_back(StrToFloatAutoDef(Trim(parts[i]), 0));
        }
    }
    return res;
}

// "x-9.5 y0 z-3 u0 v0 w1 p13.4": point and vector; "p" is not kept.
TVertex3D ReadVertexItems(const std::string& Text) {
    TVertex3D v{};
    TStringList parts;
    SplitIntoList(Text, parts, ' ', '\0', '\0', true);
    for (int i = 0; i < parts.Count(); ++i) {
        const std::string item = Trim(parts[i]);
        // An item needs its letter and at least one more character; whatever the text does not
        // name keeps the 0 from the start.
        if (item.size() < 2) {
            continue;
        }
        const double value = StrToFloatAutoDef(item.substr(1), 0);
        switch (std::tolower(static_cast<unsigned char>(item[0]))) {
        case 'x':
            v.P[0] = value;
            break;
        case 'y':
            v.P[1] = value;
            break;
        case 'z':
            v.P[2] = value;
            break;
        case 'u':
            v.N[0] = value;
            break;
        case 'v':
            v.N[1] = value;
            break;
        case 'w':
            v.N[2] = value;
            break;
        default:
            break;
        }
    }
    return v;
}

// Raises Y by 0.05 for each step so that moves over the same spot lie above one another: step 10
// gives 0.5.
TVector3D Lift(const TVector3D& P, int Steps) {
    return TVector3D{P[0], P[1] + 0.05 * Steps, P[2]};
}

// The shaft and two barbs; the barbs stand at right angles to the shaft in the lathe plane.
void DrawArrow(const TVector3D& A, const TVector3D& B) {
    if (SameVector3D(A, B, kEps)) {
        return;
    }
    const TVector3D u = Normalized3D(SubtractVector3D(B, A));
    // Swapping X and Z with one sign turned makes the dot product with u zero: for u = (0, 0, 1)
    // this is (1, 0, 0), and the barbs end 0.2 back from the tip and 0.2 to either side.
    const TVector3D s{u[2], 0, -u[0]};
    const TVector3D back = SubtractVector3D(B, ScaleVector3D(u, 0.2));
    glxBegin(GLPrim::Lines);
    glxVertex3(A);
    glxVertex3(B);
    glxVertex3(B);
    glxVertex3(AddVector3D(back, ScaleVector3D(s, 0.2)));
    glxVertex3(B);
    glxVertex3(SubtractVector3D(back, ScaleVector3D(s, 0.2)));
    glxEnd();
}

// The number after the first item Letter of a G-code line; comments in parentheses skipped.
bool TryGetItem(const std::string& Line, char Letter, std::string& Value) {
    // Letter must be given in upper case, as only the line's character is converted. For "G1 X12.5
    // (Z9) Z-4" and 'Z' the value is "-4". True says only that the letter was found; the value may
    // be empty.
    int depth = 0;
    for (size_t i = 0; i < Line.size(); ++i) {
        const char c = Line[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // A stray closing bracket must not push the depth below 0, which would hide the rest
            // of the line.
            depth = std::max(0, depth - 1);
        } else if (c == ';') {
            return false;
        } else if (depth == 0 && std::toupper(static_cast<unsigned char>(c)) == Letter) {
            size_t j = i + 1;
            while (j < Line.size() &&
                   (std::isdigit(static_cast<unsigned char>(Line[j])) || Line[j] == '-' ||
                    Line[j] == '+' || Line[j] == '.' || Line[j] == ',')) {
                ++j;
            }
            Value = Line.substr(i + 1, j - i - 1);
            return true;
        }
    }
    return false;
}

double ItemValue(const std::string& Line, char Letter) {
    std::string v;
    return TryGetItem(Line, Letter, v) ? StrToFloatAutoDef(v, 0) : 0;
}
} // namespace

// ---- TProjectFiles ----

void TModel::TProjectFiles::TFileInfo::Init(const std::string& Name) {
    FName = Name;
    Refresh();
}

// Reads the state on disk anew and drops the edit mark, so a caller that still needs the mark has
// to keep it across the call. A missing file gets time stamp 0.
bool TModel::TProjectFiles::TFileInfo::Refresh() {
    FExists = !FName.empty() && FileExists(FName);
    FTimeStamp = FExists ? FileDateTime(FName) : 0;
    FEditChanged = false;
    return FExists;
}

void TModel::TProjectFiles::TFileInfo::LoadTo(TStringList& Lines) {
    if (Refresh()) {
        Lines.LoadFromFile(FName);
    } else {
        Lines.Clear();
    }
}

void TModel::TProjectFiles::TFileInfo::SaveFrom(const TStringList& Lines) {
    Lines.SaveToFile(FName);
    // Takes over the new time stamp, so a save made here does not count as a change on disk.
    Refresh();
}

bool TModel::TProjectFiles::TFileInfo::IsChangedOnDisk() const {
    const TDateTime now = (!FName.empty() && FileExists(FName)) ? FileDateTime(FName) : 0;
    // Any difference counts, not just a later time: an older copy put back or a deleted file,
    // whose time is 0, is noticed too.
    return now != FTimeStamp;
}

std::string TModel::TProjectFiles::TFileInfo::Info() const {
    return SafeFormat("Exists=%s Name=\"%s\"", {FExists ? "True" : "False", FName});
}

std::string TModel::TProjectFiles::LibEntryNameOf(const std::string& Definition) {
    // Takes the first word, drops a leading N and brings the rest to plain number form: " n00123
    // rev" becomes "N00123", then "00123", then "123". Text that is no number gives an empty
    // string.
    std::string word = UpperCase(Trim(Definition));
    const size_t blank = word.find_first_of(" \t");
    if (blank != std::string::npos) {
        word.resize(blank);
    }
    if (!word.empty() && word[0] == 'N') {
        word.erase(0, 1);
    }
    int64_t n = 0;
    if (word.empty() || word[0] == '-' || word[0] == '+' || !TryStrToInt64(word, n)) {
        return std::string();
    }
    return IntToStr(n);
}

void TModel::TProjectFiles::SetProjectFolder(const std::string& Folder) {
    GProjectFolder = Folder;
}

std::string TModel::TProjectFiles::ProjectFolder() {
    if (!GProjectFolder.empty()) {
        return GProjectFolder;
    }
    return ExtractFileDir(GetMainProjectFileName());
}

void TModel::TProjectFiles::Init(const std::string& Definition) {
    // Allowed until a definition has been accepted: a bad name returns below with the state still
    // sCreated and the file names empty.
    QV_ASSERT(FState == sCreated);
    FLibEntryName = LibEntryNameOf(Definition);
    if (FLibEntryName.empty()) {
        return;
    }
    const std::string folder = ProjectFolder();
    std::string step;
    for (const char* ext : {".stp", ".step"}) {
        const std::string f = JoinPath(folder, FLibEntryName + ext);
        if (!folder.empty() && FileExists(f)) {
            step = f;
            break;
        }
    }
    if (!step.empty()) {
        // For 123.stp the companions lie in the folder 123 beside it, and the wire file takes the
        // STEP file's ending, here wire.stp.
        const std::string dir = ChangeFileExt(step, "");
        FStepFile.Init(step);
        FWrlFile.Init(JoinPath(dir, "faces.wrl"));
        FWireFile.Init(JoinPath(dir, "wire" + ExtractFileExt(step)));
        FWireIni.Init(JoinPath(dir, "wire.ini"));
        FConfigIni.Init(JoinPath(dir, "config.ini"));
    }
    // Set even without a STEP file; the file names are then empty, which SaveConfig tests for.
    FState = sInitialized;
}

// ---- TEdge ----

void TModel::TEdge::ReadFrom(TSysIniFile& Ini, const std::string& Section) {
    const std::string shape = Ini.ReadString(Section, "shapetype");
    if (shape != "Edge") {
        throw eMinor(SafeFormat("%s: shapetype=\"%s\" (Edge erforderlich)", {Section, shape}));
    }
    FFreeCadWireIndex = Ini.ReadInteger(Section, "index");
    FGroup = TEnum<TGroup>::Value("gr" + Ini.ReadString(Section, "group"), grDefault);
    const std::vector<double> c = ParenNumbers(Ini.ReadString(Section, "color"));
    // A missing or unreadable part counts as 0. The inner clamp bounds the value before it is
    // scaled, the outer one brings it into a byte: 0.5 gives 128, and 1 gives 256 and thus 255.
    auto channel = [&](size_t i) {
        const double v = i < c.size() && !std::isnan(c[i]) ? c[i] : 0;
        return static_cast<int>(
            std::clamp<double>(std::round(std::clamp(v, -1.0, 2.0) * 256), 0, 255));
    };
    FColor = RGBToColor(channel(0), channel(1), channel(2));
    FFreeCadCurveInfo = Ini.ReadString(Section, "curve");
    if (ContainsText(FFreeCadCurveInfo, "Line Object")) {
        FShapeType = stEdge;
    } else if (StartsText("Circle", FFreeCadCurveInfo)) {
        FShapeType = stCirclularArc;
    } else {
        // Other curves stay in the edge list but DrawLine leaves them out; they still count for
        // the stock and the closed chain.
        FShapeType = stNone;
    }
    const std::vector<double> range = ParenNumbers(Ini.ReadString(Section, "parameterrange"));
    FParameterLow = !range.empty() ? range[0] : 0;
    FParameterHigh = range.size() > 1 ? range[1] : 0;
    FLength = StrToFloatAutoDef(Ini.ReadString(Section, "length"), 0);
    FOrientationReversed = SameText(Trim(Ini.ReadString(Section, "orientation")), "Reversed");
    FA3 = ReadVertexItems(Ini.ReadString(Section, "a3"));
    FB3 = ReadVertexItems(Ini.ReadString(Section, "b3"));
    FC3 = ReadVertexItems(Ini.ReadString(Section, "c3"));
}

void TModel::TEdge::DrawLine() const {
    if (FShapeType == stNone) {
        return;
    }
    glxSetColorValue(FColor);
    glxPushMatrix();
    glxLineBegin(GLPrim::LineStrip, 2.5, lmSolid);
    glxVertex3(FA3.P);
    if (FShapeType == stCirclularArc) {
        glxVertex3(FB3.P);
    }
    glxVertex3(FC3.P);
    glxLineEnd();
    if (FShapeType == stCirclularArc) {
        glxSphereAt(FB3.P, 0.25);
    }
    glxPopMatrix();
}

void TModel::TEdge::DrawCaptions() const {
    const std::string text = SafeFormat("%d %s", {FRefId, TEnum<TGroup>::Name(FGroup)});
    glxScaledLabel(static_cast<float>(FB3.P[0]), static_cast<float>(FB3.P[1]),
                   static_cast<float>(FB3.P[2]), text, 15, 45);
}

TModel::TSeqItem TModel::TSeqItem::CreateFrom(TEdge& Edge, bool Reversed) {
    // The item holds the point where the edge is entered, so walking backwards takes the far end
    // C3. The edge is only pointed to and stays with the model.
    return TSeqItem{&Edge, Reversed ? Edge.FC3.P : Edge.FA3.P, 0};
}

// ---- TStock ----

void TModel::TStock::Initialize(double ZMin, double ZMax, double Diam) {
    FZMin = ZMin;
    FZMax = ZMax;
    FDiam = Diam;
    // Home lies 2 beyond the radius and 2 beyond ZMax, rounded to whole numbers: Diam 24 and ZMax
    // 2 give X 14 and Z 4.
    FHomeX = static_cast<double>(RoundHalfAway(Diam / 2 + 2));
    FHomeZ = static_cast<double>(RoundHalfAway(ZMax + 2));
}

bool TModel::TStock::ReadFrom(TSysIniFile& Ini) {
    // Tells only whether the section exists. The values are read either way, and LoadConfig
    // computes them anew when the result is false.
    const bool res = Ini.SectionExists("Stock");
    FZMin = Ini.ReadValue("Stock", "ZMin");
    FZMax = Ini.ReadValue("Stock", "ZMax");
    FDiam = Ini.ReadValue("Stock", "Diam");
    FHomeX = Ini.ReadValue("Stock", "HomeX");
    FHomeZ = Ini.ReadValue("Stock", "HomeZ");
    return res;
}

void TModel::TStock::WriteTo(TSysIniFile& Ini) const {
    Ini.WriteValue("Stock", "ZMin", FZMin);
    Ini.WriteValue("Stock", "ZMax", FZMax);
    Ini.WriteValue("Stock", "Diam", FDiam);
    Ini.WriteValue("Stock", "HomeX", FHomeX);
    Ini.WriteValue("Stock", "HomeZ", FHomeZ);
}

void TModel::TStock::DrawLines() const {
    // Negative because TCmdLine::Init turns program X to that side too. The outline is half the
    // section, from the axis to the radius.
    const double r = -FDiam / 2;
    glxSetColorValue(clBlack);
    glxLineWidth(0);
    glxBegin(GLPrim::LineStrip);
    glxNormal3f(0, 1, 0);
    glxVertex3(TVector3D{0, 0, FZMin});
    glxVertex3(TVector3D{r, 0, FZMin});
    glxVertex3(TVector3D{r, 0, FZMax});
    glxVertex3(TVector3D{0, 0, FZMax});
    glxVertex3(TVector3D{0, 0, FZMin});
    glxEnd();
    glxLineWidth(1);
}

// ---- TCmdLine ----

void TModel::TCmdLine::Init(int Id, const std::string& Text) {
    FId = Id;
    FText = Text;
    // Reset first, since a comment line returns early and must not keep coordinates from before.
    FCoord = ZeroVector3D;
    FDir = ZeroVector3D;
    FRadius = 0;
    FFeed = 0;
    if (!Text.empty() && Text[0] == '#') {
        FCmd = cmdComment;
        return;
    }
    std::string g;
    int code = -1;
    // Only the first G of the line counts, and it must be a whole number: "G01 X5" gives 1, while
    // "G90 G1 X5" gives 90 and becomes cmdOther.
    if (!TryGetItem(Text, 'G', g) || !TryStrToInt(g, code)) {
        code = -1;
    }
    FCmd = (code >= 0 && code <= 3) ? static_cast<TCmd>(cmdG0 + code) : cmdOther;
    // X is stored with its sign turned, "X12" as -12, so that the path lies on the side where the
    // stock is drawn.
    FCoord = TVector3D{-ItemValue(Text, 'X'), ItemValue(Text, 'Y'), ItemValue(Text, 'Z')};
    FRadius = ItemValue(Text, 'R');
    FDir = TVector3D{ItemValue(Text, 'I'), ItemValue(Text, 'J'), ItemValue(Text, 'K')};
    FFeed = ItemValue(Text, 'F');
}

bool TModel::TCmdLine::DrawLine(const TVector3D& From) const {
    if (!IsMoveCmd()) {
        return false;
    }
    glxSetColorValue(FCmd == cmdG0 ? clRed : clBlue);
    glxLineWidth(1);
    const TVector3D p = Lift(From, FId - 1);
    const TVector3D q = Lift(FCoord, FId);
    if (FCmd == cmdG0 || FCmd == cmdG1) {
        DrawArrow(p, q);
    } else {
        // Arcs are only hinted at, by two arrows through the straight midpoint and a ball; radius
        // and centre do not enter.
        const TVector3D m = Midpoint3D(p, q);
        DrawArrow(p, m);
        DrawArrow(m, q);
        glxSphereAt(m, 0.25);
    }
    return true;
}

// ---- TProg ----

void TModel::TProg::LoadFromLines(const TStringList& Lines) {
    FCmdList.clear();
    // A new program gets its own path: the old one would show where the last tool went.
    FLinPointList.clear();
    for (int i = 0; i < Lines.Count(); ++i) {
        auto c = std::make_unique<TCmdLine>();
        // Blank and comment lines get a number too, so FId is the line's number in the program,
        // from 1.
        c->Init(i + 1, Lines[i]);
        FCmdList.push_back(std::move(c));
    }
}

void TModel::TProg::LoadFromFile(const std::string& FileName) {
    TStringList lines;
    lines.LoadFromFile(FileName);
    LoadFromLines(lines);
}

void TModel::TProg::SaveToFile(const std::string& FileName) const {
    TStringList lines;
    for (const auto& c : FCmdList) {
        lines.Add(c->FText);
    }
    lines.SaveToFile(FileName);
}

// ---- TJob ----

TModel::TJob& TModel::TJob::TObjectList::CreateAndAdd(int Id, TFreeCadLatheModel& Model) {
    // Held by unique_ptr so that a job keeps its address while the list grows; the window's job
    // items point to it.
    FItems.push_back(std::make_unique<TJob>(Id, this, &Model));
    return *FItems.back();
}

TModel::TJob* TModel::TJob::TObjectList::GetFirstActiveJob() const {
    const int i = GetFirstActiveJobIndex();
    return i >= 0 ? FItems[static_cast<size_t>(i)].get() : nullptr;
}

int TModel::TJob::TObjectList::GetFirstActiveJobIndex() const {
    // Two passes, so a visible job wins over a hidden one that stands earlier: with a hidden job
    // at 0 and a visible one at 1 the result is 1.
    for (TActiveState s : {asOnAndVisible, asOnButHidden}) {
        for (size_t i = 0; i < FItems.size(); ++i) {
            if (FItems[i]->FActiveState == s) {
                return static_cast<int>(i);
            }
        }
    }
    return -1;
}

int TModel::TJob::TObjectList::IndexOf(const TJob* Job) const {
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].get() == Job) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TModel::TJob::TJob(int RefId, TObjectList* Owner, TFreeCadLatheModel* Model)
    : FRefId(RefId), FOwner(Owner), FModel(Model) {}

void TModel::TJob::Initialize(const std::string& Name, TKind Kind, TActiveState State) {
    FName = Name;
    FKind = Kind;
    FActiveState = State;
}

std::string TModel::TJob::GetSectionName() const {
    return SafeFormat("job-%0.2d", {FRefId});
}

void TModel::TJob::ReadFrom(TSysIniFile& Ini) {
    const std::string sec = GetSectionName();
    // The section must repeat the number from its own name; a missing entry reads as -1, which
    // does not match a job numbered from 1.
    const int id = Ini.ReadIntegerDef(sec, "RefId", -1);
    if (id != FRefId) {
        throw eMinor(SafeFormat("%s: RefId=%d (%d erforderlich)", {sec, id, FRefId}));
    }
    FName = Ini.ReadString(sec, "Name");
    FKind = Ini.ReadEnum<TKind>(sec, "Kind", kNone);
    FActiveState = Ini.ReadEnum<TActiveState>(sec, "ActiveState", asOff);
    FEdgeSeq.clear();
    const std::string edges = Ini.ReadString(sec, "Edges");
    if (!edges.empty()) {
        FEdgeSeq.SetAsString(edges);
    } else if (FModel != nullptr) {
        // A template knows no part: its jobs run along the whole outline, as the default job.
        for (const TEdge* e : FModel->EdgeList()) {
            FEdgeSeq.push_back(e->FRefId);
        }
    }
    FToolDef = Ini.ReadStringDef(sec, "ToolDef", kDefaultToolDef);
    FToolRot = Ini.ReadValueDef(sec, "ToolRot", 0);
    WarnOnToolDef();
}

void TModel::TJob::WriteTo(TSysIniFile& Ini) const {
    const std::string sec = GetSectionName();
    Ini.WriteInteger(sec, "RefId", FRefId);
    Ini.WriteString(sec, "Name", FName);
    Ini.WriteEnum(sec, "Kind", FKind);
    Ini.WriteEnum(sec, "ActiveState", FActiveState);
    Ini.WriteString(sec, "Edges", FEdgeSeq.AsString());
    Ini.WriteString(sec, "ToolDef", FToolDef);
    Ini.WriteString(sec, "ToolRot", N3(FToolRot));
}

bool TModel::TJob::TryGetToolShapeLetter(char& Letter) const {
    Letter = FToolDef.empty() ? '\0' : FToolDef[0];
    return Letter >= 'A' && Letter <= 'Z';
}

bool TModel::TJob::WarnOnToolDef() const {
    char letter;
    const int len = static_cast<int>(FToolDef.size());
    if (len == 11 && TryGetToolShapeLetter(letter)) {
        return false;
    }
    ShowWarningFmt("ToolDef=\"%s\": Länge=%d (11 erforderlich)", {FToolDef, len});
    return true;
}

void TModel::TJob::LoadSecondaries() {
    // Dropped first, so a tool file that has since gone leaves no old shape behind. Users of
    // FToolShape must expect null.
    FToolShape.reset();
    const std::string step = GetLocalFileName("tool.step", false);
    if (!FileExists(step)) {
        return;
    }
    FToolProps.Init(step, ExtractFileDir(step));
    FToolProps.SetColor(clWhite);
    if (GShapeMaker) {
        FToolShape = GShapeMaker(FToolProps);
    }
}

std::string TModel::TJob::GetLocalFileName(const std::string& FileName, bool ForceFolders) const {
    QV_ASSERT(FModel != nullptr);
    const std::string config = FModel->ProjectFiles().ConfigIni().FName;
    // Each job has its own folder beside the configuration, named by its number with two digits:
    // job 3 uses "03".
    const std::string dir = JoinPath(ExtractFileDir(config), SafeFormat("%.02d", {FRefId}));
    if (ForceFolders) {
        ForceFolderPath(dir);
    }
    return JoinPath(dir, FileName);
}

TModel::TProjectFiles::TFileInfo TModel::TJob::GetPythonFileInfo() const {
    TProjectFiles::TFileInfo info;
    info.Init(GetLocalFileName("Job.py", false));
    return info;
}

TModel::TSequence TModel::TJob::CreateSequence() const {
    QV_ASSERT(FModel != nullptr);
    if (!FModel->IsEdgeChainClosed()) {
        throw eMinor(SafeFormat("%s: Kantenzug nicht geschlossen", {GetSectionName()}));
    }
    if (FEdgeSeq.size() < 2) {
        throw eMinor(SafeFormat("%s: Edges=\"%s\" (mindestens 2 Kanten erforderlich)",
                                {GetSectionName(), FEdgeSeq.AsString()}));
    }
    // The direction comes from the order of the numbers: 4 3 2 1 has three steps down and is
    // reversed, while 3 4 1 2 has two up and one down and runs forward, its jump back counting
    // once. A tie runs forward.
    int up = 0, down = 0;
    for (size_t i = 1; i < FEdgeSeq.size(); ++i) {
        if (FEdgeSeq[i] == FEdgeSeq[i - 1]) {
            throw eMinor(SafeFormat("%s: Edges=\"%s\" (gleiche Nachbarn)",
                                    {GetSectionName(), FEdgeSeq.AsString()}));
        }
        (FEdgeSeq[i] > FEdgeSeq[i - 1] ? up : down)++;
    }
    const bool reversed = down > up;
    TSequence seq;
    for (int id : FEdgeSeq) {
        TEdge* e = FModel->FindEdge(id);
        if (e == nullptr) {
            throw eMinor(SafeFormat("%s: Kante %d fehlt", {GetSectionName(), id}));
        }
        seq.push_back(TSeqItem::CreateFrom(*e, reversed));
    }
    return seq;
}

TModel::TSequence TModel::TJob::CreateSequence(const TEdge& StartEdge, bool Reversed) const {
    QV_ASSERT(FModel != nullptr);
    if (!FModel->IsEdgeChainClosed()) {
        throw eMinor(SafeFormat("%s: Kantenzug nicht geschlossen", {GetSectionName()}));
    }
    std::vector<int> ids(FEdgeSeq.begin(), FEdgeSeq.end());
    if (Reversed) {
        std::reverse(ids.begin(), ids.end());
    }
    // Starts the closed round at the given edge: 1 2 3 4 reversed is 4 3 2 1, and with start edge
    // 3 it becomes 3 2 1 4. The edge must be one of the job's own.
    auto start = std::find(ids.begin(), ids.end(), StartEdge.FRefId);
    QV_ASSERT(start != ids.end());
    std::rotate(ids.begin(), start, ids.end());
    TSequence seq;
    for (int id : ids) {
        TEdge* e = FModel->FindEdge(id);
        if (e == nullptr) {
            throw eMinor(SafeFormat("%s: Kante %d fehlt", {GetSectionName(), id}));
        }
        seq.push_back(TSeqItem::CreateFrom(*e, Reversed));
    }
    return seq;
}

const std::vector<TVector3D>& TModel::TJob::CheckAndGetLinPointList() {
    QV_ASSERT(FModel != nullptr);
    std::vector<TVector3D>& pts = FProg.FLinPointList;
    // Built on first use and kept until LoadFromLines empties it.
    if (!pts.empty()) {
        return pts;
    }
    if (FProg.FCmdList.empty()) {
        return pts;
    }
    TVector3D r = FModel->Stock().HomePoint();
    pts.push_back(r);
    for (const auto& c : FProg.FCmdList) {
        if (!c->IsMoveCmd()) {
            continue;
        }
        const TVector3D t = c->FCoord;
        const double d = Distance3D(r, t);
        // Moves of up to 1 are skipped without advancing r, so short ones add up: from 0, a move
        // to 0.6 adds nothing and the next to 1.2 adds a point. Written as a negation so that NaN
        // is skipped too.
        if (!(d > 1 + kEps)) {
            continue;
        }
        // Distances from a file may be absurd: the path is a preview and keeps a bounded size.
        const double room = static_cast<double>(kMaxPathPoints - pts.size());
        // About one point per unit, the last one on t: a distance of 10.4 gives 10 steps of 1.04.
        // With no room left n is 0 and the loop, with its division by n, does not run.
        const int64_t n = static_cast<int64_t>(std::min(std::round(d), room));
        const TVector3D delta = SubtractVector3D(t, r);
        for (int64_t i = 1; i <= n; ++i) {
            pts.push_back(AddVector3D(r, ScaleVector3D(delta, static_cast<double>(i) / n)));
        }
        r = t;
    }
    return pts;
}

void TModel::TJob::Draw() {
    QV_ASSERT(FModel != nullptr);
    glxSetColorValue(clRed);
    if (FToolShape) {
        FToolShape->Draw();
    }
    glxBeginFacesPass(fZero);
    if (glxBeginEdgesPass()) {
        TVector3D from = FModel->Stock().HomePoint();
        for (const auto& c : FProg.CmdList()) {
            // Other commands leave the position alone, so the next arrow starts where the last
            // move ended.
            if (c->DrawLine(from)) {
                from = c->FCoord;
            }
        }
        for (const TEdge* e : FModel->EdgeList()) {
            e->DrawLine();
        }
    }
    for (const TEdge* e : FModel->EdgeList()) {
        e->DrawCaptions();
    }
}

int TModel::TJob::OwnerIdx() const {
    QV_ASSERT(FOwner != nullptr);
    const int i = FOwner->IndexOf(this);
    QV_ASSERT(i >= 0);
    return i;
}

int TModel::TJob::OwnerActiveIdx() const {
    // Counts the active jobs standing before this one: with on, off, on the third job gets 1.
    const int idx = OwnerIdx();
    int n = 0;
    for (int i = 0; i < idx; ++i) {
        n += FOwner->Items(i).Active() ? 1 : 0;
    }
    return n;
}

std::string TModel::TJob::Caption() const {
    return SafeFormat("%s (%s)", {FName, TEnum<TKind>::ShortName(FKind)});
}

// ---- TFreeCadLatheModel ----

TFreeCadLatheModel::TFreeCadLatheModel() : FProjectFiles(std::make_unique<TProjectFiles>()) {}

TFreeCadLatheModel::~TFreeCadLatheModel() = default;

void TFreeCadLatheModel::SetShapeMaker(TLatheShapeMaker Maker) {
    GShapeMaker = std::move(Maker);
}

const TLatheShapeMaker& TFreeCadLatheModel::ShapeMaker() {
    return GShapeMaker;
}

TxBool TFreeCadLatheModel::GetHasStepOrWire(const std::string& Definition) {
    TProjectFiles files;
    // A separate file record: asking this way loads no edges or jobs and writes no default
    // configuration.
    files.Init(Definition);
    const bool step = files.StepFile().FExists;
    return MakeXBool(step, step && files.WrlFile().FExists);
}

void TFreeCadLatheModel::ReportFileError(const std::string& FileName, const std::string& Text) {
    const std::string msg = SafeFormat("Fehler in \"%s\": %s", {FileName, Text});
    GlobalLogger().Error(msg);
    ShowError(msg);
}

void TFreeCadLatheModel::Initialize(const std::string& Definition) {
    FProjectFiles->Init(Definition);
    if (FProjectFiles->WireIni().FExists) {
        LoadEdges();
    }
    if (FProjectFiles->ConfigIni().FExists) {
        LoadConfig();
    } else {
        CreateDefaults();
        SaveConfig();
    }
}

void TFreeCadLatheModel::LoadEdges() {
    const std::string file = FProjectFiles->WireIni().FName;
    TSysIniFile ini(file, TSysIniFile::iReadOnly);
    const int n = std::max(0, ini.ReadInteger("EdgeList", "count"));
    for (int id = 1; id <= n; ++id) {
        const std::string sec = SafeFormat("Edge-%0.4d", {id});
        if (!ini.SectionExists(sec)) {
            ReportFileError(file, SafeFormat("Abschnitt %s fehlt", {sec}));
            break; // a count beyond the sections must not make millions of messages
        }
        auto e = std::make_unique<TEdge>();
        e->FRefId = id;
        try {
            e->ReadFrom(ini, sec);
        } catch (const TFreeCadLatheModel::eMinor& ex) {
            ReportFileError(file, ex.what());
            continue;
        }
        // The list keeps file order and only points; FEdgeDict owns the edges and finds them by
        // number. A skipped section leaves a gap in the numbers but not in the list.
        FEdgeList.push_back(e.get());
        FEdgeDict[id] = std::move(e);
    }
}

void TFreeCadLatheModel::LoadConfig() {
    const std::string file = FProjectFiles->ConfigIni().FName;
    TSysIniFile ini(file, TSysIniFile::iReadWrite);
    TIntegerSequence ids;
    try {
        ids.SetAsString(ini.ReadString("job", "Sequence"));
    } catch (const TIntegerSequence::eMinor& ex) {
        ReportFileError(file, ex.what());
    }
    for (int id : ids) {
        if (FJobList.Count() >= 1000) {
            ReportFileError(file, "mehr als 1000 Jobs");
            break;
        }
        // Added before reading, so a job with a bad section still shows up in the list.
        TJob& job = FJobList.CreateAndAdd(id, *this);
        try {
            job.ReadFrom(ini);
        } catch (const std::exception& ex) {
            // Kept in the list but switched off: its section is not what the file claims.
            job.FActiveState = TJob::asOff;
            job.FEdgeSeq.clear();
            ReportFileError(file, ex.what());
            continue;
        }
        job.LoadSecondaries();
    }
    if (!FStock.ReadFrom(ini)) {
        ComputeStock();
        FStock.WriteTo(ini);
    }
}

void TFreeCadLatheModel::ReloadConfig() {
    // Destroys the jobs, so pointers to them must be dropped by the caller first. The edges stay;
    // if the file has gone, the list stays empty.
    FJobList.Clear();
    if (FProjectFiles->ConfigIni().Refresh()) {
        LoadConfig();
    }
}

void TFreeCadLatheModel::CreateDefaults() {
    TJob& job = FJobList.CreateAndAdd(1, *this);
    job.Initialize("Schlichten", TJob::kProfile, TJob::asOnAndVisible);
    for (const TEdge* e : FEdgeList) {
        job.FEdgeSeq.push_back(e->FRefId);
    }
    ComputeStock();
}

void TFreeCadLatheModel::ComputeStock() {
    TSysPointStatRec stat;
    stat.Clear();
    EdgeListTessBox(stat);
    const TVector3D lo = stat.MinVector();
    const TVector3D hi = stat.MaxVector();
    // Leaves 2 on each side, rounded to whole numbers. A part from Z -30 to 0 with its lowest X at
    // -10 gives ZMin -32, ZMax 2 and a diameter of 24. The radius comes from the lowest X because
    // the part is taken to lie on the negative side.
    FStock.Initialize(static_cast<double>(RoundHalfAway(lo[2] - 2)),
                      static_cast<double>(RoundHalfAway(hi[2] + 2)),
                      2.0 * static_cast<double>(RoundHalfAway(std::abs(lo[0]) + 2)));
}

void TFreeCadLatheModel::SaveConfig() {
    const std::string file = FProjectFiles->ConfigIni().FName;
    // Without a STEP file there is no folder to keep a configuration in.
    if (file.empty()) {
        return;
    }
    {
        // The block ends the ini object before the Refresh below, so the time stamp is taken after
        // it has finished with the file.
        TSysIniFile ini(file, TSysIniFile::iReadWrite);
        ini.EraseSectionFamily("job");
        std::vector<int> ids;
        for (int i = 0; i < FJobList.Count(); ++i) {
            FJobList.Items(i).WriteTo(ini);
            ids.push_back(FJobList.Items(i).FRefId);
        }
        TIntegerSequence seq;
        seq.assign(ids.begin(), ids.end());
        ini.WriteString("job", "Sequence", seq.AsString());
        FStock.WriteTo(ini);
    }
    FProjectFiles->ConfigIni().Refresh();
}

void TFreeCadLatheModel::EdgeListTessBox(TSysPointStatRec& Stat) const {
    for (const TEdge* e : FEdgeList) {
        Stat.Add(e->FA3.P);
        Stat.Add(e->FB3.P);
        Stat.Add(e->FC3.P);
    }
}

bool TFreeCadLatheModel::IsEdgeChainClosed() const {
    const size_t n = FEdgeList.size();
    for (size_t i = 0; i < n; ++i) {
        // The remainder leads from the last edge back to the first: with 4 edges, index 3 is
        // compared with 0. An empty list counts as closed.
        if (!SameVector3D(FEdgeList[i]->FC3.P, FEdgeList[(i + 1) % n]->FA3.P, kEps)) {
            return false;
        }
    }
    return true;
}

TFreeCadLatheModel::TEdge* TFreeCadLatheModel::FindEdge(int RefId) const {
    auto it = FEdgeDict.find(RefId);
    return it == FEdgeDict.end() ? nullptr : it->second.get();
}

// ---- job scripts ----

bool TFreeCadLatheModel::TryFindRange(const std::string& Name, const TStringList& Lines, int& From,
                                      int& To) {
    From = -1;
    To = -1;
    const std::string begin = SafeFormat("#$$%s.begin$$#", {Name});
    const std::string end = SafeFormat("#$$%s.end$$#", {Name});
    for (int i = 0; i < Lines.Count() && (From < 0 || To < 0); ++i) {
        // The marker must be the whole line, case aside, so one with blanks around it is not
        // found. The first of each kind counts, and an end before its begin fails the test below.
        if (From < 0 && SameText(Lines[i], begin)) {
            From = i;
        } else if (To < 0 && SameText(Lines[i], end)) {
            To = i;
        }
    }
    return From >= 0 && To >= 0 && From < To;
}

int TFreeCadLatheModel::ResetRange(TStringList& Lines, int From, int To) {
    // Runs from the bottom up so that the indexes still to delete stay valid. The marker lines
    // remain, so the same script can be filled again: From 5 and To 9 delete 8, 7 and 6 and return
    // 6.
    for (int i = To - 1; i > From; --i) {
        Lines.Delete(i);
    }
    return From + 1;
}

void TFreeCadLatheModel::PrepareJob(TJob& Job, TStringList& Lines) const {
    int from, to;
    TStringList res(Lines);
    if (TryFindRange("PartSegments", res, from, to)) {
        // Made before any line changes, so a job without a sequence leaves the script as it was.
        const TSequence seq = Job.CreateSequence();
        int at = ResetRange(res, from, to);
        const int n = static_cast<int>(seq.size());
        for (int k = 1; k <= n; ++k) {
            const TSeqItem& it = seq[static_cast<size_t>(k - 1)];
            res.Insert(at++, SafeFormat("PartPt%d = Point (%s, %s, %s) # RefId=%d",
                                        {k, N3(it.FP3[0]), "0", N3(it.FP3[2]), it.FEdge->FRefId}));
        }
        if (n > 0) {
            res.Insert(at++, std::string());
        }
        for (int k = 1; k <= n; ++k) {
            // The remainder closes the outline: with 4 points, segment 4 runs from point 4 to
            // point 1.
            res.Insert(at++, SafeFormat("part_segments.append (Segment (PartPt%d, PartPt%d))",
                                        {k, (k % n) + 1}));
        }
    }
    if (TryFindRange("StockBoundingBox", res, from, to)) {
        const int at = ResetRange(res, from, to);
        // Two opposite corners: with ZMin -32, ZMax 2 and diameter 24 they are (0, 0, 2) and (-12,
        // 0, -32).
        res.Insert(at, SafeFormat("StockBoundingBox = BoundBox (Point (%s, %s, %s), Point (%s, "
                                  "%s, %s))",
                                  {"0", "0", N3(FStock.FZMax), N3(-FStock.FDiam / 2), "0",
                                   N3(FStock.FZMin)}));
    }
    if (TryFindRange("Operation", res, from, to)) {
        const int at = ResetRange(res, from, to);
        // The name is built from the kind, so a new TKind value needs something of that name for
        // the script to call.
        res.Insert(at, SafeFormat("opr = %sOP()", {TEnum<TJob::TKind>::ShortName(Job.FKind)}));
    }
    PrepareTool(Job, res);
    Lines.Assign(res);
}

void TFreeCadLatheModel::PrepareTool(const TJob& Job, TStringList& Lines) {
    int from, to;
    if (!TryFindRange("Tool", Lines, from, to)) {
        return;
    }
    int at = ResetRange(Lines, from, to);
    Lines.Insert(at++, "tfs = " + PythonStringLiteral(Job.FToolDef));
    Lines.Insert(at++, "tool.set_tool_from_string (tfs)");
    // fmod keeps the sign and gives NaN for an infinite value; the steps below turn NaN into 0 and
    // -90 into 270, while 450 gives 90.
    double rot = std::fmod(Job.FToolRot, 360.0);
    if (!std::isfinite(rot)) {
        rot = 0;
    }
    if (rot < 0) {
        rot += 360;
    }
    // Tested against both ends, as a tiny negative angle ends up just below 360; in either case no
    // rotation line is written.
    if (std::abs(rot) > kEps && std::abs(rot - 360) > kEps) {
        Lines.Insert(at, SafeFormat("tool.set_rotation (%s)", {N3(rot)}));
    }
}

void TFreeCadLatheModel::SubstVars(TStringList& Source, const TStringList& Vars) {
    for (int i = 0; i < Source.Count(); ++i) {
        std::string line = Source[i];
        bool changed = false;
        for (int v = 0; v < Vars.Count(); ++v) {
            const std::string name = Vars.Names(v);
            if (name.empty() || !ContainsText(line, name)) {
                continue;
            }
            // Variables are applied in order to the same line, so a later one also works on text
            // put in by an earlier one.
            const std::string next = StringReplace(line, name, Vars.ValueFromIndex(v));
            changed = changed || next != line;
            line = next;
        }
        if (changed) {
            Source.SetStrings(i, line);
        }
    }
}

void FreeCadLatheModelInitialize() {
    ++GLatheInitCount;
}

void FreeCadLatheModelFinalize() {
    ++GLatheInitCount;
    // Releases the global function together with whatever it has captured.
    GShapeMaker = nullptr;
    GProjectFolder.clear();
}

int FreeCadLatheModelInitCount() {
    return GLatheInitCount;
}
