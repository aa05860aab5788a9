// Elements whose shape is a body of revolution about their local Z axis: cylinders, tubes,
// cones and turned parts drawn from one turned-profile text, and the kit's standard screws,
// washers and bushings created from their designations.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "QvBase.h"

class TQvCylindricBase : public TQvElement {
    QV_CLASS(TQvCylindricBase, TQvElement)
public:
    TQvCylindricBase() = default;
    // The box spans the larger end diameter; a body of some height gets a cone volume.
    void Init(const std::string& Name, const std::string& Def, double Diam1, double Diam2,
              double Height1, double Height2);
    void Init(const std::string& Name, const std::string& Def, double Diam, double Height) {
        Init(Name, Def, Diam, Diam, 0, Height);
    }
    using TQvElement::Init;
    const std::string& Def() const { return FDef; }
    void DoDraw() override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    std::string FDef;
};

class TQvZylinderCustom : public TQvCylindricBase {
    QV_CLASS(TQvZylinderCustom, TQvCylindricBase)
public:
    // "r1 h1 r2 h2 ...": the profile points.
    std::string GetTubeSequence() const;

protected:
    void MakePointsStandard(TOpenBinaryPoints& OB) override;
    void MakePointsAdditional(TOpenBinaryPoints& OB) override;
};

class TQvZylinder : public TQvZylinderCustom {
    QV_CLASS(TQvZylinder, TQvZylinderCustom)
public:
    TMatrix QvxToCatiaTM() override;

protected:
    void DoWrite(TSysIniFile& File) override;
};

class TQvZylinderGlobal : public TQvZylinderCustom {
    QV_CLASS(TQvZylinderGlobal, TQvZylinderCustom)
public:
    // Outer and inner diameter at the bottom and at the top, and the length.
    void Init(double AD1, double ID1, double AD2, double ID2, double L);
    using TQvCylindricBase::Init;

protected:
    void DoWrite(TSysIniFile& File) override;
};

class TQvSchraube : public TQvCylindricBase {
    QV_CLASS(TQvSchraube, TQvCylindricBase)
public:
    QV_NESTED_ENUM(TQvSchraube, TKind, kNone, kZylinder912, kFlachkopf7984, kPass7984,
                   kSenkkopf7991, kGewindestift913, kGewindestift914, kGewindestift915,
                   kSechskant933, kDistanzbolzen, kUnterlegscheibe, kAbsteckbuchseMitBund,
                   kAbsteckbuchseOhneBund)
    // Dictionary keys to base article numbers.
    class TDict : public std::map<std::string, std::string> {
    public:
        // The keys that screws look up, in their order.
        static const std::vector<std::string>& Keys();
        // The known keys of section "ScrewArticles" of the kit's role table; a key the file
        // lacks stays out.
        void LoadFromKitTables(const std::string& FileName);
    };

    TQvSchraube() : TQvSchraube(StaticClass()) {}
    void Init(TKind Kind, double ThreadDiam, double ThreadLen);
    // A designation such as "ZS.M8x20" or "ABMB.Qv40".
    void Init(const std::string& Dims);
    using TQvCylindricBase::Init;
    static std::unique_ptr<TQvSchraube> CreateInit(const std::string& Dims);

    TKind Kind() const { return FKind; }
    double ThreadDiam() const { return FThreadDiam; }
    double ThreadLen() const { return FThreadLen; }
    // The dictionary key the screw was looked up under.
    const std::string& Key() const { return FKey; }
    std::string DBDimensionen() const override;

    static std::string ShortName(TKind K);
    static std::string KindCaption(TKind K);
    static std::string Norm(TKind K);
    static std::string Profile(TKind K, double D, double L);

protected:
    // Subclasses pass their own class, whose attributes the construction reads.
    explicit TQvSchraube(const TRttiClass* Cls);
    void AfterConstruction(const TRttiClass* Cls);
    void DoWrite(TSysIniFile& File) override;
    void OnCreateByParam() override;
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;

private:
    void Rebuild();
    TKind FKind = kNone;
    double FThreadDiam = 0;
    double FThreadLen = 0;
    std::string FKey;
};

// The program-wide screw dictionary; empty outside the unit's start and end.
TQvSchraube::TDict& ScrewDict();
// The kit's role table in the resources folder, or empty while there is none.
std::string KitTablesFileName();

void QvZylinderInitialize();
void QvZylinderFinalize();
