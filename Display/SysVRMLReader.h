// Parser of the geometry of VRML 2.0 text: transform hierarchies, groups, switches and shapes
// with indexed face, line and point sets and the primitive solids (as face sets), their
// coordinates, normals, colours and material colours. Every face and line set reaches an event
// with the transform to the file's root;
// the area drawn per material tells the caller the dominant colour.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SysColors.h"
#include "SysMatrix4D.h"
#include "SysSyntax.h"

QV_ENUM(TVRMLSymbols, cNone, cHeader, cCommentX, cDirective, cBraceOpen, cBraceClose, cBracketOpen,
        cBracketClose, cComma, cAny, cName, cNumValue, cIntValue, cString, cWorldInfo,
        cNavigationInfo, cBackground, cViewpoint, cTransform, cSwitch, cScale, cScaleOrientation,
        cCenter, cTranslation, cRotation, cChildren, cDef, cUse, cGroup, cShape, cAppearance,
        cMaterial, cGeometry, cIndexedFaceSet, cIndexedLineSet, cPointSet, cSolid, cCreaseAngle,
        cCcw, cConvex, cCoord, cPoint, cNormal, cNormalPerVertex, cNormalIndex, cVector,
        cCoordIndex, cColor, cColorPerVertex, cColorIndex, cUnknown)

// A set of symbols (51 values in one 64-bit word).
class TVRMLSymbolsSet {
public:
    TVRMLSymbolsSet() = default;
    TVRMLSymbolsSet(std::initializer_list<TVRMLSymbols> Symbols);
    bool Contains(TVRMLSymbols S) const { return (FBits >> S) & 1u; }
    bool Empty() const { return FBits == 0; }
    // The names joined by ", ".
    std::string Names() const;

private:
    std::uint64_t FBits = 0;
};

// A grammar error: logged, and the parse goes on at the root rule.
class eVRMLSyntax : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "eVRMLSyntax"; }
};

class TVRMLSyntaxItem : public TSyntaxItem {
public:
    TVRMLSymbols Symbol() const { return FSymbol; }
    void SetItemType(TSyntaxItemType Value) override;
    void SetIntValue(std::int32_t Value) override;
    // Symbol name and the short text: cName="Mesh".
    std::string Text() const override;

private:
    void UpdateSymbol();
    TVRMLSymbols FSymbol = cNone;
};

using TVRMLVector3DList = std::vector<TVector3D>;
using TVRMLColorList = std::vector<TColor>;
using TVRMLIntList = std::vector<std::int32_t>;

class TVRMLNamedItemGroup;

// A set as read: its lists, the colour of the material current at its creation and, once
// delivered, the transform from its coordinates to the root of the file.
class TVRMLIndexedSet {
public:
    TVRMLIndexedSet(std::string _Name, TVRMLNamedItemGroup* _Owner, TColor _Color)
        : FName(std::move(_Name)), FOwner(_Owner), FColor(_Color) {}
    virtual ~TVRMLIndexedSet() = default;
    void Init(const TMatrix4D& TM) { FTM = TM; }
    void Clear() {
        FColor = clNone;
        ClearLists();
    }
    const std::string& Name() const { return FName; }
    TVRMLNamedItemGroup* Owner() const { return FOwner; }
    const TMatrix4D& TM() const { return FTM; }
    TColor Color() const { return FColor; }

protected:
    virtual void ClearLists() = 0;

private:
    std::string FName;
    TVRMLNamedItemGroup* FOwner;
    TMatrix4D FTM;
    TColor FColor;
};

class TVRMLIndexedFaceSet : public TVRMLIndexedSet {
public:
    enum TColorMode { cmNone, cmPerTriangle, cmPerVertex };
    using TVRMLIndexedSet::TVRMLIndexedSet;

    TVRMLVector3DList FPoints;
    TVRMLVector3DList FNormals;
    TColorMode FNormalsMode = cmNone;
    TColorMode FColorMode = cmNone;
    TVRMLIntList FNormalsIndex;
    // The coordIndex list: faces as triangle fans, each ended by -1.
    TVRMLIntList FTriaFans;
    TVRMLIntList FColorIndex;
    TVRMLColorList FColors;

protected:
    void ClearLists() override;
};

class TVRMLIndexedLineSet : public TVRMLIndexedSet {
public:
    using TVRMLIndexedSet::TVRMLIndexedSet;

    TVRMLVector3DList FPoints;
    // The coordIndex list: strips, each ended by -1.
    TVRMLIntList FPolygons;
    // Read from a PointSet: kept in its DEF group, never delivered.
    bool FIsPointSet = false;

protected:
    void ClearLists() override;
};

// The sets read inside one DEF; delivered again at every USE.
class TVRMLNamedItemGroup {
public:
    explicit TVRMLNamedItemGroup(std::string _Name) : FName(std::move(_Name)) {}
    const std::string& Name() const { return FName; }
    std::vector<std::unique_ptr<TVRMLIndexedSet>> FList;

private:
    std::string FName;
};

class TVRMLSyntaxScanner : public TSyntaxScannerStd {
public:
    // A material colour and the triangle area drawn in it.
    class TMaterial {
    public:
        TMaterial(std::string _Name, TColor _Color) : FName(std::move(_Name)), FColor(_Color) {}
        void AddTria(const TVector3D& A, const TVector3D& B, const TVector3D& C);
        const std::string& Name() const { return FName; }
        TColor Color() const { return FColor; }
        double Area() const { return FArea; }

