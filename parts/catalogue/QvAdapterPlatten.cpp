// The RP adapter plates and their pins.
#include "QvAdapterPlatten.h"

#include <cmath>
#include <utility>

#include "CatalogueModules.h"
#include "OpenBinGL.h"
#include "QvCatalogueConfig.h"
#include "QvDrawParts.h"
#include "RtlClasses.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

// Provides the RP adapter plates and the pins that stand on them. A plate gets its size and pin
// kind through InitHT, called either by CreateHT or when it is read from parameters. After that,
// CreateHebelschutz can make the four pins, and the 100 plates offer frame docks and strut docks
// on a shared cross of nine positions. Article numbers come from the RP section of the catalogue
// configuration.
QV_RTTI_CLASS(QvAdapterPlatten, TQvRPHebel) {}
QV_RTTI_CLASS(QvAdapterPlatten, TQvRPHebel100) {}
QV_RTTI_CLASS(QvAdapterPlatten, TQvRPAdapterPlatte) {}
QV_RTTI_CLASS(QvAdapterPlatten, TQvRPAdapterPlatte100) {}
QV_RTTI_CLASS(QvAdapterPlatten, TQvRPAdapterPlatte100A) {}
QV_RTTI_CLASS(QvAdapterPlatten, TQvRPAdapterPlatte100B) {}
QV_RTTI_CLASS(QvAdapterPlatten, TQvRPAdapterPlatte739977) {}
QV_RTTI_CLASS(QvAdapterPlatten, TQvRPAdapterPlatte865452) {}

namespace {
std::string RpArticle(const std::string& Key) {
    return QvCatalogueConfig().Value("RP", Key);
}

// The cross of positions (a, c) in raster units from the plate's corner.
const std::pair<int, int> Cross[] = {{0, 2}, {1, 2}, {2, 0}, {2, 1}, {2, 2},
                                     {2, 3}, {2, 4}, {3, 2}, {4, 2}};
} // namespace

// ---- Pins ----

std::unique_ptr<TQvRPHebel> TQvRPHebel::Create(TClass Cls, const std::string& Name) {
    // The static_cast below relies on this check: Cls must be a creatable pin kind.
    QV_ASSERT(Cls && Cls->InheritsFrom(StaticClass()) && Cls->CanCreate());
    std::unique_ptr<TQvRPHebel> h(static_cast<TQvRPHebel*>(Cls->Create().release()));
    h->Init(Name, apNone, true);
    // The virtual call lets the created kind set its own size. It follows Init so that the size is
    // applied to an element already set up.
    h->InitPin();
    return h;
}

// A pin read from a line keeps its size.
void TQvRPHebel::OnCreateByParam() {
    Init("", apNone, true);
    InitPin();
}

void TQvRPHebel::DoDraw() {
    DrawHollowTube(Wid(), 0, Wid(), 0, Hei());
}

void TQvRPHebel100::InitPin() {
    InitXYSym("", apNone, 25, 25, 30);
}

// ---- TQvRPAdapterPlatte ----

std::unique_ptr<TQvRPAdapterPlatte>
TQvRPAdapterPlatte::CreateHT(TClass Cls, const std::string& Name, TClass HebelTyp) {
    // The class must be a creatable plate. The abstract base passes the inheritance test but
    // cannot be created.
    QV_ASSERT(Cls && Cls->InheritsFrom(StaticClass()) && Cls->CanCreate());
    std::unique_ptr<TQvRPAdapterPlatte> p(
        static_cast<TQvRPAdapterPlatte*>(Cls->Create().release()));
    p->InitHT(Name, HebelTyp);
    return p;
}

void TQvRPAdapterPlatte::OnCreateByParam() {
    // HT names the pin kind, and 1 is the only value accepted. A line without HT reads as 0 and is
    // rejected too.
    if (GetParamInt("HT=", 0) != 1) {
        throw TQvElement::eMinor(
            SafeFormat("%s: HT=1 erwartet in \"%s\"", {ClassName(), CParam()}));
    }
    InitHT("", TQvRPHebel100::StaticClass());
}

std::string TQvRPAdapterPlatte::DBDimensionen() const {
    // HT=1 stands for TQvRPHebel100, matching what OnCreateByParam accepts. Any other pin kind,
    // also none before InitHT, trips the assertion.
    const bool pin100 = FHebelTyp == TQvRPHebel100::StaticClass();
    QV_ASSERT_MSG(pin100, SafeFormat("%s: HT=1 erwartet", {ClassName()}));
    return TQvElement::DBDimensionen() + " HT=" + (pin100 ? "1" : "0");
}

void TQvRPAdapterPlatte::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvElement::AssignFrom(Base, NewName);
    if (const auto* s = dynamic_cast<const TQvRPAdapterPlatte*>(&Base)) {
        // This is a pointer to a class description, not to a pin, so source and copy can share it.
        FHebelTyp = s->FHebelTyp;
        FHebelschutzCreated = s->FHebelschutzCreated;
    }
}

