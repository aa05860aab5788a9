// The lever-plate system parts: levers, base plates with their cells, the adapter plates and
// the position array.
#include "QvVJK.h"

#include <cmath>
#include <utility>

#include "CatalogueModules.h"
#include "QvCatalogueConfig.h"
#include "QvDrawParts.h"
#include "QvGrundplatte.h"
#include "RtlClasses.h"
#include "SysIniFile.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

// Lays out the geometry of the system's parts and hands out the docks at which other elements
// attach. Init, or InitHT on an adapter plate, must run first, because docks, raster limits and
// written values are read from the sizes, counts and offsets it stores. On a base plate
// MakeFrameDests and CreatePosFields both go through the type's FrameDestsAdd, which clones one
// DockTemplate per position through CellDock. Adapter plates share BuildPlate and AddBlockDocks,
// and each size supplies its own bore table and dock blocks. Docks and levers are built in plate
// coordinates, then placed with TM(), and leave as released raw pointers.
QV_RTTI_CLASS(QvVJK, TQvVjkHebel) {}
QV_RTTI_CLASS(QvVJK, TQvVjqHebel) {}
QV_RTTI_CLASS(QvVJK, TQvXqjHebel) {}
QV_RTTI_CLASS(QvVJK, TQvGrundplatteVjk) {}
QV_RTTI_CLASS(QvVJK, TQvGrundplatteVjq) {}
QV_RTTI_CLASS(QvVJK, TQvGrundplatteXqj) {}
QV_RTTI_CLASS(QvVJK, TQvVjkAdapterPlatte) {}
QV_RTTI_CLASS(QvVJK, TQvVjkAdapterPlatte25) {}
QV_RTTI_CLASS(QvVJK, TQvVjkAdapterPlatte40) {}
QV_RTTI_CLASS(QvVJK, TQvVjkAdapterPlatte50) {}

namespace {
// Article numbers are looked up under the VJK group of the catalogue configuration on each call,
// so the configuration must be available before a lever or an adapter plate is initialised.
std::string VjkArticle(const std::string& Key) {
    return QvCatalogueConfig().Value("VJK", Key);
}
} // namespace

// ---- Levers ----

std::unique_ptr<TQvVjkHebel> TQvVjkHebel::Create(TClass Cls, const std::string& Name) {
    // The downcast below is unchecked, so the class has to be proven a creatable lever class
    // first. Init is virtual and runs on the finished object, which lets the concrete class choose
    // its size and article.
    QV_ASSERT(Cls && Cls->InheritsFrom(StaticClass()) && Cls->CanCreate());
    std::unique_ptr<TQvVjkHebel> h(static_cast<TQvVjkHebel*>(Cls->Create().release()));
    h->Init(Name);
    return h;
}

void TQvVjkHebel::DoDraw() {
    DrawHollowTube(Wid(), 0, Wid(), 0, Hei());
}

void TQvVjqHebel::Init(const std::string& Name) {
    InitXYSym(Name, apNone, 64, 64, 100);
    SetBaseArtNr(VjkArticle("HebelVJQ"));
}

void TQvXqjHebel::Init(const std::string& Name) {
    InitXYSym(Name, apNone, 64, 64, 30);
    SetBaseArtNr(VjkArticle("HebelXQJ"));
}

// ---- TQvVjkAdaArray ----

TQvElement* TQvVjkAdaArray::GetItems(int I, int J) const {
    if (!Inside(I, J)) {
        return nullptr;
    }
    const std::size_t k = static_cast<std::size_t>(I) * FMCount + J;
    // A cell inside the counts that no SetItems call has reached yet trips this assertion; the
    // conditional after it still keeps the read within bounds.
    QV_ASSERT(k < size());
    return k < size() ? (*this)[k] : nullptr;
}

void TQvVjkAdaArray::SetItems(int I, int J, TQvElement* Value) {
    if (!Inside(I, J)) {
        return;
    }
    const std::size_t k = static_cast<std::size_t>(I) * FMCount + J;
    // The list grows on demand and fills the gap with nulls, so cells may be set in any order.
    // Storing a null also grows it, which CreatePosFields relies on for its size check.
    if (size() <= k) {
        resize(k + 1, nullptr);
    }
    (*this)[k] = Value;
}

