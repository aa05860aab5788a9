// Dimensioning of a design: dimension and annotation items with their one-line text forms, the
// ten views of a dimensioning, its ini entries, and the drawings built from the items.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "DrawKernelTypes.h"
#include "RtlClasses.h"
#include "SysKernel.h"
#include "SysWin.h"

class TSysIniFile;
class TAdaDrawObj;

QV_ENUM(TViewDir, vdirUndefined, vdirXP, vdirYP, vdirZP, vdirXM, vdirYM, vdirZM, vdirPP, vdirPM)
QV_ENUM(TMeasureType, tmtDirect, tmtCarthesic, tmtAngle, tmtRadius, tmtDiameter, tmtAnnotation,
        tmtCenterline)
QV_ENUM(TMeasLineType, tmlInner, tmlOuter, tmlLeft, tmlRight)
QV_ENUM(TMeasLabelPos, tmlpCenter, tmlpInL, tmlpOutL, tmlpInR, tmlpOutR)

using TVertex3DArr = std::vector<TVertex3D>;
using TVector3DArr = std::vector<TVector3D>;

// The unit vector a view looks along; the zero vector for the views without an axis.
TVector3D ViewDirVector(TViewDir D);

// One dimension or annotation.
class TAdaMeasureItem : public TObject {
    QV_CLASS(TAdaMeasureItem, TObject)
public:
    TAdaMeasureItem();
    ~TAdaMeasureItem() override;

    int Id() const { return FId; }
    TAdaDrawObj* DrawObject() const { return FDrawObject.get(); }

    // The one-line text form; reading leaves Id and the drawing alone.
    std::string GetText() const;
    // Reads the form GetText writes in one pass and any other through ScanText.
    void SetText(const std::string& Text);
    // Reads any form with the option scanner: each item's first occurrence in the line.
    void ScanText(const std::string& Text);
    std::string Caption() const;
    // Every field but Id and the drawing equal.
    bool SameFields(const TAdaMeasureItem& Other) const;

    // Builds the drawing and the measured value; nothing when P1 and P2 coincide.
    void MakeComplete(int Idx, double OutVal, double Scale, bool Valid);
    // The provisional markers of the points picked so far.
    void DrawTemp(double Scale) const;

    TViewDir View = vdirUndefined;
    int VRot = 0;
    int Varia = 1;
    int Kolbrin = 1;
    TMeasureType MeasureType = tmtDirect;
    TMeasLineType LineType = tmlInner;
    TMeasLabelPos LabelPos = tmlpCenter;
    std::string R1, R2, R3;
    TVector3D P1, P2, P3; // NaN: not given
    double MTrueValue = 0;
    double MOutValue = 0;
    double Off = 0;
    std::string PreStr, SufStr, TolStr;

private:
    friend class TAdaMeasureItemList;
    class TBuilder;
    // False, leaving the item alone, for a line not in the written form.
    bool ReadWritten(std::string_view Text);
    int FId = 0;
    std::unique_ptr<TAdaDrawObj> FDrawObject;
};

// Owns its items; ids start at 1 and are never given twice.
class TAdaMeasureItemList : public TObject {
    QV_CLASS(TAdaMeasureItemList, TObject)
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TAdaMeasureItem& Items(int I) const;
    TAdaMeasureItem& Add(std::unique_ptr<TAdaMeasureItem> Item);
    void Delete(int I);
    // The id counter stays.
    void Clear() { FItems.clear(); }
    int LastId() const { return FId; }

private:
    std::vector<std::unique_ptr<TAdaMeasureItem>> FItems;
    int FId = 0;
};

constexpr int AdaViewSlots = 10;

// A direction the fixture is shown in, in one of the ten slots (0 is the main view).
class TAdaViewItem : public TObject {
    QV_CLASS(TAdaViewItem, TObject)
public:
    // The print places come from the slot.
    void Init(int AId, TViewDir ADir, int ARot, std::unique_ptr<TBitmap24> ABmp);
    std::string GetText() const;
    void SetText(const std::string& Text);

    int Id = 0;
    TViewDir Dir = vdirUndefined;
    int Rot = 0;
    std::unique_ptr<TBitmap24> Bmp;
    // Place in the 5 x 5 grid of the printout.
    int PrintX = 0;
    int PrintY = 0;
};

