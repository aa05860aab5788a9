// The displayable object, base of every kit element: placement, colour, creation ids and pick
// names, draw modes, and the library entry recorded once per entry name at three detail levels
// from which identical parts are drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "DrawKernelTypes.h"
#include "OpenUtils.h"
#include "SysObj.h"
#include "SysTypes.h"
#include "SysVarRec.h"
#include "SysWin.h"

class TOccDrawContext;
class TOccObject;
class TOccDrawContextOpenglFaces;
class TOccDrawContextOpenglSimple;
class TOpenBinaryConvexFaces;
class TOpenBinaryDirect;
class TOpenBinaryEdges;
class TOpenBinaryLibEntry;
class TOpenBinaryLibrary;
class TOpenBinaryObject;
class TOpenBinaryPoints;
class TOpenBufferedObject;
class TOpenFlexBase;
class TOpenPointStatHandler;

QV_ENUM(TDrawMode, dmUndefined, dmRedefine, dmClassic, dmLibrary, dmExternal, dmNone)
QV_ENUM(TMirrored, mirInvalid, mirFalse, mirTrue)

// Detail levels that get display objects of their own; the empty set means all.
class TOpenObjectMakeDrawModes {
public:
    TOpenObjectMakeDrawModes() = default;
    TOpenObjectMakeDrawModes(std::initializer_list<TDrawClass> L) {
        for (TDrawClass d : L) {
            FBits |= Bit(d);
        }
    }
    bool Empty() const { return FBits == 0; }
    bool Contains(TDrawClass D) const { return (FBits & Bit(D)) != 0; }
    // Empty or containing D: the level is made separately.
    bool Makes(TDrawClass D) const { return Empty() || Contains(D); }
    bool operator==(const TOpenObjectMakeDrawModes&) const = default;

private:
    static std::uint8_t Bit(TDrawClass D) { return static_cast<std::uint8_t>(1u << D); }
    std::uint8_t FBits = 0;
};

class TOpenObject : public TCloneObject {
    QV_CLASS(TOpenObject, TCloneObject)
public:
    QV_EXCEPTIONS(TOpenObject);
    QV_NESTED_ENUM(TOpenObject, THasWrlResult, resNone, resResourceDir, resOtherDir)

    // A flex part (owned by the flex-part cache) with this object's parameters.
    struct TFlexDataRec {
        TOpenFlexBase* FItem = nullptr;
        std::string FParams;
        void Init(TOpenFlexBase* _Item, const std::string& _Params) {
            FItem = _Item;
            FParams = _Params;
        }
        void Update(const std::string& _Params) { FParams = _Params; }
        bool IsValid() const;
        bool IsPrepared() const;
        // Prepared or valid, with every piece's mesh in memory: drawable without compiled
        // objects, into a recording too.
        bool HasMeshes() const;
        void DrawFaces() const;
        void DrawEdges() const;
    };

    struct TCompileToLibraryParams {
        TOpenBinaryLibrary* Lib = nullptr;
        std::string LibEntryName;
        std::string WrlName;
    };

    TOpenObject();
    TOpenObject(const std::string& Name, bool Persistent);
    ~TOpenObject() override;

    void Init(const std::string& Name, bool Persistent);
    // Before every model rebuild: objects of each rebuild get the same ids.
    static void RestartCreationIds();

    // ---- Placement ----
    virtual void Reset();
    // TM = TM * M: M applied after the current placement.
    virtual void Transform(const TMatrix& M);
    void Transform(std::string_view TMSeq);
    void Transform(std::string_view Fmt, TVarRecs Args);
    // TM = M * TM: M applied in the object's own frame.
    void TransformLocal(const TMatrix& M);
    void TransformLocal(std::string_view TMSeq);
    void TransformLocal(std::string_view Fmt, TVarRecs Args);
    void Move(const TVector3D& V);
    void Move(double X, double Y, double Z) { Move(TVector3D{X, Y, Z}); }
    void Rotate(const TVector3D& Axis, double AngleRad);
    // Replaces the TM without invalidating.
    void SetTM(const TMatrix& M);
    void SetTMI(const TMatrix& M) { FTMI = M; }

    // ---- Validity ----
    void Invalidate();
    void MakeValid();
    bool Valid() const { return FValid; }
    bool IsMirrored();

    // ---- Colour ----
    const TBaseColor& Color() const { return GetColor(); }
    void SetColorValue(const TBaseColor& Value) { SetColor(Value); }
    void SetWinColor(TColor Value);
    void AssignColorFromInt(std::int32_t Value);
    double AlphaValue() const { return FAlphaValue; }
    void SetAlphaValue(double Value);

