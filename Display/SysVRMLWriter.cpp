// VRML 2.0 text output.
#include "SysVRMLWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "SysIndexedVectors.h"
#include "SysLogger.h"
#include "SysTMS.h"

namespace {
// Builds VRML 2.0 text line by line, with a stack of open groups that supplies both the
// indentation and the closing brackets. Text runs through Write; FP counts the characters on the
// current line, and Writeln resets it and advances FLineNumber. OpenGroup pushes an entry that
// already knows its closing text and CloseGroup pops it, so the calls must nest. Transforms,
// PROTOs and coloured shapes are built on these two. Finish comes last and raises if a group is
// still open, whereas the destructor just notes it.
const char* DefaultOpenSymbol(TVRMLGroup G) {
    switch (G) {
    case vrmlChildren:
        return "children [";
    case vrmlTransform:
        return "Transform {";
    case vrmlShape:
        return "Shape {";
    case vrmlTransformMatrix:
        return "Transform {";
    case vrmlTransformStep:
        return "children Transform {";
    case vrmlTransformList:
        return "children [";
    default:
        return "";
    }
}

std::string Num(double V) {
    return FloatToStrTrimmed(V, 8);
}

std::string OpenListText(int N) {
    return SafeFormat("VRML.Destroy: %d open lists remaining", {N});
}
} // namespace

// ---- Stack entries ----

TSysVRMLStackEntry::TSysVRMLStackEntry(TVRMLGroup _Group, const std::string& _OpenSymbol,
                                       std::int32_t _LineNumber)
    : FGroup(_Group), FOpenSymbol(_OpenSymbol.empty() ? DefaultOpenSymbol(_Group) : _OpenSymbol),
      FLineNumber(_LineNumber) {
    // Brackets left unclosed at the end become the closing text, innermost first: "PROTO libA
    // [field SFColor color 1 1 1] { Transform { children [" leaves "{{[", so FCloseSymbol is
    // "]}}".
    std::string open;
    for (char c : FOpenSymbol) {
        if (c == '[' || c == '{') {
            open.push_back(c);
        } else if (c == ']' || c == '}') {
            char want = c == ']' ? '[' : '{';
            if (open.empty() || open.back() != want) {
                throw EVRML(
                    SafeFormat("non matching brackets in expresssion \"%s\"", {FOpenSymbol}));
            }
            open.pop_back();
        }
    }
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        FCloseSymbol.push_back(*it == '[' ? ']' : '}');
    }
}

std::string TSysVRMLStackEntry::Name() const {
    std::size_t b = FOpenSymbol.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) {
        return "";
    }
    std::size_t e = FOpenSymbol.find_first_of(" \t\r\n", b);
    return FOpenSymbol.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

std::unique_ptr<TSysVRMLStackEntry> TSysVRMLStackEntryList::Pop() {
    if (FItems.empty()) {
        throw EVRML("no more open groups");
    }
    std::unique_ptr<TSysVRMLStackEntry> e = std::move(FItems.back());
    FItems.pop_back();
    return e;
}

// ---- Writer ----

TSysVRML::TSysVRML(TStream& _Stream, bool _UsePrototyping)
    : FStream(_Stream), FUsePrototyping(_UsePrototyping) {}

TSysVRML::~TSysVRML() {
    if (FFinished) {
        return;
    }
    // Without Finish this may run while an exception unwinds, where letting a second one out would
    // end the program; errors are logged instead.
    try {
        EndLine();
        if (FStack.Count() > 0) {
            std::string text = OpenListText(FStack.Count());
            Comment(text);
            GlobalLogger().Warn("TSysVRML.Destroy: " + text);
        }
    } catch (const std::exception& E) {
        GlobalLogger().Error("TSysVRML.Destroy", E);
    }
}

void TSysVRML::Finish() {
    // Set before anything can raise, so the destructor won't report the same open groups again.
    FFinished = true;
    EndLine();
    if (FStack.Count() > 0) {
        std::string text = OpenListText(FStack.Count());
        Comment(text);
        FStack.Clear();
        throw EVRML(text);
    }
}

