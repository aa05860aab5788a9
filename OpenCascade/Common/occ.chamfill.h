// Rounds (fillet) or bevels (chamfer) chosen edges of a kernel part: the edges and faces of a
// private copy as items, each edge's two distances from its two faces, and the result built by
// the kernel's local makers. The source is never changed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SysBase.h"
#include "SysRtti.h"
#include "occ.classes.h"
#include "occ.structure.h"

class TBRepFilletAPI_MakeChamfer;
class TBRepFilletAPI_MakeFillet;

class TOccChamFill : public TObject {
    QV_CLASS(TOccChamFill, TObject)
public:
    QV_EXCEPTIONS(TOccChamFill);
    QV_NESTED_ENUM(TOccChamFill, TKind, cfNone, cfFillet, cfChamfer)

    // "Runden", "Fasen", or the value's name.
    static std::string KindCaption(TKind Kind);

    class TItem : public TObject {
        QV_CLASS(TItem, TObject)
    public:
        // A list of items, owning them or not.
        template <class T> class TList {
        public:
            explicit TList(bool OwnsObjects = true) : FOwnsObjects(OwnsObjects) {}
            ~TList() { Clear(); }
            TList(const TList&) = delete;
            TList& operator=(const TList&) = delete;
            void Add(T* Item) { FItems.push_back(Item); }
            void Clear() {
                if (FOwnsObjects) {
                    for (T* item : FItems) {
                        delete item;
                    }
                }
                FItems.clear();
            }
            int Count() const { return static_cast<int>(FItems.size()); }
            T* Items(int Idx) const { return FItems.at(Idx); }
            auto begin() const { return FItems.begin(); }
            auto end() const { return FItems.end(); }
            // The first item of that id (case-sensitive).
            bool FindItemByItemId(const std::string& Id, T*& Res) const {
                for (T* item : FItems) {
                    if (item->Id() == Id) {
                        Res = item;
                        return true;
                    }
                }
                Res = nullptr;
                return false;
            }
            // The first item on that very tessellation item.
            bool FindItemByMapIdx(const TObject* Base, T*& Res) const {
                for (T* item : FItems) {
                    if (item->Base() == Base) {
                        Res = item;
                        return true;
                    }
                }
                Res = nullptr;
                return false;
            }
            // The ids joined with "-".
            std::string Caption() const {
                std::string s;
                for (T* item : FItems) {
                    s += (s.empty() ? "" : "-") + item->Id();
                }
                return s;
            }

        private:
            bool FOwnsObjects;
            std::vector<T*> FItems;
        };

        ~TItem() override = default;
        const std::string& Id() const { return FId; }
        const std::string& Sort() const { return FSort; }
        TObject* Base() const { return FBase; }
        std::string Caption() const { return GetCaption(); }
        std::string AsString() const { return GetAsString(); }
        std::string AsShortString() const { return GetAsShortString(); }
        void SetAsString(const std::string& Value) { DoSetAsString(Value); }

    protected:
        TItem() = default;
        void InitItem(TObject* Base, const std::string& Id, const std::string& Sort);
        virtual std::string GetCaption() const { return FId; }
        // "Id=<id>".
        virtual std::string GetAsString() const;
        virtual std::string GetAsShortString() const { return GetAsString(); }
        virtual void DoSetAsString(const std::string&) {}

    private:
        std::string FId;
        std::string FSort;
        TObject* FBase = nullptr;
    };

    class TEdge : public TItem {
        QV_CLASS(TEdge, TItem)
    public:
        using TList = TItem::TList<TEdge>;
        TEdge() = default;
        void Init(TOccTessEdge* Edge, double Angle, const std::string& Sort, bool Enabled);
        TOccTessEdge* TessEdge() const { return static_cast<TOccTessEdge*>(Base()); }
        double Angle() const { return FAngle; }
        bool Enabled() const { return FEnabled; }
        void SetEnabled(bool Value) { FEnabled = Value; }
        bool Selected() const { return FSelected; }
        void SetSelected(bool Value) { FSelected = Value; }
        double DistA() const { return FDistA; }
        double DistB() const { return FDistB; }
        double DistC() const { return FDistC; }
        void SetDistA(double Value) { FDistA = Value; }
        void SetDistB(double Value) { FDistB = Value; }
        void SetDistC(double Value) { FDistC = Value; }
        bool FaceSelected() const { return FFaceSelected; }
        void SetFaceSelected(bool Value) { FFaceSelected = Value; }

