// The solid cutter's face items, their list file, and the cut.
#include "occ.solidcutter.h"

#include <algorithm>

#include "SysIniFile.h"
#include "SysLogger.h"
#include "SysWin.Files.h"
#include "ocd.TopExp.h"
#include "occ.helper.h"
#include "occ.tools.topobuilder.h"
#include "occ.utils.boolops.h"
#include "occ.utils.maker.h"
#include "occ.utils.tn.h"

// Cuts a solid with prisms raised from chosen section faces and keeps the face items in an ini
// file. Faces are numbered from 1, and an item's id picks its face out of a source shape when
// AddFace copies it into the cutter. SetDims and AddFace must come before Execute, because the
// third dimension is the sweep length and starts at zero. Execute subtracts the prisms, picks one
// piece if the solid falls apart, and fuses a second set of prisms onto that piece.
QV_RTTI_CLASS(occ.solidcutter, TOccSolidCutter) {}
QV_RTTI_NESTED_CLASS(occ.solidcutter, TOccSolidCutter::TItem, "TOccSolidCutter.TItem") {}
QV_RTTI_NESTED_CLASS(occ.solidcutter, TOccSolidCutter::TItemList, "TOccSolidCutter.TItemList") {}

namespace {
const char* const RootSection = "Root";
const char* const CountKey = "Face-Count";
const char* const FacePrefix = "Face-";

// The number is padded to three digits, so item 7 lives in section "Face-007". Saving and loading
// both build the name here and must keep agreeing on it.
std::string FaceSection(int K) {
    return SafeFormat("%s%.3d", {FacePrefix, K});
}
} // namespace

TOccObject& TOccSolidCutter::TItem::Face() {
    if (!FFace) {
        FFace = std::make_unique<TOccObject>();
    }
    return *FFace;
}

std::string TOccSolidCutter::TItem::Caption() const {
    return SafeFormat("%smm (id=%d)", {FloatToStrDec3(FHeight), FId});
}

// The id is the position in the list counted from 1, so the fourth item added gets id 4. The list
// owns the item, and the reference is valid as long as the item stays in it.
TOccSolidCutter::TItem& TOccSolidCutter::TItemList::CreateAndAddNew(double _Height) {
    auto* item = new TItem(Count() + 1, _Height);
    Add(item);
    return *item;
}

// Counts faces in the explorer's order until the count reaches the id: id 3 takes the third face
// visited. A face shared by several parents is visited, and counted, once for each. The order must
// therefore match the one by which the ids were given.
TOccSolidCutter::TItem&
TOccSolidCutter::TItemList::CreateAndAddCopyWithFace(const TItem& _Item,
                                                     const TOccObject& _Source) {
    auto* item = new TItem(_Item.Id(), _Item.Height());
    Add(item);
    int n = 0;
    for (auto ex = TTopExp_Explorer::Create(*_Source.Shape(), TopAbs_FACE, TopAbs_SHAPE);
         ex->More(); ex->Next()) {
        if (++n == _Item.Id()) {
            item->Face().AssignShape(ex->Current());
            break;
        }
    }
    return *item;
}

bool TOccSolidCutter::TItemList::SaveToFile(const std::string& _FileName) const {
    TSysIniFile ini(_FileName, TSysIniFile::iReadWrite);
    // Without this, two items saved over a file of five would leave the old sections 003 to 005
    // behind.
    ini.EraseSectionFamily(FacePrefix);
    for (int k = 1; k <= Count(); ++k) {
        const TItem& item = Items(k - 1);
        ini.WriteInteger(FaceSection(k), "Id", item.Id());
        ini.WriteString(FaceSection(k), "Height", FloatToStrDec3(item.Height()));
    }
    ini.WriteInteger(RootSection, CountKey, Count());
    // A file that could not be written is no success.
    try {
        ini.Save();
    } catch (const std::exception& e) {
        GlobalLogger().Error("TOccSolidCutter.TItemList.SaveToFile: " + _FileName, e);
        return false;
    }
    return true;
}

// Brings back ids and heights but no faces; those are attached later from a source shape. The old
// items are gone even when loading fails.
bool TOccSolidCutter::TItemList::LoadFromFile(const std::string& _FileName) {
    Clear();
    TSysIniFile ini(_FileName, TSysIniFile::iReadOnly);
    int count = ini.ReadIntegerDef(RootSection, CountKey, 0);
    // The file cannot describe more faces than it has sections; a wild count would only
    // fill memory with empty items.
    const std::unique_ptr<TStringList> sections(ini.CreateSectionlist());
    // A negative count passes through here, skips the loop and makes the result false.
    count = std::min(count, sections->Count());
    for (int k = 1; k <= count; ++k) {
        // A missing section still gives an item, with id 0 and height 0. Id 0 matches no face
        // later, since faces count from 1.
        Add(new TItem(ini.ReadIntegerDef(FaceSection(k), "Id", 0),
                      ini.ReadValueDef(FaceSection(k), "Height", 0)));
    }
    return count > 0;
}

