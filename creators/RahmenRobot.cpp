// The robot base frame and its robot set file.
#include "RahmenRobot.h"

#include <algorithm>

#include "BaseModelObjects.h"
#include "QvAdaptation.h"
#include "QvFreeStyleUtils.h"
#include "QvStrings.h"
#include "SysLogger.h"
#include "QvIndicons.h"
#include "QvKinRobot.h"
#include "QvUtils.h"
#include "RahmenSysteme.h"
#include "SysGeom3D.h"
#include "SysTMS.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

// Builds a robot base from an XML robot set and later hands its robots to the adaptations.
// MkRahmen drives the first half: Init fills the set from its file or from defaults, then Execute
// puts one plate into Rahmen and, for each place, a robot and its frame destination into Fuesse.
// MkRahmen then installs RahmenKorrekturVK on the model. That step needs no set: it finds the
// robots again in Fuesse and gives them to the adaptation blocks by priority. Init must run before
// Execute, since a new set has no places and no plate size.
QV_RTTI_NESTED_CLASS(RahmenRobot, TRahmenRobotSet, "TRahmenRobot") {}
QV_RTTI_NESTED_CLASS(RahmenRobot, TRahmenRobotSet::TItem, "TRahmenRobot.TItem") {
    QV_METHOD(SaveToXml);
    QV_METHOD(LoadFromXml);
}

namespace {
// Init derives the file name from this constant, not from FName, so the renaming in InitDefault
// does not change which file is read or written.
constexpr const char* kSetName = "Fixture-Standard";
}

void TRahmenRobotSet::TItem::Init(int Id, const std::string& Name, const std::string& PositionTM) {
    FId = Id;
    FName = Name;
    FPositionTM = PositionTM;
}

void TRahmenRobotSet::TItem::SaveToXml(TSysXMLDocument* Doc) {
    Doc->SetItem("Id", FId);
    Doc->SetItem("Name", FName);
    Doc->SetItem("PositionTM", FPositionTM);
    Doc->SetItem("RZBase", FRZBase);
}

// The keys must stay equal to those in SaveToXml, or a written set loses values when it is read
// back.
void TRahmenRobotSet::TItem::LoadFromXml(TSysXMLDocument* Doc) {
    Doc->GetItem("Id", FId);
    Doc->GetItem("Name", FName);
    Doc->GetItem("PositionTM", FPositionTM);
    Doc->GetItem("RZBase", FRZBase);
}

// Both pointers are borrowed, so the model must outlive the set. The default constructor leaves
// them null; such a set can be filled and saved as XML, but Init and Execute need the model.
TRahmenRobotSet::TRahmenRobotSet(const std::string& Name, TModelQv& Model)
    : FName(Name), FModelQv(&Model), FBaseModel(Model.BaseModel()) {}

void TRahmenRobotSet::InitDefault() {
    FName = "RobotStandard";
    FXLen = 1500;
    FYLen = 1500;
    FProfil = apQv25D;
    FItemList.clear();
    const struct {
        const char* Pattern;
        int SX, SY;
    } places[] = {{"X%s Y%s RZ45", 1, 1},
                  {"X%s Y%s RZ135", -1, 1},
                  {"X%s Y%s RZ225", -1, -1},
                  {"X%s Y%s RZ315", 1, -1}};
    for (const auto& p : places) {
        auto item = std::make_unique<TItem>();
        // The list size is read before the push, so the ids run from 1 to 4; they later serve as
        // place numbers. With both lengths 1500, the first place lies at X 750, Y 750 from the
        // plate centre, and the signs put one robot on each corner.
        item->Init(static_cast<int>(FItemList.size()) + 1, "Fanuc-LRMate200iD",
                   SafeFormat(p.Pattern, {FloatToStrDec3(p.SX * FXLen / 2),
                                          FloatToStrDec3(p.SY * FYLen / 2)}));
        FItemList.push_back(std::move(item));
    }
}

void TRahmenRobotSet::SaveToXML(TSysXMLDocument& Doc) const {
    Doc.SetGroupItem("TRahmenRobot", [&](TSysXMLDocument& d) {
        d.SetItem("XLen", FXLen);
        d.SetItem("YLen", FYLen);
        d.SetItem("Profil", TQvProfileHelper::ToString(FProfil));
        FItemList.SaveToXML(d, "Pos");
    });
}

void TRahmenRobotSet::LoadFromXML(TSysXMLDocument& Doc) {
    Doc.GetGroupItem("TRahmenRobot", [&](TSysXMLDocument& d) {
        d.GetItem("XLen", FXLen);
        d.GetItem("YLen", FYLen);
        std::string profil;
        // A missing or unknown profile name falls back to apQv25D, because Execute derives the
        // raster and the frame destinations from this value.
        if (!d.TryGetItem("Profil", profil) || !TEnum<TQvProfile>::TryGetValue(profil, FProfil)) {
            FProfil = apQv25D;
        }
        FItemList.LoadFromXML(d, "Pos");
    });
}

