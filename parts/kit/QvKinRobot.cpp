// The robots: the chain is built from the parameter list top down, hand first, each child
// stacked on the one before, so every rotation turns the segment after it and all below.
#include "QvKinRobot.h"

#include <algorithm>
#include <cmath>

#include "QvKinParams.h"
#include "QvPartsLocal.h"
#include "SysClassMgr.h"
#include "SysKernel.h"
#include "SysGeom3D.h"
#include "SysLogger.h"
#include "SysMatrix4D.h"
#include "SysMath.h"
#include "SysWin.h"
#include "SysWin.Messages.h"
#include "SysXML.h"

// Builds robots as stacks of child elements from an ordered list of parameter items and adds two
// plain parts, a flange adapter and a base plate. BuildFromParams walks the list once and turns
// its items into variators, frozen offset molecules or drawn segments; a variator waits there
// until the next segment takes it as the source of its label and colour. Fixed kinds fill the list
// in code, while the flexible kind reads it from an XML file that it writes first when none
// exists. The item order is therefore the kinematic order, and a list needs exactly one base
// rotation. Clones copy the list and find their inner references again by position.
QV_RTTI_NESTED_CLASS(QvKinRobot, TQvKinRobotBase::TItemParams, "TQvKinRobotBase.TItemParams") {
    QV_FIELD(FName);
}
QV_RTTI_NESTED_CLASS(QvKinRobot, TQvKinRobotBase::TSegmentParams,
                     "TQvKinRobotBase.TSegmentParams") {
    QV_FIELD(FDiam1);
    QV_FIELD(FDiam2);
    QV_FIELD(FOffsBottom);
    QV_FIELD(FHeight);
    QV_FIELD(FOffsTop);
    QV_FIELD(FShowSwivel);
    QV_FIELD(FDNap);
    QV_FIELD(FVisuTM);
    QV_FIELD(FStackTM);
}
QV_RTTI_NESTED_CLASS(QvKinRobot, TQvKinRobotBase::TVariatorParams,
                     "TQvKinRobotBase.TVariatorParams") {
    QV_FIELD(FVClass);
    QV_FIELD(FMinValue);
    QV_FIELD(FMaxValue);
    QV_FIELD(FDefValue);
}
QV_RTTI_NESTED_CLASS(QvKinRobot, TQvKinRobotBase::TRotateBaseParams,
                     "TQvKinRobotBase.TRotateBaseParams") {}
QV_RTTI_NESTED_CLASS(QvKinRobot, TQvKinRobotBase::TOffsetParams, "TQvKinRobotBase.TOffsetParams") {
    QV_FIELD(FXValue);
    QV_FIELD(FYValue);
}
QV_RTTI_NESTED_CLASS(QvKinRobot, TQvKinRobotBase::TQvSegment, "TQvKinRobotBase.TQvSegment") {}
QV_RTTI_CLASS(QvKinRobot, TQvKinRobotBase) {}
QV_RTTI_CLASS(QvKinRobot, TQvKinRobotFixed) {}
QV_RTTI_CLASS(QvKinRobot, TQvKinRobotDummy) {}
QV_RTTI_CLASS(QvKinRobot, TQvKinRobotFanuc6Axis) {}
QV_RTTI_CLASS(QvKinRobot, TQvKinRobotFlex) {}
QV_RTTI_CLASS(QvKinRobot, TQvKinRobotAdapter) {}
QV_RTTI_CLASS(QvKinRobot, TQvKinRobotGrundplatte) {}

namespace {
using TItemParams = TQvKinRobotBase::TItemParams;

// Robot parts are light grey.
const TBaseColor& RobotColor() {
    return QvColorLightGray;
}

// A robot file holds a handful of items; a count beyond this is no robot but a bad file.
constexpr int MaxRobotItems = 1000;

// The local static is created on first use, so it does not depend on the order in which other
// statics are set up. It stays empty until SetRobotFileResolver fills it.
TRobotFileResolver& Resolver() {
    static TRobotFileResolver r;
    return r;
}

// The raster of "Profil=", 0 without the key: a robot needs none.
double ParamRaster(const TQvElement& E) {
    // With the key present, an unknown profile name raises in KinParamProfil, but a profile
    // without a raster does not, unlike in KinParamRasterRequired.
    return E.GetParamStr("Profil=").empty() ? 0 : QvProfileRastermass(KinParamProfil(E));
}

TMatrix SeqMatrix(const std::string& Seq) {
    TMatrix4D m;
    m.SetTMSeq(Seq);
    return m.FTM;
}
} // namespace