void TSysVRML::Write(std::string_view Text) {
    // Two blanks per open group, written with the first text of a line; at depth 3 that makes 6
    // characters, which count in FP. Text should hold no line breaks, as neither FP nor
    // FLineNumber would notice them.
    if (FP == 0 && FStack.Count() > 0) {
        std::string indent(static_cast<std::size_t>(2 * FStack.Count()), ' ');
        FStream.WriteBuffer(indent.data(), static_cast<std::int64_t>(indent.size()));
        FP += static_cast<std::int32_t>(indent.size());
    }
    FStream.WriteBuffer(Text.data(), static_cast<std::int64_t>(Text.size()));
    FP += static_cast<std::int32_t>(Text.size());
}

void TSysVRML::Write(std::string_view Fmt, TVarRecs Args) {
    Write(SafeFormat(Fmt, Args));
}

void TSysVRML::Writeln() {
    FStream.WriteBuffer("\r\n", 2);
    FP = 0;
    ++FLineNumber;
}

void TSysVRML::Writeln(std::string_view Text) {
    Write(Text);
    Writeln();
}

void TSysVRML::Writeln(std::string_view Fmt, TVarRecs Args) {
    Writeln(SafeFormat(Fmt, Args));
}

bool TSysVRML::Newln(std::int32_t MaxChars) {
    // With MaxChars 0, the default of FMaxCharsOnLine, a line with anything on it is ended. The
    // test sees what is already written, so the last piece may run past the limit.
    if (FP > MaxChars) {
        Writeln();
        return true;
    }
    return false;
}

void TSysVRML::EndLine() {
    if (FP > 0) {
        Writeln();
    }
}

void TSysVRML::Comment(std::string_view Text) {
    if (Text.empty()) {
        return;
    }
    Write(FP == 0 ? "# " : " # ");
    Writeln(Text);
}

void TSysVRML::Comment(std::string_view Fmt, TVarRecs Args) {
    Comment(SafeFormat(Fmt, Args));
}

void TSysVRML::Comment(char C, std::int32_t Count) {
    // A negative Count becomes 0, because the cast would turn it into a huge length; the empty
    // string then writes nothing.
    Comment(std::string(static_cast<std::size_t>(std::max(Count, 0)), C));
}

void TSysVRML::CommentBlock(const std::string& Text, std::int32_t LineWidth) {
    if (Text.empty() && LineWidth <= 0) {
        return;
    }
    EndLine();
    Writeln();
    // The rules are at least as long as the title: 12 characters with LineWidth 0 get 12 dashes,
    // with LineWidth 40 they get 40.
    std::int32_t n = std::max(LineWidth, static_cast<std::int32_t>(Text.size()));
    Comment('-', n);
    Comment(Text);
    Comment('-', n);
    Writeln();
}

void TSysVRML::WriteStrings(const TStringList& SL) {
    EndLine();
    for (int i = 0; i < SL.Count(); ++i) {
        Writeln(SL[i]);
    }
}

void TSysVRML::WriteFromFile(const std::string& FileName, bool Header) {
    if (Header) {
        CommentBlock(FileName, 0);
    }
    TStringList SL;
    SL.SetText(LoadFileBytes(FileName));
    WriteStrings(SL);
}

void TSysVRML::WriteHeader() {
    // VRML wants this as the very first line, so call it before other output and with no group
    // open, or an indent would precede the "#".
    Writeln("#VRML V2.0 utf8");
    Writeln("NavigationInfo {type  [\"LOOKAT\", \"EXAMINE\", \"WALK\", \"FLY\" ] headlight TRUE}");
}

// ---- Groups ----

void TSysVRML::OpenGroup(TVRMLGroup Group, const std::string& Expression) {
    // Built before any output, so unbalanced brackets raise with text and stack unchanged. The
    // push follows the opening line, which keeps that line at the outer depth.
    auto e = std::make_unique<TSysVRMLStackEntry>(Group, Expression, FLineNumber);
    EndLine();
    Writeln(e->OpenSymbol());
    FStack.Add(std::move(e));
}