void TQvVjkAdaArray::CleanUp() {
    for (std::size_t k = size(); k-- > 0;) {
        // Entries are nulled, not erased, because erasing would shift the later cells to wrong
        // indices. The tag is read through the pointer, so this must run while the released
        // elements still exist.
        if ((*this)[k] && (*this)[k]->Tagged(tgFreigeben)) {
            (*this)[k] = nullptr;
        }
    }
}

TQvElement* TQvVjkAdaArray::FindNearest(const TVector3D& P) const {
    TQvElement::TListX cells;
    for (TQvElement* e : *this) {
        if (e) {
            cells.push_back(e);
        }
    }
    return cells.FindNearest(P);
}

// ---- TQvGrundplatteVjk ----

void TQvGrundplatteVjk::Init(const std::string& Name, TQvProfile PlattenProfil, double Length,
                             double Width, double Height) {
    TQvQRElement::Init(Name, PlattenProfil);
    // The pitch has to be set before the counts, which divide by it. A side shorter than one pitch
    // gives 0 cells, and then the cell loops produce no docks or pick points.
    SetColorValue(BasePlateColor());
    SetBoxLWH(Length, Width, Height);
    BAbstand = 100;
    BDurchmesser = BAbstand / 2;
    // The margin left over on an axis is split between its two ends.
    NBX = std::max(0, static_cast<int>(std::trunc(Length / BAbstand)));
    // For Length 275 two cells fit and 37.5 remains at each end, so the cells start at 37.5 and
    // 137.5.
    BXOffs = (Length - NBX * BAbstand) / 2;
    NBY = std::max(0, static_cast<int>(std::trunc(Width / BAbstand)));
    BYOffs = (Width - NBY * BAbstand) / 2;
}

// A plate from a line with an absurd size would make millions of cells and docks.
void TQvGrundplatteVjk::OnCreateByParam() {
    constexpr double MaxSize = 10000;
    const double l = GetParamFloat("L", 0), b = GetParamFloat("B", 0), h = GetParamFloat("H", 0);
    for (double v : {l, b, h}) {
        // NaN fails both comparisons, so only isfinite catches it. A size of 0 passes and yields a
        // plate without cells; the upper limit allows at most 100 x 100 cells.
        if (!std::isfinite(v) || v < 0 || v > MaxSize) {
            throw eMinor(
                SafeFormat("%s: unplausible Plattenmaße L=%s B=%s H=%s",
                           {ClassName(), FloatToStrDec3(l), FloatToStrDec3(b), FloatToStrDec3(h)}));
        }
    }
    Init("", GetParamProfilByKey("P\""), l, b, h);
}

void TQvGrundplatteVjk::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvQRElement::AssignFrom(Base, NewName);
    // The cell layout is copied, not computed again, so a new layout field must be added here or
    // clones lose it. A clone also inherits FHasAdaptors and then offers no frame docks until the
    // flag is cleared. A source of another class leaves these fields untouched.
    if (const auto* s = dynamic_cast<const TQvGrundplatteVjk*>(&Base)) {
        BDurchmesser = s->BDurchmesser;
        BAbstand = s->BAbstand;
        BXOffs = s->BXOffs;
        BYOffs = s->BYOffs;
        NBX = s->NBX;
        NBY = s->NBY;
        FHasAdaptors = s->FHasAdaptors;
    }
}

std::string TQvGrundplatteVjk::DBDimensionen() const {
    return TQvQRElement::DBDimensionen() + TQvProfileHelper::DBDimensionText(Profil(), "P");
}

void TQvGrundplatteVjk::DoWrite(TSysIniFile& File) {
    TQvQRElement::DoWrite(File);
    WriteTypLBH(File, "SWGP");
    const std::string s = QvWriteSection(*this);
    File.WriteValue(s, "Durchm", BDurchmesser);
    // BDurchmesser is half the pitch after Init, so the sum is the middle of the first cell, not
    // its corner: with an offset of 37.5, BX becomes 87.5.
    File.WriteValue(s, "BX", BXOffs + BDurchmesser);
    File.WriteValue(s, "BY", BYOffs + BDurchmesser);
    File.WriteValue(s, "NX", NBX);
    File.WriteValue(s, "NY", NBY);
}