// ---- Parameter items ----

TItemParams::TList::TList(const TList& Src) : std::vector<std::unique_ptr<TItemParams>>() {
    *this = Src;
}

// The list owns its items, so a copy clones each one. Without the self-check, clear() would
// destroy the very items that are about to be cloned. Src must hold no null entries.
TItemParams::TList& TItemParams::TList::operator=(const TList& Src) {
    if (this != &Src) {
        clear();
        for (const auto& item : Src) {
            push_back(item->CloneItem());
        }
    }
    return *this;
}

TQvKinRobotBase::TSegmentParams::TSegmentParams(const std::string& Name, double Diam, double H,
                                                bool ShowSwivel, double DNap,
                                                const std::string& VisuTM,
                                                const std::string& StackTM)
    : TSegmentParams(Name, Diam, Diam, 0, H, 0, ShowSwivel, DNap, VisuTM, StackTM) {}

TQvKinRobotBase::TSegmentParams::TSegmentParams(const std::string& Name, double Diam1, double Diam2,
                                                double OffsBottom, double Height, double OffsTop,
                                                bool ShowSwivel, double DNap,
                                                const std::string& VisuTM,
                                                const std::string& StackTM)
    : TItemParams(Name), FDiam1(Diam1), FDiam2(Diam2), FOffsBottom(OffsBottom), FHeight(Height),
      FOffsTop(OffsTop), FShowSwivel(ShowSwivel), FDNap(DNap), FVisuTM(VisuTM), FStackTM(StackTM) {}

TQvKinRobotBase::TVariatorParams::TVariatorParams(const std::string& Name, const TRttiClass* VClass,
                                                  double MinValue, double MaxValue, double DefValue)
    : TItemParams(Name), FVClass(VClass), FMinValue(MinValue), FMaxValue(MaxValue),
      FDefValue(DefValue) {}

// ---- Segments ----

TQvKinRobotBase::TQvSegment::TQvSegment() {
    SetDrawMode(dmClassic);
}

TQvKinRobotBase::TQvSegment::TQvSegment(const std::string& Name, TQvProfile Profil, bool Persistent)
    : TQvMolecule(Name, Profil, Persistent) {
    // drawn directly, so that the marker shows the variator's current state
    SetDrawMode(dmClassic);
}

// The base copy has to run first, since ClonedChild looks the marker up by its index among the
// children it has created. The variator is a child of the robot, not of the segment, so a segment
// cloned on its own keeps none and BeginDraw leaves its marker as it is.
void TQvKinRobotBase::TQvSegment::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvMolecule::AssignFrom(Base, NewName);
    const auto& src = static_cast<const TQvSegment&>(Base);
    FMarker = ClonedChild<TQvZylinderLocal>(src, *this, src.FMarker);
    FVariator = nullptr; // the robot links its own variators
}

// The label and colour are computed anew from the variator at each draw, so a changed value needs
// no notification. A segment with no variator in front of it in the list is skipped.
void TQvKinRobotBase::TQvSegment::BeginDraw() {
    TQvMolecule::BeginDraw();
    if (FMarker && FVariator) {
        FMarker->SetLabelText(
            SafeFormat("%s %s Grad", {FVariator->Name(), FloatToStrPlain(FVariator->Value(), 1)}));
        FMarker->SetWinColor(GetVariatorColor(*FVariator));
    }
}

namespace {
const char* const SpigotName = "Z1";
} // namespace

// A spigot is known only by its name and its parent, so the adapter's cylinder of the same name
// does not count. The marker is excluded because body and swivel carry the segment's own name,
// which could be this one too.
bool TQvKinRobotBase::TQvSegment::IsSpigot(const TQvElement& E) {
    const auto* seg = dynamic_cast<const TQvSegment*>(E.Parent());
    return seg && E.Name() == SpigotName && &E != seg->Marker();
}

