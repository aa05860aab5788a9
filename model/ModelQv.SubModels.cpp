// The sub-models of a multi-frame design: the model list walked by every operation over all
// models, lookups across it, the frame values shared by all models, CAD group names, a dump of
// the list and the freestyle adaptation group.
#include <algorithm>
#include <fstream>

#include "ModelQv.h"
#include "QvStrings.h"
#include "SysTMS.h"
#include "SysWin.Messages.h"
#include "SysWin.h"
#include "SysWinDirs.h"

namespace {

// Walks a design of nested frame models and turns it into lists, names and text lines.
// CollectModels gathers a model and, while that model is bound to a multi-frame base model, its
// sub-models depth-first; file lookup, value changes, group naming and the freestyle export run
// over this list. The element and property lookups use FindDepthFirst, which descends without
// asking for the system. The export names a parent by its line index in the shared list, so lines
// must not be inserted or reordered later. TFreeStyleModel goes the other way and sorts a basis
// container's elements into groups by type number.
void CollectModels(TModelQv& M, std::vector<TModelQv*>& L) {
    L.push_back(&M);
    if (!M.BaseModel() || M.BaseModel()->System != sysMultiFr) {
        return;
    }
    for (const auto& item : M.MehrfachListe()) {
        if (item && item->Model) {
            CollectModels(*item->Model, L);
        }
    }
}

// The first model, depth-first from M through each model's own sub-models, that Fits.
TModelQv* FindDepthFirst(TModelQv& M, const std::function<bool(TModelQv&)>& Fits) {
    if (Fits(M)) {
        return &M;
    }
    for (const auto& item : M.MehrfachListe()) {
        if (item && item->Model) {
            if (TModelQv* r = FindDepthFirst(*item->Model, Fits)) {
                return r;
            }
        }
    }
    return nullptr;
}

// Calls Exec on a parent before its children and rereads Count on each pass, so children that Exec
// appends to a container are visited too.
void ForEachInTree(TQvElement& E, const std::function<void(TQvElement&)>& Exec) {
    Exec(E);
    if (auto* c = dynamic_cast<TQvContainer*>(&E)) {
        for (int i = 0; i < c->Count(); ++i) {
            ForEachInTree(*c->GetElement(i), Exec);
        }
    }
}

std::string CadGroupName(TModelQv& M, TQvElement& E) {
    // An associated adaptation wins over the container table below, so its name and remark are
    // used wherever in the tree the element sits.
    if (TQvAdaptation* a = TQvAdaptation::FindAssociatedParent(&E)) {
        return SafeFormat("%s %s", {a->Name(), a->Bemerkung()});
    }
    // These names reach the CAD output as they stand, unlike the containers' captions.
    const std::pair<TQvContainer*, const char*> groups[] = {
        {&M.Rahmen(), "Rahmen"},       {&M.Fussplatten(), "Fussplatten"},
        {&M.Fuesse(), "Fuesse"},       {&M.AddOns(), "AddOns"},
        {&M.Konsolen(), "Konsolen"},   {&M.Adaptionen(), "Adaptionen"},
        {&M.Verbinder(), "Verbinder"},
    };
    for (const auto& [c, name] : groups) {
        // A group container does not count as its own member, so Rahmen itself does not get the
        // name "Rahmen". Elements under StrebenStd, StrebenUni or Extern have no row here and end
        // at "NoGroup".
        if (c != &E && c->IsAncestorOf(&E)) {
            return TranslateText(name);
        }
    }
    return "NoGroup";
}

// Maps 0 to 2 onto Trans and 3 to 5 onto Size, so N = 4 gives Size[1]. N is not checked here;
// SetValueN does that before it calls.
double& Component(TVector3D& Trans, TVector3D& Size, int N) {
    return N < 3 ? Trans[static_cast<std::size_t>(N)] : Size[static_cast<std::size_t>(N - 3)];
}

// The group type of the freestyle group met first along the element and its stack
// references; 0 without one. A cycle of references ends the search.
int FreeStyleGroupType(TQvElement* E) {
    std::vector<TQvElement*> seen;
    for (TQvElement* e = E; e; e = e->StackRef()) {
        if (std::find(seen.begin(), seen.end(), e) != seen.end()) {
            break;
        }
        if (dynamic_cast<TQvFreeStyleGroup*>(e)) {
            return e->GroupType();
        }
        seen.push_back(e);
    }
    return 0;
}

// The data of one group line. Parent is the list index of the line the group hangs under, or -1 at
// the top level; Trans, Name and Params may be empty.
struct TBlock {
    int Type;
    int Parent;
    std::string Trans, Name, Params;
};

// Adaptation blocks, type 991, get "40" in field 8; the others, the 990 root line included, get
// "41". Field 3 is left unset for an empty name, so no empty Name attribute is written.
std::string GroupLine(const TBlock& B) {
    TQvIndiconsElementData d;
    d.SetField(2, IntToStr(B.Type));
    if (!B.Name.empty()) {
        d.SetField(3, SafeFormat("|Name=\"%s\"", {B.Name}));
    }
    d.SetField(4, B.Trans);
    d.SetField(5, B.Params);
    d.SetField(6, "-1");
    d.SetField(7, IntToStr(B.Parent));
    d.SetField(8, B.Type == 991 ? "40" : "41");
    return d.GestalterText();
}

// The transform is worked out between E and C, so C has to be the container whose group line
// stands above this line.
std::string ChildLine(TQvContainer& C, TQvElement& E) {
    TQvBuilderElementData d;
    d.SetBaseArtNr(E.BaseArtNr());
    d.SetProfil(E.Profil());
    d.SetBezeichnung(E.DBBezeichnung());
    d.SetDimensionen(E.DBDimensionen());
    d.SetTMS(TQvElement::CreateDiffSeq(E, C));
    d.SetTags(E.Tags());
    d.SetXmlName(E.XmlName());
    return d.Text();
}

void WriteBlock(TStringList& L, TQvContainer& C, const TBlock& B) {
    // An empty container leaves no group line either, so a group without children does not show up
    // in the list.
    if (C.Count() == 0) {
        return;
    }
    // Taken before the group line is added, g is the index that line will get: with 12 lines
    // present it is 12, and the stack's lines follow from g + 1 = 13.
    const int g = L.Count();
    L.Add(GroupLine(B));
    if (dynamic_cast<TQvStackContainer*>(&C)) {
        L.AddStrings(*ContainerToStrings(C, g + 1, false));
        return;
    }
    for (int i = 0; i < C.Count(); ++i) {
        // The element travels with its line as the object. TModelQv strips these pointers before
        // it returns its list, while the freestyle model leaves them in.
        L.AddObject(ChildLine(C, *C.GetElement(i)), C.GetElement(i));
    }
}

// Mirrors a Y-negative adaptation about its Y, then moves it with its group's frame.
std::string AdaptationTransform(const TQvAdaptation& A, const TQvAdaptationGroup& G) {
    // With AbsY = 100, a Y-negative point at Y = 130 goes to 30, then -30, then 70, which is 2 *
    // AbsY - Y. InitYMirror flips about zero instead, so with both flags the point ends at -70.
    // The frame move is added last, so the flips do not reverse its Y part.
    TTransformSeq s;
    if (A.InitYNegative()) {
        s.Add(ttTranslateY, -A.AbsY());
        s.Add(ttScaleY, -1);
        s.Add(ttTranslateY, A.AbsY());
    }
    if (A.InitYMirror()) {
        s.Add(ttScaleY, -1);
    }
    s.Add(ttTranslateX, G.FrameMove()[0]);
    s.Add(ttTranslateY, G.FrameMove()[1]);
    s.Add(ttTranslateZ, G.FrameMove()[2]);
    s.Optimize();
    return s.Text();
}

// Writes a 991 block per adaptation that has children, leaving out the freestyle group. A is the
// index of the model's root line, or -1 if there is none.
void WriteAdaptations(TModelCustom& M, TStringList& L, int A) {
    TQvContainer& ada = M.Adaptionen();
    for (int i = 0; i < ada.Count(); ++i) {
        auto* g = dynamic_cast<TQvAdaptationGroup*>(ada.GetElement(i));
        if (!g || g->GTyp() == gtFreeStyle) {
            continue;
        }
        for (int k = 0; k < g->Count(); ++k) {
            auto* a = dynamic_cast<TQvAdaptation*>(g->GetElement(k));
            if (!a) {
                continue;
            }
            // FSGC carries the child count and the flags become 0 or 1: three children with just
            // MussAnRahmen set give "FSGC=3 MAR=1 NYM=0 STP=0".
            const std::string params = SafeFormat("FSGC=%d MAR=%d NYM=%d STP=%d",
                                                  {a->Count(), a->MussAnRahmen() ? 1 : 0,
                                                   a->NoYMerging() ? 1 : 0, a->Stumpf() ? 1 : 0});
            WriteBlock(L, *a, {991, A, AdaptationTransform(*a, *g), a->Name(), params});
        }
    }
}

// A RootName puts a 990 line first, and its index becomes the parent of the model's groups; in a
// shared list that already holds 12 lines this is 12. With an empty name the groups stay at the
// top level with parent -1.
void WriteModelLines(TModelCustom& M, TStringList& L, const std::string& RootName) {
    int a = -1;
    if (!RootName.empty()) {
        a = L.Add(GroupLine({990, -1, "", RootName, ""}));
    }
    M.Rahmen().Freeze();
    // Some containers share a type, so the group line does not keep them apart: Rahmen and
    // Fussplatten both go out as 981, which TFreeStyleModel::ValidateGroups sorts into Rahmen
    // alone.
    const std::pair<TQvContainer*, int> blocks[] = {
        {&M.Rahmen(), 981},     {&M.Fussplatten(), 981}, {&M.Fuesse(), 982},
        {&M.AddOns(), 982},     {&M.Konsolen(), 983},    {&M.StrebenStd(), 984},
        {&M.StrebenUni(), 984}, {&M.Verbinder(), 985},   {&M.Extern(), 986},
    };
    for (const auto& [c, type] : blocks) {
        WriteBlock(L, *c, {type, a, "", "", ""});
    }
    WriteAdaptations(M, L, a);
}

// Keeps the text and drops the element pointers, so the list can outlive the trees it was written
// from.
void ClearObjects(TStringList& L) {
    for (int i = 0; i < L.Count(); ++i) {
        L.SetObject(i, nullptr);
    }
}

} // namespace

