// The robot base: one base plate carrying a set of robots, each with a frame destination for
// an adaptation's console. The set is read from "Fixture-Standard.xml" of the design's robot
// folder and written there with defaults when missing.
#pragma once

#include <memory>
#include <string>

#include "ModelQv.h"
#include "SysXML.h"

class TStringList;

class TRahmenRobotSet : public TObject {
    QV_CLASS(TRahmenRobotSet, TObject)
public:
    QV_EXCEPTIONS_NAMED("TRahmenRobot");

    class TItem : public TObject {
        QV_CLASS(TItem, TObject)
    public:
        void Init(int Id, const std::string& Name, const std::string& PositionTM);
        void SaveToXml(TSysXMLDocument* Doc);
        void LoadFromXml(TSysXMLDocument* Doc);
        int FId = 0;
        std::string FName;
        std::string FPositionTM;
        double FRZBase = 0;
    };

    TRahmenRobotSet() = default;
    TRahmenRobotSet(const std::string& Name, TModelQv& Model);

    void Init();
    void InitDefault();
    void LoadFromXML(TSysXMLDocument& Doc);
    void SaveToXML(TSysXMLDocument& Doc) const;
    void Execute();

    // The frame correction before the consoles: each adaptation block, by ascending console
    // priority, takes the frame robot whose place number is that priority.
    static void RahmenKorrekturVK(TObject& Modell, TStringList& AdaList);

    std::string FName;
    double FXLen = 0, FYLen = 0;
    TQvProfile FProfil = apQv25D;
    TSysXMLObjectList<TItem> FItemList;

private:
    TModelQv* FModelQv = nullptr;
    TBaseModel* FBaseModel = nullptr;
};