namespace {
TQvZylinderLocal* Cylinder(const std::string& Name, double D1, double D2, double L) {
    return new TQvZylinderLocal(Name, D1, 0, D2, 0, L);
}

// FVisuTM only moves the drawn body, while FStackTM decides where the next child starts: it is
// applied to the point at height FHeight, and the result becomes the stack offset. The two may
// differ, as in "S-Unten", so changing one does not adjust the other.
TQvKinRobotBase::TQvSegment* CreateSegment(const TQvKinRobotBase::TSegmentParams& P) {
    auto* seg = new TQvKinRobotBase::TQvSegment(P.FName, apNone, true);
    const TMatrix v = SeqMatrix(P.FVisuTM);
    TMatrix4D s;
    s.SetTMSeq(P.FStackTM);
    const TVector3D top = s.Transform(TVector3D{0, 0, P.FHeight});

    // The body reaches from FOffsBottom to FHeight + FOffsTop. "S-Zwischen" has -40, 100 and 0, so
    // its cylinder is 140 long and starts 40 below the segment's origin.
    TQvZylinderLocal* body =
        Cylinder(P.FName, P.FDiam1, P.FDiam2, P.FHeight - P.FOffsBottom + P.FOffsTop);
    body->Move(0, 0, P.FOffsBottom);
    body->Transform(v);
    seg->Add(body);
    seg->SetMarker(body);
    // The swivel is as long as it is wide. The turn about X lays it along negative Y, so the last
    // move by half its length centres it on the joint: with FDiam2 = 80 it is shifted by 40. It
    // takes the marker over from the body, which puts label and colour at the joint.
    if (P.FShowSwivel) {
        TQvZylinderLocal* swivel = Cylinder(P.FName, P.FDiam2, P.FDiam2, P.FDiam2);
        swivel->RX90();
        swivel->Move(top);
        swivel->Move(0, P.FDiam2 / 2, 0);
        seg->Add(swivel);
        seg->SetMarker(swivel);
    }
    // Four spigots stand at the corners of a square and end at the segment's foot, z = 0. For
    // FDNap = 12.5 their centres are at plus and minus 12.5, thus 25 apart, and they reach down to
    // -6.25.
    if (P.FDNap > 0) {
        const double d = P.FDNap;
        for (auto [x, y] : {std::pair{d, d}, {-d, d}, {-d, -d}, {d, -d}}) {
            TQvZylinderLocal* nap = Cylinder(SpigotName, d, d, d / 2);
            nap->Move(x, y, -d / 2);
            seg->Add(nap);
        }
    }
    seg->Freeze();
    seg->SetStackPlus(top);
    return seg;
}
} // namespace

// ---- The robot ----

TColor TQvKinRobotBase::GetVariatorColor(const TQvVariator& Variator) {
    const double lo = Variator.MinValue(), hi = Variator.MaxValue();
    if (std::fabs(hi - lo) < 1e-6) {
        return 0xFFFFFF; // no range: nothing to warn about
    }
    // Maps the range to -100..100 with 0 in its middle; the check above keeps the divisor away
    // from zero. In the range -125..125 a value of -45 gives -36, 110 gives 88 and 120 gives 96.
    // Rounding comes before the comparisons, so 124.5 (99.6) already counts as the end of the
    // range.
    const double pos = (Variator.Value() - lo) / (hi - lo) * 200 - 100;
    const double p = static_cast<double>(RoundHalfAway(std::fabs(pos)));
    if (p <= 80) {
        return 0xFFFFFF;
    }
    if (p <= 95) {
        return 0xDCF5F5;
    }
    if (p <= 99) {
        return 0x00A5FF;
    }
    return 0x0000FF; // at the end of the range or beyond it
}

// The reference is the last child but one. With the ending made by AddBaseItems that is the base
// rotation, because the offset molecule comes after it. DiffTM relates the first child, at the
// hand, to this reference.
void TQvKinRobotBase::GetRefAndDiffTM(TQvElement*& Ref, TMatrix& DiffTM) {
    QV_ASSERT_MSG(Count() >= 2, "TQvKinRobotBase.GetRefAndDiffTM");
    Ref = GetElement(Count() - 2);
    DiffTM = MultiplyByInverse(First()->TM(), Ref->TM());
}