    // ---- Draw mode and entry ----
    void SetDrawMode(TDrawMode Mode);
    TDrawMode DrawMode() const { return FDrawMode; }
    void SetLibEntry(TOpenBinaryLibrary* Lib, const std::string& LibEntryName);
    void DisableWrl() { FIgnoreWrl = true; }
    virtual void ResetLibEntry();
    // Compiles the entry with the object at the identity placement; the placement is kept.
    virtual void CompileToLibrary();
    // 0: nothing to compile; 1: compiled before; 2: compiled now.
    int CheckAndPrepareCompilableBinary(TOccDrawContext* Context);
    int CheckAndPrepareCompilableFlex(TOccDrawContext* Context);
    // Loads a user visual over the normal and detailed slots of the entry.
    bool TryLoadWrlIntoLibEntry(const std::string& WrlName, bool IncludeNormal, bool CheckOnly);

    // ---- User visuals ----
    // Upper case; after the first "-" digits are dropped, and a "-" followed by digits only is
    // cut off with them (KL-12C3 gives KL-C, kl-12 gives KL).
    static std::string WrlPureName(const std::string& LibName);
    // Resources first, then the project and user folders, then the resources under the part
    // before "#". A name that could leave its folder finds nothing.
    static THasWrlResult CheckHasWrl(const std::string& LibName, std::string& ResLibName,
                                     std::string& ResFileName);
    static bool CheckHasWrl(const std::string& LibName);
    // "<Name>.wrl" in the current project item's folder, then in the user folder's "wrl".
    static bool TryFindUserDefinedWrl(const std::string& LibEntryName, std::string& ResFileName);
    static bool CheckHasStp(const std::string& PureLibName);
    // Finds and converts (filling the cache) the visual of an article number.
    static bool TryReadWrl(const std::string& ArtNr);

    // ---- Drawing ----
    void Draw();
    void DrawLib();
    void DrawDirect();
    void DrawPickVolume();
    void PushObjectPickName();
    void PopObjectPickName();
    void UpdateDrawSeqId();
    static void SetNextDrawSeqId();
    static std::uint32_t DrawSeqCounter();
    static void InitializePickVolumeObject();
    static void FinalizePickVolumeObject();
    static TOpenBufferedObject* PickVolumeObject();
    static int PickNameDepth();

    // ---- Properties ----
    std::int32_t IdCreate() const { return FIdCreate; }
    bool IgnoreWrl() const { return FIgnoreWrl; }
    const TMatrix& TM() const { return FTM; }
    const TMatrix& TMI();
    std::string TMS() const;
    std::string Info() const { return GetInfo(); }
    TVector3D Position() const { return GetPosition(); }
    TOpenObjectMakeDrawModes MakeDrawModes() const { return FMakeDrawModes; }
    void SetMakeDrawModes(TOpenObjectMakeDrawModes Value) { FMakeDrawModes = Value; }
    const std::string& SortKey() const { return FSortKey; }
    void SetSortKey(const std::string& Value) { FSortKey = Value; }
    TOpenBinaryLibrary* Lib() const { return FLib; }
    TOpenBinaryLibEntry* LibEntry() const { return FLibEntry; }
    const TFlexDataRec& FlexData() const { return FFlexData; }
    TFlexDataRec& FlexDataRef() { return FFlexData; }
    bool UsePrivateCaptionObj() const { return GetUsePrivateCaptionObj(); }
    TOpenBinaryObject* CaptionObj() const { return FCaptionObj.get(); }
    // The object owns its caption.
    void SetCaptionObj(std::unique_ptr<TOpenBinaryObject> Value);
    std::uint32_t DrawSeqId() const { return FDrawSeqId; }

protected:
    void AssignFrom(const TCloneObject& Base, const std::string& NewName) override;

    virtual void TMChanged() {}
    virtual void SetColor(const TBaseColor& Value) { FBaseColor = Value; }
    virtual TVector3D GetPosition() const;
    virtual const TBaseColor& GetColor() const { return FBaseColor; }
    virtual bool GetUsePrivateCaptionObj() const { return false; }
    virtual std::string GetInfo() const;
    virtual void DoInvalidate() {}
    virtual void DoMakeValid();
    virtual TMatrix GetMirrorTM() const { return IdentityMatrix; }
    // False skips the drawing of primitives.
    virtual bool BeforeKernelDrawing() { return true; }
    // Applies the colour to the glx layer; its Windows colour.
    virtual TColor ApplyDrawColor();
    virtual void AfterKernelDrawing() {}
    virtual void BeforeDraw() {}
    virtual void BeginDraw();
    virtual void EndDraw();
    virtual void AfterDraw() {}
    virtual void DrawExtras() {}
    virtual void DrawFlexCaption() {}
    virtual TCompileToLibraryParams GetCompileToLibraryParams() { return {}; }
    virtual void MakeFacesLight(TOpenBinaryConvexFaces& Obj) {}
    virtual void MakeFacesNormal() {}
    virtual void MakeFacesDetailed() {}
    virtual void MakeLinesNormal() {}
    virtual void MakeLinesDetailed() {}
    virtual void MakeEdgesLight(TOpenBinaryEdges& Obj) {}
    virtual void MakeEdgesNormal() {}
    virtual void MakeEdgesDetailed() {}
    virtual void MakePointsStandard(TOpenBinaryPoints& Obj) {}
    virtual void MakePointsAdditional(TOpenBinaryPoints& Obj) {}
    virtual void MakeCaption() {}

public:
    // The light faces of the entry, under the object's placement.
    virtual void SaveToPointStat(TOpenPointStatHandler& PS);

protected:
    void CompileLibEntry();

private:
    void ReleasePrivateEntry();
    void RecordSlots(const std::string& WrlName);

