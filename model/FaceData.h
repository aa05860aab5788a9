// Loaded workpiece face files: a kernel part object with its tessellation per face entry,
// drawn at one or more placements, and the list of the loaded ones.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FaceDataObjects.h"
#include "SysGeom3D.h"
#include "SysTypes.h"
#include "occ.classes.h"
#include "occ.placement.h"

class TOccDrawContext;

// The visual settings every face file is drawn with ("TFaceData", colour clNone).
TSysVisuSettings& GlobalFaceVisuSettings();

class TProgressView;

// The view of a workpiece load's progress: made once a load has run for DelayMs, given the
// phases with their totals (entities read, transfer, faces tessellated) at most every RefreshMs
// and freed at its end. The window shows its progress window, the batch writes to standard
// error; without a factory nothing is shown.
using TWorkpieceProgressViewFactory = std::function<std::unique_ptr<TProgressView>()>;
void SetWorkpieceProgressViewFactory(TWorkpieceProgressViewFactory Factory, int DelayMs = 1000,
                                     int RefreshMs = 1000);
// A view that writes each new caption as a line to standard error, for runs without a window.
std::unique_ptr<TProgressView> MakeStdErrProgressView();

// The workpiece face file places its part object: picks and measurements on the workpiece are
// taken in its frame.
class TFaceData : public TObject, public TOccPlacementOwner {
    QV_CLASS(TFaceData, TObject)
public:
    explicit TFaceData(TFaceProp* Props);
    ~TFaceData() override;

    TOccObject& Obj() const { return *FObj; }
    TFaceProp* Props() const { return FProps; }
    TSysVisuSettings* VisuSettings() const { return FObj->VisuSettings(); }
    bool InUse() const { return FInUse; }
    void SetInUse(bool Value) { FInUse = Value; }
    const std::vector<TMatrix>& TMList() const { return FTMList; }
    // The last placement.
    TMatrix TM() const override { return FTMList.back(); }
    void SetTM(const TMatrix& Value) { FTMList.back() = Value; }
    std::string TMSeq() const;
    void SetTMSeq(const std::string& Value);
    const std::string& LoadErrorText() const { return FLoadErrorText; }
    bool LoadError() const { return !FLoadErrorText.empty(); }

    // Smart-loads the entry's file and applies its stored placement; false after the message.
    // A file read now leaves its B-rep in the cache beside its tessellation. Shared takes the
    // part object of another face data that loaded the file as it is now, when there is one.
    bool Load(bool Shared = false);
    // The file's own shape, for the tests that the tessellation cannot decide. A face data
    // loaded from its cache holds only the tessellation: the shape is then the one another
    // face data of the same file holds, else the cache's B-rep, else the file is read. Kept
    // while anybody holds it; null when it cannot be read, and for a mesh (STL, VRML),
    // whose loaded triangles are its faces.
    std::shared_ptr<const TTopoDS_Shape> ExactShape() const;
    // Stores the placement for the entry's file in the transformation dictionary.
    bool SaveTMSeq();
    void Draw(TOccDrawContext& DrawContext);

    using TTriangleProc =
        std::function<void(const TVector3D& A, const TVector3D& B, const TVector3D& C)>;
    // The tessellated faces of the kernel object, empty without a tessellation.
    const std::vector<std::unique_ptr<TOccTessFace>>& TessFaces() const;
    // The triangles of one fan of a face, as vertex positions.
    static void ForEachTriangle(const TOccTessFace& Face, const TOccTessItemBase::TTriaFan& Fan,
                                const TTriangleProc& Proc);

private:
    void Failed(const std::exception& E);
    static std::shared_ptr<TOccObject> LoadedObject(const std::string& FileName);
    static void PublishLoaded(const std::string& FileName, const std::shared_ptr<TOccObject>& Obj);
    void CheckHasFiniteFace(const std::string& FileName) const;

    std::shared_ptr<TOccObject> FObj;
    mutable std::shared_ptr<const TTopoDS_Shape> FExact;
    TFaceProp* FProps = nullptr;
    bool FInUse = false;
    std::vector<TMatrix> FTMList{IdentityMatrix};
    std::string FLoadErrorText;
};

class TFaceDataList {
public:
    // ShareLoaded: its face data take the part object of a face data of another list that
    // loaded the same file as it is now (the checks of a build beside the window's list).
    explicit TFaceDataList(bool OwnsObjects, bool ShareLoaded = false)
        : FOwnsObjects(OwnsObjects), FShareLoaded(ShareLoaded) {}
    ~TFaceDataList() { Clear(); }
    TFaceDataList(const TFaceDataList&) = delete;
    TFaceDataList& operator=(const TFaceDataList&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    TFaceData* operator[](int I) const { return FItems.at(static_cast<std::size_t>(I)); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }
    void Add(TFaceData* Item) { FItems.push_back(Item); }
    void Clear();
    int IndexOf(const TFaceData* Item) const;

    const TMatrix& TM() const { return FTM; }
    void SetTM(const TMatrix& Value) { FTM = Value; }
    void SetTMSeq(const std::string& Value);

    // For every list of the program: files outside this folder's tree are refused unread, since
    // loading one writes marker and cache files beside it; a file in the folder of the design
    // that names it is that design's own (a frame design kept where it lay when its multi-frame
    // design was saved elsewhere). Empty (the default): files anywhere.
    static void SetTreeRoot(const std::string& Folder);
    // Whether the file lies in the folder's tree, as that refusal decides it.
    static bool IsInsideTree(const std::string& FileName, const std::string& Folder);
    // Nil for a disabled entry; reuses the face data of the same source name (any case).
    TFaceData* FindOrCreate(TFaceProp* Props);
    void MarkFilesAsUnused();
    void ClearUnusedFiles();
    // Frees the face data of the entry; true when there were any.
    bool RemoveFaceProp(const TFaceProp* FaceProp);
    void Draw(TOccDrawContext& DrawContext);
    // Called before an item leaves the list (and is freed when the list owns it), whoever
    // removes it: holders of an item's pointer drop it here.
    std::function<void(const TFaceData* Item)> OnRemoving;

private:
    TFaceData* TryFindFaceData(const TFaceProp& Props) const;
    TFaceData* CreateAndLoadFaceData(TFaceProp* Props);
    void Delete(int I);

    bool FOwnsObjects;
    bool FShareLoaded;
    std::vector<TFaceData*> FItems;
    TMatrix FTM = IdentityMatrix;
    // The files that failed to load, with their state then: while that stays, asking again
    // fails without another message.
    std::map<std::string, std::string> FFailed;
};