// Ids are positions counted from 1, so id 3 reads index 2. The entry is set to null instead of
// being erased, which keeps the ids of the others valid; asking for the same id again gives null.
TQvKinRobotBase* TQvKinRobotBase::TList::FindAndRemoveById(int Id) {
    if (Id < 1 || Id > static_cast<int>(size())) {
        return nullptr;
    }
    TQvKinRobotBase* r = (*this)[Id - 1];
    (*this)[Id - 1] = nullptr;
    return r;
}

// The class of a flexible robot's variator comes from a file, so it is checked for null, for
// descent from TQvVariator and for being creatable before the static_cast relies on it.
TQvElement* TQvKinRobotBase::CreateVariator(const TVariatorParams& P) {
    const TRttiClass* cls = P.FVClass;
    if (!cls || !cls->InheritsFrom(TQvVariator::StaticClass()) || !cls->CanCreate()) {
        throw eMinor(SafeFormat("%s: \"%s\" ist keine Variatorklasse",
                                {P.FName, cls ? cls->QualifiedName() : std::string("nil")}));
    }
    std::unique_ptr<TObject> obj = cls->Create();
    auto* v = static_cast<TQvVariator*>(obj.release());
    v->Init(P.FName, P.FMinValue, P.FMaxValue, P.FDefValue, 0);
    return v;
}

// The item classes are compared exactly, so a class derived from one of them ends in the last
// branch and raises. Of two variators in a row only the second reaches the next segment's label,
// though both are added as children. Children added before an exception stay in the robot.
void TQvKinRobotBase::BuildFromParams() {
    TQvVariator* pending = nullptr;
    for (const auto& item : FList) {
        const TRttiClass* cls = item->ClassType();
        if (cls == TVariatorParams::StaticClass()) {
            auto* v = static_cast<TQvVariator*>(
                AddRef(CreateVariator(static_cast<const TVariatorParams&>(*item)), -1));
            pending = v;
        } else if (cls == TRotateBaseParams::StaticClass()) {
            // FRZBase doubles as the mark that a base rotation has been seen. It outlives the
            // call, so a second build of the same robot also raises here; a list without such an
            // item fails after the loop.
            if (FRZBase) {
                throw eMinor("double RotateBaseParam");
            }
            // The item's own name is not used: the variator is called "RZBase" in any language. It
            // does not become pending, so no segment shows its value.
            FRZBase = new TQvVariatorRotateZ("RZBase", 0, 0, 0, 0);
            FRZBase->SetFixedManu(true);
            AddRef(FRZBase, -1);
        } else if (cls == TOffsetParams::StaticClass()) {
            const auto& o = static_cast<const TOffsetParams&>(*item);
            // A molecule without children draws nothing; it only shifts what is stacked after it,
            // by 25 in X and Y with the values from AddBaseItems.
            auto* m = new TQvMolecule(o.FName, apNone, true);
            m->Freeze();
            m->SetStackPlus(TVector3D{o.FXValue, o.FYValue, 0});
            AddRef(m, -1);
        } else if (cls == TSegmentParams::StaticClass()) {
            TQvSegment* seg = CreateSegment(static_cast<const TSegmentParams&>(*item));
            seg->SetVariator(pending);
            pending = nullptr;
            AddRef(seg, -1);
        } else {
            // A file may name any item class, the bare base among them.
            throw eMinor(SafeFormat("%s: keine Roboter-Parameterklasse \"%s\"",
                                    {item->FName, cls->QualifiedName()}));
        }
    }
    if (!FRZBase) {
        throw eMinor("missing RotateBaseParam");
    }
}