// This model comes first, then its sub-models, parents before children. The pointers are borrowed:
// DropSubModels, and with it Reset, destroys the sub-models they point to.
std::vector<TModelQv*> TModelQv::CreateModelList() {
    std::vector<TModelQv*> l;
    CollectModels(*this, l);
    return l;
}

// Compares the whole name including case and returns the first hit in list order. A model without
// a project has an empty name, so an empty FN finds the first such model.
TModelQv* TModelQv::FindSubModell(const std::string& FN) {
    for (TModelQv* m : CreateModelList()) {
        if (m->OrigFileName() == FN) {
            return m;
        }
    }
    return nullptr;
}

// Goes by identity: the topmost parent of E must be a model's own QvListe. An element outside
// these trees gives nullptr, as does a null E.
TModelQv* TModelQv::FindSubModell(TQvElement* E) {
    if (!E) {
        return nullptr;
    }
    TQvElement* root = E->RootParent();
    return FindDepthFirst(*this, [&](TModelQv& M) { return &M.QvListe() == root; });
}

// Compares addresses and not names, so properties of equal name in two frames are told apart.
TModelQv* TModelQv::FindSubModell(const TQvProperties* P) {
    if (!P) {
        return nullptr;
    }
    return FindDepthFirst(*this, [&](TModelQv& M) {
        for (int i = 0; i < M.PListe().Count(); ++i) {
            if (&M.PListe().Items(i) == P) {
                return true;
            }
        }
        return false;
    });
}