void TSysVRML::OpenGroup(std::string_view Fmt, TVarRecs Args) {
    OpenGroup(vrmlUnknown, SafeFormat(Fmt, Args));
}

void TSysVRML::OpenGroup(TVRMLGroup Group, std::string_view Fmt, TVarRecs Args) {
    OpenGroup(Group, SafeFormat(Fmt, Args));
}

void TSysVRML::CloseGroup() {
    std::unique_ptr<TSysVRMLStackEntry> e = FStack.Pop();
    EndLine();
    if (FLineNumber - e->LineNumber() > 9) {
        Writeln("%s # %s", {e->CloseSymbol(), e->Name()});
    } else {
        Writeln(e->CloseSymbol());
    }
}

TVRMLGroup TSysVRML::CurrGroup() const {
    return FStack.Count() == 0 ? vrmlNone : FStack.GetItems(FStack.Count() - 1).Group();
}

void TSysVRML::RequireGroup(TVRMLGroup Group, bool Check) const {
    // OpenTransformMatrix relies on Check being off by default, as its groups are not
    // vrmlTransform and would fail a checked call.
    if (Check && CurrGroup() != Group) {
        throw EVRML(
            SafeFormat("curr group is \"%s\", should be %s",
                       {TEnum<TVRMLGroup>::Name(CurrGroup()), TEnum<TVRMLGroup>::Name(Group)}));
    }
}

// ---- Fields and primitives ----

std::string TSysVRML::VectorText(double X, double Y, double Z) {
    return Num(X) + " " + Num(Y) + " " + Num(Z);
}

std::string TSysVRML::VectorText(const TVector3D& V) {
    return VectorText(V[0], V[1], V[2]);
}

std::string TSysVRML::ColorText(TColor C) {
    float r, g, b;
    ColorToRGBFloats(C, r, g, b);
    return VectorText(r, g, b);
}

void TSysVRML::Scale(double X, double Y, double Z, bool Check) {
    RequireGroup(vrmlTransform, Check);
    Writeln("scale " + VectorText(X, Y, Z));
}

void TSysVRML::Translation(double X, double Y, double Z, bool Check) {
    RequireGroup(vrmlTransform, Check);
    Writeln("translation " + VectorText(X, Y, Z));
}

void TSysVRML::Rotation(const TVector3D& Axis, double AngleRad, bool Check) {
    RequireGroup(vrmlTransform, Check);
    Writeln("rotation " + VectorText(Axis) + " " + Num(AngleRad));
}

void TSysVRML::ScaleOrientation(const TVector3D& Axis, double AngleDeg, bool Check) {
    RequireGroup(vrmlTransform, Check);
    // AngleDeg is in degrees, unlike the angle of Rotation, and VRML wants radians: 180 is written
    // as pi.
    Writeln("scaleOrientation " + VectorText(Axis) + " " +
            Num(AngleDeg * std::numbers::pi / 180.0));
}

void TSysVRML::Sphere(double Radius) {
    Writeln("Sphere { radius %s }", {Num(Radius)});
}

void TSysVRML::Cuboid(double Length, double Width, double Height) {
    Writeln("Cuboid {size %s %s %s color %s }",
            {Num(Length), Num(Width), Num(Height), ColorText(FColor)});
}

// ---- Transformation matrices ----