// Repeats the pairing of BuildFromParams on the finished children instead of the items, so both
// must follow the same rule. The base rotation is left out, as it is there; otherwise a segment
// after it would show the base's value. FRZBase must therefore already be set.
void TQvKinRobotBase::RelinkSegments() {
    TQvVariator* pending = nullptr;
    for (int i = 0; i < Count(); ++i) {
        TQvElement* e = GetElement(i);
        if (auto* v = dynamic_cast<TQvVariator*>(e); v && v != FRZBase) {
            pending = v;
        } else if (auto* s = dynamic_cast<TQvSegment*>(e)) {
            s->SetVariator(pending);
            pending = nullptr;
        }
    }
}

// The order matters: the base copy creates the children, FRZBase is then found among them, and
// only after that can the segments be linked. The parameter list is a deep copy, so changing the
// clone's items leaves the source alone.
void TQvKinRobotBase::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvKinMolecule::AssignFrom(Base, NewName);
    const auto& src = static_cast<const TQvKinRobotBase&>(Base);
    FList = src.FList;
    FRZBase = ClonedChild<TQvVariatorRotateZ>(src, *this, src.FRZBase);
    FFD = nullptr;
    RelinkSegments();
}

// ---- Fixed robots ----

void TQvKinRobotFixed::CreateParamsList(TItemParams::TList& List) const {
    // The FillParamsList overrides only append, so the list is emptied here first and a repeated
    // call does not double the items.
    List.clear();
    FillParamsList(List);
}

void TQvKinRobotFixed::Init(const std::string& Name, double Raster) {
    TQvElement::Init(Name, apNone, true);
    // A list that is already filled is kept, so OnAfterCreateByParam can prepare it beforehand,
    // while a direct call gets the kind's own list.
    if (FList.empty()) {
        CreateParamsList(FList);
    }
    BuildFromParams();
}

void TQvKinRobotFixed::OnAfterCreateByParam() {
    TQvKinRobotBase::OnAfterCreateByParam();
    const std::string n = GetParamStr("N");
    const double r = ParamRaster(*this);
    // every fixed kind brings its own list, the six-axis one as well as the dummy
    CreateParamsList(FList);
    Init(n, r);
}

namespace {
std::unique_ptr<TItemParams> Var(const std::string& Name, const TRttiClass* Cls, double Min,
                                 double Max, double Def = 0) {
    return std::make_unique<TQvKinRobotBase::TVariatorParams>(TranslateText(Name), Cls, Min, Max,
                                                              Def);
}
const TRttiClass* ClsRZ() {
    return TQvVariatorRotateZ::StaticClass();
}
const TRttiClass* ClsRY() {
    return TQvVariatorRotateY::StaticClass();
}
// The common lower end of the robots built in code. The rotation has to come before the offset,
// since GetRefAndDiffTM takes the last child but one as its reference.
void AddBaseItems(TItemParams::TList& L) {
    L.push_back(std::make_unique<TQvKinRobotBase::TRotateBaseParams>(TranslateText("R-Fix")));
    L.push_back(std::make_unique<TQvKinRobotBase::TOffsetParams>(TranslateText("S-Fix"), 25, 25));
}
} // namespace

void TQvKinRobotDummy::FillParamsList(TItemParams::TList& L) const {
    // the six-axis robot's joints without its segments
    TItemParams::TList six;
    // The six-axis list has six variators, six segments and the two base items, so eight items
    // remain. The kept ones are moved out, and the segments are destroyed with the local list.
    TQvKinRobotFanuc6Axis::FillSixAxisList(six);
    for (auto& item : six) {
        if (item->ClassType() != TSegmentParams::StaticClass()) {
            L.push_back(std::move(item));
        }
    }
    // The first item left is the hand's variator. Its name is set untranslated here, whereas the
    // six-axis list passes it through TranslateText, so the dummy's hand has the same name in
    // every language.
    L.front()->FName = "R-Hand";
}

