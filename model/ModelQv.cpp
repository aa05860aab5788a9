// The builder model's container tree, its binding and its design values.
#include "ModelQv.h"

#include "RtlStrings.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysRtti.h"
#include "SysTicket.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

// Builds the container tree that holds a design's elements, binds the model to a project and base
// model, and keeps the frame's design values. TModelCustom makes the tree in ValidateGroups, and
// the getters find a group by its fixed position, so the tree must be built before they are used.
// Searches and loops go through CreateElementList over the containers picked by the subclass's
// CreateContainerList, which in TModelQv also covers the sub-models of a multi-frame design.
// Tickets about closing projects and dying adaptations make TModelQv let go of its references.
QV_RTTI_CLASS(ModelQv, TModelCustom) {}
QV_RTTI_CLASS(ModelQv, TModelQv) {}
QV_RTTI_CLASS(ModelQv, TCncEntry) {}

namespace {
// Caption is translated before it is shown. Ref goes untranslated into the reference name, which
// therefore does not depend on the language.
struct TGroupRow {
    const char* Caption;
    const char* Ref;
};
// Row i belongs to AdaTypes[i], and GetAdaGroup uses the same index, so both tables must be
// changed together and keep the length of the loop in ValidateGroups.
const TGroupRow AdaRows[] = {{"Original", "original"},
                             {"gespiegelt", "mirrow"},
                             {"geschoben", "shift"},
                             {"gespiegelt und geschoben", "shiftmirrow"},
                             {"relativ", "relative"}};
const TGroupType AdaTypes[] = {gtLeftPlus, gtRightPlus, gtLeftMinus, gtRightMinus, gtRelative};
// The position of a row is the index GetBuildGroup takes and also the value of the matching
// TGetQvContainer, so reordering the rows would make the getters return other groups.
const TGroupRow BuildRows[] = {{"Rahmen", "frame"},        {"Fußplatten", "plate"},
                               {"Füße", "base"},           {"AddOns", "addons"},
                               {"Konsolen", "console"},    {"StrebenStd", "strutstd"},
                               {"StrebenUni", "strutuni"}, {"Verbinder", "connector"}};
// These follow "Positionen" and "Aufbau" in the top list, so they take the indices 2, 3 and 4
// there.
const TGroupRow TopRows[] = {
    {"Extern", "external"}, {"Sonstige", "misc"}, {"Anmerkungen", "remark"}};

// The reference name is the parent's, "-" and the own one.
void SetRef(TQvElement& E, const std::string& Ref, const TQvElement* Parent) {
    E.SetRefNameBase(Parent ? Parent->RefName() + "-" + Ref : Ref);
}

// Turns a wrong position or class into an EInvalidCast that names the getter, the index and both
// classes. A null E fails the cast as well and is reported as "nil".
template <class T> T& Cast(TQvElement* E, const char* What, int I) {
    if (auto* t = dynamic_cast<T*>(E)) {
        return *t;
    }
    throw EInvalidCast(
        SafeFormat("%s(%d): %s ist kein %s",
                   {What, I, E ? E->ClassName() : std::string("nil"), T::StaticClass()->Name()}));
}
} // namespace

// ---- TModelCustom ----

TModelCustom::TModelCustom(bool OwnsObjects)
    : FOwnsObjects(OwnsObjects), FKBParamsDict(std::make_unique<TKBParamsDict>()),
      FStrutManager(std::make_unique<TQvStrutManager>()) {
    // The root list owns its groups in either mode; FOwnsObjects decides just about the groups
    // that hold the elements.
    FQvListe = NewContainer("Modell", "model", true, nullptr);
}

TModelCustom::~TModelCustom() = default;

// Makes a container that is not yet part of any tree: Parent serves to form the reference name,
// and the caller still has to add the result. An owning one is a plain TQvContainer, a non-owning
// one a TQvListe. The parent's own name must be set by then.
std::unique_ptr<TQvContainer> TModelCustom::NewContainer(const std::string& Caption,
                                                         const std::string& Ref, bool Owning,
                                                         const TQvElement* Parent) {
    std::unique_ptr<TQvContainer> c;
    if (Owning) {
        c = std::make_unique<TQvContainer>(TranslateText(Caption), apNone, true);
    } else {
        c = std::make_unique<TQvListe>(TranslateText(Caption), apNone);
    }
    c->SetTag(tgPersistentGroup);
    SetRef(*c, Ref, Parent);
    return c;
}

