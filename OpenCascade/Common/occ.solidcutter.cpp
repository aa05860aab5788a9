// The solid cutter's face items, their list file, and the cut.
#include "occ.solidcutter.h"

#include <algorithm>

#include "SysIniFile.h"
#include "SysLogger.h"
#include "ocd.TopExp.h"

QV_RTTI_CLASS(occ.solidcutter, TOccSolidCutter) {}
QV_RTTI_NESTED_CLASS(occ.solidcutter, TOccSolidCutter::TItem, "TOccSolidCutter.TItem") {}
QV_RTTI_NESTED_CLASS(occ.solidcutter, TOccSolidCutter::TItemList, "TOccSolidCutter.TItemList") {}

namespace {
const char* const RootSection = "Root";
const char* const CountKey = "Face-Count";
const char* const FacePrefix = "Face-";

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

TOccSolidCutter::TItem& TOccSolidCutter::TItemList::CreateAndAddNew(double _Height) {
    auto* item = new TItem(Count() + 1, _Height);
    Add(item);
    return *item;
}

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

bool TOccSolidCutter::TItemList::LoadFromFile(const std::string& _FileName) {
    Clear();
    TSysIniFile ini(_FileName, TSysIniFile::iReadOnly);
    int count = ini.ReadIntegerDef(RootSection, CountKey, 0);
    // The file cannot describe more faces than it has sections; a wild count would only
    // fill memory with empty items.
    const std::unique_ptr<TStringList> sections(ini.CreateSectionlist());
    count = std::min(count, sections->Count());
    for (int k = 1; k <= count; ++k) {
        Add(new TItem(ini.ReadIntegerDef(FaceSection(k), "Id", 0),
                      ini.ReadValueDef(FaceSection(k), "Height", 0)));
    }
    return count > 0;
}

TOccSolidCutter::TOccSolidCutter(TOccObject* _Solid)
    : FSolid(_Solid), FRes(std::make_unique<TOccObject>()) {}

TOccSolidCutter::~TOccSolidCutter() = default;

TOccSolidCutter::TItem& TOccSolidCutter::AddFace(const TItem& _FaceItem,
                                                 const TOccObject& _Source) {
    return FIdList.CreateAndAddCopyWithFace(_FaceItem, _Source);
}
