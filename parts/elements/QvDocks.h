// Docking points: invisible footprints on a part's faces where another part can be attached,
// with the direction they point to and the element they belong to; the strut and stud docks,
// the plain point element and the lists in which builders collect docks.
#pragma once

#include <memory>
#include <string>

#include "QvBase.h"

class TQvDockList;

class TQvDock : public TQvDummy {
    QV_CLASS(TQvDock, TQvDummy)
public:
    TQvDock() = default;
    TQvDock(const std::string& Name, TQvProfile Profil, TQvAlign A, TQvElement* Master, bool Cubic,
            bool Rectangle) {
        Init(Name, Profil, A, Master, Cubic, Rectangle);
    }
    void Init(const std::string& Name, TQvProfile Profil, TQvAlign A, TQvElement* Master,
              bool Cubic, bool Rectangle);
    using TQvElement::Init;
    // A flat dock of the given size for a master.
    static std::unique_ptr<TQvDock> CreateXY(const std::string& Name, TQvProfile Profil,
                                             TQvElement* Master, double X, double Y);

    TQvAlign Wohin() const { return FWohin; }
    void SetWohin(TQvAlign D);
    TQvElement* MasterQv() const { return FMasterQv; }
    void SetMasterQv(TQvElement* E) { FMasterQv = E; }

    using TQvElement::Reset;
    using TQvElement::Transform;
    void Transform(const TMatrix& M) override;
    void Reset() override;
    void DoDraw() override;

    // R1 and R2 not above 0 would never end: an assertion, and nothing is added.
    static void CreateAllDocks(TQvElement& Source, TQvDockList& List, const TQvDock& Master,
                               TQvAlign A1, double M1, double R1, double P1, TQvAlign A2, double M2,
                               double R2, double P2);
    static void FrameDestsAdd(TQvElement& Source, TQvDockList& List, TQvProfile Target, TQvAlign A,
                              double EndOffset);
    // "X-" .. "Z+" of a side.
    static std::string SideText(TQvAlign A);

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void MakeCaption() override;

private:
    TQvAlign FWohin = alZ;
    TQvElement* FMasterQv = nullptr;
};

class TQvAndock : public TQvDock {
    QV_CLASS(TQvAndock, TQvDock)
public:
    void Init(const std::string& Name, TQvProfile Profil, TQvAlign A);
    using TQvDock::Init;
    using TQvDock::Transform;
    void Transform(const TMatrix& M) override;
    void DoDraw() override;
    TQvAlign KroepfA = alNone;
    double KroepfL = 0;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
};

class TQvStrebDock : public TQvDummy {
    QV_CLASS(TQvStrebDock, TQvDummy)
public:
    TQvStrebDock() = default;
    TQvStrebDock(const std::string& Name, TQvElement* Master);
    TQvElement* Master() const { return FMaster; }
    // The ball diameter by the raster class of the master's profile.
    double BallDiameter() const;
    void DoDraw() override;
    double CurrDist = 0;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;

private:
    TQvElement* FMaster = nullptr;
};

class TQvQNoppen : public TQvDock {
    QV_CLASS(TQvQNoppen, TQvDock)
public:
    void DoDraw() override {}
};

class TQvPunkt : public TQvElement {
    QV_CLASS(TQvPunkt, TQvElement)
public:
    TQvPunkt() { SetTag(tgNoVerbinder); }
    void Init(const std::string& Name);
    using TQvElement::Init;
    const std::string& CoordLabel() const { return FCoordLabel; }
    // "X+10 Y-2.5 Z±0" of the global origin.
    std::string CoordText();
    void CompileToLibrary() override;
    void DoDraw() override;
    std::string TreeInfo() override;
    std::string PartListInfo() override;
    void MakeCorners(TLocalPickCorner::TList& SL) override {}
    void MakePoints(TLocalPickPoint::TList& SL) override;

protected:
    void DoWrite(TSysIniFile& File) override;

private:
    std::string FCoordLabel;
};

// Frees its docks.
template <class T> class TQvObjectList : public TQvList<T> {
public:
    TQvObjectList() = default;
    TQvObjectList(const TQvObjectList&) = delete;
    TQvObjectList& operator=(const TQvObjectList&) = delete;
    ~TQvObjectList() { Clear(); }
    void Add(std::unique_ptr<T> E) { this->push_back(E.release()); }
    void Clear() {
        for (T* e : *this) {
            delete e;
        }
        this->clear();
    }
};

class TQvDockList : public TQvObjectList<TQvDock> {};

// Crank docks are drawn only while the builder views set it.
extern bool QvDockDisplaySwitch;

void QvDocksInitialize();
void QvDocksFinalize();