    std::int32_t FIdCreate = 0;
    bool FIgnoreWrl = false;
    bool FValid = false;
    TMirrored FMirrored = mirInvalid;
    TBaseColor FBaseColor;
    double FAlphaValue = 1.0;
    TMatrix FTM = IdentityMatrix;
    TMatrix FTMI = IdentityMatrix;
    TDrawMode FDrawMode = dmUndefined;
    std::uint32_t FDrawSeqId = 0;
    TOpenBinaryLibrary* FLib = nullptr;
    TOpenBinaryLibEntry* FLibEntry = nullptr;
    std::unique_ptr<TOpenBinaryLibEntry> FPrivateEntry; // FLibEntry when FLib is null
    std::unique_ptr<TOpenBinaryObject> FCaptionObj;
    TOpenObjectMakeDrawModes FMakeDrawModes;
    TFlexDataRec FFlexData;
    std::string FSortKey;
    TPickableObjectEntry FPickEntry{this};
};

// The pick names of what is drawn next: Id * 16 + 8, then the halves of the object's number in
// the table of pickable objects; the nesting never goes below zero.
void PushObjectPickName(TObject* Obj, std::int32_t Id);
void PopObjectPickName();

// Push the glx matrix and multiply by TM, and pop it; alike while drawing, recording and
// interpreting.
void PushTransform(const TMatrix& TM);
void PopTransform();

// Unit state, between OpenObjectInitialize and OpenObjectFinalize.
TSysVisuSettings& OpenObjectVisuSettings();
TOccDrawContextOpenglFaces* SharedFacesDrawContext();
TOccDrawContextOpenglSimple* SharedSimpleDrawContext();
// The builder view's switch for showing the tessellation (the mesh pass).
bool& OpenObjectShowMesh();

// A displayable object with a kernel part object, stored as "<RefName>.stp" in a folder of the
// caller's choice.
class TOpenObjectOcc : public TOpenObject {
    QV_CLASS(TOpenObjectOcc, TOpenObject)
public:
    TOpenObjectOcc();
    TOpenObjectOcc(const std::string& Name, bool Persistent);
    ~TOpenObjectOcc() override;

    const std::string& RefNameBase() const { return FRefNameBase; }
    void SetRefNameBase(const std::string& Value) { FRefNameBase = Value; }
    std::string RefName() const { return GetRefName(); }
    // The kernel object exists and holds a shape.
    bool OccValid() const { return GetOccValid(); }
    bool GetOccValid() const;
    // Created on first use, owned.
    TOccObject* OccObject() { return GetOccObject(); }
    TOccObject* GetOccObject();
    // This kernel object takes the shape of Value's.
    void OccAssign(TOpenObjectOcc& Value);
    // Drops the shape and the compiled drawing.
    void OccInvalidate();
    std::string RefNameIndexFor(const TOpenObject* Obj) const { return GetRefNameIndexFor(Obj); }

    virtual void LoadOcc(const std::string& FilePath);
    // Writes the shape; removes the file only when the shape was dropped on purpose, so that
    // an object whose load failed or that never had a shape loses no stored geometry.
    virtual void SaveOcc(const std::string& FilePath);
    std::string OccFileName(const std::string& FilePath) const;

protected:
    virtual std::string GetRefName() const;
    virtual std::string GetRefNameIndexFor(const TOpenObject* Obj) const { return {}; }

private:
    std::unique_ptr<TOccObject> FOccObject;
    std::string FRefNameBase;
    bool FOccCleared = false;
};

// The reference name made from an object name: white space removed, and each character that
// cannot stand in a file name (" * / : < > ? \ | and the full stop) replaced by "_".
std::string OccRefNameOf(const std::string& Name);

void OpenObjectInitialize();
void OpenObjectFinalize();