// Binds the model, or releases it when Source is null. Binding again to the same project, base
// model and master is allowed. To change projects the model has to be released first, with base
// model and master null too, or the assertions below fail.
void TModelCustom::Initialize(TSysProjectManager::TItem* Source, TBaseModel* BaseModel,
                              TModelCustom* Master) {
    if (Source && FSource) {
        QV_ASSERT_MSG(Source == FSource && BaseModel == FBaseModel && Master == FMaster,
                      "TModelCustom.Initialize: an ein anderes Projekt gebunden");
    } else if (Source) {
        QV_ASSERT_MSG(!FBaseModel && !FMaster,
                      "TModelCustom.Initialize: Basismodell ohne Projekt gebunden");
    }
    FSource = Source;
    FBaseModel = BaseModel;
    FMaster = Master;
    // The struts go with every call, even one that repeats the binding, so LoadStrutManagerParams
    // has to come after Initialize.
    FStrutManager->Clear();
}

// Like the other name getters below, this gives an empty string while no project is bound, which
// callers use as the sign for it.
std::string TModelCustom::OrigFileName() const {
    return FSource ? FSource->FileName() : std::string();
}

std::string TModelCustom::OrigFilePath() const {
    return FSource ? FSource->FileDir() : std::string();
}

std::string TModelCustom::TempFileName() const {
    return FSource ? FSource->WorkName() : std::string();
}

std::string TModelCustom::BuildFileName() const {
    return FSource ? JoinPath(FSource->WorkDir(), "qvx-build.ini") : std::string();
}

std::string TModelCustom::StrutParamsFileName() const {
    return FSource ? JoinPath(FSource->WorkDir(), "StrutParams.xml") : std::string();
}

void TModelCustom::LoadStrutManagerParams() {
    FStrutManager->LoadFromFile(StrutParamsFileName());
}

bool TModelCustom::SaveStrutManagerParams() {
    // A model without a project has nowhere to keep its struts.
    return FSource && FStrutManager->SaveToFile(StrutParamsFileName());
}

// Chooses between the build file and the project's working file and remembers the choice in
// FUseBuildFile. Without ForceTrue the build file is taken if it exists; with ForceTrue its name
// is returned even when there is no such file yet.
bool TModelCustom::CheckUseBuildFile(std::string& FileName, bool ForceTrue) {
    const std::string b = BuildFileName();
    FUseBuildFile = ForceTrue || (!b.empty() && FileExists(b));
    FileName = FUseBuildFile ? b : TempFileName();
    return FUseBuildFile;
}

// Rebuilds the tree if it was invalidated. The order of the Add calls fixes the indices:
// "Positionen" is 0 and "Aufbau" is 1, as GetAdaGroup and GetBuildGroup expect, then come the
// TopRows.
void TModelCustom::ValidateGroups() {
    if (FValid) {
        return;
    }
    // Drops the old groups and, where they own them, their elements, so pointers into the former
    // tree must not be used after this.
    FQvListe->Clear();
    auto ada = NewContainer("Positionen", "positions", true, FQvListe.get());
    for (int i = 0; i < 5; ++i) {
        auto g =
            std::make_unique<TQvAdaptationGroup>(TranslateText(AdaRows[i].Caption), AdaTypes[i]);
        g->SetTag(tgPersistentGroup);
        // Needs the parent's reference name, which NewContainer has already set: "model" and
        // "positions" lead to "model-positions-original" for the first group.
        SetRef(*g, AdaRows[i].Ref, ada.get());
        ada->Add(std::move(g));
    }
    FQvListe->Add(std::move(ada));
    auto aufbau = NewContainer("Aufbau", "assembly", true, FQvListe.get());
    for (const TGroupRow& r : BuildRows) {
        // With FOwnsObjects false these groups merely list elements that belong to another
        // container, as the freestyle model does with its basis.
        aufbau->Add(NewContainer(r.Caption, r.Ref, FOwnsObjects, aufbau.get()));
    }
    FQvListe->Add(std::move(aufbau));
    for (const TGroupRow& r : TopRows) {
        FQvListe->Add(NewContainer(r.Caption, r.Ref, FOwnsObjects, FQvListe.get()));
    }
    FValid = true;
    // Covers the first four BuildRows: Rahmen, Fußplatten, Füße and AddOns.
    for (int i = 0; i < 4; ++i) {
        GetBuildGroup(i).SetPropertiesAllowed(true);
    }
}

