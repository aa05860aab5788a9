// The RP adapter plates: a square plate of 150 mm that offers a cross of 25-raster positions on
// its top and carries four pins near its corners, and the pin part.
#pragma once

#include <memory>
#include <string>

#include "QvBase.h"
#include "QvDocks.h"

class TStringList;

class TQvRPHebel : public TQvElement {
    QV_CLASS(TQvRPHebel, TQvElement)
public:
    using TClass = const TRttiClass*;
    // Element construction, the name, then the pin's own size.
    static std::unique_ptr<TQvRPHebel> Create(TClass Cls, const std::string& Name);
    void DoDraw() override;

protected:
    // The size a pin kind gives itself after construction; none for the base.
    virtual void InitPin() {}
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override { WriteTyp(File, "LIB"); }
};

class TQvRPHebel100 : public TQvRPHebel {
    QV_CLASS(TQvRPHebel100, TQvRPHebel)
public:
    TQvRPHebel100() { InitPin(); }

protected:
    void InitPin() override;
};

class TQvRPAdapterPlatte : public TQvElement {
    QV_CLASS(TQvRPAdapterPlatte, TQvElement)
public:
    using TClass = const TRttiClass*;
    static std::unique_ptr<TQvRPAdapterPlatte> CreateHT(TClass Cls, const std::string& Name,
                                                        TClass HebelTyp);
    virtual void InitHT(const std::string& Name, TClass HebelTyp) = 0;
    bool HebelschutzCreated() const { return FHebelschutzCreated; }
    TClass HebelTyp() const { return FHebelTyp; }
    // The four pins; the caller owns list and pins.
    std::unique_ptr<TStringList> CreateHebelschutz();
    std::string DBDimensionen() const override;

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;
    void OnCreateByParam() override;
    void DoWrite(TSysIniFile& File) override { WriteTypLBH(File, "RP"); }
    bool FHebelschutzCreated = false;
    TClass FHebelTyp = nullptr;
};

class TQvRPAdapterPlatte100 : public TQvRPAdapterPlatte {
    QV_CLASS(TQvRPAdapterPlatte100, TQvRPAdapterPlatte)
public:
    void InitHT(const std::string& Name, TClass HebelTyp) override;
    // The nine positions of the cross, for the 25 profiles only.
    void MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) override;
    using TQvElement::MakeFrameDests;

protected:
    void MakeStrebdocks(TObjectListX& List) override;
    void MakeCaption() override;
};

class TQvRPAdapterPlatte100A : public TQvRPAdapterPlatte100 {
    QV_CLASS(TQvRPAdapterPlatte100A, TQvRPAdapterPlatte100)
public:
    void InitHT(const std::string& Name, TClass HebelTyp) override;
};

class TQvRPAdapterPlatte100B : public TQvRPAdapterPlatte100 {
    QV_CLASS(TQvRPAdapterPlatte100B, TQvRPAdapterPlatte100)
public:
    void InitHT(const std::string& Name, TClass HebelTyp) override;
};

// Lever adapter plates named after their articles, built as the 100 plate.
class TQvRPAdapterPlatte739977 : public TQvRPAdapterPlatte100 {
    QV_CLASS(TQvRPAdapterPlatte739977, TQvRPAdapterPlatte100)
};

class TQvRPAdapterPlatte865452 : public TQvRPAdapterPlatte100 {
    QV_CLASS(TQvRPAdapterPlatte865452, TQvRPAdapterPlatte100)
};

void QvAdapterPlattenInitialize();
void QvAdapterPlattenFinalize();
