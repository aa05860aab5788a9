// The robots of the robot base system: an arm as a chain of cylindrical segments and rotation
// variators built from a list of parameter items (built in, or read from the robot's XML file),
// the flange adapter and the base plate with its robot positions.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QvDocks.h"
#include "QvIndicons.h"
#include "QvQuader.h"

class TQvZylinderLocal;

class TQvKinRobotBase : public TQvKinMolecule {
    QV_CLASS(TQvKinRobotBase, TQvKinMolecule)
public:
    // The items of a robot's parameter list; each is written to the robot file field by field.
    class TItemParams : public TObject {
        QV_CLASS(TItemParams, TObject)
    public:
        TItemParams() = default;
        explicit TItemParams(std::string Name) : FName(std::move(Name)) {}
        virtual std::unique_ptr<TItemParams> CloneItem() const {
            return std::make_unique<TItemParams>(*this);
        }
        class TList : public std::vector<std::unique_ptr<TItemParams>> {
        public:
            TList() = default;
            TList(const TList& Src);
            TList& operator=(const TList& Src);
            TList(TList&&) = default;
            TList& operator=(TList&&) = default;
        };
        std::string FName;
    };
    class TSegmentParams : public TItemParams {
        QV_CLASS(TSegmentParams, TItemParams)
    public:
        TSegmentParams() = default;
        TSegmentParams(const std::string& Name, double Diam, double H, bool ShowSwivel, double DNap,
                       const std::string& VisuTM = "", const std::string& StackTM = "");
        TSegmentParams(const std::string& Name, double Diam1, double Diam2, double OffsBottom,
                       double Height, double OffsTop, bool ShowSwivel, double DNap,
                       const std::string& VisuTM = "", const std::string& StackTM = "");
        std::unique_ptr<TItemParams> CloneItem() const override {
            return std::make_unique<TSegmentParams>(*this);
        }
        double FDiam1 = 0, FDiam2 = 0, FOffsBottom = 0, FHeight = 0, FOffsTop = 0;
        bool FShowSwivel = false;
        double FDNap = 0;
        std::string FVisuTM, FStackTM;
    };
    class TVariatorParams : public TItemParams {
        QV_CLASS(TVariatorParams, TItemParams)
    public:
        TVariatorParams() = default;
        TVariatorParams(const std::string& Name, const TRttiClass* VClass, double MinValue,
                        double MaxValue, double DefValue = 0);
        std::unique_ptr<TItemParams> CloneItem() const override {
            return std::make_unique<TVariatorParams>(*this);
        }
        const TRttiClass* FVClass = nullptr;
        double FMinValue = 0, FMaxValue = 0, FDefValue = 0;
    };
    class TRotateBaseParams : public TItemParams {
        QV_CLASS(TRotateBaseParams, TItemParams)
    public:
        using TItemParams::TItemParams;
        std::unique_ptr<TItemParams> CloneItem() const override {
            return std::make_unique<TRotateBaseParams>(*this);
        }
    };
    class TOffsetParams : public TItemParams {
        QV_CLASS(TOffsetParams, TItemParams)
    public:
        TOffsetParams() = default;
        TOffsetParams(const std::string& Name, double XValue, double YValue)
            : TItemParams(Name), FXValue(XValue), FYValue(YValue) {}
        std::unique_ptr<TItemParams> CloneItem() const override {
            return std::make_unique<TOffsetParams>(*this);
        }
        double FXValue = 0, FYValue = 0;
    };

    // A cylindrical segment of the arm; its marker shows the state of the variator turning it.
    class TQvSegment : public TQvMolecule {
        QV_CLASS(TQvSegment, TQvMolecule)
    public:
        TQvSegment();
        TQvSegment(const std::string& Name, TQvProfile Profil, bool Persistent = true);
        TQvVariator* Variator() const { return FVariator; }
        void SetVariator(TQvVariator* V) { FVariator = V; }
        TQvZylinderLocal* Marker() const { return FMarker; }
        void SetMarker(TQvZylinderLocal* M) { FMarker = M; }
        // Whether E is a locating spigot under a segment, which stands in a bore of the plate
        // the robot stands on.
        static bool IsSpigot(const TQvElement& E);

    protected:
        void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
        void BeginDraw() override;

    private:
        TQvVariator* FVariator = nullptr;
        TQvZylinderLocal* FMarker = nullptr;
    };

    // Robots of a plate by position; the list owns none.
    class TList : public std::vector<TQvKinRobotBase*> {
    public:
        // Id counts from 1; the slot is emptied, so a second request gives null.
        TQvKinRobotBase* FindAndRemoveById(int Id);
    };

    using TQvKinMolecule::TQvKinMolecule;