// An existing file replaces the defaults completely and is not written back. Only when it is
// missing are the defaults built, and then saved unless the design is resource-only.
void TRahmenRobotSet::Init() {
    QV_ASSERT(FBaseModel != nullptr);
    const std::string file =
        FBaseModel->ExpandExternalDataFileName(std::string(kSetName) + ".xml", false);
    if (FileExists(file)) {
        LoadXmlFile([&](TSysXMLDocument& d) { LoadFromXML(d); }, file);
        return;
    }
    InitDefault();
    // A design that takes its robot data only from the shared resources leaves its own copy
    // alone: that folder mirrors the resources and must not gain a file of its own.
    if (FBaseModel->ExternalDataMode == TBaseModel::edResourceOnly) {
        return;
    }
    ForceFolderPath(ExtractFileDir(file));
    SaveXmlFile([&](TSysXMLDocument& d) { SaveToXML(d); }, file);
}

void TRahmenRobotSet::Execute() {
    TModelQv& m = *FModelQv;
    auto plate = std::make_unique<TQvKinRobotGrundplatte>("Robot", m.Plattenprofil(), FXLen, FYLen);
    TQvKinRobotGrundplatte& gp = *m.Rahmen().Add(std::move(plate));
    // Places are measured from the plate centre, while this offset leads from the plate's corner
    // to the centre of its top face. On a plate 1500 by 1500, the place X 750, Y 750 thus ends at
    // (1500, 1500).
    const TVector3D p{gp.Length(alX) / 2, gp.Length(alY) / 2, gp.Length(alZ)};
    for (const auto& item : FItemList) {
        const double r = QvProfileRastermass(FProfil);
        auto robot = std::make_unique<TQvKinRobotFlex>(item->FName, apNone, true);
        robot->Init(item->FName, r);
        // The console line an adaptation's stand-in is replaced by: the robot's class, whose
        // parameters name its robot file.
        auto line = std::make_unique<TQvIndiconsElementData>();
        line->SetProfil(apNone);
        line->SetBezeichnung(robot->ClassName());
        line->SetDimensionen("|XmlName=\"" + item->FName + "\"");
        line->SetXmlName(item->FName);
        robot->SetDataObj(line.release());
        if (robot->RZBase()) {
            robot->RZBase()->SetValue(item->FRZBase);
        }
        // A place's text reads from the place outwards: "X750 Y750 RZ45" is the place at
        // (750, 750) turned by 45 degrees there, not the point turned about the plate centre.
        TTransformSeq place;
        place.SetReverseText(item->FPositionTM);
        const TMatrix mt = place.TM();
        robot->StackRebuild();
        TQvElement* ref = nullptr;
        TMatrix diff = IdentityMatrix;
        robot->GetRefAndDiffTM(ref, diff);
        // The order matters: diff first brings the robot into line with its reference element, and
        // only then does mt turn and shift it to the place.
        robot->Transform(diff);
        robot->Transform(mt);
        auto fd =
            std::make_unique<TQvFrameDestinator>(SafeFormat("fd-%d", {item->FId}), FProfil, alZ);
        // The shift by one raster comes before the transformation, so it runs along the place's
        // own axes and turns with it. Done after mt, it would point the same way at all four
        // corners.
        fd->Move(TVector3D{-r, -r, 0});
        fd->Transform(mt);
        fd->Move(p);
        TQvFrameDestinator* dest = m.Fuesse().Add(std::move(fd));
        // Read after both transformations, so it is the reference's current position. The
        // following move brings the reference exactly onto the translation held in row 3 of mt,
        // and the move by p then carries robot and place onto the plate together.
        TVector3D refPos = ref ? ref->Position() : TVector3D{0, 0, 0};
        robot->Move(TVector3D{MEntry(mt, 3, 0) - refPos[0], MEntry(mt, 3, 1) - refPos[1],
                              MEntry(mt, 3, 2) - refPos[2]});
        robot->Move(p);
        // RahmenKorrekturVK later reads this link through FD to connect the adaptation to the
        // frame.
        robot->SetFD(dest);
        TQvKinRobotFlex* placed = m.Fuesse().Add(std::move(robot));
        // Fuesse has already taken over both elements; the plate's item ties their pointers to the
        // place number.
        gp.ItemList().push_back(
            std::make_unique<TQvKinRobotGrundplatte::TItem>(item->FId, dest, placed));
    }
}

namespace {
template <class T> T* FirstChild(TQvContainer& C) {
    for (int i = 0; i < C.Count(); ++i) {
        if (auto* e = dynamic_cast<T*>(C.GetElement(i))) {
            return e;
        }
    }
    return nullptr;
}

// Returns a position rather than the element, because the caller uses it to pick the matching text
// line. It gives -1 when the container holds no dummy.
int IndexOfFirstDummy(TQvContainer& C) {
    for (int i = 0; i < C.Count(); ++i) {
        if (dynamic_cast<TQvKinRobotDummy*>(C.GetElement(i))) {
            return i;
        }
    }
    return -1;
}
} // namespace