TQvContainer& TModelCustom::GetContainer(int I) const {
    return Cast<TQvContainer>(FQvListe->GetElement(I), "GetContainer", I);
}

TQvAdaptationGroup& TModelCustom::GetAdaGroup(int I) const {
    return Cast<TQvAdaptationGroup>(GetContainer(0).GetElement(I), "GetAdaGroup", I);
}

TQvContainer& TModelCustom::GetBuildGroup(int I) const {
    return Cast<TQvContainer>(GetContainer(1).GetElement(I), "GetBuildGroup", I);
}

TQvContainer& TModelCustom::Container(TGetQvContainer C) const {
    switch (C) {
    case gacAdaptionen:
        return Adaptionen();
    case gacExtern:
        return Extern();
    case gacSonstiges:
        return Sonstiges();
    case gacAnmerkungen:
        return Anmerkungen();
    default:
        // The remaining values serve directly as the index into BuildRows, which is why the enum
        // and that table must agree.
        return GetBuildGroup(C);
    }
}

// Collects the descendants of the chosen containers that are of class Cls or derived from it, a
// parent before its children. The containers themselves are starting points and are not in the
// result. The walk also goes below elements that do not match, so a matching child of another
// class's element is found.
std::unique_ptr<TQvListe> TModelCustom::CreateElementList(TGetQvContainerSet GetAF,
                                                          TQvElement::TClass Cls) {
    auto res = std::make_unique<TQvListe>("", apNone);
    std::unique_ptr<TQvListe> containers = CreateContainerList(GetAF);
    std::function<void(TQvElement&)> walk = [&](TQvElement& E) {
        for (int i = 0; i < E.ChildCount(); ++i) {
            TQvElement* c = E.Child(i);
            if (!c) {
                continue;
            }
            if (c->InheritsFrom(Cls)) {
                res->Add(c);
            }
            walk(*c);
        }
    };
    for (int i = 0; i < containers->Count(); ++i) {
        walk(*containers->GetElement(i));
    }
    return res;
}

void TModelCustom::ForEachElementDo(TGetQvContainerSet GetAF, TQvElement::TClass Cls,
                                    const std::function<void(TQvElement&)>& Exec) {
    // The list is complete before the first call, so Exec may add or move elements without
    // disturbing the loop; what it adds is not visited.
    std::unique_ptr<TQvListe> l = CreateElementList(GetAF, Cls);
    for (int i = 0; i < l->Count(); ++i) {
        Exec(*l->GetElement(i));
    }
}

// ---- TModelQv ----

TModelQv::TModelQv() : TModelCustom(true) {
    // The handler is registered before Reset, and both are safe to reach it early because it
    // returns at once while no base model is bound.
    TicketController().RegisterTicketHandler(this, &TModelQv::TicketHandler);
    Reset(false);
}

TModelQv::~TModelQv() {
    // Comes before DropSubModels, so the adaptations that die with the sub-models can no longer
    // call into a model that is being destroyed.
    TicketController().UnregisterTicketHandler(this, &TModelQv::TicketHandler);
    DropSubModels();
}

void TModelQv::DropSubModels() {
    // The items are moved to a local list first, so code that runs during their destruction finds
    // no sub-models here instead of half-destroyed ones.
    TSubModelItem::TObjectList items = std::move(FMehrfachListe);
    FMehrfachListe.clear();
    // The former value is restored at the end, so a nested call does not clear the flag while the
    // outer one is still dropping. TicketHandler reads the flag.
    const bool dropping = FDroppingSubModels;
    FDroppingSubModels = true;
    // Every frame's model goes before any frame's design, whose adaptations it would answer.
    for (const auto& item : items) {
        if (item) {
            item->Model.reset();
        }
    }
    items.clear();
    FDroppingSubModels = dropping;
}

