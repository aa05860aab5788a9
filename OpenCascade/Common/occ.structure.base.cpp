// Nodes of the structure tree: construction, keys, attributes and dumps.
#include "occ.structure.base.h"

#include "RtlStrings.h"
#include "SysGeom3D.h"
#include "SysKernel.h"
#include "SysTMS.h"
#include "SysWin.Scan.h"
#include "SysXML.Base.h"
#include "occ.helper.h"
#include "ocd.gp.h"

// Wraps kernel shapes as named items of a structure tree and gives them keys, attributes and text
// dumps. An item holds its own handle on the shape, while the geometry behind it stays shared with
// the source. That shared entity's address, joined with the placement as text, forms the key by
// which shapes are compared. Attributes are filled from a text line, from Python values or from
// XML, and the dumps show names, orientations and addresses.
QV_RTTI_CLASS(occ.structure.base, TOccItem) {}

namespace OccStructureKernel {
// A shape can be empty at three levels: no wrapper, no kernel object behind it, or a kernel shape
// without an entity. The tests run in that order because each relies on the one before.
bool IsNullShape(const TTopoDS_Shape* Shape) {
    return !Shape || Shape->CppPtr() == 0 || Shape->IsNull();
}

TMatrix MatrixFromLocation(const TTopLoc_Location& Loc) {
    TMatrix m = IdentityMatrix;
    if (Loc.IsIdentity()) {
        return m;
    }
    const Tgp_Trsf& t = Loc.Transformation();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // The kernel counts rows and columns from 1, while the matrix is stored column by
            // column from 0: Value(2, 1) goes to m[1] and the X shift, Value(1, 4), to m[12]. The
            // last row keeps its identity values.
            m[col * 4 + row] = t.Value(row + 1, col + 1);
        }
        m[12 + row] = t.Value(row + 1, 4);
    }
    return m;
}

std::unique_ptr<TTopLoc_Location> LocationFromMatrix(const TMatrix& M) {
    if (IsIdentityMatrix(M)) {
        // An identity matrix becomes the empty location. A location built from an identity
        // transformation would not report IsIdentity.
        return TTopLoc_Location::Create();
    }
    return TTopLoc_Location::Create(*TrsfFromMatrix(M));
}

std::unique_ptr<TTopoDS_Iterator> EnumerateChildren(const TTopoDS_Shape& Shape) {
    // The two flags add the parent's orientation and location to each child, so children come out
    // placed as they are within the parent.
    return TTopoDS_Iterator::Create(Shape, true, true);
}
} // namespace OccStructureKernel

// ---- TKey ----

std::string TOccItem::TKey::AsString() const {
    return std::to_string(RefId) + " \"" + Loc + "\"";
}

// ---- TAttr ----

void TOccItem::TAttr::Init(const std::string& Value) {
    FName = ScanString("Name", Value);
    std::string color;
    // Without a colour in the text the current one stays, whereas name and options are replaced in
    // any case.
    if (TryScanString("Color", Value, color)) {
        FColor = StringToColorDef(color, clNone);
    }
    FOptions = ScanString("Options", Value);
}

