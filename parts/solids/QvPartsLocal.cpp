// Local cylinders and balls.
#include "QvPartsLocal.h"

#include <algorithm>
#include <cmath>

#include "DrawKernel.h"
#include "QvDrawBasics.h"
#include "QvDrawParts.h"
#include "SysIniFile.h"

// Builds two solids from a few diameters and a length. Each constructor hands the base class a
// bounding box derived from those numbers and keeps the raw values in public fields, which
// drawing, picking, copying and writing read later. Because the box is passed at construction,
// assigning a field afterwards does not by itself change it.
QV_RTTI_CLASS(QvPartsLocal, TQvZylinderLocal) {}
QV_RTTI_CLASS(QvPartsLocal, TQvKugelLocal) {}

const TBaseColor& QvLocalPartColor() {
    return QvColorLightGray;
}

// ---- TQvZylinderLocal ----

TQvZylinderLocal::TQvZylinderLocal(const std::string& AName, double AD1, double ID1, double AD2,
                                   double ID2, double L) {
    // The wider end sets the footprint: diameters 10 and 6 give a 10 by 10 box.
    const double d = std::max(AD1, AD2);
    InitXYSym(AName, apNone, d, d, L);
    SetBaseArtNr(AName);
    SetColorValue(QvLocalPartColor());
    DA1 = AD1;
    DI1 = ID1;
    DA2 = AD2;
    DI2 = ID2;
    LL = L;
}

// A length of 12 gives 2, one of 40 gives 8 and is cut to 5, and one of 2 rounds down to 0.
double TQvZylinderLocal::LabelSize() const {
    return std::min(5.0, std::round(LL / 5));
}

void TQvZylinderLocal::DoDraw() {
    DrawHollowTube(DA1, DI1, DA2, DI2, LL);
    if (!CurrentDrawKernel()->DrawNames() || FLabelText.empty()) {
        return;
    }
    // Five percent beyond the wider radius keeps the text off the surface: a diameter of 20 gives
    // 10.5.
    const double off = 1.05 * std::max(DA1, DA2) / 2;
    // Two copies half a turn apart, so that opposite sides both carry the text.
    for (int k = 0; k < 2; ++k) {
        DrawLabelPlaced(0, 0, LL - 1, 0, 90, FLabelRotation + 180 * k, FLabelPosition, -2.5, off,
                        FLabelText, LabelSize(), QvKeepColor);
    }
}

void TQvZylinderLocal::MakeCorners(TLocalPickCorner::TList& SL) {
    const double h = Hei();
    const double r1 = DA1 / 2, r2 = DA2 / 2;
    SL.CreatePickCorner(0, 0, 0);
    SL.CreatePickCorner(0, 0, h);
    // Each end circle adds four points at its own radius, so a cone's corners follow its taper.
    for (double z : {0.0, h}) {
        const double r = z == 0 ? r1 : r2;
        SL.CreatePickCorner(r, 0, z);
        SL.CreatePickCorner(-r, 0, z);
        SL.CreatePickCorner(0, r, z);
        SL.CreatePickCorner(0, -r, z);
    }
}

void TQvZylinderLocal::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvQElement::AssignFrom(Base, NewName);
    // A source of another type passes on only what the base class copies; the dimensions here then
    // stay as they were.
    if (const auto* src = dynamic_cast<const TQvZylinderLocal*>(&Base)) {
        DA1 = src->DA1;
        DA2 = src->DA2;
        DI1 = src->DI1;
        DI2 = src->DI2;
        LL = src->LL;
    }
}

void TQvZylinderLocal::DoWrite(TSysIniFile& File) {
    const std::string s = QvWriteSection(*this);
    WriteTyp(File, "ZY");
    File.WriteString(s, "ArtNr", Name());
    WriteSizes(File, s);
}

void TQvZylinderLocal::WriteSizes(TSysIniFile& File, const std::string& Section) const {
    File.WriteString(Section, "DA1", FloatToStrDec3(DA1));
    File.WriteString(Section, "DA2", FloatToStrDec3(DA2));
    File.WriteString(Section, "Hoehe", FloatToStrDec3(LL));
}

// ---- TQvKugelLocal ----

TQvKugelLocal::TQvKugelLocal(const std::string& AName, double D) {
    // The box is symmetric about the origin: D 10 spans -5 to 5 on each axis.
    InitFlexDim(AName, apNone, TVector3D{-D / 2, -D / 2, -D / 2}, TVector3D{D / 2, D / 2, D / 2});
    SetColorValue(QvLocalPartColor());
    DD = D;
}

void TQvKugelLocal::DoDraw() {
    DrawSphereD(DD);
}

void TQvKugelLocal::MakeCorners(TLocalPickCorner::TList& SL) {
    SL.CreatePickCorner(0, 0, 0);
}

void TQvKugelLocal::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvQElement::AssignFrom(Base, NewName);
    if (const auto* src = dynamic_cast<const TQvKugelLocal*>(&Base)) {
        DD = src->DD;
    }
}

// ---- Unit ----

void QvPartsLocalInitialize() {
    RegisterRttiTypes<TQvZylinderLocal, TQvKugelLocal>();
    TSysClassMgr<>::RegisterUnit("QvPartsLocal");
}

void QvPartsLocalFinalize() {}