// Returns the model to an empty tree without sub-models, search results or CNC entries.
// KeepProperties spares the property list and the KB parameters. The project binding is not
// touched.
void TModelQv::Reset(bool KeepProperties) {
    InvalidateGroups();
    ValidateGroups();
    for (TQvContainer* c : {&Konsolen(), &StrebenStd(), &StrebenUni(), &Verbinder(), &Extern()}) {
        // Has to follow ValidateGroups, which creates new containers that do not carry this tag.
        c->SetTag(tgNoTransform);
    }
    DropSubModels();
    FSearchedResults.reset();
    FSearchedBoxes = {};
    FCncListe.Clear();
    if (!KeepProperties) {
        FPListe.Clear();
        KBParamsDict().Clear();
    }
}

// Reacts to two commands. Before the data is unloaded, the model gives up its binding; before an
// adaptation is destroyed, it releases what refers to it and asks for a new view. An unbound model
// ignores both until Initialize binds it again.
void TModelQv::TicketHandler(TSysTicket* Ticket) {
    if (!FBaseModel || !Ticket) {
        return;
    }
    if (Ticket->Command() == "cmd.BeforeUnloadData") {
        // The project closes: adaptations destroyed now must not write into its folder, and
        // nothing of this model may point at them once they are gone (an unbound model hears
        // no more of them).
        FSource = nullptr;
        TBaseModel::TAdaptationList& adas = FBaseModel->Adaptations();
        for (int i = 0; i < adas.Count(); ++i) {
            ReleaseAdaReferences(&adas.Items(i));
        }
        // Cleared after the loop, which still reads the adaptations through it.
        FBaseModel = nullptr;
        FMaster = nullptr;
        return;
    }
    if (Ticket->Command() != "cmd.BeforeDestruction") {
        return;
    }
    auto* ada = dynamic_cast<TBaseModel::TAdaptation*>(Ticket->Data());
    // A frame's adaptations freed with its design are none of this model's: saving its
    // results now would write them half reset.
    if (!ada || FDroppingSubModels) {
        return;
    }
    // The references go before the refresh is sent, so a view redrawn in response no longer meets
    // the dying adaptation.
    ReleaseAdaReferences(ada);
    TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>(this, "cmd.RefreshView",
                                                               static_cast<TObject*>(nullptr)));
}

// False without a base model. Otherwise a frGP frame is enough, and so is any main alignment other
// than amaY.
bool TModelQv::NoYMerging() const {
    return FBaseModel && (FBaseModel->Frame() == frGP || FBaseModel->AdaMainAlign != amaY);
}

bool TModelQv::MasterGestuft() const {
    return FMaster && FMaster->BaseModel() && FMaster->BaseModel()->MultiFrType == mfGestuft;
}

// Appends this model's own containers and no sub-model's: the build groups by index first, then
// the four others in the order written here.
void TModelQv::AddSelection(TQvListe& L, TGetQvContainerSet GetAF) {
    for (int i = 0; i < 8; ++i) {
        if (GetAF.Contains(static_cast<TGetQvContainer>(i))) {
            L.Add(&GetBuildGroup(i));
        }
    }
    for (TGetQvContainer c : {gacAdaptionen, gacExtern, gacSonstiges, gacAnmerkungen}) {
        if (GetAF.Contains(c)) {
            L.Add(&Container(c));
        }
    }
}

// Lists this model's containers first and then, for a multi-frame design, those of its sub-models
// depth-first. Everything built on CreateElementList thereby reaches the sub-models too. The list
// borrows the containers, so it is valid just as long as their trees are.
std::unique_ptr<TQvListe> TModelQv::CreateContainerList(TGetQvContainerSet GetAF) {
    auto l = std::make_unique<TQvListe>(OrigFileName(), apNone);
    AddSelection(*l, GetAF);
    if (System() == sysMultiFr) {
        std::function<void(TModelQv&)> subs = [&](TModelQv& M) {
            for (const auto& item : M.FMehrfachListe) {
                if (item && item->Model) {
                    item->Model->AddSelection(*l, GetAF);
                    subs(*item->Model);
                }
            }
        };
        subs(*this);
    }
    return l;
}