// N = 0 to 2 reads the translation and 3 to 5 the size, so N = 5 is FSize[2].
double TModelQv::GetValueN(int N) const {
    QV_ASSERT_MSG(N >= 0 && N <= 5, "GetValueN: index out of range");
    if (N < 3) {
        return FTrans[static_cast<std::size_t>(N)];
    }
    return FSize[static_cast<std::size_t>(N - 3)];
}

// A single frame takes V as it is and is marked as changed. A multi-frame model passes on the
// difference instead: going from 100 to 130 gives d = 30, and a single frame directly below it
// moves from 20 to 50.
void TModelQv::SetValueN(int N, double V) {
    QV_ASSERT_MSG(N >= 0 && N <= 5, "SetValueN: index out of range");
    // Repeats the asserted condition, so a bad index changes nothing if execution goes on past the
    // assertion.
    if (N < 0 || N > 5) {
        return;
    }
    if (System() != sysMultiFr) {
        Component(FTrans, FSize, N) = V;
        FValuesChanged = true;
        return;
    }
    const double d = V - GetValueN(N);
    if (d == 0) {
        return;
    }
    for (TModelQv* m : CreateModelList()) {
        if (m != this) {
            m->SetValueN(N, m->GetValueN(N) + d);
        }
    }
    Component(FTrans, FSize, N) = V;
}

