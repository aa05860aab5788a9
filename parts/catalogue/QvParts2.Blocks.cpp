// The tuning blocks, the cylinder rest and the load block, and the unit's start.
#include <cmath>

#include "CatalogueModules.h"
#include "QvCatalogueConfig.h"
#include "QvDocks.h"
#include "QvDrawBasics.h"
#include "QvDrawParts.h"
#include "QvParts2.h"
#include "QvPartsLocal.h"
#include "SysIniFile.h"

// Builds the tuning blocks, the cylinder rest and the load block, and registers the classes of the
// unit. Parameters pass from OnCreateByParam to Init, which sets size, colour and article;
// drawing, pick corners and writing then work from what Init left. The shim needs a second pass,
// because its height follows from its raster. The cylinder rest keeps its shape in a child piece
// and hands sizes, label and docking point over to it.
QV_RTTI_CLASS(QvParts2, TQvCustomAbstimmblock) {}
QV_RTTI_CLASS(QvParts2, TQvAbstimmblockStd) {}
QV_RTTI_CLASS(QvParts2, TQvAbstimmblockShim) {}
QV_RTTI_CLASS(QvParts2, TQvZylinderAnlage) {}
QV_RTTI_CLASS(QvParts2, TQvPSLastbock) {}

// ---- Tuning blocks ----

void TQvCustomAbstimmblock::Init(const std::string& AName, TQvProfile Profil, double Length,
                                 double Width, double Height) {
    // The size is set first and the article looked at afterwards: an article the element still has
    // then wins over the lookup below.
    InitLWH(AName, Profil, Length, Width, Height);
    SetColorValue(QvColorDarkGreen);
    if (!ArtNr().empty()) {
        return;
    }
    // The configuration is asked by width alone. Without a match the article is built from the
    // sizes in the order height, width, length: a block of length 100, width 50 and height 28
    // passes 28, 50, 100.
    std::string art = QvCatalogueConfig().TuningBlockArticle(Width);
    if (art.empty()) {
        art = DimsToArticleKey(FormatDimsAxBxC(Height, Width, Length));
    }
    SetBaseArtNr(art);
}

// The file's order of sizes differs from Init's: B is the width and L the length. A size that is
// not given counts as 0.
void TQvCustomAbstimmblock::OnCreateByParam() {
    Init(GetParamStr("N"), GetParamProfil(), GetParamFloat("H", 0), GetParamFloat("B", 0),
         GetParamFloat("L", 0));
}

void TQvCustomAbstimmblock::DoDraw() {
    glxSetBaseColor(GetColor(), 0);
    DrawLabelledBox(Len(), Wid(), Hei(), 0, 0, 0, ArtNr());
}

void TQvCustomAbstimmblock::MakeCorners(TLocalPickCorner::TList& SL) {
    AddBoxCorners(SL, 0, 0, 0, Len(), Wid(), Hei());
}

// Offers a dock on the top of the block, but only for a block tagged as part of a frame and only
// for the same profile; otherwise the list stays as it was.
void TQvCustomAbstimmblock::MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) {
    if (!Tagged(tgRahmen) || SollProfil != Profil()) {
        return;
    }
    // made without a master, which would dock it on the block already
    auto d = std::make_unique<TQvDock>(Name(), Profil(), alZ, nullptr, false, false);
    d->SetMasterQv(this);
    // The move up by the height comes before the transform, so it runs along the block's own Z
    // axis; a block lying on its side offers the dock at its turned top.
    d->Move(0, 0, Hei());
    d->Transform(TM());
    SL.Add(std::move(d));
}

void TQvCustomAbstimmblock::DoWrite(TSysIniFile& File) {
    WriteTypLBH(File, "VS");
}

// The -Y caption moves up by 9.
void TQvCustomAbstimmblock::MakeCaption() {
    DrawArtNrCaptionsOnSides(0.2 * RasterMass(), 0, "XP=0 XM=0 YP=0 YM=9");
}

TQvAbstimmblockShim::TQvAbstimmblockShim(const std::string& AName, TQvProfile Profil, double Length,
                                         double Width) {
    // The height 0 only holds the place until AfterConstruction puts in the height of the raster,
    // so the two calls belong together.
    Init(AName, Profil, Length, Width, 0);
    AfterConstruction();
}

void TQvAbstimmblockShim::OnCreateByParam() {
    // The parameters have to be read first: AfterConstruction chooses by the profile and reuses
    // the length and width.
    TQvCustomAbstimmblock::OnCreateByParam();
    AfterConstruction();
}

// The height of the raster replaces the one read; length, width, profile and article stay.
void TQvAbstimmblockShim::AfterConstruction() {
    // Raster indexes 2, 3 and 4 stand for the rasters 25, 40 and 50. Each gives a block height and
    // a gap above it, so the next part docks at 29, 46.6 or 58. Any other raster ends the creation
    // with an eMinor exception.
    switch (TQvProfileHelper::RasterIndex(Profil())) {
    case 2:
        InitShimHeight(28, 1);
        break;
    case 3:
        InitShimHeight(45, 1.6);
        break;
    case 4:
        InitShimHeight(56, 2);
        break;
    default:
        throw TQvElement::eMinor(SafeFormat("%s: Raster 25, 40 oder 50 erwartet, Profil %s",
                                            {ClassName(), TQvProfileHelper::ToString(Profil())}));
    }
}