// The list runs from the hand to the base, and each variator stands directly before the segment
// that shows it; moving one line alone changes that pairing. The dummy and the default file of the
// flexible robot use this list too. A robot file that already exists keeps its own values when
// something is changed here.
void TQvKinRobotFanuc6Axis::FillSixAxisList(TItemParams::TList& L) {
    auto seg = [&](const std::string& Name, double D1, double D2, double OB, double H, double OT,
                   bool Swivel, double DNap, const std::string& Visu = "",
                   const std::string& Stack = "") {
        L.push_back(std::make_unique<TSegmentParams>(TranslateText(Name), D1, D2, OB, H, OT, Swivel,
                                                     DNap, Visu, Stack));
    };
    L.push_back(Var("R-Hand", ClsRZ(), -360, 360));
    seg("G-Hand", 80, 80, 0, 45, 0, false, 0);
    L.push_back(Var("G-Oben", ClsRY(), -125, 125, -45));
    seg("S-Oben", 100, 80, 0, 235, 0, true, 0);
    L.push_back(Var("R-Oben", ClsRZ(), -190, 190));
    seg("S-Zwischen", 120, 100, -40, 100, 0, false, 0, "X-20", "X-20");
    L.push_back(Var("G-Mitte", ClsRY(), -120, 120, 90));
    seg("S-Mitte", 120, 120, 0, 330, 0, true, 0);
    L.push_back(Var("G-Unten", ClsRY(), -125, 120));
    seg("S-Unten", 130, 120, -20, 150, 0, true, 0, "RY15 X-20", "X20");
    L.push_back(Var("R-Basis", ClsRZ(), -180, 180));
    // This is the only segment with spigots, at the foot of the whole robot; the others pass 0 for
    // them.
    seg("S-Basis", 200, 180, 0, 180, 0, false, 12.5, "X0", "X0");
    AddBaseItems(L);
}

// ---- Flexible robots ----

void SetRobotFileResolver(TRobotFileResolver R) {
    Resolver() = std::move(R);
}

// Rejects separators, the drive colon and any double dot, so the name cannot lead out of the
// folder the resolver chooses. "R6" passes, while "a/b", "C:x" and "a..b" do not.
bool IsPlainRobotName(const std::string& Name) {
    return !Name.empty() && Name.find_first_of("/\\:") == std::string::npos &&
           Name.find("..") == std::string::npos;
}

std::string ResolveRobotFile(const std::string& LocalName) {
    if (!Resolver()) {
        throw TQvKinRobotBase::eMinor(
            SafeFormat("Roboter \"%s\": kein Roboterordner", {LocalName}));
    }
    // A robot eMinor passes unchanged, and other minor errors are turned into one, so callers see
    // a single type for them. Anything else the resolver throws goes through as it is.
    try {
        return Resolver()(LocalName);
    } catch (const TQvKinRobotBase::eMinor&) {
        throw;
    } catch (const EMinorBase& e) {
        throw TQvKinRobotBase::eMinor(e.Message());
    }
}

void TQvKinRobotFlex::Init(const std::string& Name, double Raster) {
    // the name becomes a path that is read and, when missing, written
    if (!IsPlainRobotName(Name)) {
        throw eMinor(SafeFormat("Roboter \"%s\": ungültiger XML-Name", {Name}));
    }
    SetXmlName(Name);
    const std::string fileName = ResolveRobotFile(Name + ".xml");
    if (!FileExists(fileName)) {
        WriteDefaultParams(fileName);
    }
    // The second test is needed because writing may have failed. In that case FList still holds
    // the built-in list from WriteDefaultParams, and the robot is built from that.
    if (FileExists(fileName)) {
        LoadParams(fileName);
    }
    BuildFromParams();
}

void TQvKinRobotFlex::WriteDefaultParams(const std::string& FileName) {
    // The list is filled before anything is written and stays filled whatever happens to the file.
    FList.clear();
    TQvKinRobotFanuc6Axis::FillSixAxisList(FList);
    try {
        ForceFolderPath(ExtractFileDir(FileName));
        SaveParams(FileName);
    } catch (const Exception& e) {
        // a read-only resources folder: built from the built-in list all the same
        GlobalLogger().Error(SafeFormat("TQvKinRobotFlex: %s nicht geschrieben", {FileName}), e);
    }
}