double TQvGrundplatteVjk::RNMinus(TQvAlign A) {
    const double v = NMinus(A);
    // Along the plate's own alignment axis there is no cell margin, so the plain edge value
    // stands.
    if (TQvAlignHelper::Positive(A) == TQvAlignHelper::Positive(Align())) {
        return v;
    }
    const double len = Length(A);
    // The axis is recognised by its length. On a square plate the first comparison matches for
    // both horizontal axes, which does no harm because Init gives equal sides equal offsets.
    return len == Len() ? v + BXOffs : len == Wid() ? v + BYOffs : v;
}

double TQvGrundplatteVjk::RNPlus(TQvAlign A) {
    const double v = NPlus(A);
    if (TQvAlignHelper::Positive(A) == TQvAlignHelper::Positive(Align())) {
        return v;
    }
    const double len = Length(A);
    // The margin lies at both ends, so here it is subtracted: a side of 230 running from 0 to 230
    // has its raster limits at 15 and 215.
    return len == Len() ? v - BXOffs : len == Wid() ? v - BYOffs : v;
}

void TQvGrundplatteVjk::MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) {
    if (FHasAdaptors) {
        return;
    }
    TQvElement::TListX docks;
    FrameDestsAdd(docks, SollProfil, false);
    FrameDestsAdd(docks, SollProfil, true);
    for (TQvElement* d : docks) {
        // The cast holds because FrameDestsAdd, given a plain list, adds only docks made by
        // CellDock and no nulls for empty cells.
        SL.push_back(static_cast<TQvDock*>(d));
    }
}

void TQvGrundplatteVjk::MakePoints(TLocalPickPoint::TList& SL) {
    for (bool top : {true, false}) {
        for (int i = 0; i < NBX; ++i) {
            for (int j = 0; j < NBY; ++j) {
                // Points are given in plate coordinates without TM(), unlike the docks. They cover
                // every cell corner, including the cells that a TQvGrundplatteVjq leaves without a
                // dock.
                SL.CreatePickPoint({CellX(i), CellY(j), top ? Hei() : 0}, {0, 0, top ? 1.0 : -1.0});
            }
        }
    }
}

std::unique_ptr<TQvVjkAdaArray> TQvGrundplatteVjk::CreatePosFields(bool Oben) {
    auto a = std::make_unique<TQvVjkAdaArray>(NBX, NBY);
    // No profile is asked for, since the array holds one dock per cell whatever the raster. The
    // assertion after it requires FrameDestsAdd to store something, even a null, for the last
    // cell.
    FrameDestsAdd(*a, apNone, Oben);
    QV_ASSERT(static_cast<int>(a->size()) == NBX * NBY);
    return a;
}

// The template stays in plate coordinates and lives only as long as the FrameDestsAdd call that
// made it; its clones are what reach the lists. The plate is set as master before cloning.
std::unique_ptr<TQvDock> TQvGrundplatteVjk::DockTemplate(TQvProfile SollProfil, bool Oben) {
    const TQvProfile p = TQvProfileHelper::Compatible(Profil(), SollProfil);
    auto t = std::make_unique<TQvDock>(Name() + QvAlignToStr(Oben ? alZ : alZMinus), p, alZ,
                                       nullptr, false, false);
    t->SetMasterQv(this);
    if (Oben) {
        t->Move(Hei(), alZ);
    } else {
        t->SZ();
    }
    return t;
}

TQvDock* TQvGrundplatteVjk::CellDock(const TQvDock& T, const std::string& Name, double X,
                                     double Y) {
    std::unique_ptr<TQvElement> d = TQvElement::Clone(T, Name);
    // Both shifts must come before Transform: they run along the plate's own axes, and after the
    // placement they would no longer follow a rotated plate.
    d->Move(X, alX);
    d->Move(Y, alY);
    d->Transform(TM());
    return static_cast<TQvDock*>(d.release());
}

namespace {
std::string RowColumn(int I, int J) {
    return SafeFormat("%s%d", {std::string(1, static_cast<char>('A' + J)), I + 1});
}
} // namespace

// ---- TQvGrundplatteVjq ----

TQvGrundplatteVjk::TClass TQvGrundplatteVjq::HebelTyp() const {
    return TQvVjqHebel::StaticClass();
}

