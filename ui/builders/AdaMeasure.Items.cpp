// The adaptation dimensioning's items: adding and changing them with picked points, the list,
// the field changes and the sign characters.
#include <cmath>

#include "AdaMeasure.h"
#include "GestalterUtils.h"
#include "SysGeom3D.h"
#include "SysMath.h"
#include "SysWin.h"
#include "SysUiHook.h"
#include "SysWin.Messages.h"

using namespace AdaMeasure;

namespace {
// Carries dimension data between the form's plain fields and the measure's items, and turns picked
// points into item coordinates. NewMeasureClick appends an item and opens the edit mode,
// PickResPoint then fills the point that ActiveP names, and a second click closes the mode.
// ListLines, ListIndex and CurrMeasureItemIdxValue run parallel to the item list, so code that
// adds or deletes items must bring them along. Field edits go through FieldChanged into the
// current item and end in ItemChanged, which renews the caption and the view.
std::string Dec3(double V) {
    return FormatFloatAligned(V, 0, 3, false, false);
}
std::string PointFieldText(const TVector3D& P) {
    return VectorToText3D(P, "", false, 0, 0);
}
// Text that is not a whole number counts as 1, the empty field included.
int TopOf(const std::string& S) {
    int V;
    return TryStrToInt(S, V) ? V : 1;
}
} // namespace

// Null stands for no measure or no valid selection, with -1 as the usual index for none. The item
// belongs to the measure's list, so the pointer must not be kept across a deletion.
TAdaMeasureItem* TAdaMeasureForm::CurrItem() const {
    if (!FAdaMeasure || CurrMeasureItemIdxValue < 0 ||
        CurrMeasureItemIdxValue >= FAdaMeasure->MeasureItems().Count())
        return nullptr;
    return &FAdaMeasure->MeasureItems().Items(CurrMeasureItemIdxValue);
}

void TAdaMeasureForm::FillList() {
    ListLines.clear();
    if (FAdaMeasure) {
        for (int I = 0; I < FAdaMeasure->MeasureItems().Count(); ++I)
            ListLines.push_back(FAdaMeasure->MeasureItems().Items(I).Caption());
    }
    // Only ListIndex is corrected here; callers that delete an item set CurrMeasureItemIdxValue
    // themselves afterwards.
    if (ListIndex >= static_cast<int>(ListLines.size()))
        ListIndex = -1;
}

void TAdaMeasureForm::SetEditMode(bool On) {
    MeasureItemEditMode = On;
    // Grid, list and direction buttons are locked during an edit, so that neither the view nor the
    // current item changes from there while points are being picked.
    GridEnabled = ListEnabled = DirButtonsEnabled = !On;
    ItemFieldsEnabled = On;
    DelEnabled = !On;
    SendCmd(On ? gmOn : gmOff);
}

void TAdaMeasureForm::FieldsIntoItem(TAdaMeasureItem& Item) const {
    Item.MeasureType = TEnum<TMeasureType>::Cast(MeasureTypeIdx, tmtCarthesic);
    Item.LineType = TEnum<TMeasLineType>::Cast(LineTypeIdx, tmlInner);
    Item.LabelPos = TEnum<TMeasLabelPos>::Cast(LabelPosIdx, tmlpCenter);
    // The field counts tenths: 25 becomes an offset of 2.5, and ListClick multiplies by ten again.
    Item.Off = Off / 10.0;
    Item.PreStr = Prefix;
    Item.SufStr = Suffix;
    Item.TolStr = Tol;
    Item.MOutValue = StrToFloatDotDef(OutDim, false, 0);
    Item.Varia = Var;
    Item.Kolbrin = TopOf(Top);
}

std::unique_ptr<TAdaMeasureItem> TAdaMeasureForm::NewItemFromFields() const {
    auto Item = std::make_unique<TAdaMeasureItem>();
    // FCurrView must be set here, since the item takes over its direction and rotation.
    Item->View = FCurrView->Dir;
    Item->VRot = FCurrView->Rot;
    FieldsIntoItem(*Item);
    return Item;
}

void TAdaMeasureForm::ClearItemFields() {
    for (std::string& P : PText)
        P.clear();
    TrueDim.clear();
    OutDim.clear();
    Prefix.clear();
    Suffix.clear();
    Tol.clear();
}

