// Foot plates from their raster files, their docks and fitting screws.
#include "QvFootplate.h"

#include "OpenBinary.h"
#include "OpenUtils.h"
#include "OpenTmx.h"
#include "SysIniFile.h"
#include "SysRtti.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWin.Tools.h"
#include "SysWin.h"
#include "SysKernel.h"
#include "SysWinDirs.h"

QV_RTTI_CLASS(QvFootplate, TQvFootplateClassic) {}
QV_RTTI_CLASS(QvFootplate, TQvFittingScrew) {}

namespace {
// A grid of more cells than a foot plate could have comes from a broken file.
constexpr int MaxGridSize = 1000;

TBaseColor FootplateColor;

// Ignores case, and takes an empty or unknown text as a bore, so an item without a Kind key marks
// bores.
TFrameDestGrid::TKind KindOf(const std::string& Text) {
    if (SameText(Text, "Free")) {
        return TFrameDestGrid::kFree;
    }
    if (SameText(Text, "Lock")) {
        return TFrameDestGrid::kLock;
    }
    return TFrameDestGrid::kBore;
}

// Min and Max along one axis: the size centred on the first source cell, or the box keys.
void ReadAxis(TSysIniFile& Ini, const char* Axis, double R, double& Min, double& Max) {
    const std::string size = std::string("Size") + Axis;
    // The size key wins over the Min and Max keys. A size of 100 with R = 50 gives -25 to 75,
    // which is centred on 25, the middle of the first cell. With R = 0 the range simply starts at
    // 0. Without a size key the defaults span one source cell, 0 to R.
    if (Ini.EntryExists("Main", size)) {
        const double s = Ini.ReadValueDef("Main", size, 0);
        if (R != 0) {
            Min = -(s - R) / 2;
            Max = R + (s - R) / 2;
        } else {
            Min = 0;
            Max = s;
        }
        return;
    }
    Min = Ini.ReadValueDef("Main", std::string("Min") + Axis, 0);
    Max = Ini.ReadValueDef("Main", std::string("Max") + Axis, R);
}
} // namespace

// Also empty when the resources folder cannot be found; InitStructure treats an empty result like
// a missing file.
std::string TQvFootplateClassic::RasterFileName(const std::string& WrlName) {
    if (WrlName.empty() || !IsPlainFileName(WrlName)) {
        return {};
    }
    std::string res;
    if (!TryGetAppResDir(res)) {
        return {};
    }
    return JoinPath(JoinPath(res, "wrl"), WrlName + ".ini");
}

void TQvFootplateClassic::InitStructure() {
    SetColorValue(FootplateColor);
    // The base article number is stored as the visual name, so later calls find it already set.
    if (WrlName().empty()) {
        SetWrlName(BaseArtNr());
    }
    const std::string fn = RasterFileName(WrlName());
    if (fn.empty() || !FileExists(fn)) {
        throw eMinor(
            SafeFormat("%s: Rasterdatei \"wrl/%s.ini\" nicht gefunden", {ClassName(), WrlName()}));
    }
    // The file has to be read first: the raster test needs the grid and InitFlexDim needs the box,
    // and both are filled here.
    ReadRasterFile(fn);
    // An exact comparison of two doubles: a profile raster of 40 against a grid of 50 raises, and
    // so does the smallest deviation. The fields already hold the values of the new file by then.
    if (TQvProfileHelper::Rastermass(Profil()) != FGrid.Raster()) {
        throw eMinor(SafeFormat("%s: Profil %s passt nicht zum Raster %s von \"%s\"",
                                {ClassName(), TQvProfileHelper::ToString(Profil()),
                                 FloatToStrDec3(FGrid.Raster()), fn}));
    }
    InitFlexDim(Name(), Profil(), MinVec(), MaxVec());
}