void TModelQv::MakeGroups() {
    for (TModelQv* m : CreateModelList()) {
        MakeSubModelGroups(*m);
    }
}

// Overwrites the group name throughout the tree, containers included. The names are matched
// against M's containers, so the elements must come from M's own tree.
void TModelQv::MakeSubModelGroups(TModelQv& M) {
    ForEachInTree(M.QvListe(), [&](TQvElement& E) { E.SetCatiaGroupName(CadGroupName(M, E)); });
}

// Writes a line per model, indented by two spaces a level, so a model at level 2 starts after
// four. Multi-frame models show just their name. A file left from an earlier dump is replaced.
std::string TModelQv::DumpModellList() {
    std::vector<std::string> lines;
    std::function<void(TModelQv&, const std::string&, int)> dump = [&](TModelQv& M,
                                                                       const std::string& Name,
                                                                       int Level) {
        std::string s = std::string(static_cast<std::size_t>(2 * Level), ' ') + Name;
        // Short names are padded to 30 characters so that the values line up; a longer name is not
        // cut.
        if (s.size() < 30) {
            s.resize(30, ' ');
        }
        if (M.System() != sysMultiFr) {
            auto num = [](double V) { return FloatToStrTrim(V, 3); };
            s += TEnum<TRahmenCalc>::Name(M.RahmenCalc()) + " L=" + num(M.Size()[0]) +
                 " B=" + num(M.Size()[1]) + " H=" + num(M.Size()[2]) + " X=" + num(M.Trans()[0]) +
                 " Y=" + num(M.Trans()[1]) + " Z=" + num(M.Trans()[2]) + " TM=" + M.TransformSeq();
        }
        lines.push_back(s);
        for (const auto& item : M.MehrfachListe()) {
            if (item && item->Model) {
                dump(*item->Model, item->FileName, Level + 1);
            }
        }
    };
    dump(*this, "root", 0);
    const std::string file = JoinPath(AppTempDir(), ClassName() + ".txt");
    // Binary mode keeps the CR LF written below as it is; text mode on Windows would turn it into
    // CR CR LF.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const std::string& l : lines) {
        out << l << "\r\n";
    }
    return file;
}

