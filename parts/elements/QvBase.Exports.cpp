// What an element contributes to the outputs beyond drawing and the project file: the VRML,
// STL, IGES and point-statistics exports, the database texts, the external draw file and the
// placement relative to the parent's first child.
#include "IAComm.h"
#include "OpenLibrary.h"
#include "OpenPointStat.h"
#include "OpenUtils.h"
#include "OpenVRMLWriter.h"
#include "QvBase.h"
#include "QvObj.h"
#include "SysIniFile.h"
#include "SysLogger.h"
#include "SysMatrix4D.h"
#include "SysTMS.h"
#include "SysVRMLWriter.h"
#include "SysWin.Messages.h"
#include "SysWin.Tools.h"

namespace {
// Writes the element itself when it may be exported, or the children of a container that
// has no library entry of its own.
template <class Self, class Child> void Export(TQvElement& E, Self&& SelfFn, Child&& ChildFn) {
    // A container without an entry exists only through its children, and ChildFn calls the same
    // export on each, so nested containers unfold recursively. A container with an entry is
    // exported as one piece, and its children are not visited. The container's own show mode is
    // not asked on the way down; each child with an entry checks its own.
    if (E.IsContainer() && !E.LibEntry()) {
        if (!E.Tagged(tgUnsichtbar)) {
            for (int i = 0; i < E.ChildCount(); ++i) {
                if (TQvElement* c = E.Child(i)) {
                    ChildFn(*c);
                }
            }
        }
        return;
    }
    if (!E.Tagged(tgUnsichtbar) && E.LibEntry() && E.GlobalShowModeVisible()) {
        SelfFn(*E.LibEntry());
    }
}

// Shared by the STL, IGES and point statistics exports. The matrix has to be set first, because
// CallItem is given only the entry, which knows nothing of where this element stands.
template <class Handler>
void CallItemPlaced(TQvElement& E, Handler& H, TOpenBinaryLibEntry& Entry) {
    H.SetTM(E.TM());
    H.CallItem(Entry.FullName(), &Entry);
}
} // namespace

// ---- Exports ----

void TQvElement::SaveToVRMLProto(TSysVRML& VRML) {
    // Writes placement, colour and a call by name; the geometry is expected in a prototype under
    // the entry's full name. SaveToVRMLDirect writes the geometry in place instead, repeating it
    // for each element that shares the entry.
    Export(
        *this,
        [&](TOpenBinaryLibEntry& Entry) {
            VRML.Writeln();
            VRML.Comment(
                TranslateFormat("id=%d class=%s name=%s artnr=%s info=%s",
                                {IdCreate(), ClassName(), PropertyName(), ArtNr(), StatusInfo()}));
            VRML.OpenTransformMatrix(TM());
            VRML.SetColor(FaceWinColor());
            VRML.CallProto(Entry.FullName(), &Entry);
            VRML.CloseTransformMatrix();
        },
        [&](TQvElement& C) { C.SaveToVRMLProto(VRML); });
}

void TQvElement::SaveToVRMLDirect(TSysVRML& VRML) {
    Export(
        *this,
        [&](TOpenBinaryLibEntry& Entry) {
            VRML.Writeln();
            VRML.Comment(TranslateFormat("id=%d class=%s name=%s artnr=%s info=%s",
                                         {IdCreate(), ClassName(), Name(), ArtNr(), StatusInfo()}));
            VRML.OpenTransformMatrix(TM());
            VRML.Comment("%s.begin", {Entry.FullName()});
            VRML.SetColor(FaceWinColor());
            WriteLibEntryToVRML(Entry, CaptionObj(), VRML);
            VRML.Comment("%s.end", {Entry.FullName()});
            VRML.CloseTransformMatrix();
        },
        [&](TQvElement& C) { C.SaveToVRMLDirect(VRML); });
}

void TQvElement::SaveToSTL(TQvExportItemHandler& STL) {
    Export(
        *this, [&](TOpenBinaryLibEntry& Entry) { CallItemPlaced(*this, STL, Entry); },
        [&](TQvElement& C) { C.SaveToSTL(STL); });
}

void TQvElement::SaveToIGES(TQvExportItemHandler& IGES) {
    Export(
        *this, [&](TOpenBinaryLibEntry& Entry) { CallItemPlaced(*this, IGES, Entry); },
        [&](TQvElement& C) { C.SaveToIGES(IGES); });
}

void TQvElement::SaveToPointStat(TOpenPointStatHandler& PS) {
    Export(
        *this, [&](TOpenBinaryLibEntry& Entry) { CallItemPlaced(*this, PS, Entry); },
        [&](TQvElement& C) { C.SaveToPointStat(PS); });
}

// The conversion delivers three colours at once; grey and text are dropped here.
TColor TQvElement::FaceWinColor() const {
    TColor face, grey, text;
    BaseColorToWinColors(GetColor(), FIndiColor, face, grey, text);
    return face;
}

// ---- Database texts ----

std::string TQvElement::DBDimensionen() const {
    return FloatToStrDec3(FHei) + "x" + FloatToStrDec3(FWid) + "x" + FloatToStrDec3(FLen);
}

bool TQvElement::ZQuadratisch() const {
    const TQvVolumeItem::TLocalBox& b = FirstVolumeItem().LocalBox();
    // The comparison is exact and looks at the first volume only, so 40 against 40.001 does not
    // count as square.
    return b.ExtentX() == b.ExtentY();
}