void TQvKinRobotFlex::LoadParams(const std::string& FileName) {
    // Items are read into a local list and moved over only at the end, so a file that fails
    // halfway leaves FList untouched.
    TItemParams::TList list;
    try {
        TSysXMLDocFast doc(TSysXMLDocument::mReadOnly);
        doc.LoadFromFile(FileName);
        doc.OpenGroup(ClassName());
        // A missing count reads as 0 and gives an empty list, which BuildFromParams then refuses
        // for want of a base rotation. The limit is checked before reserve, so a senseless count
        // requests no memory.
        const int count = SysXmlRtti::GetIntegerItem(doc, "Count", 0);
        if (count < 0 || count > MaxRobotItems) {
            throw eMinor(SafeFormat("%s: Count=%d ungültig", {FileName, count}));
        }
        list.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<TItemParams> item;
            TSysXmlObject<TItemParams>::LoadFromXML(doc, "Item", item);
            list.push_back(std::move(item));
        }
        doc.CloseGroup();
    } catch (const eMinor&) {
        throw;
    } catch (const EMinorBase& e) {
        // The handlers go from special to general. Minor errors become the robot's eMinor,
        // assertions and severe errors pass unchanged, and what is left is taken for an unreadable
        // file. Putting the last handler earlier would hide failed assertions.
        throw eMinor(e.Message());
    } catch (const EAssertionFailed&) {
        throw;
    } catch (const ESevereBase&) {
        throw;
    } catch (const Exception& e) {
        // the group that could not be read
        throw eMinor(e.Message());
    }
    FList = std::move(list);
}

// Writes what LoadParams expects, in the same order: a group named after the class, the count,
// then one "Item" per entry. A change on one side needs the same change on the other.
void TQvKinRobotFlex::SaveParams(const std::string& FileName) const {
    TSysXMLDocFast doc(TSysXMLDocument::mWriteIndent);
    doc.CreateGroup(ClassName());
    doc.SetItem("Count", static_cast<int>(FList.size()));
    for (const auto& item : FList) {
        TSysXmlObject<TItemParams>::SaveToXML(doc, "Item", *item);
    }
    doc.CloseGroup();
    doc.SaveToFile(FileName);
}

void TQvKinRobotFlex::OnAfterCreateByParam() {
    TQvKinRobotBase::OnAfterCreateByParam();
    const std::string xml = GetParamStr("XmlName=");
    const double r = static_cast<double>(RoundHalfAway(ParamRaster(*this)));
    Init(xml, r);
}

// ---- Flange adapter ----

TQvKinRobotAdapter::TQvKinRobotAdapter(const std::string& Name, TQvProfile Profil, double Length,
                                       double Width) {
    // Length is passed on as the diameter and Width as the height.
    Init(Name, Profil, Length, Width);
    SetColorValue(RobotColor());
}

// Z2 is the full-width body and Z1 a collar 10 high and 5 narrower on top of it. For 80 and 45 the
// body is 35 high and the collar, 75 wide, reaches from 35 to 45. Height must exceed 10, or
// nothing is left for the body.
void TQvKinRobotAdapter::Init(const std::string& Name, TQvProfile Profil, double Diam,
                              double Height) {
    TQvElement::Init(Name, Profil, true);
    TQvZylinderLocal* z1 = Cylinder("Z1", Diam - 5, Diam - 5, 10);
    z1->Move(0, 0, Height - 10);
    Add(z1);
    Add(Cylinder("Z2", Diam, Diam, Height - 10));
    SetStackPlus(TVector3D{0, 0, Height});
}

void TQvKinRobotAdapter::OnCreateByParam() {
    TQvMolecule::OnCreateByParam();
    const std::string par = GetParamStr("Par=");
    // "<name> D<diameter>/<height>"
    std::string name = par, rest;
    SplitAtFirst(par, " ", name, rest);
    const size_t d = rest.find('D'), slash = rest.find('/');
    if (d == std::string::npos && slash == std::string::npos) {
        // The catalogue's adapter article names no sizes: it fits the hand of the default
        // six-axis robot.
        Init(name, KinParamProfil(*this), 80, 45);
        return;
    }
    // In "D100/60" the D is at 0 and the slash at 4, so three characters, "100", are read. A text
    // with only one of the two marks, or with the slash first, yields 0 and is refused below
    // instead of getting the default sizes.
    const double diam = d == std::string::npos || slash == std::string::npos || slash < d
                            ? 0
                            : StrToFloatDotNoExpDef(rest.substr(d + 1, slash - d - 1), 0);
    const double height = slash == std::string::npos
                              ? 0
                              : StrToFloatDotNoExpDef(FirstToken(rest.substr(slash + 1), ' '), 0);
    if (!(diam > 10) || !(height > 10)) {
        throw eMinor(SafeFormat("TQvKinRobotAdapter: Par=\"%s\" ungültig", {par}));
    }
    Init(name, KinParamProfil(*this), diam, height);
}