    // The second-to-last child (the base rotation) and the first child's placement relative
    // to it.
    void GetRefAndDiffTM(TQvElement*& Ref, TMatrix& DiffTM);
    // The Windows colour of a segment marker by the variator's place in its range.
    static TColor GetVariatorColor(const TQvVariator& Variator);
    TItemParams::TList& ParamsList() { return FList; }
    TQvVariatorRotateZ* RZBase() const { return FRZBase; }
    TQvFrameDestinator* FD() const { return FFD; }
    void SetFD(TQvFrameDestinator* D) { FFD = D; }

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    // The chain from the hand down to the base, one child per item.
    void BuildFromParams();

    TItemParams::TList FList;

private:
    TQvElement* CreateVariator(const TVariatorParams& P);
    void RelinkSegments();
    TQvVariatorRotateZ* FRZBase = nullptr;
    TQvFrameDestinator* FFD = nullptr;
};

class TQvKinRobotFixed : public TQvKinRobotBase {
    QV_CLASS(TQvKinRobotFixed, TQvKinRobotBase)
public:
    using TQvKinRobotBase::TQvKinRobotBase;
    // Appends the kind's parameter items.
    virtual void FillParamsList(TItemParams::TList& List) const {}
    void CreateParamsList(TItemParams::TList& List) const;
    void Init(const std::string& Name, double Raster);
    using TQvElement::Init;

protected:
    void OnAfterCreateByParam() override;
};

class TQvKinRobotDummy : public TQvKinRobotFixed {
    QV_CLASS(TQvKinRobotDummy, TQvKinRobotFixed)
public:
    using TQvKinRobotFixed::TQvKinRobotFixed;
    void FillParamsList(TItemParams::TList& List) const override;
};

class TQvKinRobotFanuc6Axis : public TQvKinRobotFixed {
    QV_CLASS(TQvKinRobotFanuc6Axis, TQvKinRobotFixed)
public:
    using TQvKinRobotFixed::TQvKinRobotFixed;
    void FillParamsList(TItemParams::TList& List) const override { FillSixAxisList(List); }
    // The six-axis list, also the default of a flexible robot without file.
    static void FillSixAxisList(TItemParams::TList& List);
};

class TQvKinRobotFlex : public TQvKinRobotBase {
    QV_CLASS(TQvKinRobotFlex, TQvKinRobotBase)
public:
    using TQvKinRobotBase::TQvKinRobotBase;
    // Name is the robot file's base name: a plain name, no folder.
    void Init(const std::string& Name, double Raster);
    using TQvElement::Init;
    void LoadParams(const std::string& FileName);
    void SaveParams(const std::string& FileName) const;

protected:
    void OnAfterCreateByParam() override;

private:
    void WriteDefaultParams(const std::string& FileName);
};

// The path of a robot file "<name>.xml" in the robot folders; the design model installs its
// choice between the project's and the resources' folder. Without one, robots cannot be read.
using TRobotFileResolver = std::function<std::string(const std::string& LocalName)>;
void SetRobotFileResolver(TRobotFileResolver Resolver);
// True for a plain file name that cannot leave the robot folders.
bool IsPlainRobotName(const std::string& Name);
// The path the installed resolver gives; its refusal becomes the robot's minor error.
std::string ResolveRobotFile(const std::string& LocalName);

class TQvKinRobotAdapter : public TQvMolecule {
    QV_CLASS(TQvKinRobotAdapter, TQvMolecule)
public:
    TQvKinRobotAdapter() = default;
    TQvKinRobotAdapter(const std::string& Name, TQvProfile Profil, double Length, double Width);
    void Init(const std::string& Name, TQvProfile Profil, double Diam, double Height);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

class TQvKinRobotGrundplatte : public TQvQRElement {
    QV_CLASS(TQvKinRobotGrundplatte, TQvQRElement)
public:
    // A robot position on the plate; the plate owns the item, not its destinator or robot.
    class TItem {
    public:
        TItem(int Id, TQvFrameDestinator* FrameDest, TQvKinRobotBase* Robot)
            : FId(Id), FFrameDest(FrameDest), FRobot(Robot) {}
        using TList = std::vector<std::unique_ptr<TItem>>;
        int FId;
        TQvFrameDestinator* FFrameDest;
        TQvKinRobotBase* FRobot;
    };
    TQvKinRobotGrundplatte() = default;
    TQvKinRobotGrundplatte(const std::string& Name, TQvProfile Profil, double Length, double Width);
    void Init(const std::string& Name, TQvProfile Profil, double Length, double Width);
    using TQvQRElement::Init;
    TItem::TList& ItemList() { return FItemList; }
    void MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) override;
    using TQvQRElement::MakeFrameDests;

protected:
    void DoWrite(TSysIniFile& File) override;

private:
    TItem::TList FItemList;
};

void QvKinRobotInitialize();
void QvKinRobotFinalize();