void TSysVRML::OpenTransformMatrix(const TMatrix& TM) {
    TTransformations t{};
    bool ok = DecomposeMatrix(TM, t);
    OpenGroup(vrmlTransformMatrix, "");
    if (!ok) {
        throw EVRML("could not decompose matrix");
    }
    // Nested Transforms apply from the inside out: a point is scaled first, then turned about X, Y
    // and Z, then translated. Another order of groups would give another matrix.
    Translation(t[ttTranslateX], t[ttTranslateY], t[ttTranslateZ]);
    const struct {
        TTransType Angle;
        TVector3D Axis;
    } steps[] = {{ttRotateZ, UnitZ3D}, {ttRotateY, UnitY3D}, {ttRotateX, UnitX3D}};
    for (const auto& s : steps) {
        // Steps without effect are left out, so between 2 and 6 groups end up open;
        // CloseTransformMatrix therefore goes by group kind, not by a count.
        if (std::fabs(t[s.Angle]) > 1e-6) {
            OpenGroup(vrmlTransformStep, "");
            Rotation(s.Axis, t[s.Angle]);
        }
    }
    double dx = t[ttScaleX] - 1, dy = t[ttScaleY] - 1, dz = t[ttScaleZ] - 1;
    // This is the squared distance from unit scale, so the limit is about 0.001: a factor of
    // 1.0005 on one axis gives 2.5e-7 and is dropped, 1.002 gives 4e-6 and is written.
    if (dx * dx + dy * dy + dz * dz > 1e-6) {
        OpenGroup(vrmlTransformStep, "");
        Scale(t[ttScaleX], t[ttScaleY], t[ttScaleZ]);
    }
    OpenGroup(vrmlTransformList, "");
}

void TSysVRML::CloseTransformMatrix() {
    // Groups the caller opened inside the children list must be closed before this call.
    if (CurrGroup() != vrmlTransformList) {
        throw EVRML("transform children list not closed");
    }
    CloseGroup();
    for (;;) {
        TVRMLGroup g = CurrGroup();
        // The kind is checked before closing, so a foreign group raises instead of being closed.
        // With one rotation and a scale, the loop closes two steps and then the matrix group.
        if (g != vrmlTransformStep && g != vrmlTransformMatrix) {
            throw EVRML("illegal transform matrix stack");
        }
        CloseGroup();
        if (g == vrmlTransformMatrix) {
            return;
        }
    }
}

// ---- PROTO ----

std::string TSysVRML::ProtoName(const std::string& Name) {
    // VRML names may not start with a digit, hence the prefix: "12-A" gives "lib12_A".
    std::string res = "lib";
    for (char c : Name) {
        bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        res.push_back(alnum ? c : '_');
    }
    return res;
}

void TSysVRML::OpenProto(const std::string& Name) {
    EndLine();
    Writeln();
    // The field list closes itself, so three brackets stay open and a single CloseGroup ends the
    // whole PROTO.
    OpenGroup(vrmlProtoTrans, "PROTO %s [field SFColor color 1 1 1] { Transform { children [",
              {ProtoName(Name)});
}

void TSysVRML::CallProto(const std::string& Name, TObject* Obj) {
    Writeln("%s {color %s }", {ProtoName(Name), ColorText(FColor)});
    if (Obj) {
        // The key is the plain Name, not the ProtoName text. emplace keeps the object of the first
        // call for a name.
        FProtoList.emplace(Name, Obj);
    }
}

// ---- Coloured shapes ----

std::string TSysVRML::ShapeHead(const std::string& Geometry) const {
    // "IS" ties the shape to the color field of the enclosing PROTO, so this form belongs between
    // OpenProto and CloseProto. Both forms leave one "{" open for the caller to close.
    if (FUsePrototyping) {
        return "ColoredShape { color IS color geometry " + Geometry;
    }
    return "Shape { appearance Appearance {material Material {diffuseColor " + ColorText(FColor) +
           " shininess 0.5 transparency 0.0}} geometry " + Geometry;
}

void TSysVRML::AddColoredPrimitive(const std::string& Definition) {
    Writeln(ShapeHead(Definition) + " }");
}

void TSysVRML::AddColoredPrimitive(std::string_view Fmt, TVarRecs Args) {
    AddColoredPrimitive(SafeFormat(Fmt, Args));
}

void TSysVRML::OpenColoredShapeGroup(const std::string& NodeName) {
    // Two braces stay open, the shape's and the geometry's; the stack entry closes both as "}}".
    OpenGroup(vrmlUnknown, ShapeHead(NodeName) + " {");
}

// ---- Index sets with shared points ----

void TSysVRML::OpenCoords(const std::string& NodeName) {
    // The point table serves one set at a time. Checking before the clears keeps the points of the
    // set in progress.
    if (FIndexSetBusy) {
        throw EVRML("indexlist builder is not reentrant");
    }
    FPointIndex.clear();
    FPointList.clear();
    OpenColoredShapeGroup(NodeName);
    FIndexSetBusy = true;
    Write("coordIndex [");
}

