// One item of a console's part list and the list in parent order: the one-line text form in
// which adaptations keep their consoles, the editing and reading of dimension and parameter
// strings, the creation from the article database and the kind captions.
#pragma once

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "AdaptationObjects.h"
#include "RtlClasses.h"
#include "SysBase.h"
#include "SysKernel.h"
#include "SysVarRec.h"

class TIndiData {
public:
    QV_EXCEPTIONS(TIndiData);
    QV_NESTED_ENUM(TIndiData, TImageMode, imDirect, imAnlagen, imSpanner, imRV, imPass, imAbstimm,
                   imSchraub, imVerstell, imQuaderLight, imKolbrinDirect, imUnknown)
    class TList;

    TIndiData(const std::string& AArtNr, const std::string& AProfil, const std::string& ABez,
              const std::string& ADim, const std::string& APara, const std::string& AVari);
    // An item read from its one-line text form.
    explicit TIndiData(const std::string& Line);
    TIndiData(const TIndiData&) = delete;
    TIndiData& operator=(const TIndiData&) = delete;

    static std::unique_ptr<TIndiData> CreateKTRX(const std::string& ClassName, TProfil Profil,
                                                 const std::string& Dim = {},
                                                 const std::string& Para = {});
    static std::unique_ptr<TIndiData> CreateKTRX(const std::string& ClassName, TProfil Profil,
                                                 const std::string& DimFmt, TVarRecs DimArgs,
                                                 const std::string& Para);
    static std::unique_ptr<TIndiData> CreateKTRXPara(const std::string& ClassName, TProfil Profil,
                                                     const std::string& Dim,
                                                     const std::string& ParaFmt, TVarRecs ParaArgs);
    static std::unique_ptr<TIndiData> CreateKTRX(const std::string& ClassName, TProfil Profil,
                                                 const std::string& DimFmt, TVarRecs DimArgs,
                                                 const std::string& ParaFmt, TVarRecs ParaArgs);
    // An item for a turn and swivel unit.
    static std::unique_ptr<TIndiData> CreateRV(TProfil Profil, const std::string& Para);
    // An item for a catalogue article, or null when the database does not know it.
    static std::unique_ptr<TIndiData> CreateFromDBData(const std::string& N, const std::string& P,
                                                       const std::string& V, const std::string& D);

    int CreateId() const { return FCreateId; }
    // 0 for a missing item.
    static int CreateIdOf(const TIndiData* Item) { return Item ? Item->FCreateId : 0; }
    const std::string& ArtNr() const { return FArtNr; }
    const std::string& Profil() const { return FProfil; }
    const std::string& Bez() const { return FBez; }
    const std::string& Dim() const { return FDim; }
    const std::string& Para() const { return FPara; }
    const std::string& Vari() const { return FVari; }
    const std::string& Tags() const { return FTags; }
    int ParentIndex() const { return FParentIndex; }
    int ImageIndex() const { return FImageIndex; }
    TIndiData* Parent() const { return FParent; }
    // The texts become fields of one ";"-separated line: a ";" or a line break in them raises
    // eMinor naming the field.
    void SetArtNr(const std::string& Value);
    void SetBez(const std::string& Value);
    void SetDim(const std::string& Value);
    void SetPara(const std::string& Value);
    void SetVari(const std::string& Value);
    void SetTags(const std::string& Value);
    void SetParentIndex(int Value) { FParentIndex = Value; }
    void SetImageIndex(int Value) { FImageIndex = Value; }
    void SetParent(TIndiData* Value) { FParent = Value; }

    // The one-line text form (property Text); empty for a missing item.
    std::string SaveToString() const;
    std::string Text() const { return SaveToString(); }
    static std::string TextOf(const TIndiData* Item) { return Item ? Item->SaveToString() : ""; }
    // Reads the line as it stands; Parent is not read.
    void LoadFromString(const std::string& Line);

    void InsPara(const std::string& Value);
    void InsPara(const std::string& Fmt, TVarRecs Args);
    void AddPara(const std::string& Value);
    void AddPara(const std::string& Fmt, TVarRecs Args);
    void AddNonDBPara(const std::string& Value);
    void AddNonDBPara(const std::string& Fmt, TVarRecs Args);

    // The tree caption and the base article number (through the positioning-kit attribute of
    // a "KTRX_" part class).
    std::string TreeInfo() const;
    std::string BaseArtNr() const;
    // The article's dimension text and description; empty when it is not found.
    std::string FindArtDim(const std::string& AArtNr) const;
    static std::string FindArtBez(const std::string& AArtNr);
    void Dump() const;

    static std::string GetItem(const std::string& M, const std::string& S);
    static double GetValue(const std::string& T, const std::string& S);
    static double GetDim(const std::string& S, int N);
    static bool TryGetMH(const std::string& S, double& M, double& H);
    static double GetAnlageHoehe(TAnlage Anlage, const std::string& Dim);
    static std::string GetHMin(const std::string& Raster);
    static int GetImageIndex(TImageMode Mode, int Idx);
    // Applies an adaptation's height offset to a contact's dimension and parameter strings.
    static void AddLPlusAndRot(TAnlage Anlage, const std::string& Off, std::string& Dim,
                               std::string& Par, bool& R);
    static void ResetCreateId();

private:
    void SetTexts(const std::string& AArtNr, const std::string& AProfil, const std::string& ABez,
                  const std::string& ADim, const std::string& APara, const std::string& AVari);
    // The class "TQv" + ArtNr and its two attributes, for "KTRX_" part classes.
    bool TryGetKTRXInfo(std::string& BaseNr, bool& HasBaseNr, std::string& Caption,
                        bool& HasCaption) const;

    int FCreateId = 0;
    std::string FArtNr;
    std::string FProfil;
    std::string FBez;
    std::string FDim;
    std::string FPara;
    std::string FVari;
    int FParentIndex = -1;
    int FImageIndex = -1;
    TIndiData* FParent = nullptr;
    std::string FTags;
};

// The items of a console in parent order: every item's parent stands before it, depth first,
// so that list index i is the i-th node of the list shown as a tree.
class TIndiData::TList {
public:
    // An owning list frees its items; a temporary one only refers to them.
    explicit TList(bool OwnsObjects);
    ~TList();
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;

    bool OwnsObjects() const { return FOwnsObjects; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TIndiData* Items(int I) const;
    int IndexOf(const TIndiData* Item) const;
    // An owning list takes the item over.
    int Add(TIndiData* Item);
    int Add(std::unique_ptr<TIndiData> Item) { return Add(Item.release()); }
    void Insert(int I, TIndiData* Item);
    // Takes the item out without freeing it.
    TIndiData* Extract(TIndiData* Item);
    // The list's move: the item taken out and inserted at ToIndex.
    void Move(int FromIndex, int ToIndex);
    void Clear();

    // Only for a list that owns its items: the items read are new.
    void AssignFrom(const TStringList& Source);
    void AssignTo(TStringList& Dest) const;
    void ValidateParents();
    TIndiData* FindFirstSuccessor(const TIndiData* Item) const;
    void MoveItemAfter(TIndiData* Item, TIndiData* Dest);
    void Dump() const;

private:
    std::vector<TIndiData*> FItems;
    bool FOwnsObjects;
};

// The caption of a kind code, translated.
std::string GetIndiKindCaption(int Code);
// Every kind code with its caption as written (the pictures of the value input name them).
std::vector<std::pair<int, std::string>> IndiKindCaptions();
// The kind code of a description whose first three characters are an integer of at least 0.
bool TryGetIndiKindCode(const std::string& Bez, int& Code);