void TQvGrundplatteVjq::FrameDestsAdd(TQvElement::TListX& SL, TQvProfile SollProfil, bool Oben) {
    std::unique_ptr<TQvDock> t = DockTemplate(SollProfil, Oben);
    // The list type decides the result: a position array gets one entry per cell, while a plain
    // list gets every raster position inside the lever cells.
    if (auto* a = dynamic_cast<TQvVjkAdaArray*>(&SL)) {
        for (int i = 0; i < NBX; ++i) {
            for (int j = 0; j < NBY; ++j) {
                // Empty cells are stored as explicit nulls. On a 2 x 2 plate the lever cells are
                // (0, 1) and (1, 0), so without the null for (1, 1) the array would end one entry
                // short.
                a->SetItems(i, j,
                            IsLeverCell(i, j)
                                ? CellDock(*t, SafeFormat("%s %s", {t->Name(), RowColumn(i, j)}),
                                           CellX(i), CellY(j))
                                : nullptr);
            }
        }
        return;
    }
    const TQvProfile p = t->Profil();
    const double r = QvProfileRastermass(p);
    QV_ASSERT_MSG(r > 0, "TQvGrundplatteVjq.FrameDestsAdd: Profil ohne Raster");
    const double w = QvProfileWidth(p);
    // n is the last raster step at which the profile still fits the cell, so there are n + 1
    // positions per axis. Width 50 on raster 50 gives n = 1 and four docks; width 100 on raster 50
    // gives n = 0 and one dock.
    const int n = static_cast<int>(std::trunc((BAbstand - w) / r));
    if (n < 0) {
        return;
    }
    for (int i = 0; i < NBX; ++i) {
        for (int j = 0; j < NBY; ++j) {
            if (!IsLeverCell(i, j)) {
                continue;
            }
            for (int h = 0; h <= n; ++h) {
                for (int l = 0; l <= n; ++l) {
                    // The letter follows the Y step and the digit the X step, so in cell A1 the
                    // position h = 1, l = 0 is called A1-a2. The suffix keeps the docks of one
                    // cell apart.
                    const std::string sub =
                        SafeFormat("%s-%s%d", {RowColumn(i, j),
                                               std::string(1, static_cast<char>('a' + l)), h + 1});
                    SL.push_back(CellDock(*t, SafeFormat("%s %s", {t->Name(), sub}),
                                          CellX(i) + h * r, CellY(j) + l * r));
                }
            }
        }
    }
}

void TQvGrundplatteVjq::DoDraw() {
    DrawLeverPlateVjq(Len(), Wid(), Hei(), BXOffs, BYOffs, NBX, NBY, ArtNrOrDimStr());
}

// ---- TQvGrundplatteXqj ----

TQvGrundplatteVjk::TClass TQvGrundplatteXqj::HebelTyp() const {
    return TQvXqjHebel::StaticClass();
}

void TQvGrundplatteXqj::FrameDestsAdd(TQvElement::TListX& SL, TQvProfile SollProfil, bool Oben) {
    std::unique_ptr<TQvDock> t = DockTemplate(SollProfil, Oben);
    auto* a = dynamic_cast<TQvVjkAdaArray*>(&SL);
    for (int i = 0; i < NBX; ++i) {
        for (int j = 0; j < NBY; ++j) {
            // Here every cell takes a lever and gets exactly one dock at its corner, whatever the
            // raster of the profile; the two list kinds differ only in how the dock is stored.
            TQvDock* d = CellDock(*t, t->Name() + " " + RowColumn(i, j), CellX(i), CellY(j));
            if (a) {
                a->SetItems(i, j, d);
            } else {
                SL.push_back(d);
            }
        }
    }
}

void TQvGrundplatteXqj::DoDraw() {
    DrawLeverPlateXqj(Len(), Wid(), Hei(), BXOffs, BYOffs, NBX, NBY, ArtNrOrDimStr());
}

// ---- TQvVjkAdapterPlatte ----

std::unique_ptr<TQvVjkAdapterPlatte>
TQvVjkAdapterPlatte::CreateHT(TClass Cls, const std::string& Name, TClass HebelTyp) {
    // As with the levers, the check guards the unchecked downcast. The lever class is only passed
    // on to InitHT and is not checked here.
    QV_ASSERT(Cls && Cls->InheritsFrom(StaticClass()) && Cls->CanCreate());
    std::unique_ptr<TQvVjkAdapterPlatte> p(
        static_cast<TQvVjkAdapterPlatte*>(Cls->Create().release()));
    p->InitHT(Name, HebelTyp);
    return p;
}

