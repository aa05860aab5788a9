// The clamp-connection line: small parts in four sizes whose connection faces carry a toothed
// ring, held by a carrier behind a toothing variator that turns them in steps of 9 degrees;
// arms, angles, joint piece, differential disc, cone, front, flange and cube adapters, the
// foot and the two clamp plates.
#pragma once

#include <string>
#include <string_view>

#include "QvBase.h"
#include "QvIndicons.h"

// ---- The carrier -----------------------------------------------------------------------------

class TQvMerovin : public TQvDynMolecule {
    QV_CLASS(TQvMerovin, TQvDynMolecule)
public:
    QV_EXCEPTIONS(TQvMerovin);
    using TClass = const TRttiClass*;
    void Init(const std::string& AName, TClass SubType, const std::string& SubParam);
    using TQvElement::Init;
    // The toothing variator, then the sub-part of class SubType built from SubParam; the
    // carrier takes the single classic profile of the sub-part's raster.
    void AddSubType(TClass SubType, const std::string& SubParam);
    // The same by class name; a name that names no element class raises eMinor.
    void AddSubType(std::string_view SubClassName, const std::string& SubParam);
    TQvVariatorRotateZ* Verzahnung() const;
    TQvElement* SubPart() const { return Count() > 1 ? GetElement(1) : nullptr; }

protected:
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override;
};

// ---- Connection pieces -----------------------------------------------------------------------

class TQvMRArm : public TQvMolecule {
    QV_CLASS(TQvMRArm, TQvMolecule)
public:
    // Typ 2 the offset arm, any other the one-sided; rm2 the size of the second ring.
    void Init(const std::string& AName, double RM, double rm2, double L, int Typ);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvMRArm90 : public TQvMolecule {
    QV_CLASS(TQvMRArm90, TQvMolecule)
public:
    void Init(const std::string& AName, double RM);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvMRArm135 : public TQvMolecule {
    QV_CLASS(TQvMRArm135, TQvMolecule)
public:
    void Init(const std::string& AName, double RM);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvMRWinkel : public TQvMolecule {
    QV_CLASS(TQvMRWinkel, TQvMolecule)
public:
    // Typ 2 the right angle adapter, any other the left.
    void Init(const std::string& AName, double RM, double L, int Typ);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvMRWinkelSt : public TQvMolecule {
    QV_CLASS(TQvMRWinkelSt, TQvMolecule)
public:
    void Init(const std::string& AName, double RM, int Typ);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvMRGelenkst : public TQvMolecule {
    QV_CLASS(TQvMRGelenkst, TQvMolecule)
public:
    void Init(const std::string& AName, double RM);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvMRDiff : public TQvMolecule {
    QV_CLASS(TQvMRDiff, TQvMolecule)
public:
    // Typ 1 turns the next part by 4.5 degrees, any other by 2.25.
    void Init(const std::string& AName, double RM, int Typ);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvMRKegelAda : public TQvMolecule {
    QV_CLASS(TQvMRKegelAda, TQvMolecule)
public:
    void Init(const std::string& AName, double rm1, double rm2, double L);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

// ---- Adapters, foot and clamp plates ---------------------------------------------------------

class TQvMRStAdaQv : public TQvMolecule {
    QV_CLASS(TQvMRStAdaQv, TQvMolecule)
public:
    void Init(const std::string& AName, double RM, double RK, double L);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvMRStAdaIII : public TQvMolecule {
    QV_CLASS(TQvMRStAdaIII, TQvMolecule)
public:
    void Init(const std::string& AName, double RM);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvMRStAdaIV : public TQvMolecule {
    QV_CLASS(TQvMRStAdaIV, TQvMolecule)
public:
    // M the diameter of the threaded bore.
    void Init(const std::string& AName, double RM, double L, double M);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvMRStAdaV : public TQvMolecule {
    QV_CLASS(TQvMRStAdaV, TQvMolecule)
public:
    void Init(const std::string& AName, double RM);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvMRAdaFlansch : public TQvMolecule {
    QV_CLASS(TQvMRAdaFlansch, TQvMolecule)
public:
    // X the hole spacing base, B the plate height, D the hole diameter.
    void Init(const std::string& AName, double RM, double X, double B, double D);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvMRAdaAnschw : public TQvMolecule {
    QV_CLASS(TQvMRAdaAnschw, TQvMolecule)
public:
    void Init(const std::string& AName, double RM);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvMRFuss : public TQvMolecule {
    QV_CLASS(TQvMRFuss, TQvMolecule)
public:
    // B1 x B2 the foot plate, X the hole spacing, D plate thickness and hole diameter.
    void Init(const std::string& AName, double RM, double L, double B1, double B2, double X,
              double D);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvMRAdaQvStatic : public TQvMolecule {
    QV_CLASS(TQvMRAdaQvStatic, TQvMolecule)
public:
    TQvMRAdaQvStatic() = default;
    TQvMRAdaQvStatic(const std::string& AName, double RM, double RK, double L, double B, int Typ) {
        Init(AName, RM, RK, L, B, Typ);
    }
    void Init(const std::string& AName, double RM, double RK, double L, double B, int Typ);
    using TQvElement::Init;
};

class TQvMRAdaQv : public TQvDynMolecule {
    QV_CLASS(TQvMRAdaQv, TQvDynMolecule)
public:
    // Typ 2 the four-stud adapter on a cube of L, any other the two-stud one on RK.
    void Init(const std::string& AName, double RM, double RK, double L, int Typ);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvMRAdaQvBock : public TQvMolecule {
    QV_CLASS(TQvMRAdaQvBock, TQvMolecule)
public:
    void Init(const std::string& AName, double RM);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
};

class TQvMRSpPlH : public TQvDynMolecule {
    QV_CLASS(TQvMRSpPlH, TQvDynMolecule)
public:
    // L x B the plate, D its thickness.
    void Init(const std::string& AName, double RM, double L, double B, double D);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override { WriteTyp(File, "MR"); }
};

class TQvMRSpPlV : public TQvDynMolecule {
    QV_CLASS(TQvMRSpPlV, TQvDynMolecule)
public:
    void Init(const std::string& AName, double RM, double L, double B, double D);
    using TQvElement::Init;

protected:
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override { WriteTyp(File, "MR"); }
};

void QvMerovinInitialize();
void QvMerovinFinalize();
