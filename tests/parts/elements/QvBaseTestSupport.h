// Test part kinds of the element base and the checks shared by its tests: a part kind with a
// profile of its own, a plain container, a mirrored kind and writers of class-specific keys.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QvBase.h"

namespace QvBaseTest {

// A part kind of the classic 40 raster that reads one key of its own.
class TQvTestPart : public TQvElement {
    QV_CLASS(TQvTestPart, TQvElement)
public:
    TQvTestPart() { InitProfil(apQv40D); }
    std::string Extra;
    // Calls of both error hooks, over all instances.
    static inline int ErrorHookCalls = 0;

protected:
    void OnCreateByParam() override {
        Extra = GetParamStr("Extra=");
        if (Extra == "fail") {
            throw eMinor("Extra=fail");
        }
        TQvElement::OnCreateByParam();
    }
    void OnCreateByParamError() override { ++ErrorHookCalls; }
    void OnAfterCreateByParam() override {
        if (Extra == "afterfail") {
            throw eMinor("Extra=afterfail");
        }
    }
    void OnAfterCreateByParamError() override { ++ErrorHookCalls; }
    // The pin's origin in the own frame, as one line.
    void OnGetKolbrinSetStripParams(TStringList& ResSL, const TCoordSystem3D& CS) override {
        ResSL.Add(FloatToStrDec3(CS.FP[0]) + " " + FloatToStrDec3(CS.FP[1]) + " " +
                  FloatToStrDec3(CS.FP[2]));
    }
    void DoWrite(TSysIniFile& File) override { WriteTypLBH(File, "TP"); }
};

// A part kind whose name does not start with "TQv".
class TFixturePart : public TQvElement {
    QV_CLASS(TFixturePart, TQvElement)
};

// Holds its children for the test and reports them through the container hooks.
class TQvTestContainer : public TQvElement {
    QV_CLASS(TQvTestContainer, TQvElement)
public:
    TQvElement& Add(std::unique_ptr<TQvElement> E) {
        E->SetParent(this);
        FChildren.push_back(std::move(E));
        return *FChildren.back();
    }
    bool IsContainer() const override { return true; }
    int ChildCount() const override { return static_cast<int>(FChildren.size()); }
    TQvElement* Child(int I) const override { return FChildren[I].get(); }

protected:
    // The position from 1.
    std::string GetRefNameIndexFor(const TOpenObject* Obj) const override {
        for (size_t i = 0; i < FChildren.size(); ++i) {
            if (FChildren[i].get() == Obj) {
                return std::to_string(i + 1);
            }
        }
        return {};
    }

private:
    std::vector<std::unique_ptr<TQvElement>> FChildren;
};

// Mirrors itself in place about its local X extent, as the cuboids do.
class TQvTestMirrored : public TQvElement {
    QV_CLASS(TQvTestMirrored, TQvElement)
protected:
    TMatrix GetMirrorTM() const override { return TCreateMatrix::SXYZ(-1, 1, 1); }
};

// Its class-specific part fails.
class TQvTestBadWriter : public TQvElement {
    QV_CLASS(TQvTestBadWriter, TQvElement)
protected:
    void DoWrite(TSysIniFile& File) override { throw eMinor("kaputt"); }
};

// Registers the test kinds with the class registry once.
void RegisterTestKinds();

} // namespace QvBaseTest

// The element's global box, both corners within 1e-6.
testing::AssertionResult HasBox(TQvElement& E, const TVector3D& Min, const TVector3D& Max);