void TQvVjkAdapterPlatte::OnCreateByParam() {
    const int ht = GetParamInt("HT=", 0);
    // Only 2 selects TQvXqjHebel; any other value, including a missing one, gives TQvVjqHebel. The
    // codes must stay in step with those DBDimensionen writes.
    InitHT("", ht == 2 ? TQvXqjHebel::StaticClass() : TQvVjqHebel::StaticClass());
}

std::string TQvVjkAdapterPlatte::DBDimensionen() const {
    const char* ht = FHebelTyp == TQvVjqHebel::StaticClass()   ? "1"
                     : FHebelTyp == TQvXqjHebel::StaticClass() ? "2"
                                                               : "0";
    return TQvKoerper::DBDimensionen() + " HT=" + ht;
}

void TQvVjkAdapterPlatte::DoWrite(TSysIniFile& File) {
    TQvKoerper::DoWrite(File);
    WriteTypLBH(File, "RP");
}

void TQvVjkAdapterPlatte::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvKoerper::AssignFrom(Base, NewName);
    if (const auto* s = dynamic_cast<const TQvVjkAdapterPlatte*>(&Base)) {
        FHebelTyp = s->FHebelTyp;
        FHebelschutzCreated = s->FHebelschutzCreated;
    }
}

std::unique_ptr<TStringList> TQvVjkAdapterPlatte::CreateHebelschutz() {
    auto sl = std::make_unique<TStringList>();
    // FHebelTyp must be set by InitHT before this call, because Create asserts a valid lever
    // class.
    std::unique_ptr<TQvVjkHebel> t = TQvVjkHebel::Create(FHebelTyp, TranslateText("Hebel"));
    t->SetColorValue(QvColorLightBlue);
    t->Move(Hei(), alZ);
    for (const TVector3D& at :
         {TVector3D{100, 0, 0}, TVector3D{-100, 0, 0}, TVector3D{0, 100, 0}}) {
        std::unique_ptr<TQvElement> h = TQvElement::Clone(*t);
        // The three offsets are the lever holes seen from the plate's origin. The template already
        // stands at the height of the top face, and the offset is applied before TM() so that it
        // follows the plate's rotation.
        h->Move(at);
        h->Transform(TM());
        h->SetTag(tgFreeStyleChild);
        sl->AddObject("", h.release());
    }
    // The flag only records that levers were made; a second call builds three more.
    FHebelschutzCreated = true;
    return sl;
}

void TQvVjkAdapterPlatte::BuildPlate(const std::string& Name, const std::string& ArtNr,
                                     TQvProfile Profil, double L, double W, double H, TClass Hebel,
                                     const std::vector<TBore>& Bores, double X0, double Y0) {
    // The order matters: the outline starts at the plate's corner, Aufziehen gives it its height,
    // the bores go into the result, and only then is everything moved to the origin. Freeze comes
    // last, when the geometry is complete.
    Clear();
    SetBaseArtNr(ArtNr);
    TQvKoerper::Init(Name, Profil, false);
    SetLWH(L, W, H);
    FHebelTyp = Hebel;
    TQvFlaeche* a = AddFlaeche("A", 0);
    for (auto [x, y] :
         {std::pair{0.0, 0.0}, std::pair{L, 0.0}, std::pair{L, W}, std::pair{0.0, W}}) {
        a->AddPunkt(x, y);
    }
    Aufziehen(H, ArtNr);
    for (const TBore& b : Bores) {
        Last()->AddBohrung(b.X, b.Y, b.R, b.T, true);
    }
    // Bore tables count from the corner, docks and levers from the origin. On the 25 plate the
    // lever holes at (37.5, 37.5), (237.5, 37.5) and (137.5, 137.5) become (-100, 0), (100, 0) and
    // (0, 100).
    Move(-X0, -Y0, 0);
    Freeze();
}