// Builds the full element list on each call and returns the first match, so this model's elements
// are tried before those of its sub-models. Repeated searches are better done over one list.
TQvElement* TModelQv::FindQvElement(const std::function<bool(TQvElement&)>& Condition) {
    std::unique_ptr<TQvListe> l =
        CreateElementList(TGetQvContainerSet::All(), TQvElement::StaticClass());
    for (int i = 0; i < l->Count(); ++i) {
        if (Condition(*l->GetElement(i))) {
            return l->GetElement(i);
        }
    }
    return nullptr;
}

TQvElement* TModelQv::FindQvElement(int Id) {
    return FindQvElement([Id](TQvElement& E) { return E.IdCreate() == Id; });
}

// Ignores case, and with equal names the first element in list order wins.
TQvElement* TModelQv::FindQvElement(const std::string& Name) {
    return FindQvElement([&Name](TQvElement& E) { return SameText(E.Name(), Name); });
}

// Looks in a single kind of container, which spares the walk through the others; a multi-frame
// design still contributes that container from its sub-models.
TQvElement* TModelQv::FindQvElement(TGetQvContainer GetAF, int Id) {
    std::unique_ptr<TQvListe> l = CreateElementList(GetAF, TQvElement::StaticClass());
    for (int i = 0; i < l->Count(); ++i) {
        if (l->GetElement(i)->IdCreate() == Id) {
            return l->GetElement(i);
        }
    }
    return nullptr;
}

bool TModelQv::TryFindProperties(const std::string& Name, TQvProperties*& Res) const {
    return FPListe.TryFind(Name, Res);
}

std::vector<TQvProperties*> TModelQv::CreateSubPropertyList(const std::string& Name) const {
    std::vector<TQvProperties*> r;
    const std::string n = UpperText(Name);
    for (int i = 0; i < FPListe.Count(); ++i) {
        // Searching backwards from position 0 tests just the start of the name. "Pos1" therefore
        // finds "POS1.A" but also "Pos10", and an empty Name matches the whole list.
        if (UpperText(FPListe.Items(i).Name()).rfind(n, 0) == 0) {
            r.push_back(&FPListe.Items(i));
        }
    }
    return r;
}

// Joins the infos of the matches, so "A" and "B" become "A; B". The result tells whether anything
// matched, and Res is emptied even when nothing did.
bool TModelQv::TryFindSubPropertyInfo(const std::string& Name, std::string& Res) const {
    Res.clear();
    const std::vector<TQvProperties*> l = CreateSubPropertyList(Name);
    for (TQvProperties* p : l) {
        Res += (Res.empty() ? "" : "; ") + p->TreeInfo();
    }
    return !l.empty();
}

// The flag is raised on a real change alone, so setting the same size again does not mark the
// design as changed. SetTrans follows the same rule.
void TModelQv::SetSize(const TVector3D& V) {
    if (V != FSize) {
        FSize = V;
        FValuesChanged = true;
    }
}

void TModelQv::SetTrans(const TVector3D& V) {
    if (V != FTrans) {
        FTrans = V;
        FValuesChanged = true;
    }
}

// Has a flag of its own, so a new transform sequence can be told from changed size or position
// values.
void TModelQv::SetTransformSeq(const std::string& V) {
    if (V != FTransformSeq) {
        FTransformSeq = V;
        FTransformSeqChanged = true;
    }
}

// The mode can move just upwards in the order of the enum: a lower or equal value is ignored
// without notice, as is any value on a multi-frame model.
void TModelQv::SetRahmenCalc(TRahmenCalc V) {
    if (System() != sysMultiFr && V > FRahmenCalc) {
        FRahmenCalc = V;
        FRahmenChanged = true;
    }
}

bool TModelQv::RahmenDimCalc() const {
    return System() != sysMultiFr && FRahmenCalc == BaseModelObjects::cDimPos;
}