void TQvAbstimmblockShim::InitShimHeight(double Height, double A) {
    Init("", apNone, Len(), Wid(), Height);
    SetStackPlus({0, 0, Height + A});
}

// ---- TQvZylinderAnlage ----

void TQvZylinderAnlage::Init(const std::string& Name, const std::string& ArtNr, double AD1,
                             double ID1, double AD2, double ID2, double Len, double LabelPos,
                             double LabelRot, bool NoWrite) {
    // Init ends by adding a turned piece, so the element is cleared before it is filled again.
    Clear();
    TQvElement::Init(Name, apNone, true);
    SetColorValue(QvColorYellow);
    if (NoWrite) {
        SetTag(tgNoWrite);
    }
    SetTag(tgNoVerbinder);
    // The rest has no shape of its own: the sizes go into this child, which is called Z when the
    // rest has no name.
    auto z = std::make_unique<TQvZylinderLocal>(Name.empty() ? "Z" : Name, AD1, ID1, AD2, ID2, Len);
    z->SetBaseArtNr(ArtNr);
    // The label is read back from the piece, so its article has to be set before this.
    z->SetLabelText(z->BaseArtNr());
    z->SetLabelPosition(LabelPos);
    z->SetLabelRotation(LabelRot);
    // The docking point is copied while z still owns the piece; after the move below z is empty.
    SetStackPlus(z->StackPlus());
    Add(std::move(z));
}

void TQvZylinderAnlage::OnCreateByParam() {
    const double da = std::abs(GetParamFloat("DA", 0));
    const double db = std::abs(GetParamFloat("DB", 0));
    const std::string n = GetParamStr("N");
    // The parameter N has to repeat the base article number exactly. A mismatch throws before Init
    // has touched the element.
    if (n != BaseArtNr()) {
        throw TQvElement::eMinor(SafeFormat("%s: N \"%s\" ist nicht die Artikelnummer \"%s\"",
                                            {ClassName(), n, BaseArtNr()}));
    }
    const std::string name = GetParamStr("Bez=");
    const double len = GetParamFloat("L", 0);
    const double pos = GetParamFloat("LBX", 0);
    const double rot = GetParamFloat("R", 0);
    const bool noWrite = GetParamInt("NWR", 0) == 1;
    // DB changes its meaning with TYP. With DA 30 and DB 20, type 2 gives a tube of 30 outside and
    // 20 inside over the whole length; any other type gives a solid piece going from 30 to 20.
    if (GetParamInt("TYP", 0) == 2) {
        // A tube: DB is the inner diameter.
        Init(name, n, da, db, da, db, len, pos, rot, noWrite);
    } else {
        Init(name, n, da, 0, db, 0, len, pos, rot, noWrite);
    }
    SetTag(tgShouldHaveLayer);
}

void TQvZylinderAnlage::DoWrite(TSysIniFile& File) {
    const std::string s = QvWriteSection(*this);
    File.WriteString(s, "-ClassName-", ClassName());
    // Written as one section, the rest carries its turned piece's type and sizes: the bill of
    // materials and the CAD output know it by them, and had neither type nor size otherwise.
    for (int i = 0; i < ChildCount(); ++i) {
        // Only the first turned piece gives the type and sizes, since they share one section.
        if (const auto* z = dynamic_cast<const TQvZylinderLocal*>(Child(i))) {
            WriteTyp(File, "ZY");
            z->WriteSizes(File, s);
            break;
        }
    }
    // The placement is written only when the parent is one of these two molecule kinds.
    if (dynamic_cast<TQvMolecule*>(Parent()) || dynamic_cast<TQvMoleculeWriteExplode*>(Parent())) {
        WriteLocalPlacement(File);
    }
}

// ---- TQvPSLastbock ----

void TQvPSLastbock::OnCreateByParam() {
    const std::string name = GetParamStr("Bez=");
    const TQvProfile p = GetParamProfil();
    const double r = TQvProfileHelper::Rastermass(p);
    // The block is two rasters square and one raster high, with the docking point in the middle of
    // its top: raster 50 gives 100 x 100 x 50 and the point (50, 50, 50).
    InitLWH(name, p, 2 * r, 2 * r, r);
    SetStackPlus({r, r, r});
}

// ---- Unit ----

void QvParts2Initialize() {
    // The list takes in the rests, the clamps and the blocks, so a class added to any of the three
    // groups has its place here.
    RegisterCatalogueUnit<
        TQvKugelspitze, TQvSpitzeFE, TQvSpitzeF1, TQvSpitzeF2, TQvRefKugel, TQvAufnNied,
        TQvKranoese, TQvFuss, TQvBockrolle, TQvFugrion, TQvSchild, TQvAbstecker, TQvPrismenblock,
        TQvSpannerLegacy, TQvKniehebel, TQvKniehebel1, TQvKniehebel2, TQvKniehebel3, TQvKniehebel4,
        TQvKlemmhalter, TQvNiederhalter, TQvPratze, TQvSauger, TQvCustomAbstimmblock,
        TQvAbstimmblockStd, TQvAbstimmblockShim, TQvZylinderAnlage, TQvPSLastbock>("QvParts2");
}

void QvParts2Finalize() {}