void TRahmenRobotSet::RahmenKorrekturVK(TObject& Modell, TStringList& AdaList) {
    auto& model = dynamic_cast<TModelQv&>(Modell);
    TQvKinRobotBase::TList robots;
    for (int i = 0; i < model.Fuesse().Count(); ++i) {
        if (auto* r = dynamic_cast<TQvKinRobotBase*>(model.Fuesse().GetElement(i))) {
            robots.push_back(r);
        }
    }
    struct TEntry {
        TFreeStyleAdaptationBlock* Block;
        TQvAdaptation* Ada;
    };
    std::vector<TEntry> blocks;
    for (int i = 0; i < AdaList.Count(); ++i) {
        auto* b = dynamic_cast<TFreeStyleAdaptationBlock*>(AdaList.Objects(i));
        auto* a = b ? dynamic_cast<TQvAdaptation*>(b->Adaptation()) : nullptr;
        // List entries without an adaptation block, or whose block holds no TQvAdaptation, are
        // passed over and get no robot.
        if (a) {
            blocks.push_back({b, a});
        }
    }
    // Blocks of equal priority keep their list order, so which of them gets the robot does not
    // vary between runs.
    std::stable_sort(blocks.begin(), blocks.end(), [](const TEntry& X, const TEntry& Y) {
        return X.Ada->PrioritaetKonsole() < Y.Ada->PrioritaetKonsole();
    });
    for (const TEntry& e : blocks) {
        // Running out of robots ends the step with a log entry, while a wrong number throws below.
        // With robots 1 to 4, priorities 1, 2, 3, 4, 5 stop quietly at the fifth block, but 1, 1,
        // 2 throw at the second, as robot 1 is already taken.
        if (std::none_of(robots.begin(), robots.end(), [](auto* r) { return r != nullptr; })) {
            GlobalLogger().Add("%s.%s: no more robots",
                               {std::string("TRahmenRobot"), std::string("RahmenKorrekturVK")});
            return;
        }
        const int prio = e.Ada->PrioritaetKonsole();
        TQvKinRobotBase* robot = robots.FindAndRemoveById(prio);
        if (!robot) {
            throw eMinor(SafeFormat(
                TranslateText("ad=\"%s\" prio=%d Robot nicht vorhanden oder doppelt verwendet"),
                {e.Ada->Name(), prio}));
        }
        GlobalLogger().Add("%s.%s: frameRobot=%s ada=%s",
                           {std::string("TRahmenRobot"), std::string("RahmenKorrekturVK"),
                            robot->Name(), e.Block->Name()});
        std::unique_ptr<TStringList> lines = ContainerToStrings(*e.Ada, 0, false);
        const int k = IndexOfFirstDummy(*e.Ada);
        // k counts children but is used as a line index, so this relies on ContainerToStrings
        // giving one line per child in the same order. Without a dummy the lines are loaded back
        // unchanged.
        if (k >= 0 && k < lines->Count() &&
            dynamic_cast<TQvIndiconsElementData*>(robot->DataObj())) {
            // The new line starts as the frame robot's own data and is edited as a separate
            // object. Field 4 is emptied and fields 5 to 8 come from the dummy, so the adaptation
            // keeps its own values there.
            TQvIndiconsElementData line(TQvIndiconsElementData::ValidateICData(*robot, 0)->Text());
            const TQvIndiconsElementData dummy((*lines)[k]);
            line.SetField(4, "");
            for (int f = 5; f <= 8; ++f) {
                line.SetField(f, dummy.GetField(f));
            }
            lines->SetStrings(k, line.Text());
        }
        // Child pointers must be fetched after this call, since the adaptation is rebuilt from the
        // text; that is why own and fc are looked up below.
        e.Ada->LoadFromStrings(*lines);
        // A rebuilt adaptation without a robot has nothing to take the base rotation.
        auto* own = FirstChild<TQvKinRobotBase>(*e.Ada);
        if (!own) {
            throw eMinor(SafeFormat(
                TranslateText("ad=\"%s\" prio=%d Robot nicht vorhanden oder doppelt verwendet"),
                {e.Ada->Name(), prio}));
        }
        if (own->RZBase() && robot->RZBase()) {
            own->RZBase()->SetValue(robot->RZBase()->GetValue());
            own->RZBase()->SetFixedManu(true);
        }
        // The frame robot is tagged, not removed: its frame destination is still needed as the
        // connector's master.
        robot->SetTag(tgUnsichtbar);
        auto* fc = FirstChild<TQvFrameConnector>(*e.Ada);
        QV_ASSERT(fc != nullptr);
        fc->SetMasterQv(robot->FD());
        e.Block->InitFromAdaptation(e.Ada, fc);
        // Comes last, so that the base rotation and the frame connection are already in place when
        // the settings are saved.
        e.Ada->SaveInitialVariatorSettings();
    }
}

// The three outer dimensions are ignored; the plate size comes from the robot set. The set may be
// destroyed at the end of the block because the plate and robots then belong to the model.
void TRahmenRobot::MkRahmen(double, double, double, TModelQv& Model) {
    {
        TRahmenRobotSet set(kSetName, Model);
        set.Init();
        set.Execute();
    }
    Model.xRahmenKorrekturVorKonsolen = TRahmenRobotSet::RahmenKorrekturVK;
}