// Passing true does nothing; false asks for cPos, which takes effect if it ranks above the current
// mode.
void TModelQv::SetRahmenDimCalc(bool V) {
    if (!V) {
        SetRahmenCalc(BaseModelObjects::cPos);
    }
}

// True for cDimPos as well, since that mode covers the position along with the dimensions.
bool TModelQv::RahmenPosCalc() const {
    return System() != sysMultiFr &&
           (FRahmenCalc == BaseModelObjects::cDimPos || FRahmenCalc == BaseModelObjects::cPos);
}

void TModelQv::SetRahmenPosCalc(bool V) {
    if (!V) {
        SetRahmenCalc(BaseModelObjects::cNone);
    }
}

TQvQCreateMode TModelQv::qcmSonderlaengen() const {
    return FBaseModel && FBaseModel->LengthMode == lgSonder ? qcmVarLength : qcmFixedLength;
}

bool TModelQv::RahmenSymetrisch() const {
    const TSystem s = System();
    return s != sysCNC && s != sysDEA && s != sysRobot;
}

// Takes a percentage of the element's length, chosen by its axis regardless of sign. A share of 0,
// no base model or another alignment falls back to 40: a length of 500 then gives 500 * 40 / 100 =
// 200, while a share of 60 gives 300.
double TModelQv::StrebenL(TQvElement& E) const {
    int share = 0;
    if (FBaseModel) {
        switch (TQvAlignHelper::Positive(E.Align())) {
        case alX:
            share = FBaseModel->Defs.VerhXStrebe;
            break;
        case alY:
            share = FBaseModel->Defs.VerhYStrebe;
            break;
        case alZ:
            share = FBaseModel->Defs.VerhZStrebe;
            break;
        default:
            break;
        }
    }
    if (share == 0) {
        share = 40;
    }
    return E.QLength() * share / 100;
}

// Picks the percentage by the largest step that RM reaches, so RM = 45 uses the value for 40; with
// 20 percent that gives 20 * 45 / 100 = 9. Anything below 25 uses the value for 16. Without a base
// model the defaults of TDefs apply.
double TModelQv::PassMindesthoehe(double RM) const {
    TBaseModel::TDefs defs;
    const TBaseModel::TDefs& d = FBaseModel ? FBaseModel->Defs : defs;
    const int p = RM >= 50   ? d.VerhPassstueckhoehe50
                  : RM >= 40 ? d.VerhPassstueckhoehe40
                  : RM >= 25 ? d.VerhPassstueckhoehe25
                             : d.VerhPassstueckhoehe16;
    return p * RM / 100;
}

namespace {
template <class T> T EnumOf(const std::string& S, T Def) {
    return TEnum<T>::Value(S, Def);
}
} // namespace

TSystem TModelQv::CheckSystem(const std::string& S) {
    // "SysQv" is accepted as a second name for sysStdBase, in any case, and is tested before the
    // enum's own names.
    return SameText(S, "SysQv") ? sysStdBase : EnumOf(S, sysUndefined);
}
TAusrichtungAmRahmen TModelQv::CheckAusrichtung(const std::string& S) {
    return EnumOf(S, amaUndefined);
}
TGPSystem TModelQv::CheckGrundplattenSystem(const std::string& S) {
    return EnumOf(S, gpsUndefined);
}
TVerbindung TModelQv::CheckVerbindung(const std::string& S) {
    return EnumOf(S, vbUndefined);
}
TRahmenCalc TModelQv::CheckRahmenCalc(const std::string& S) {
    return EnumOf(S, BaseModelObjects::cUndefined);
}
TMultiFrameMode TModelQv::CheckMultiFrameMode(const std::string& S) {
    return EnumOf(S, mfUndefined);
}
TSprossenMode TModelQv::CheckSprossenMode(const std::string& S) {
    return EnumOf(S, spUndefined);
}
TLenMode TModelQv::CheckLenMode(const std::string& S) {
    return EnumOf(S, lgUndefined);
}

// Registers TModelQv and TCncEntry as RTTI types; TModelCustom is not registered here.
void ModelQvInitialize() {
    RegisterRttiTypes<TModelQv, TCncEntry>();
}

void ModelQvFinalize() {}
