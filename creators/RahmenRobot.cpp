// The robot base frame and its robot set file.
#include "RahmenRobot.h"

#include "BaseModelObjects.h"
#include "QvIndicons.h"
#include "QvKinRobot.h"
#include "QvUtils.h"
#include "RahmenSysteme.h"
#include "SysGeom3D.h"
#include "SysTMS.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

QV_RTTI_NESTED_CLASS(RahmenRobot, TRahmenRobotSet, "TRahmenRobot") {}
QV_RTTI_NESTED_CLASS(RahmenRobot, TRahmenRobotSet::TItem, "TRahmenRobot.TItem") {
    QV_METHOD(SaveToXml);
    QV_METHOD(LoadFromXml);
}

namespace {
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

void TRahmenRobotSet::TItem::LoadFromXml(TSysXMLDocument* Doc) {
    Doc->GetItem("Id", FId);
    Doc->GetItem("Name", FName);
    Doc->GetItem("PositionTM", FPositionTM);
    Doc->GetItem("RZBase", FRZBase);
}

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
        if (!d.TryGetItem("Profil", profil) || !TEnum<TQvProfile>::TryGetValue(profil, FProfil)) {
            FProfil = apQv25D;
        }
        FItemList.LoadFromXML(d, "Pos");
    });
}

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
    const TVector3D p{gp.Length(alX) / 2, gp.Length(alY) / 2, gp.Length(alZ)};
    for (const auto& item : FItemList) {
        const double r = QvProfileRastermass(FProfil);
        auto robot = std::make_unique<TQvKinRobotFlex>(item->FName, apNone, true);
        robot->Init(item->FName, r);
        if (robot->RZBase()) {
            robot->RZBase()->SetValue(item->FRZBase);
        }
        const TMatrix mt = TMSTextToMatrix(item->FPositionTM);
        robot->StackRebuild();
        TQvElement* ref = nullptr;
        TMatrix diff = IdentityMatrix;
        robot->GetRefAndDiffTM(ref, diff);
        robot->Transform(diff);
        robot->Transform(mt);
        auto fd =
            std::make_unique<TQvFrameDestinator>(SafeFormat("fd-%d", {item->FId}), FProfil, alZ);
        fd->Move(TVector3D{-r, -r, 0});
        fd->Transform(mt);
        fd->Move(p);
        TQvFrameDestinator* dest = m.Fuesse().Add(std::move(fd));
        TVector3D refPos = ref ? ref->Position() : TVector3D{0, 0, 0};
        robot->Move(TVector3D{MEntry(mt, 3, 0) - refPos[0], MEntry(mt, 3, 1) - refPos[1],
                              MEntry(mt, 3, 2) - refPos[2]});
        robot->Move(p);
        robot->SetFD(dest);
        TQvKinRobotFlex* placed = m.Fuesse().Add(std::move(robot));
        gp.ItemList().push_back(
            std::make_unique<TQvKinRobotGrundplatte::TItem>(item->FId, dest, placed));
    }
}

void TRahmenRobot::MkRahmen(double, double, double, TModelQv& Model) {
    {
        TRahmenRobotSet set(kSetName, Model);
        set.Init();
        set.Execute();
    }
    Model.xRahmenKorrekturVorKonsolen = nullptr;
}