void TAdaMeasureForm::NewMeasureClick(bool Down) {
    const int S = CurrSlot();
    // The tests apply only to pressing the button, so that an edit already begun can always be
    // ended. NewDown is taken back to release the button again.
    if (Down && !SlotView(S)) {
        NewDown = false;
        ShowError(TranslateText("Kein Ansicht zum Bemaßen ausgewählt!"));
        return;
    }
    if (Down && S == PerspectiveSlot) {
        NewDown = false;
        ShowError(TranslateText("Für diese Ansicht ist keine Bemaßung möglich!"));
        return;
    }
    NewDown = Down;
    SetEditMode(Down);
    EditEnabled = !Down;
    TAdaMeasureItemList& Items = FAdaMeasure->MeasureItems();
    if (Down) {
        NewCaption = "Fertig";
        PrintEnabled = false;
        // Must precede NewItemFromFields, or the new item would inherit the texts of the one shown
        // before. Measure type, line type, label position and offset are left alone and do carry
        // over.
        ClearItemFields();
        Items.Add(NewItemFromFields());
        ListLines.push_back(Items.Items(Items.Count() - 1).Caption());
        CurrMeasureItemIdxValue = ListIndex = Items.Count() - 1;
        ActiveP = 0;
    } else {
        NewCaption = "Maß anfügen";
        PrintEnabled = true;
        // An empty second field means that no second point was picked, so the unfinished item is
        // removed again. With three older items the new one has index 3; after its deletion the
        // selection falls to index 2, or to -1 if the list is empty.
        if (PText[1].empty() && Items.Count() > 0) {
            Items.Delete(Items.Count() - 1);
            FillList();
            CurrMeasureItemIdxValue = ListIndex = static_cast<int>(ListLines.size()) - 1;
        } else if (Items.Count() > 0) {
            // Reads the finished item back, so that the fields show its stored values instead of
            // the pick texts.
            ListClick(Items.Count() - 1);
        }
        ActiveP = 0;
        RefPt = false;
    }
    FAdaMeasure->Description = Description;
    SendCmd(gmRefreshView);
}

void TAdaMeasureForm::EditMeasureClick(bool Down) {
    const int S = CurrSlot();
    if (Down && (!SlotView(S) || S == PerspectiveSlot)) {
        EditDown = false;
        ShowError(TranslateText(SlotView(S) ? "Für diese Ansicht ist keine Bemaßung möglich!"
                                            : "Kein Ansicht zum Bemaßen ausgewählt!"));
        return;
    }
    EditDown = Down;
    SetEditMode(Down);
    NewEnabled = !Down;
    if (Down) {
        EditCaption = "Fertig";
        RefPt = false;
        PrintEnabled = false;
    } else {
        EditCaption = "Maß ändern  ";
        PrintEnabled = true;
        if (TAdaMeasureItem* Item = CurrItem()) {
            // The fields are stored together here, while the points are not among them:
            // PickResPoint has already written those into the item.
            FieldsIntoItem(*Item);
            ItemChanged();
        }
    }
    FAdaMeasure->Description = Description;
    SendCmd(gmRefreshView);
}

void TAdaMeasureForm::DeleteMeasure() {
    if (ListIndex < 0 || ListIndex >= static_cast<int>(ListLines.size())) {
        ShowError(TranslateText("Kein Maß-Eintrag zum Löschen ausgewählt!"));
        return;
    }
    RefPt = false;
    // Kept apart because FillList may set ListIndex to -1 when the last line goes.
    const int I = ListIndex;
    if (AskYesNoFmt(TranslateText("Maß-Eintrag %d [%s] wirklich löschen?"),
                    {I + 1, ListLines[static_cast<std::size_t>(I)]}) == IDYES) {
        FAdaMeasure->MeasureItems().Delete(I);
        FillList();
        // The selection moves to the line before: deleting index 2 selects 1, deleting index 0
        // selects the new first line, and an emptied list gives -1.
        ListIndex = ListLines.empty() ? -1 : std::max(0, I - 1);
        CurrMeasureItemIdxValue = ListIndex;
    }
    SendCmd(gmRefreshView);
}

// Fills the fields directly and not through FieldChanged, so that merely selecting an item does
// not mark the project as modified.
void TAdaMeasureForm::ListClick(int Index) {
    if (!FAdaMeasure || Index < 0 || Index >= FAdaMeasure->MeasureItems().Count())
        return;
    const TAdaMeasureItem& It = FAdaMeasure->MeasureItems().Items(Index);
    MeasureTypeIdx = It.MeasureType;
    LineTypeIdx = It.LineType;
    LabelPosIdx = It.LabelPos;
    // Rounded because ten times a decimal fraction can fall just below the whole number, and a
    // plain cast would then lose a tenth.
    Off = static_cast<int>(std::lround(It.Off * 10));
    TrueDim = Dec3(It.MTrueValue);
    OutDim = Dec3(It.MOutValue);
    Prefix = It.PreStr;
    Suffix = It.SufStr;
    Tol = It.TolStr;
    Var = It.Varia;
    Top = std::to_string(It.Kolbrin);
    PText[0] = PointFieldText(It.P1);
    PText[1] = PointFieldText(It.P2);
    // NaN in P3 means that there is no third point; the field stays empty then.
    PText[2] = Vector3DHasNaN(It.P3) ? std::string() : PointFieldText(It.P3);
    ActiveP = 0;
    CurrMeasureItemIdxValue = ListIndex = Index;
    SendCmd(gmRefreshView);
}