// None of the five adaptation groups made by ValidateGroups is of type gtFreeStyle, so this one is
// added on first demand. The container owns it and a rebuild of the groups removes it, so the
// reference must not be kept across Reset.
TQvAdaptationGroup& TModelQv::FindOrCreateFreeStyleAG() {
    TQvContainer& ada = Adaptionen();
    for (int i = 0; i < ada.Count(); ++i) {
        auto* g = dynamic_cast<TQvAdaptationGroup*>(ada.GetElement(i));
        if (g && g->GTyp() == gtFreeStyle) {
            return *g;
        }
    }
    return *ada.Add(std::make_unique<TQvAdaptationGroup>("FreeStyle", gtFreeStyle));
}

std::unique_ptr<TStringList> TModelQv::CreateFreestyleList() {
    if (FreeStyleMode()) {
        Reload(rmAll);
    }
    auto l = std::make_unique<TStringList>();
    // Collected after the reload, so the pointers belong to the models that exist from then on.
    const std::vector<TModelQv*> models = CreateModelList();
    for (TModelQv* m : models) {
        // Root lines appear from two models on; a single model passes an empty name and its groups
        // stay at the top level.
        WriteModelLines(*m, *l, models.size() > 1 ? FileBaseName(m->OrigFileName()) : "");
    }
    ClearObjects(*l);
    return l;
}

// ---- The freestyle model ----

QV_RTTI_CLASS(ModelQv, TFreeStyleModel) {}

// The body runs before the base class takes down the groups, so the basis is already let go by
// then.
TFreeStyleModel::~TFreeStyleModel() {
    FBasis = nullptr;
}

// The groups are not refilled here but by the next ValidateGroups call, which finds them invalid.
void TFreeStyleModel::SetBasis(TQvContainer* V) {
    InvalidateGroups();
    FBasis = V;
}

// Sorts the basis elements into groups that the base class has just built empty. The Valid test
// must come first: the base call leaves the groups valid, and without the test a second call would
// add the elements again.
void TFreeStyleModel::ValidateGroups() {
    if (Valid()) {
        return;
    }
    TModelCustom::ValidateGroups();
    if (!FBasis) {
        return;
    }
    for (int i = 0; i < FBasis->Count(); ++i) {
        TQvElement* e = FBasis->GetElement(i);
        std::vector<TQvContainer*> to;
        switch (FreeStyleGroupType(e)) {
        case 981:
            to = {&Rahmen()};
            e->SetTag(tgRahmen);
            break;
        case 982:
            to = {&Fuesse()};
            break;
        case 983:
            to = {&Konsolen()};
            e->SetTag(tgKonsole);
            break;
        case 984:
            // Type 984 does not say which of the two strut groups is meant, so the element is
            // listed in both.
            to = {&StrebenStd(), &StrebenUni()};
            break;
        case 985:
            to = {&Verbinder()};
            break;
        case 991:
            to = {&Adaptionen()};
            break;
        default:
            // Also takes elements without a freestyle group, whose type is 0.
            to = {&Sonstiges()};
            break;
        }
        for (TQvContainer* c : to) {
            c->Add(e);
        }
        // The groups only list the element: it stays a child of the basis.
        e->SetParent(FBasis);
    }
}

// Validates first, so the groups hold the elements of the current basis. The result follows the
// fixed order below, whatever order GetAF was put together in.
std::unique_ptr<TQvListe> TFreeStyleModel::CreateContainerList(TGetQvContainerSet GetAF) {
    ValidateGroups();
    auto l = std::make_unique<TQvListe>();
    for (int i = 0; i < 8; ++i) {
        if (GetAF.Contains(static_cast<TGetQvContainer>(i))) {
            l->Add(&GetBuildGroup(i));
        }
    }
    for (TGetQvContainer c : {gacExtern, gacAdaptionen, gacSonstiges, gacAnmerkungen}) {
        if (GetAF.Contains(c)) {
            l->Add(&Container(c));
        }
    }
    return l;
}

// Writes no root line and, unlike TModelQv's version, leaves the element pointers on the lines.
std::unique_ptr<TStringList> TFreeStyleModel::CreateFreestyleList() {
    auto l = std::make_unique<TStringList>();
    WriteModelLines(*this, *l, "");
    return l;
}