void TSysVRML::AddCoords(const std::vector<TVector3D>& Arr) {
    if (Arr.empty()) {
        return;
    }
    if (!FPointList.empty()) {
        Write(",");
    }
    if (Newln(FMaxCharsOnLine)) {
        Write(" ");
    }
    for (const TVector3D& v : Arr) {
        std::string key = VectorText(v);
        // A new point's index is the list size before the push, which is its position in
        // FPointList. Points are compared as text, so those that print alike share an index:
        // triangles A B C and C B D give "0 1 2 -1" and "2 1 3 -1" with four points.
        auto [it, added] = FPointIndex.emplace(key, static_cast<std::int32_t>(FPointList.size()));
        if (added) {
            FPointList.push_back(key);
        }
        Write(" %d", {it->second});
    }
    Write(" -1");
}

void TSysVRML::CloseCoords() {
    Write(" ]");
    Writeln();
    Write("coord Coordinate { point [");
    // The order must stay that of FPointList, because the indices already written are positions in
    // it.
    for (std::size_t i = 0; i < FPointList.size(); ++i) {
        if (i > 0) {
            Write(",");
        }
        if (Newln(FMaxCharsOnLine)) {
            Write(" ");
        }
        Write(" " + FPointList[i]);
    }
    Write(" ] }");
    Writeln();
    FIndexSetBusy = false;
    FPointIndex.clear();
    FPointList.clear();
    CloseGroup();
}

// ---- Indexed sets of the interpreters ----

void TSysVRML::Coords(bool Faces, const TSysIndexedVectors& Vectors,
                      const TSysIndexedVectors* Normals, bool NormalsPerVertex) {
    if (Vectors.ICount() == 0) {
        return;
    }
    auto indexLine = [this](const char* Head, const TSysIndexedVectors& V) {
        Write(Head);
        for (std::int32_t i = 0; i < V.ICount(); ++i) {
            // Indices go out as stored; unlike AddCoords, nothing here adds the -1 that ends a
            // face or line.
            Write(" %d", {V.GetIValues(i)});
        }
        Writeln(" ]");
    };
    auto vectorLine = [this](const char* Head, const TSysIndexedVectors& V) {
        Write(Head);
        for (std::int32_t i = 0; i < V.VCount(); ++i) {
            Write(i > 0 ? ", " : " ");
            Write(V.GetVValues(i));
        }
        Writeln(" ] }");
    };
    OpenColoredShapeGroup(Faces ? "IndexedFaceSet" : "IndexedLineSet");
    try {
        if (Faces) {
            // Shows faces from both sides; without given normals, edges bent by less than 0.8
            // radians are shaded smooth.
            Writeln("solid FALSE");
            Writeln("creaseAngle 0.8");
        }
        indexLine("coordIndex [", Vectors);
        vectorLine("coord Coordinate { point [", Vectors);
        if (Normals && Normals->ICount() > 0) {
            Writeln("normalPerVertex %s", {std::string(NormalsPerVertex ? "TRUE" : "FALSE")});
            indexLine("normalIndex [", *Normals);
            vectorLine("normal Normal { vector [", *Normals);
        }
    } catch (...) {
        // Pops the shape, so the stack is right again for a caller that catches the error and
        // writes on.
        CloseGroup();
        throw;
    }
    CloseGroup();
}

void TSysVRML::AddUsedMacro(std::int32_t Number) {
    // Kept as text, so the order is that of strings: "10" comes before "9".
    FUsedMacros.insert(IntToStr(Number));
}

void SaveVRMLToFile(const std::string& FileName, bool UsePrototyping,
                    const std::function<void(TSysVRML&)>& Fn) {
    TMemoryStream S;
    {
        TSysVRML W(S, UsePrototyping);
        Fn(W);
        // Raises on open groups, so such text never reaches SaveFileBytesAtomic.
        W.Finish();
    }
    SaveFileBytesAtomic(FileName, S.DataString());
}