void TAdaMeasureForm::ItemChanged() {
    if (TAdaMeasureItem* Item = CurrItem()) {
        if (CurrMeasureItemIdxValue < static_cast<int>(ListLines.size()))
            ListLines[static_cast<std::size_t>(CurrMeasureItemIdxValue)] = Item->Caption();
    }
    SendCmd(gmRefreshView);
    MarkProjectModified();
}

void TAdaMeasureForm::FieldChanged(TField F) {
    // The description belongs to the measure and not to an item, so it is handled before the test
    // for a current item and works with an empty list too.
    if (F == fDescription) {
        if (FAdaMeasure)
            FAdaMeasure->Description = Description;
        MarkProjectModified();
        return;
    }
    TAdaMeasureItem* Item = CurrItem();
    if (!Item)
        return;
    switch (F) {
    case fMeasureType:
        Item->MeasureType = TEnum<TMeasureType>::Cast(MeasureTypeIdx, tmtCarthesic);
        // The number of points depends on the type, so picking starts again at the first one.
        ActiveP = 0;
        SignFieldsOfType(Item->MeasureType, Prefix, Suffix);
        Item->PreStr = Prefix;
        Item->SufStr = Suffix;
        break;
    case fLineType:
        Item->LineType = TEnum<TMeasLineType>::Cast(LineTypeIdx, tmlInner);
        break;
    case fLabelPos:
        Item->LabelPos = TEnum<TMeasLabelPos>::Cast(LabelPosIdx, tmlpCenter);
        break;
    case fVariant:
        Item->Varia = Var;
        break;
    case fOffset:
        Item->Off = Off / 10.0;
        break;
    case fOutValue:
        Item->MOutValue = StrToFloatDotDef(OutDim, false, 0);
        break;
    case fPrefix:
        Item->PreStr = Prefix;
        // An emptied field leaves the hint at the last text that was used; suffix and tolerance do
        // the same.
        if (!Prefix.empty())
            PrefixHint = Prefix;
        break;
    case fSuffix:
        Item->SufStr = Suffix;
        if (!Suffix.empty())
            SuffixHint = Suffix;
        break;
    case fTolerance:
        Item->TolStr = Tol;
        if (!Tol.empty())
            TolHint = Tol;
        break;
    case fTop:
        Item->Kolbrin = TopOf(Top);
        break;
    default:
        break;
    }
    ItemChanged();
}

void TAdaMeasureForm::PrefixDblClick() {
    // The namespace must be named: without it the call would find this method itself, which takes
    // no argument.
    Prefix = AdaMeasure::PrefixDblClick(Prefix);
    FieldChanged(fPrefix);
}

void TAdaMeasureForm::SuffixDblClick() {
    Suffix = AdaMeasure::SuffixDblClick(Suffix);
    FieldChanged(fSuffix);
}

void TAdaMeasureForm::TolDblClick() {
    Tol = AdaMeasure::TolDblClick(Tol);
    FieldChanged(fTolerance);
}

void TAdaMeasureForm::TopDblClick() {
    Top = AdaMeasure::TopDblClick(Top);
    FieldChanged(fTop);
}

void TAdaMeasureForm::OffsetDblClick() {
    Off = -Off;
    FieldChanged(fOffset);
}

void TAdaMeasureForm::PointFieldClick(int I) {
    if (I == 0)
        ActiveP = 0;
}

void TAdaMeasureForm::PickResPoint(const TGlobalMeasureTicket& T) {
    TAdaMeasureItem* Item = CurrItem();
    // Picks that arrive outside the edit mode or without a current item are ignored.
    if (!MeasureItemEditMode || !Item)
        return;
    const std::string Text =
        PointFieldText(T.Pos) +
        SafeFormat("  U%s V%s W%s",
                   {FloatToStrDec3(T.Dir[0]), FloatToStrDec3(T.Dir[1]), FloatToStrDec3(T.Dir[2])});
    if (ActiveP == 0) {
        PText[0] = Text;
        ActiveP = 1;
        Item->P1 = T.Pos;
        Item->R1 = T.Name;
    } else if (ActiveP == 1 || (ActiveP == 2 && RefPt)) {
        PText[1] = Text;
        // These three types are complete with two points, so ActiveP runs 0, 1, 0 and the next
        // pick sets P1 anew. With RefPt on it stays at 1: P1 remains as the reference and each
        // further pick replaces P2.
        const bool TwoPoints = Item->MeasureType == tmtDirect ||
                               Item->MeasureType == tmtCarthesic ||
                               Item->MeasureType == tmtCenterline;
        ActiveP = TwoPoints ? (RefPt ? 1 : 0) : 2;
        Item->P2 = T.Pos;
        Item->R2 = T.Name;
    } else {
        PText[2] = Text;
        ActiveP = 0;
        Item->P3 = T.Pos;
        Item->R3 = T.Name;
    }
    SendCmd(gmRefreshView);
}