        // The structure edge and the structure face of its first adjacent face, when the
        // edge lies between two faces that meet at the sharp-edge threshold or more.
        bool CheckValidEdge(TOccEdge*& ResEdge, TOccFace*& ResFace) const;
        void ResetDist() { FDistA = FDistB = FDistC = 0; }
        // DistA on the edge's first adjacent face, DistB on its last.
        void AssignDist(TOccTessFace* TessFace, double Dist);

    protected:
        std::string GetCaption() const override;
        std::string GetAsString() const override;
        std::string GetAsShortString() const override;
        void DoSetAsString(const std::string& Value) override;

    private:
        double FAngle = 0;
        bool FEnabled = false;
        bool FSelected = false;
        double FDistA = 0;
        double FDistB = 0;
        double FDistC = 0;
        bool FFaceSelected = false;
    };

    class TFace : public TItem {
        QV_CLASS(TFace, TItem)
    public:
        using TList = TItem::TList<TFace>;
        TFace() = default;
        void Init(TOccTessFace* Face, const std::string& Sort);
        TOccTessFace* TessFace() const { return static_cast<TOccTessFace*>(Base()); }
        // 0: the default applies.
        double Dist() const { return FDist; }
        void SetDist(double Value) { FDist = Value; }
        // The edge items bounding this face (not owned).
        TEdge::TList& EdgeList() { return FEdgeList; }
        const TEdge::TList& EdgeList() const { return FEdgeList; }
        void AssignEdgeDistances(double Dist);

    protected:
        std::string GetCaption() const override;
        std::string GetAsString() const override;
        std::string GetAsShortString() const override;
        void DoSetAsString(const std::string& Value) override;

    private:
        double FDist = 0;
        TEdge::TList FEdgeList{false};
    };

    TOccChamFill();
    ~TOccChamFill() override;
    TOccChamFill(const TOccChamFill&) = delete;
    TOccChamFill& operator=(const TOccChamFill&) = delete;

    // Once per object: the items of a copy of Source placed by TM.
    void Initialize(TObject* Master, const TOccObject& Source, const TMatrix& TM);
    // Keeps every edge.
    virtual bool AnalyseAndFilterEdges() { return true; }
    // Applies the entries (";"-separated short texts) to the edges they name.
    void InitItemsFrom(const std::string& Config);
    // The short texts of the enabled edges joined with ";".
    std::string ConfigText() const;
    void AssignEdgeDistances(double Value);
    void Execute(TKind Kind);
    void ClearEdgeByFaceSelection();
    void SetEdgeByFaceSelection(const TFace& Face);

    TObject* Master() const { return FMaster; }
    TOccObject& Source() const { return *FSource; }
    const TMatrix& TM() const { return FTM; }
    const TMatrix& TMI() const { return FTMI; }
    TEdge::TList& EdgeList() { return FEdgeList; }
    const TEdge::TList& EdgeList() const { return FEdgeList; }
    TFace::TList& FaceList() { return FFaceList; }
    const TFace::TList& FaceList() const { return FFaceList; }
    TKind Kind() const { return FKind; }
    double DefaultRadDist() const { return FDefaultRadDist; }
    TOccObject& Res() const { return *FRes; }

protected:
    // The kernel builds, apart so that a test can stand in for the kernel.
    virtual void BuildChamfer(TBRepFilletAPI_MakeChamfer& Maker);
    virtual void BuildFillet(TBRepFilletAPI_MakeFillet& Maker);

private:
    void CreateEdgeItems();
    void CreateFaceItems();
    void ExecuteChamfer();
    void ExecuteFillet();

    TObject* FMaster = nullptr;
    std::unique_ptr<TOccObject> FSource;
    std::unique_ptr<TOccMap> FMap;
    TMatrix FTM;
    TMatrix FTMI;
    TEdge::TList FEdgeList;
    TFace::TList FFaceList;
    TKind FKind = cfNone;
    double FDefaultRadDist = 0;
    std::unique_ptr<TOccObject> FRes;
};