// The colour comes as text such as "(0.5, 0.25, 1)". Brackets are dropped and the rest is split at
// commas into 0.5, 0.25 and 1. Missing or unreadable parts count as 0, and parts after the third
// are ignored. The group "default" means no colour, whatever the colour text says.
void TOccItem::TAttr::InitFromPython(const std::string& sCol, const std::string& sGroup) {
    if (SameText(sGroup, "default")) {
        FColor = clNone;
    } else {
        std::string s;
        for (char c : sCol) {
            if (c != '(' && c != ')') {
                s += c;
            }
        }
        float rgb[3] = {0, 0, 0};
        size_t start = 0;
        for (int i = 0; i < 3 && start <= s.size(); ++i) {
            const size_t comma = s.find(',', start);
            const std::string token = TrimBlanks(
                s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            rgb[i] = static_cast<float>(StrToFloatDotDef(token, true, 0));
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
        FColor = FloatRGBToColor(rgb[0], rgb[1], rgb[2]);
    }
    FOptions = SafeFormat("Group=%s", {sGroup});
}

void TOccItem::TAttr::SaveToXML(TSysXMLDocument& Doc) const {
    if (FColor != clNone) {
        Doc.SetItem("Color", ColorToName(FColor));
    }
    if (!FOptions.empty()) {
        Doc.SetItem("Options", FOptions);
    }
}

// Saving leaves out an unset colour and empty options, so a missing entry is read back as exactly
// that and old values do not linger. The name is not part of the stored data.
void TOccItem::TAttr::LoadFromXML(TSysXMLDocument& Doc) {
    std::string s;
    FColor = Doc.TryGetItem("Color", s) ? StringToColorDef(s, clNone) : clNone;
    FOptions = Doc.TryGetItem("Options", s) ? s : std::string();
}

std::string TOccItem::TAttr::ToString() const {
    return "Name=\"" + FName + "\" Color=" + ColorToName(FColor) + " Options=\"" + FOptions + "\"";
}

// ---- TOccItem ----

namespace {
// A pattern with a placeholder takes the list number, so "Face%d" with 7 gives "Face7"; without a
// percent sign the name is used as it is.
std::string FormatName(const std::string& Pattern, int ListId) {
    return Pattern.find('%') == std::string::npos ? Pattern : SafeFormat(Pattern, {ListId});
}
} // namespace

TOccItem::TOccItem(TObject* Owner, int Id, int ListId, const std::string& ShortName,
                   const std::string& LongName, TShapeClass ShapeClass, const TTopoDS_Shape& Shape)
    : FOwner(Owner), FId(Id), FListId(ListId), FShortName(FormatName(ShortName, ListId)),
      FLongName(FormatName(LongName, ListId)), FShapeClass(ShapeClass) {
    FShape = CreateShapeCopy(ShapeClass, Shape);
    FAttr.Init(SafeFormat("Name=%s", {FLongName}));
    QV_ASSERT(FShape && FShape->CppPtr() != 0);
}

TOccItem::~TOccItem() = default;

// Makes a new handle of the requested wrapper class on the same entity, with equal location and
// orientation; no geometry is duplicated. The class must descend from TTopoDS_Shape, or the cast
// at the end would be invalid.
std::unique_ptr<TTopoDS_Shape> TOccItem::CreateShapeCopy(TShapeClass ShapeClass,
                                                         const TTopoDS_Shape& Shape) {
    QV_ASSERT(ShapeClass && ShapeClass->InheritsFrom(TTopoDS_Shape::StaticClass()));
    auto temp = Shape.Create_Copy();
    QV_ASSERT(temp->IsEqual(Shape));
    auto moved = TOpenCascadeCustomObject::CreateAndMoveReference(ShapeClass, *temp);
    return std::unique_ptr<TTopoDS_Shape>(static_cast<TTopoDS_Shape*>(moved.release()));
}

// Two placements of one part share the entity and so get the same id; 0 stands for a null shape.
// The id is an address, so it identifies the entity just as long as that entity lives.
uint64_t TOccItem::GetRefIdFrom(const TTopoDS_Shape* Shape) {
    if (OccStructureKernel::IsNullShape(Shape)) {
        return 0;
    }
    // TShape() views the shape's handle cell; the entity is the object behind it.
    const void* cell = reinterpret_cast<const void*>(Shape->TShape().CppPtr());
    return reinterpret_cast<uintptr_t>(TTopoDS_TShape::GetCellObject(cell));
}

// One entity at two places gives equal RefIds but different Loc texts. Orientation is not part of
// the key, so a shape and its reversed twin have equal keys.
TOccItem::TKey TOccItem::GetKey(const TTopoDS_Shape& Shape) {
    TKey key;
    key.RefId = GetRefIdFrom(&Shape);
    if (key.RefId != 0) {
        key.Loc = MatrixToTMSText(OccStructureKernel::MatrixFromLocation(Shape.Location()));
    }
    return key;
}

std::string TOccItem::Dump(const TTopoDS_Shape& Shape) {
    const uint64_t refId = GetRefIdFrom(&Shape);
    // A null shape has no type to ask for, so it is shown as "nil".
    const std::string kind =
        refId ? TEnum<TTopAbs_ShapeEnum>::Name(Shape.ShapeType()) : std::string("nil");
    return SafeFormat("%16s.%-16s $%p:%p:%p",
                      {Shape.ClassName(), kind, static_cast<const void*>(&Shape),
                       reinterpret_cast<const void*>(Shape.CppPtr()),
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(refId))});
}

std::string TOccItem::Dump() const {
    return SafeFormat("%s %s", {FShortName, Dump(*FShape)});
}

namespace {
const char* OrientationSign(const TTopoDS_Shape& Shape) {
    switch (Shape.Orientation()) {
    case TTopAbs_Orientation::TopAbs_FORWARD:
        return "+";
    case TTopAbs_Orientation::TopAbs_REVERSED:
        return "-";
    case TTopAbs_Orientation::TopAbs_INTERNAL:
        return "i";
    default:
        return "x";
    }
}
} // namespace

// A single child is followed down, while several are listed by sign and name without going deeper.
// If A holds just B, and B holds C and a reversed D, the text is "+A=+B=+C-D". An item without
// children ends at the equals sign.
std::string TOccItem::DumpStructure() const {
    std::string s = std::string(OrientationSign(*FShape)) + FShortName + "=";
    const int n = GetChildCount();
    if (n == 1) {
        s += GetChild(0)->DumpStructure();
    } else {
        for (int i = 0; i < n; ++i) {
            const TOccItem* child = GetChild(i);
            s += std::string(OrientationSign(child->Shape())) + child->ShortName();
        }
    }
    return s;
}