class TAdaViewItems : public TObject {
    QV_CLASS(TAdaViewItems, TObject)
public:
    const std::string& WorkDir() const { return FWorkDir; }
    void SetWorkDir(const std::string& Value) { FWorkDir = Value; }
    int Count() const;
    // None for an empty slot.
    TAdaViewItem* Items(int Slot) const;
    // Replaces the slot's item.
    void SetItems(int Slot, std::unique_ptr<TAdaViewItem> Item);
    void DeleteItem(int Slot);
    void Clear();

private:
    std::array<std::unique_ptr<TAdaViewItem>, AdaViewSlots> FArr;
    std::string FWorkDir;
};

class TAdaMeasure : public TObject {
    QV_CLASS(TAdaMeasure, TObject)
public:
    TAdaMeasureItemList& MeasureItems() { return FMeasureItems; }
    const TAdaMeasureItemList& MeasureItems() const { return FMeasureItems; }
    TAdaViewItems& ViewItems() { return FViewItems; }
    const TAdaViewItems& ViewItems() const { return FViewItems; }
    TDrawFont* Font() const { return FFont; }
    void SetFont(TDrawFont* Value) { FFont = Value; }

    void Clear();
    std::unique_ptr<TStringList> GetItemsSL() const;
    std::unique_ptr<TStringList> GetViewsSL() const;
    // Appends one item per line, with new ids.
    void SetItemsSL(const TStringList& Lines);
    // Puts each view into the slot of its id; a line whose id has no slot is skipped.
    void SetViewsSL(const TStringList& Lines);
    void WriteToIniFile(TSysIniFile& Ini, const std::string& Section, int RefId) const;
    // Appends to what the object holds; a section without views reads as nothing.
    void ReadFromIniFile(TSysIniFile& Ini, const std::string& Section, int RefId);
    // An outline given as lines of (y, z) number pairs, drawn in the plane x = 50.
    static void DrawShape(const TStringList& Shape);

    std::string Description;

private:
    std::string BitmapFileName(int RefId, int Slot) const;
    void SaveBitmaps(int RefId) const;
    void LoadBitmaps(int RefId);

    TAdaMeasureItemList FMeasureItems;
    TAdaViewItems FViewItems;
    TDrawFont* FFont = nullptr; // the window's
};

// ---- Drawings (AdaMeasureObjects.Draw.cpp) ----

// The drawing of one item: segments, a polyline broken at NaN points, and a label.
class TAdaDrawObj : public TObject {
    QV_CLASS(TAdaDrawObj, TObject)
public:
    // Enters the program-wide list.
    explicit TAdaDrawObj(TObject* AParent);
    ~TAdaDrawObj() override;
    TAdaDrawObj(const TAdaDrawObj&) = delete;
    TAdaDrawObj& operator=(const TAdaDrawObj&) = delete;

    void Init(int AIdx, TColor Colour);
    // A and M emptied, L all NaN.
    void Clear();
    TObject* Parent() const { return FParent; }

    TVertex3DArr A; // segments P-N
    TVector3DArr M;
    TVertex3D L; // label anchor P and direction N
    int Idx = 0;
    TColor DrwCol = 0;
    TLineMode LineMode = lmSolid;
    TMeasLabelPos LP = tmlpCenter;
    TStringList SL;

private:
    TObject* FParent; // the item it belongs to
};

// Not owning: every drawing object is in it while it lives.
class TAdaMeasureDrawList {
public:
    int Count() const { return static_cast<int>(FList.size()); }
    TAdaDrawObj* Items(int I) const { return FList[static_cast<size_t>(I)]; }
    void Add(TAdaDrawObj* Obj) { FList.push_back(Obj); }
    void Remove(TAdaDrawObj* Obj);
    // The objects of the view CurrViewDir, for the screen, black and white, print or pick.
    void Draw(int SelIdx, bool BlackWhite, bool IsPicking, bool IsPrinting, bool IsEditing,
              TViewDir CurrViewDir, double Scale) const;

private:
    std::vector<TAdaDrawObj*> FList;
};

// None before the unit starts and after it ends.
TAdaMeasureDrawList* GlobalAdaDrawList();

void AdaMeasureObjectsInitialize();
void AdaMeasureObjectsFinalize();