void TQvFootplateClassic::ReadRasterFile(const std::string& FileName) {
    TSysIniFile ini(FileName, TSysIniFile::iReadOnly);
    // Read before the axes, because X and Y use it as their cell size. Z passes 0 instead, so a
    // given height counts up from 0.
    FRasterSource = ini.ReadValueDef("Main", "RasterSource", 0);
    ReadAxis(ini, "X", FRasterSource, FMinX, FMaxX);
    ReadAxis(ini, "Y", FRasterSource, FMinY, FMaxY);
    ReadAxis(ini, "Z", 0, FMinZ, FMaxZ);
    const int rows = ini.ReadIntegerDef("Main", "RowCount", 0);
    const int cols = ini.ReadIntegerDef("Main", "ColCount", 0);
    // Checked before the grid is set up, so a broken count never reaches Initialize. 1000 rows
    // pass, 1001 raise.
    if (rows < 0 || cols < 0 || rows > MaxGridSize || cols > MaxGridSize) {
        throw eMinor(
            SafeFormat("%s: Raster %d x %d in \"%s\"", {ClassName(), rows, cols, FileName}));
    }
    // FMaxZ becomes the height of the grid, so the Z axis must have been read before this.
    FGrid.Initialize(ini.ReadValueDef("Main", "RasterDest", 0),
                     ini.ReadValueDef("Main", "OffsetX", 0), ini.ReadValueDef("Main", "OffsetY", 0),
                     FMaxZ, rows, cols);
    const int items = ini.ReadIntegerDef("Main", "ItemCount", 0);
    try {
        // An item section that is missing sets no cell, nor do all the later ones.
        for (int i = 0; i < items && ini.SectionExists("Item" + IntToStr(i)); ++i) {
            const std::string s = "Item" + IntToStr(i);
            const TFrameDestGrid::TKind k = KindOf(ini.ReadStringDef(s, "Kind", ""));
            TIntegerSequence pairs, rs, cs;
            // Pairs lists single cells as row and column, and when present makes Rows and Cols of
            // the same item ignored.
            if (ini.EntryExists(s, "Pairs")) {
                pairs.SetAsString(ini.ReadStringDef(s, "Pairs", ""));
                // A last number without a partner is dropped: 1, 2, 3 sets only row 1, column 2.
                for (std::size_t p = 0; p + 1 < pairs.size(); p += 2) {
                    FGrid.SetField(pairs[p], pairs[p + 1], k);
                }
                continue;
            }
            rs.SetAsString(ini.ReadStringDef(s, "Rows", ""));
            cs.SetAsString(ini.ReadStringDef(s, "Cols", ""));
            // Sets each listed row in each listed column: rows 0, 1 with columns 2, 3 set four
            // cells.
            for (int r : rs) {
                for (int c : cs) {
                    FGrid.SetField(r, c, k);
                }
            }
        }
    } catch (const EMinorBase& x) {
        // Raised again with the file name, since an error from a number list or a cell does not
        // tell which raster file it came from.
        throw eMinor(SafeFormat("%s: \"%s\": %s", {ClassName(), FileName, x.what()}));
    }
    const char* keys[4] = {"ScrewA", "ScrewB", "ScrewC", "ScrewD"};
    for (int i = 0; i < 4; ++i) {
        // A missing key leaves an empty name for that screw.
        FFittingScrew[i] = ini.ReadStringDef("Fitting", keys[i], "");
    }
}

// Makes one template dock at the first cell and clones it for each position the grid accepts.
void TQvFootplateClassic::MakeFrameDests(TQvDockList& List, TQvProfile SollProfil) {
    const TQvProfile p = TQvProfileHelper::Compatible(Profil(), SollProfil);
    const double r = TQvProfileHelper::Rastermass(p);
    // Made without its master, which would connect it to the plate already placed; the
    // plate's transform follows below.
    TQvDock tmpl("", p, alZ, nullptr, false, false);
    tmpl.SetMasterQv(this);
    // The template lies half a raster before the grid offset: an offset of 25 with a raster of 50
    // puts it at 0. Its height is the top of the plate.
    tmpl.Move(FGrid.OffsetX() - r / 2, FGrid.OffsetY() - r / 2, FMaxZ);
    const int n = NRaster();
    // A dock covers n x n cells, so its first cell must leave room for the others: 4 columns with
    // n = 2 give x from 0 to 2. A grid smaller than n offers no dock, as the upper bound is
    // negative. Here x counts columns and y rows.
    for (int x = 0; x <= FGrid.ColCount() - n; ++x) {
        for (int y = 0; y <= FGrid.RowCount() - n; ++y) {
            if (!FGrid.CheckPos(x, y, n)) {
                continue;
            }
            std::unique_ptr<TQvElement> c = TQvElement::Clone(tmpl);
            // The step along the grid comes before the plate's transform, so that the steps turn
            // with the plate.
            c->Move(x * r, y * r, 0);
            c->Transform(TM());
            // The cast holds because the clone is made from a TQvDock; release hands the ownership
            // on to the list.
            List.Add(std::unique_ptr<TQvDock>(static_cast<TQvDock*>(c.release())));
        }
    }
}