void TQvKinRobotAdapter::DoWrite(TSysIniFile& File) {
    TQvMolecule::DoWrite(File);
    // A molecule keeps no sizes of its own; the bill of materials lists and weighs the adapter
    // by its body: the widest of its cylinders across, the stack up.
    double diam = 0;
    // For the default adapter the cylinders are 75 and 80 wide, so 80 is written as length and
    // width, and the stack offset gives 45 as the height.
    for (int i = 0; i < Count(); ++i) {
        if (const auto* z = dynamic_cast<const TQvZylinderLocal*>(GetElement(i))) {
            diam = std::max({diam, z->DA1, z->DA2});
        }
    }
    WriteTyp(File, "RobotAda");
    const std::string s = QvWriteSection(*this);
    File.WriteValue(s, "Laenge", diam);
    File.WriteValue(s, "Breite", diam);
    File.WriteValue(s, "Hoehe", StackPlus()[2]);
}

// ---- Base plate ----

TQvKinRobotGrundplatte::TQvKinRobotGrundplatte(const std::string& Name, TQvProfile Profil,
                                               double Length, double Width) {
    Init(Name, Profil, Length, Width);
    SetColorValue(RobotColor());
}

void TQvKinRobotGrundplatte::Init(const std::string& Name, TQvProfile Profil, double Length,
                                  double Width) {
    // The plate is one raster of its profile thick; the caller chooses only length and width.
    InitLWH(Name, Profil, Length, Width, QvProfileRastermass(Profil));
}

void TQvKinRobotGrundplatte::DoWrite(TSysIniFile& File) {
    TQvQRElement::DoWrite(File);
    WriteTypLBH(File, "RobotGP");
}

// Offers one dock for each item with id 3 that has a frame destination, and only for the three
// listed profiles. Each dock is placed by that destination's matrix and keeps it as its master.
// The call also tags a robot standing on such an item, so it changes the plate's contents as well
// as the list.
void TQvKinRobotGrundplatte::MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) {
    if (SollProfil != apQv25S && SollProfil != apQv25D && SollProfil != apQv25T) {
        return;
    }
    for (const auto& item : FItemList) {
        if (item->FId != 3 || !item->FFrameDest) {
            continue;
        }
        if (item->FRobot) {
            item->FRobot->SetTag(tgUnsichtbar);
        }
        auto dock = std::make_unique<TQvDock>(Name(), SollProfil, alZ, nullptr, false, false);
        dock->SetMasterQv(item->FFrameDest);
        dock->Transform(item->FFrameDest->TM());
        SL.Add(std::move(dock));
    }
}

void QvKinRobotInitialize() {
    // A new kind of parameter item belongs in this list and also needs its own branch in
    // BuildFromParams, which refuses classes it does not know.
    RegisterRttiTypes<TQvKinRobotBase::TItemParams, TQvKinRobotBase::TSegmentParams,
                      TQvKinRobotBase::TVariatorParams, TQvKinRobotBase::TRotateBaseParams,
                      TQvKinRobotBase::TOffsetParams, TQvKinRobotBase::TQvSegment, TQvKinRobotBase,
                      TQvKinRobotFixed, TQvKinRobotDummy, TQvKinRobotFanuc6Axis, TQvKinRobotFlex,
                      TQvKinRobotAdapter, TQvKinRobotGrundplatte>();
    TSysClassMgr<>::RegisterUnit("QvKinRobot");
}

void QvKinRobotFinalize() {
    // Releases the callback and whatever it has captured, which the static would otherwise hold
    // until the program ends. Resolving a robot file after this raises an eMinor.
    SetRobotFileResolver(nullptr);
}