void TQvElement::ChangeDimension(TValueItems& Dim, int I, double Value) {
    // The index is checked before anything is written. The value goes into Dim alone; the element
    // keeps its own sizes.
    Dim.CheckIndex(I);
    Dim.SetValue(I, Value);
}

std::string TQvElement::WorkDir() {
    TSysProjectManager::TItem* item = MainProjectItem();
    return item ? item->WorkDir() : std::string();
}

// ---- External draw file ----

namespace {
// The path of an external draw file named by Value: inside the current project item's folder
// only, as a plain name or a relative path that never climbs out; empty when refused.
std::string ExternalDrawPath(const std::string& Value) {
    // This takes the current project item, whereas WorkDir() asks for the main one.
    TSysProjectManager* pm = GlobalProjectManager();
    TSysProjectManager::TItem* item = pm ? pm->CurrItem() : nullptr;
    if (!item || item->WorkDir().empty()) {
        return {};
    }
    std::string rel = Value;
    // Backslashes are turned first, so that the tests below have to deal with one separator only.
    std::replace(rel.begin(), rel.end(), '\\', '/');
    if (rel.empty() || rel.front() == '/' || (rel.size() > 1 && rel[1] == ':')) {
        return {};
    }
    std::size_t start = 0;
    // Each part between slashes is compared as a whole: "a/.." is refused at its second part,
    // while "a..b" is an ordinary name. The <= lets an empty last part pass through the loop, and
    // min() turns a missing slash into the end of the string.
    while (start <= rel.size()) {
        const std::size_t end = std::min(rel.find('/', start), rel.size());
        if (rel.compare(start, end - start, "..") == 0) {
            return {};
        }
        start = end + 1;
    }
    return JoinPath(item->WorkDir(), rel);
}
} // namespace

void TQvElement::SetExternalName(const std::string& Value) {
    if (Value == FExternalName) {
        return;
    }
    // The old state is dropped before loading. If the new file fails, the element is left
    // undefined and gets compiled at the next draw, instead of staying external without a list.
    SetDrawMode(dmUndefined);
    SetExternalDraw(nullptr);
    FExternalName = Value;
    if (Value.empty()) {
        return;
    }
    const std::string path = ExternalDrawPath(Value);
    auto list = std::make_unique<TOpenBinaryList>(false);
    // An empty path is tested first, so a refused name never reaches the loader.
    if (path.empty() || !list->LoadFromFile(path, 0, 0)) {
        GlobalLogger().Error(
            "TQvElement.SetExternalName: Id=%d Name=\"%s\" File=\"%s\" %s",
            {IdCreate(), Name(), Value,
             path.empty() ? "refused: not inside the project folder" : "not loaded"});
        return;
    }
    // The list must be in place before the mode changes, since Draw asserts it in external mode.
    SetExternalDraw(std::move(list));
    SetDrawMode(dmExternal);
}

// ---- Placement relative to the parent ----

void TQvElement::WriteLocalPlacement(TSysIniFile& File) {
    if (!FParent) {
        return;
    }
    // The caller must have opened the element's section already; this only adds keys to it.
    const std::string& s = FSectionName;
    File.WriteInteger(s, "Parent", FParent->IdCreate());
    QV_ASSERT_MSG(FParent->IsContainer() && FParent->ChildCount() > 0,
                  "TQvElement.WriteLocalPlacement: parent is no container");
    TQvElement* e0 = FParent->Child(0);
    // If just one of the two were mirrored, the relative matrix would contain a reflection, which
    // rotations and shifts cannot express.
    QV_ASSERT_MSG(e0 && e0->IsMirrored() == IsMirrored(),
                  "TQvElement.WriteLocalPlacement: mirroring differs from the first child");
    // The first child serves as the reference for its siblings. For that child itself the result
    // is the identity, so its angles and shifts come out as 0.
    const TMatrix l = MultiplyByInverse(TM(), e0 ? e0->TM() : IdentityMatrix);
    if constexpr (IsDeveloperMode()) {
        File.WriteString(s, "LocTransform", MatrixToTMSText(l));
    }
    File.WriteMatrix(s, "LocTM", l);
    TTransformations t{};
    const bool ok = DecomposeMatrix(l, t);
    QV_ASSERT_MSG(ok, "TQvElement.WriteLocalPlacement: matrix not decomposable");
    const struct {
        const char* Key;
        TVector3D Axis;
        double Value;
    } entries[] = {
        {"LocRX", UnitX3D, t[ttRotateX] * RadToDegFactor},
        {"LocRY", UnitY3D, t[ttRotateY] * RadToDegFactor},
        {"LocRZ", UnitZ3D, t[ttRotateZ] * RadToDegFactor},
        {"LocTX", UnitX3D, t[ttTranslateX]},
        {"LocTY", UnitY3D, t[ttTranslateY]},
        {"LocTZ", UnitZ3D, t[ttTranslateZ]},
    };
    // Each entry is an axis followed by its amount, with angles in degrees: a quarter turn about Z
    // is written under LocRZ as 0, 0, 1, 90.
    for (const auto& e : entries) {
        File.WriteVector4D(s, e.Key, {e.Axis[0], e.Axis[1], e.Axis[2], e.Value});
    }
}