// The solid is held by a bare pointer, so the caller must keep it alive until Execute is done.
TOccSolidCutter::TOccSolidCutter(TOccObject* _Solid)
    : FSolid(_Solid), FRes(std::make_unique<TOccObject>()) {}

TOccSolidCutter::~TOccSolidCutter() = default;

TOccSolidCutter::TItem& TOccSolidCutter::AddFace(const TItem& _FaceItem,
                                                 const TOccObject& _Source) {
    return FIdList.CreateAndAddCopyWithFace(_FaceItem, _Source);
}

namespace {
// Every intermediate shape goes to the temporary folder for diagnosis; a failed write is
// of no consequence.
void SaveDiag(TOccObject& Obj, std::string_view Fmt, TVarRecs Args) {
    Obj.SaveToFile(AppTempFileFmt(Fmt, Args));
}

// The face swept along Z by D (downwards for negative D); null when the kernel refuses.
std::unique_ptr<TOccObject> MakeZPrism(const TOccObject& Face, double D) {
    std::unique_ptr<TOccObject> prism;
    if (!TOccMaker::MakePrism(Face, TVector3D{0, 0, D}, prism)) {
        return nullptr;
    }
    return prism;
}
} // namespace

// The result is assigned in stages: the whole cut, then the chosen piece, then the fused body. A
// later stage that fails therefore leaves the previous one standing, and the answer is still true.
// When the answer is false, Res has not been touched.
bool TOccSolidCutter::Execute() {
    const char* const cls = "TOccSolidCutter";
    if (!FSolid || IsNullShape(FSolid->Shape())) {
        return false;
    }
    TOccCompoundBuilder cutTools;
    for (int i = 0; i < FIdList.Count(); ++i) {
        TItem& item = FIdList.Items(i);
        SaveDiag(item.Face(), "%s-a-face-%.3d.stp", {cls, item.Id()});
        auto prism = MakeZPrism(item.Face(), FWDim[2]);
        if (!prism) {
            // A face that cannot be swept is left out, and the cut goes on with the others.
            continue;
        }
        SaveDiag(*prism, "%s-b-solid-%.3d.stp", {cls, item.Id()});
        cutTools.AddShape(*prism->Shape());
    }
    TOccObject cut("cut");
    cut.AssignShape(cutTools.Shape());
    SaveDiag(cut, "%s-c1-compound.stp", {cls});
    std::unique_ptr<TOccObject> cutRes;
    if (!TOccBoolOps::Cut(*FSolid, cut, cutRes)) {
        return false;
    }
    SaveDiag(*cutRes, "%s-c2-cut.stp", {cls});
    // A cut can succeed and yet leave no solid, which counts as failure. One solid is the final
    // result; several call for a choice.
    const int solids = EnumerateSolids(*cutRes->Shape()).Count();
    if (solids == 0) {
        return false;
    }
    FRes->AssignShape(cutRes->Shape());
    if (solids == 1) {
        return true;
    }

    std::unique_ptr<TOccObject> nearest;
    if (!TOccUtilsTN::CreateNearestSolid(*cutRes, TVertex3D{{0, 0, 0}, {0, 0, 1}}, nearest)) {
        // The cut itself is a usable result; without a piece on the axis there is nothing to
        // choose by.
        GlobalLogger().Warn("%s.%s: no piece on the Z axis, the cut result with %d solids kept",
                            {cls, "Execute", solids});
        return true;
    }
    SaveDiag(*nearest, "%s_c3_nearest.stp", {cls});
    FRes->AssignShape(nearest->Shape());

    TOccCompoundBuilder fuseTools;
    for (int i = 0; i < FIdList.Count(); ++i) {
        TItem& item = FIdList.Items(i);
        // With a full height of 30 and an item height of 12.5 the sweep is 17.5 long. An item at
        // full height is skipped, as a zero vector gives no prism; one above it gives a negative
        // length and a downward sweep.
        const double d = FWDim[2] - item.Height();
        if (IsNearZero(d)) {
            continue;
        }
        auto prism = MakeZPrism(item.Face(), d);
        if (!prism) {
            continue;
        }
        SaveDiag(*prism, "%s-d-fuse-%.3d-%.2d.stp", {cls, item.Id(), RoundHalfAwayToInt(d)});
        fuseTools.AddShape(*prism->Shape());
    }
    TOccObject fuse("fuse");
    fuse.AssignShape(fuseTools.Shape());
    SaveDiag(fuse, "%s-e1-compound.stp", {cls});
    std::unique_ptr<TOccObject> fused;
    if (TOccBoolOps::Fuse(*nearest, fuse, fused)) {
        SaveDiag(*fused, "%s-e2-fuse.stp", {cls});
        // A fuse that returns no solid is dropped, and the chosen piece stays the result.
        if (!EnumerateSolids(*fused->Shape()).Empty()) {
            FRes->AssignShape(fused->Shape());
        }
    }
    return true;
}