        // The materials by key, in the order they were met.
        class TDict {
        public:
            // An empty name keys by the colour ("rgb=clRed"); the material is created when
            // missing and becomes current, and default when there is none.
            void SetColor(const std::string& _Name, TColor _Color);
            void SetCurr(TMaterial* _Curr);
            // The material with the largest area becomes the default (the first one met wins
            // ties); true when there is one.
            bool TryAssignDefColor();
            TMaterial* Def() const { return FDef; }
            TMaterial* Curr() const { return FCurr; }
            TMaterial* Find(const std::string& Key) const;
            int Count() const { return static_cast<int>(FList.size()); }
            TMaterial& operator[](int I) const { return *FList[static_cast<std::size_t>(I)]; }
            static std::string KeyOf(const std::string& _Name, TColor _Color);

        private:
            std::vector<std::unique_ptr<TMaterial>> FList;
            std::map<std::string, TMaterial*> FIndex;
            TMaterial* FDef = nullptr;
            TMaterial* FCurr = nullptr;
        };

    private:
        std::string FName;
        TColor FColor;
        double FArea = 0;
    };

    using TFaceSetEvent = std::function<void(TVRMLIndexedFaceSet& Sender)>;
    using TLineSetEvent = std::function<void(TVRMLIndexedLineSet& Sender)>;

    // Deeper nesting of nodes or blocks ends the parse with an error.
    static constexpr int kMaxDepth = 256;

    TVRMLSyntaxScanner();

    // A text must end with a line break for its last item to end cleanly: one is added when
    // missing.
    void SetText(std::string_view Text);
    // True when the end of the text was reached. Grammar errors are logged and skipped;
    // RaiseError cases (repeated DEF, unknown USE, nesting too deep) raise ESyntaxError.
    bool Execute();

    TFaceSetEvent OnIndexedFaceSet;
    TLineSetEvent OnIndexedLineSet;
    // A Shape outside any grouping node is skipped unless set (the mesh converter reads it).
    bool ReadRootShapes = false;

    TMaterial::TDict& MatDict() { return FMatDict; }
    const TMatrix4D& CurrTM() const { return FCurrTM; }
    TVRMLSyntaxItem& CI() { return static_cast<TVRMLSyntaxItem&>(CurrItem()); }
    TVRMLSymbols CurrSymbol() { return CI().Symbol(); }

    std::unique_ptr<TVRMLIndexedFaceSet> CreateNewIndexedFaceSet();
    std::unique_ptr<TVRMLIndexedLineSet> CreateNewIndexedLineSet();
    void CreateNewItemGroup(const std::string& _Name);
    void UseItemGroup(const std::string& _Name);
    void ReleaseCurrItemGroup(const TVRMLNamedItemGroup* _ShouldBeGroup);
    TVRMLNamedItemGroup* CurrItemGroup() const;

protected:
    bool TryScanName() override;
    bool TryScanNumber() override;
    bool TryScanString() override;
    bool TryScanComment() override;

private:
    class TDepthGuard;

    void NextVRMLItem();
    void LogItem();
    [[noreturn]] void ErrorExpected(const char* Context, TVRMLSymbols Expected);
    [[noreturn]] void ErrorOneOf(const char* Context, const TVRMLSymbolsSet& Set);
    [[noreturn]] void ErrorIllegal(const char* Context);
    void ExpectCurr(const char* Context, TVRMLSymbols S);
    void ExpectNext(const char* Context, TVRMLSymbols S);
    void ExpectNextIn(const char* Context, const TVRMLSymbolsSet& Set);
    [[noreturn]] void RaiseUnexpected(const char* Context, const TVRMLSymbolsSet& Set);
    double CurrNumber(const char* Context);
    bool CurrBool();
    void SkipBlock(TVRMLSymbols Closing);
    void ForEachInBlock(TVRMLSymbols S, const std::function<void()>& Action, TVRMLSymbols Closing);
    void ScanVectorList(const char* Context, bool Normalize, TVRMLVector3DList& List);
    void ScanColorList(const char* Context, TVRMLColorList& List);
    void ScanIntList(const char* Context, TVRMLIntList& List);

    void ScanTransform();
    void ScanChildren();
    void ScanChild();
    void ScanGroup();
    void ScanSwitch();
    void ScanShape();
    void ScanAppearance();
    void ScanMaterial(const std::string& Name);
    void ScanGeometry();
    void ScanIndexedFaceSet();
    void ScanIndexedLineSet();
    void ScanPointSet();
    // Sphere, Box, Cylinder and Cone as the faces of their solids; false for another node.
    bool ScanPrimitive();
    void ScanCoordinate(TVRMLVector3DList& Points);
    void ScanNormals(TVRMLVector3DList& Normals);
    void ScanColorSection(TVRMLColorList& Colors);
    void SkipColorSection();
    // A DEF name is taken into DefName; a USE appends the named list and gives true.
    bool ScanDefOrUse(const char* Ctx, const char* Undefined, TVRMLVector3DList& List,
                      std::string& DefName);
    void StoreVectorList(const std::string& Name, TVRMLVector3DList List);
    void AccountColorAreas(const TVRMLIndexedFaceSet& Set);
    // The set goes to its group, or to the caller's event and is freed after it.
    void Deliver(std::unique_ptr<TVRMLIndexedSet> Set);
    void Notify(TVRMLIndexedSet& Set);

    std::int32_t FSkip = 0;
    std::vector<std::int32_t> FSkipStack;
    std::map<std::string, TVRMLVector3DList> FVectorListDict;
    TMaterial::TDict FMatDict;
    TMatrix4D FCurrTM;
    std::map<std::string, std::unique_ptr<TVRMLNamedItemGroup>> FNamedItemGroupDict;
    std::vector<TVRMLNamedItemGroup*> FNamedItemGroupStack;
    // Named appearances and the material each made current (none when it had no material).
    std::map<std::string, TMaterial*> FAppearanceDict;
    std::int32_t Indent = 0;
    int FDepth = 0;
};