// Sunk 2 mm into the plate top, 25 mm from the edges and 100 mm apart.
std::unique_ptr<TStringList> TQvRPAdapterPlatte::CreateHebelschutz() {
    struct TPin {
        double X, Y;
        const char* Article;
    };
    static const TPin Pins[] = {{12.5, 12.5, "Pin12"},
                                {112.5, 12.5, "Pin12"},
                                {112.5, 112.5, "Pin3"},
                                {12.5, 112.5, "Pin4"}};
    auto sl = std::make_unique<TStringList>();
    for (const TPin& p : Pins) {
        // FHebelTyp must have been set by InitHT, because a null class fails the assertion in
        // Create.
        std::unique_ptr<TQvRPHebel> h = TQvRPHebel::Create(FHebelTyp, TranslateText("Abstecker"));
        h->SetColorValue(QvColorLightBlue);
        h->Move(Hei(), alZ);
        h->SetBaseArtNr(RpArticle(p.Article));
        h->MoveTo(*this);
        // On the 25 mm plate the last value is 25 - 2 = 23.
        h->Move(p.X, p.Y, Hei() - 2);
        h->SetTag(tgFreeStyleChild);
        sl->AddObject("", h.release());
    }
    // Only records that pins were made. It does not stop a second call, which builds another set
    // of four.
    FHebelschutzCreated = true;
    return sl;
}

// ---- TQvRPAdapterPlatte100 ----

void TQvRPAdapterPlatte100::InitHT(const std::string& Name, TClass HebelTyp) {
    Init(Name, apQv25S, true);
    // Six rasters of 25 along each side and one in height. The pin kind is only stored here; the
    // pins are made later on request.
    SetBoxLWH(150, 150, 25);
    FHebelTyp = HebelTyp;
}

void TQvRPAdapterPlatte100A::InitHT(const std::string& Name, TClass HebelTyp) {
    // The article is empty if the table has no such row. The qualified call below then runs the
    // shared sizing of the 100 plate.
    SetBaseArtNr(RpArticle("Platte100A"));
    TQvRPAdapterPlatte100::InitHT(Name, HebelTyp);
}

void TQvRPAdapterPlatte100B::InitHT(const std::string& Name, TClass HebelTyp) {
    SetBaseArtNr(RpArticle("Platte100B"));
    TQvRPAdapterPlatte100::InitHT(Name, HebelTyp);
}

void TQvRPAdapterPlatte100::MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) {
    // For any other profile the list stays as it was. Docks are appended, so entries already in it
    // are kept.
    if (SollProfil != apQv25S && SollProfil != apQv25D && SollProfil != apQv25T) {
        return;
    }
    // A pattern for the nine docks: whatever they have in common is set here before the loop
    // clones it.
    TQvDock t(Name(), SollProfil, alZ, nullptr, false, false);
    t.SetMasterQv(this);
    t.ClrTag(tgUnsichtbar);
    const double r = QvProfileRastermass(SollProfil);
    for (auto [a, c] : Cross) {
        std::unique_ptr<TQvElement> d = TQvElement::Clone(t);
        d->MoveTo(*this);
        // Gives the corner of a raster cell. With a raster of 25, (0, 2) lies at 0, 50 and (4, 2)
        // at 100, 50.
        d->Move(a * r, c * r, Hei());
        SL.push_back(static_cast<TQvDock*>(d.release()));
    }
}

// The centres of the cross positions, placed like the docks: the strut docks of the 275 mm
// plates would fall beside this plate.
void TQvRPAdapterPlatte100::MakeStrebdocks(TObjectListX& List) {
    TQvStrebDock t(Name(), this);
    for (auto [a, c] : Cross) {
        std::unique_ptr<TQvElement> d = TQvElement::Clone(t);
        d->MoveTo(*this);
        // The half step moves from the corner of the cell to its centre: (0, 2) gives 12.5, 62.5
        // and (2, 2) gives 62.5, 62.5.
        d->Move((a + 0.5) * 25, (c + 0.5) * 25, Hei());
        List.push_back(d.release());
    }
}

void TQvRPAdapterPlatte100::MakeCaption() {
    const double rm = RasterMass();
    QV_ASSERT(rm > 0);
    // Sizes in whole rasters: at a raster of 25, a plate of 150 x 150 x 25 gives 6, 6 and 1. A
    // side shorter than half a raster rounds to 0, and then no caption is drawn.
    const double a = static_cast<double>(RoundHalfAway(Len() / rm));
    const double c = static_cast<double>(RoundHalfAway(Wid() / rm));
    const double d = static_cast<double>(RoundHalfAway(Hei() / rm));
    if (a == 0 || c == 0 || d == 0) {
        return;
    }
    glxSetColorRelBlackWhite();
    glxPushMatrix();
    glxRotateY(90);
    glxRotateZ(90);
    glxSetText(ArtNrOrDimStr());
    // From here on one unit is one raster, which is why the face offsets c and d are raster
    // counts.
    glxScale3f(static_cast<float>(rm), static_cast<float>(rm), static_cast<float>(rm));
    for (int face = 0; face < 4; ++face) {
        switch (face) {
        case 0:
            glxPushXMinus(d);
            break;
        case 1:
            glxPushXPlus(c);
            break;
        case 2:
            glxPushYMinus();
            break;
        default:
            glxPushYPlus(c, d);
        }
        glxPushTextParams(0.25, 0.3, 0, 90, 0, 0, 0, 0, 0, 0.2, 0);
        glxDrawText(false);
        // Two pops per face: one for the text parameters, one for the face. Both are needed to
        // return to the shared matrix before the next face.
        glxPopMatrix();
        glxPopMatrix();
    }
    glxClearText();
    glxPopMatrix();
    glxSetColorRel(0);
}

// ---- Unit ----

void QvAdapterPlattenInitialize() {
    // TQvRPAdapterPlatte is not listed because its InitHT is pure virtual and it cannot be
    // created.
    RegisterCatalogueUnit<TQvRPHebel, TQvRPHebel100, TQvRPAdapterPlatte100, TQvRPAdapterPlatte100A,
                          TQvRPAdapterPlatte100B, TQvRPAdapterPlatte739977,
                          TQvRPAdapterPlatte865452>("QvAdapterPlatten");
}

void QvAdapterPlattenFinalize() {}