void TQvFootplateClassic::MakePointsStandard(TOpenBinaryPoints& OB) {
    FGrid.MakePointsStandard(OB);
}

void TQvFootplateClassic::MakePointsAdditional(TOpenBinaryPoints& OB) {
    FGrid.MakePointsStandard(OB);
}

void TQvFootplateClassic::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvElement::AssignFrom(Base, NewName);
    if (const auto* src = dynamic_cast<const TQvFootplateClassic*>(&Base)) {
        FRasterSource = src->FRasterSource;
        FMinX = src->FMinX, FMaxX = src->FMaxX;
        FMinY = src->FMinY, FMaxY = src->FMaxY;
        FMinZ = src->FMinZ, FMaxZ = src->FMaxZ;
        // The grid takes its size first and then its cells one by one, since SetField needs rows
        // and columns to exist. A new field of this class has to be added to this copy as well.
        FGrid.Initialize(src->FGrid.Raster(), src->FGrid.OffsetX(), src->FGrid.OffsetY(),
                         src->FGrid.OffsetZ(), src->FGrid.RowCount(), src->FGrid.ColCount());
        for (int i = 0; i < src->FGrid.RowCount(); ++i) {
            for (int j = 0; j < src->FGrid.ColCount(); ++j) {
                FGrid.SetField(i, j, src->FGrid.Field(i, j));
            }
        }
        for (int i = 0; i < 4; ++i) {
            FFittingScrew[i] = src->FFittingScrew[i];
        }
    }
}

void TQvFootplateClassic::OnCreateByParam() {
    // The profile has to be set before InitStructure, which compares its raster with that of the
    // file.
    Init("", GetParamProfil(), true);
    const std::string file = GetParamStr("FileName=");
    if (!file.empty()) {
        SetWrlName(file);
    }
    InitStructure();
}

void TQvFootplateClassic::DoWrite(TSysIniFile& File) {
    WriteTypLBH(File, "FP");
    File.WriteString(QvWriteSection(*this), "FileName", BaseArtNr());
}

// ---- TQvFittingScrew ----

std::string TQvFittingScrew::Definition(double Diam, double Height) {
    // Only the thread and one length follow the arguments: a height of 40 gives -10 for the first
    // H and 44 for the third. The other diameters and lengths are fixed.
    return SafeFormat("M%sH%s;D%s;H%s;D%s;H%s;F3D%s;H%s;F1D%s;H%s;D0",
                      {FloatToStrDec3(Diam), FloatToStrDec3(-Height / 4), FloatToStrDec3(8),
                       FloatToStrDec3(1), FloatToStrDec3(12), FloatToStrDec3(Height + 4),
                       FloatToStrDec3(18), FloatToStrDec3(38), FloatToStrDec3(4),
                       FloatToStrDec3(34)});
}

void TQvFittingScrew::Init(const std::string& Name, double Diam, double Height) {
    TQvCylindricBase::Init(Name, Definition(Diam, Height), Diam, Height);
    // The name also serves as article number, so renaming a screw through Init changes both.
    SetBaseArtNr(Name);
}

void TQvFittingScrew::OnCreateByParam() {
    // The base class has to read the parameters first, because the diameter and height passed on
    // are its width and height.
    TQvCylindricBase::OnCreateByParam();
    Init(TranslateText("Absteckschraube"), Wid(), Hei());
}

void QvFootplateInitialize() {
    RegisterRttiTypes<TQvFootplateClassic, TQvFittingScrew>();
    // InitStructure copies this colour, so it has to be registered before the first plate is set
    // up.
    FootplateColor = TBaseColor::Add(14772545, 4);
    TSysClassMgr<>::RegisterUnit("QvFootplate");
}

void QvFootplateFinalize() {}