void TQvVjkAdapterPlatte::AddBlockDocks(TQvDockList& SL, TQvProfile SollProfil, TQvProfile First,
                                        std::initializer_list<TBlock> Blocks,
                                        const std::function<TVector3D(int, int, double)>& At,
                                        const std::function<bool(int, int, int)>& Skip) {
    // The single, double and triple profiles of the plate's raster follow each other.
    if (SollProfil < First || SollProfil > First + 2) {
        return;
    }
    TQvDock t(Name(), SollProfil, alZ, nullptr, false, false);
    t.SetMasterQv(this);
    t.ClrTag(tgUnsichtbar);
    const double r = QvProfileRastermass(SollProfil);
    const int n = QvProfileNRaster(SollProfil);
    const TMatrix tm = TM();
    for (const TBlock& b : Blocks) {
        // A profile n units wide must end inside its block, so a block of NK units has NK - n + 1
        // starting positions along this axis. A 4 x 4 block takes 16 single docks or 9 double
        // ones; if n exceeds the block, the loop does not run.
        for (int k = b.K0; k <= b.K0 + b.NK - n; ++k) {
            for (int m = b.M0; m <= b.M0 + b.NM - n; ++m) {
                if (Skip && Skip(k, m, n)) {
                    continue;
                }
                std::unique_ptr<TQvElement> d = TQvElement::Clone(t);
                d->Move(At(k, m, r));
                d->Transform(tm);
                SL.push_back(static_cast<TQvDock*>(d.release()));
            }
        }
    }
}

// ---- TQvVjkAdapterPlatte25 ----

void TQvVjkAdapterPlatte25::InitHT(const std::string& Name, TClass HebelTyp) {
    // The entries with 22 are the lever holes. The raster bores are then added in three column
    // groups that leave out the places these six bores occupy.
    std::vector<TBore> b = {{37.5, 137.5, 12, 12}, {137.5, 37.5, 12, 12},  {237.5, 137.5, 12, 12},
                            {37.5, 37.5, 22, 15},  {137.5, 137.5, 22, 15}, {237.5, 37.5, 22, 15}};
    auto raster = [&](double X, double Y) { b.push_back({X, Y, 6.25, 6.25}); };
    for (int i = 1; i <= 4; ++i) {
        for (int j = 1; j <= 7; ++j) {
            // Position (2, 6) is (37.5, 137.5), where a bore of the table already sits; the 3 x 3
            // corner makes room for the lever hole at (37.5, 37.5).
            if (!(i == 2 && j == 6) && !(i <= 3 && j <= 3)) {
                raster(25 * i - 12.5, 25 * j - 12.5);
            }
        }
    }
    for (int i = 1; i <= 3; ++i) {
        // The middle group stops at row 4 because the lever hole at (137.5, 137.5) takes the space
        // above; (2, 2) falls on the bore at (137.5, 37.5).
        for (int j = 1; j <= 4; ++j) {
            if (!(i == 2 && j == 2)) {
                raster(25 * i + 87.5, 25 * j - 12.5);
            }
        }
    }
    for (int i = 1; i <= 4; ++i) {
        for (int j = 1; j <= 7; ++j) {
            // The right group mirrors the left one: (3, 6) is the bore at (237.5, 137.5), and the
            // corner belongs to the lever hole at (237.5, 37.5).
            if (!(i == 3 && j == 6) && !(i >= 2 && j <= 3)) {
                raster(25 * i + 162.5, 25 * j - 12.5);
            }
        }
    }
    BuildPlate(Name, VjkArticle("Platte25"), apQv25S, 275, 175, 25, HebelTyp, b, 137.5, 37.5);
}

void TQvVjkAdapterPlatte25::MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) {
    const double h = Hei();
    AddBlockDocks(SL, SollProfil, apQv25S, {{-5, 2, 4, 4}, {-2, -1, 5, 4}, {2, 2, 4, 4}},
                  [h](int K, int M, double R) {
                      // The dock sits half a raster before the bore centre on both axes. With R =
                      // 25, K = -5 gives -137.5, exactly the left edge of the plate.
                      return TVector3D{K * R - R / 2, M * R - R / 2, h};
                  });
}

void TQvVjkAdapterPlatte25::MakeStrebdocks(TObjectListX& List) {
    TQvStrebDock t(Name(), this);
    const TMatrix tm = TM();
    // These blocks repeat those of MakeFrameDests and must be changed together with them.
    for (const TBlock& b : {TBlock{-5, 2, 4, 4}, TBlock{-2, -1, 5, 4}, TBlock{2, 2, 4, 4}}) {
        for (int k = b.K0; k <= b.K0 + b.NK - 1; ++k) {
            for (int m = b.M0; m <= b.M0 + b.NM - 1; ++m) {
                std::unique_ptr<TQvElement> d = TQvElement::Clone(t);
                // Strut docks sit on the bore centres, without the half raster: k = -5, m = 2
                // gives (-125, 50), which is the bore at (12.5, 87.5) counted from the corner.
                d->Move(TVector3D{k * 25.0, m * 25.0, Hei()});
                d->Transform(tm);
                List.push_back(d.release());
            }
        }
    }
}

// ---- TQvVjkAdapterPlatte40 ----

void TQvVjkAdapterPlatte40::InitHT(const std::string& Name, TClass HebelTyp) {
    std::vector<TBore> b = {{37.5, 150, 12, 12}, {137.5, 50, 12, 12},  {237.5, 150, 12, 12},
                            {37.5, 50, 22, 15},  {137.5, 150, 22, 15}, {237.5, 50, 22, 15}};
    auto raster = [&](double X, double Y) { b.push_back({X, Y, 10, 10}); };
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 5; ++j) {
            if (!(i <= 2 && j <= 2)) {
                raster(40 * i - 22.5, 40 * j - 20);
            }
        }
    }
    // Only these two raster bores fit the middle column, below and above the bore at (137.5, 50);
    // the lever hole at (137.5, 150) takes the rest.
    raster(137.5, 20);
    raster(137.5, 100);
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 5; ++j) {
            if (!(i >= 2 && j <= 2)) {
                raster(40 * i + 137.5, 40 * j - 20);
            }
        }
    }
    BuildPlate(Name, VjkArticle("Platte40"), apQv40S, 275, 200, 25, HebelTyp, b, 137.5, 50);
}

void TQvVjkAdapterPlatte40::MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) {
    const double h = Hei();
    AddBlockDocks(SL, SollProfil, apQv40S, {{-3, 1, 3, 3}, {-1, -1, 3, 3}, {1, 1, 3, 3}},
                  [h](int K, int M, double R) {
                      // The rows of this raster lie 10 off the origin, hence the extra shift. With
                      // R = 40, M = -1 gives -50, the lower edge of the plate, and the bore centre
                      // follows 20 further at -30.
                      return TVector3D{K * R - R / 2, M * R - R / 2 + 10, h};
                  });
}

// ---- TQvVjkAdapterPlatte50 ----

void TQvVjkAdapterPlatte50::InitHT(const std::string& Name, TClass HebelTyp) {
    std::vector<TBore> b = {{50, 150, 15, 15}, {150, 50, 15, 15},  {250, 150, 15, 15},
                            {50, 50, 22, 15},  {150, 150, 22, 15}, {250, 50, 22, 15}};
    // No position has to be left out here: the raster centres lie at 25, 75, 125 and so on, midway
    // between the larger bores, which sit on multiples of 50.
    for (int i = 1; i <= 6; ++i) {
        for (int j = 1; j <= 4; ++j) {
            b.push_back({50.0 * i - 25, 50.0 * j - 25, 12.5, 12.5});
        }
    }
    BuildPlate(Name, VjkArticle("Platte50"), apQv50S, 300, 200, 30, HebelTyp, b, 150, 50);
}

// A double profile finds no room beside the middle lever hole's neighbours.
void TQvVjkAdapterPlatte50::MakeFrameDests(TQvDockList& SL, TQvProfile SollProfil) {
    const double h = Hei();
    AddBlockDocks(
        SL, SollProfil, apQv50S, {{-2, 0, 6, 4}},
        [h](int K, int M, double R) {
            // The origin lies on a raster line between bores, so the shift is a whole raster, not
            // half of one. With R = 50, K = -2 and M = 0 give the corner (-150, -50).
            return TVector3D{K * R - R, M * R - R, h};
        },
        [](int K, int M, int N) { return N == 2 && (K == 1 || K == -1) && M == 1; });
}

// ---- Unit ----

void QvVJKInitialize() {
    // Only the concrete classes are registered; the abstract bases cannot be created from a
    // catalogue line. A new size needs an entry here as well as its QV_RTTI_CLASS line.
    RegisterCatalogueUnit<TQvVjqHebel, TQvXqjHebel, TQvGrundplatteVjq, TQvGrundplatteXqj,
                          TQvVjkAdapterPlatte25, TQvVjkAdapterPlatte40, TQvVjkAdapterPlatte50>(
        "QvVJK");
}

void QvVJKFinalize() {}
