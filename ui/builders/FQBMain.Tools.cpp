// The standard builder's editing tools: the context and tree menus with their deletions, the
// property editing with its transformation difference, the collision display, the face
// collision check, the item exchange and the CNC project.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "FQBMain.h"

// The project holds an ini file by value.
#include "SysIniFile.h"
#include "CncProjekt.h"
#include "FViewer.Print.h"
#include "FaceCollisionChecker.h"
#include "FFaceData.h"
#include "GestalterUtils.h"
#include "ModelQv.h"
#include "QvAdaptation.h"
#include "QvComment.h"
#include "QvFootplate.h"
#include "QvKolbrin.Footplate.h"
#include "QvKolbrin.Plates.h"
#include "QvProperties.h"
#include "QvStruts.h"
#include "QvVolume.h"
#include "RtlStrings.h"
#include "SysGeom3D.h"
#include "SysHelper.h"
#include "SysMatrix4D.h"
#include "SysProject.h"
#include "SysTicket.h"
#include "SysUiHook.Input.h"
#include "SysWin.Files.h"
#include "SysWin.h"
#include "SysWin.Messages.h"
#include "SysWinDirs.h"

namespace fs = std::filesystem;

// ---- What the tools store ----

void TQBModelPort::SaveModelForReload(TModelQv& M) {
    M.SaveForReload();
}
void TQBModelPort::WriteProperties(TModelQv& M) {
    M.WriteProperties();
}
void TQBModelPort::WriteComments(TModelQv& M) {
    M.WriteAnmerkungen();
}
void TQBModelPort::SaveStrutParams(TModelQv& M) {
    M.SaveStrutManagerParams();
}

// ---- Helpers ----

std::string ShortTreeName(const std::string& Name) {
    // Characters, not bytes: umlauts count once.
    std::size_t Chars = 0, Cut = 0;
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx; skipping them
    // counts characters. Cut is the byte where the thirteenth character starts, so no character is
    // split.
    for (std::size_t I = 0; I < Name.size(); ++I) {
        if ((static_cast<unsigned char>(Name[I]) & 0xC0) != 0x80) {
            if (Chars == 12)
                Cut = I;
            ++Chars;
        }
    }
    // Names of up to 15 characters stay whole, since 12 plus the three dots would not be shorter.
    // The 16 characters of "Adaption_Test_01" become "Adaption_Tes...".
    return Chars >= 16 ? Name.substr(0, Cut) + "..." : Name;
}

// Starts with E itself, so an adaptation returns itself. Null in gives null out, which the callers
// use with an empty selection.
TQvAdaptation* AdaptationOf(TQvElement* E) {
    for (; E; E = E->Parent()) {
        if (auto* A = dynamic_cast<TQvAdaptation*>(E))
            return A;
    }
    return nullptr;
}

namespace {
bool IsFootplate(const TQvElement* E) {
    return dynamic_cast<const TQvKTRX_Footplate*>(E) || dynamic_cast<const TQvFootplateClassic*>(E);
}

template <class T> T* Ancestor(TQvElement* E) {
    for (; E; E = E->Parent()) {
        if (auto* R = dynamic_cast<T*>(E))
            return R;
    }
    return nullptr;
}

// Judged by the first child alone; an empty group does not count as external.
bool IsExternalGroup(TQvElement* E) {
    auto* G = dynamic_cast<TQvGroup*>(E);
    return G && G->ChildCount() > 0 && G->Child(0) && G->Child(0)->Tagged(tgExternal);
}

// On the alignment axis the plates meet, on the two others they overlap.
bool Touches(TQvElement& Plate, TQvElement& Foot) {
    const TQvAlign Axes[3] = {alX, alY, alZ};
    const TQvAlign Align = Plate.Align();
    for (TQvAlign A : Axes) {
        // A distance above 1e-6 counts as overlap on the two other axes. Distances of 0 on the
        // alignment axis and 40 and 25 elsewhere touch; with 0 in place of the 25 the plates share
        // just an edge, which is no contact.
        const double D = Plate.InnerDistance(Foot, A);
        if (A == Align ? std::abs(D) > 1e-6 : D <= 1e-6)
            return false;
    }
    return true;
}
} // namespace

// ---- Property state and the context menu ----

TQBPropertyState TQBMF::PropertyStateOf(TQvElement* E) {
    // For a null element the defaults come back, with Allowed false. Callers rely on this: once
    // they have tested Allowed, they may use the element without a null check of their own.
    TQBPropertyState S;
    if (!E)
        return S;
    S.Allowed = E->PropertiesAllowed();
    if (TModelQv* Root = FPort->Model())
        S.Model = Root->FindSubModell(E);
    // A record is reported only together with its model, so a set Record implies a set Model. The
    // else branch clears whatever the failed search may have left in Record.
    if (S.Model && S.Model->PListe().TryFind(E->PropertyName(), S.Record))
        S.Aktiv = S.Record->Aktiv();
    else
        S.Record = nullptr;
    S.AdaFixed = TQvAdaptation::AssociatedParentIsFixed(E);
    return S;
}

TQBContextMenu TQBMF::ContextMenu() {
    TQBContextMenu Menu;
    // The captions are translated before the first return, so the menu is readable without a
    // selection too.
    Menu.EditAdaCaption = TranslateText(Menu.EditAdaCaption);
    Menu.CopyNameCaption = TranslateText(Menu.CopyNameCaption);
    Menu.PropertiesCaption = TranslateText(Menu.PropertiesCaption);
    Menu.DeleteCaption = TranslateText(Menu.DeleteCaption);
    Menu.CncProjectEnabled = FLastModellRebuildMode == mrRebuildQuick;
    Menu.CncProjectCaption = TranslateText(
        Menu.CncProjectEnabled ? "Projektübersicht" : "Projektübersicht verfügbar nach \"Start\"");
    TQvElement* E = CurrSelectedQvE();
    if (!E)
        return Menu;
    TModelQv* Root = FPort->Model();
    // Editing needs an adaptation that belongs to a model and has a positive reference id, because
    // ContextEditAdaptation sends the model's file and that id.
    if (TQvAdaptation* A = AdaptationOf(E); A && Root && Root->FindSubModell(A) && A->RefId() > 0) {
        Menu.EditAdaEnabled = true;
        Menu.EditAdaCaption = TranslateFormat("Adaption %s bearbeiten", {IntToStr(A->RefId())});
        Menu.SettingsInfoEnabled = !A->VariatorList().empty();
    }
    Menu.CopyNameEnabled = true;
    Menu.CopyNameCaption = TranslateFormat("\"%s\" in Zwischenablage", {E->PropertyName()});
    const TQBPropertyState S = PropertyStateOf(E);
    Menu.AktivEnabled = S.Allowed && !S.AdaFixed;
    Menu.AktivChecked = S.Aktiv;
    // Lower override values leave ProfileChecked at its default.
    if (S.Record && S.Record->ProfileOverride() >= TQvProperties::poQEM)
        Menu.ProfileChecked = static_cast<int>(S.Record->ProfileOverride());
    Menu.PropertiesEnabled = S.Allowed && !S.AdaFixed;
    Menu.PropertiesCaption =
        TranslateText(S.Record ? "Eigenschaften ändern" : "Eigenschaften anlegen");
    const char* Delete = nullptr;
    TQvElement* Strut = nullptr;
    if (IsFootplate(E))
        Delete = "Fußplatte \"%s\" löschen";
    else if (dynamic_cast<TQvKTRX_FootplateConnector*>(E))
        Delete = "Absteckschraube \"%s\" löschen";
    else if (TQvStrutManager::IsStrut(E, Strut))
        Delete = "Strebe \"%s\" löschen";
    if (Delete) {
        Menu.DeleteEnabled = true;
        Menu.DeleteCaption = TranslateFormat(Delete, {(Strut ? Strut : E)->PropertyName()});
    }
    return Menu;
}

// Gives an empty text when the element lies in no adaptation; ContextSettingsInfo then shows
// nothing.
std::string TQBMF::SettingsInfoText(TQvElement* E) {
    TQvAdaptation* A = AdaptationOf(E);
    if (!E || !A)
        return {};
    std::string Text = TranslateFormat("Einstellungen von Adaption %s:", {A->ExtName()});
    Text += "\r" + VariatorsInfoText(A->VariatorList());
    Text += "\r" + TranslateFormat("Stackparameter von %s.%s (Id=%d):",
                                   {E->ClassName(), E->Name(), static_cast<int>(E->IdCreate())});
    Text += "\r" + SafeFormat("StackPlus=(%s) StackMinus=(%s) StackSeq=\"%s\"",
                              {Vector3DToText(E->StackPlus()), Vector3DToText(E->StackMinus()),
                               E->StackOffsSeq()});
    return Text;
}

void TQBMF::ContextSettingsInfo() {
    const std::string Text = SettingsInfoText(CurrSelectedQvE());
    if (!Text.empty())
        ShowInfo(Text);
}

void TQBMF::ContextEditAdaptation() {
    TQvAdaptation* A = AdaptationOf(CurrSelectedQvE());
    TModelQv* Root = FPort->Model();
    TModelQv* M = A && Root ? Root->FindSubModell(A) : nullptr;
    if (!M)
        return;
    // The request goes out as a command ticket and not as a direct call. It names the file of the
    // sub-model that holds the adaptation, not that of the whole fixture.
    TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>(
        nullptr, "cmd.LoadIC",
        SafeFormat("Filename=\"%s\" RefId=%d", {M->OrigFileName(), A->RefId()}), nullptr));
}

void TQBMF::ContextCopyName() {
    if (TQvElement* E = CurrSelectedQvE(); E && OnClipboardText)
        OnClipboardText(E->PropertyName());
}

// Flips the active state in the property record and writes the list at once. An element without a
// record gets one first, and the flip then starts from the state of a fresh record.
void TQBMF::ContextToggleAktiv() {
    TQvElement* E = CurrSelectedQvE();
    const TQBPropertyState S = PropertyStateOf(E);
    if (!S.Allowed || S.AdaFixed || !S.Model)
        return;
    TQvProperties* P = nullptr;
    S.Model->PListe().TryFindOrCreate(E->PropertyName(), P);
    P->SetAktiv(!P->Aktiv());
    FPort->WriteProperties(*S.Model);
}

void TQBMF::ContextProfileOverride(int Tag) {
    TQvElement* E = CurrSelectedQvE();
    const TQBPropertyState S = PropertyStateOf(E);
    if (!S.Allowed || !S.Model)
        return;
    TQvProperties* P = nullptr;
    // Choosing a profile creates the record if there is none, so the choice has a place to be
    // stored.
    S.Model->PListe().TryFindOrCreate(E->PropertyName(), P);
    P->SetProfileOverride(Tag);
    FPort->WriteProperties(*S.Model);
}

void TQBMF::ContextDelete() {
    TQvElement* E = CurrSelectedQvE();
    if (!E)
        return;
    TQvElement* Strut = nullptr;
    if (dynamic_cast<TQvKTRX_Footplate*>(E)) {
        // Must come before the deletion: the adaptations are found by testing which connector
        // plates touch this foot plate, and that needs the plate in place.
        MarkAdaptationsOnFootplate(*E);
        // A kit foot plate goes with its whole group element.
        DeleteElement(E->Parent() && E->Parent()->Parent() ? E->Parent() : E, false);
    } else if (IsFootplate(E) || dynamic_cast<TQvKTRX_FootplateConnector*>(E)) {
        if (IsFootplate(E))
            MarkAdaptationsOnFootplate(*E);
        DeleteElement(E, false);
    } else if (TQvStrutManager::IsStrut(E, Strut)) {
        if (TModelQv* M = FPort->Model()) {
            // The strut is deactivated in the manager and the parameters are stored before the
            // element goes, so the saved state already agrees with the model without it.
            M->StrutManager().DeactivateStrut(*Strut);
            FPort->SaveStrutParams(*M);
        }
        DeleteElement(Strut, false);
    }
}

// ---- Deleting ----

void TQBMF::DeleteProperties(TModelQv& M, TQvProperties* Record) {
    if (!Record)
        return;
    // The tree shows the record: it goes before the record is freed.
    ClearStructureTree();
    // Copied because the removal frees the record, and the name belongs to it.
    const std::string Name = Record->Name();
    M.PListe().Remove(Name);
    FPort->WriteProperties(M);
    MarkProjectModified();
    RefreshTreeView();
}

void TQBMF::DeleteElement(TQvElement* E, bool WholeContent) {
    if (!E)
        return;
    // Selection, collision display and structure tree hold plain pointers to elements. Each has to
    // let go before anything is freed below.
    SelectElement(nullptr, false);
    TModelQv* Root = FPort->Model();
    // Looked up while E still hangs in the model; after the deletion the search would have nothing
    // to go by.
    TModelQv* M = Root ? Root->FindSubModell(E) : nullptr;
    if (FCE1 || FCE2)
        ShowCollision(nullptr, nullptr);
    ClearStructureTree();
    // Whole content empties a container but keeps the container itself and its property record.
    // Otherwise the record is removed and written first, then the element is deleted through its
    // parent.
    if (WholeContent) {
        if (auto* C = dynamic_cast<TQvContainer*>(E))
            C->Clear();
    } else {
        TQvProperties* Record = nullptr;
        if (M && M->PListe().TryFind(E->PropertyName(), Record)) {
            const std::string Name = E->PropertyName();
            M->PListe().Remove(Name);
            FPort->WriteProperties(*M);
        }
        if (auto* Parent = dynamic_cast<TQvContainer*>(E->Parent()))
            Parent->Delete(Parent->IndexOf(E));
    }
    // Saved after the removal, so a reload does not bring the element back.
    if (M)
        FPort->SaveModelForReload(*M);
    RefreshTreeView();
    MarkProjectModified();
    RefreshView();
}

// Goes through the connector plates of the consoles and picks those that touch the foot plate. The
// adaptation that each one's reference group points to is set to astReady. Callers run this before
// they delete the plate.
void TQBMF::MarkAdaptationsOnFootplate(TQvElement& Footplate) {
    TModelQv* Root = FPort->Model();
    TModelQv* M = Root ? Root->FindSubModell(&Footplate) : nullptr;
    if (!M)
        return;
    M->Konsolen().ForEachElementDo(
        [&](TQvElement& E) {
            if (!dynamic_cast<TQvKTRX_ConnectorPlate*>(&E) || !Touches(E, Footplate))
                return;
            if (auto* G = Ancestor<TQvAdaReferenceGroup>(&E); G && G->RefAda())
                G->RefAda()->SetStatus(astReady);
        },
        true);
}

// ---- The structure tree's menu ----

TQBTreeMenu TQBMF::TreeMenu(const TModelTreeNode* Node) {
    // The tests run from special to general and the first match returns, so their order decides
    // which entry an element gets. The actions keep plain pointers to model items, and one also
    // keeps the node: a menu must not be used after the tree or the model has changed.
    TQBTreeMenu Menu;
    if (!Node)
        return Menu;
    TModelQv* Root = FPort->Model();
    const auto Fmt = [](const char* F, TVarRecs Args) { return TranslateFormat(F, Args); };
    // A node without data is a heading. It gets an entry only when its first child is a property
    // record.
    if (!Node->Data) {
        if (!Node->Children.empty() && dynamic_cast<TQvProperties*>(Node->Children[0]->Data)) {
            std::vector<TQvProperties*> Records;
            // Collected now and not in the action, because the action clears the tree first and
            // with it the nodes.
            for (const auto& C : Node->Children)
                if (auto* P = dynamic_cast<TQvProperties*>(C->Data))
                    Records.push_back(P);
            Menu.Delete.Caption = Fmt("alle Eigenschaften (%d Einträge) löschen",
                                      {static_cast<int>(Node->Children.size())});
            Menu.Delete.Action = [this, Root, Records] {
                ClearStructureTree();
                // The records may come from several sub-models. Each model is noted once, so its
                // property list is written once after the removals and not per record.
                std::vector<TModelQv*> Touched;
                for (TQvProperties* P : Records) {
                    TModelQv* M = Root ? Root->FindSubModell(P) : nullptr;
                    if (!M)
                        continue;
                    const std::string Name = P->Name();
                    M->PListe().Remove(Name);
                    if (std::find(Touched.begin(), Touched.end(), M) == Touched.end())
                        Touched.push_back(M);
                }
                for (TModelQv* M : Touched)
                    FPort->WriteProperties(*M);
                MarkProjectModified();
                RefreshTreeView();
            };
        }
        return Menu;
    }
    if (auto* P = dynamic_cast<TQvProperties*>(Node->Data)) {
        const std::string N = ShortTreeName(P->Name());
        Menu.Edit.Caption = Fmt("Eigenschaften für \"%s\" ändern", {N});
        Menu.Edit.Action = [this, Node] { TreeDoubleClick(Node); };
        Menu.Delete.Caption = Fmt("Eigenschaften für \"%s\" löschen", {N});
        Menu.Delete.Action = [this, Root, P] {
            // The model is searched when the action runs, from the record itself; without one
            // nothing is deleted.
            if (TModelQv* M = Root ? Root->FindSubModell(P) : nullptr)
                DeleteProperties(*M, P);
        };
        return Menu;
    }
    auto* E = dynamic_cast<TQvElement*>(Node->Data);
    if (!E)
        return Menu;
    TModelQv* M = Root ? Root->FindSubModell(E) : nullptr;
    if (auto* C = dynamic_cast<TQvComment*>(E)) {
        Menu.Edit.Caption = Fmt("Anmerkung \"%s\" ändern", {C->Name()});
        Menu.Edit.Action = [this, C] {
            // Leaves a running comment mode before the selection changes and enters it again
            // afterwards, so the mode starts with this comment.
            if (ViewerEditMode() == vemComment)
                SetViewerEditMode(vemSelect);
            SelectElement(C, false);
            SetViewerEditMode(vemComment);
        };
        Menu.Delete.Caption = Fmt("Anmerkung \"%s\" löschen", {C->Name()});
        Menu.Delete.Action = [this, C, M] {
            // A comment being edited must not be deleted under the editor, so the mode ends first.
            // Selection and tree let go of it next, for the same reason.
            if (ViewerEditMode() == vemComment)
                SetViewerEditMode(vemSelect);
            SelectElement(nullptr, false);
            ClearStructureTree();
            if (M) {
                M->Anmerkungen().Delete(M->Anmerkungen().IndexOf(C));
                // Comments are stored on their own, so this path writes them directly and does not
                // go through DeleteElement.
                FPort->WriteComments(*M);
            }
            MarkProjectModified();
            RefreshTreeView();
            RefreshView();
        };
        return Menu;
    }
    // Makes the action for the cases that need no preparation. Those that must mark adaptations or
    // deactivate struts first have their own lambdas.
    const auto DeleteItem = [this](TQvElement* Target, bool Whole) {
        return [this, Target, Whole] { DeleteElement(Target, Whole); };
    };
    const std::string Short = ShortTreeName(E->Name());
    // Tested before the foot plates and struts, so an external object is offered for removal as
    // such wherever it hangs.
    if (E->Tagged(tgExternal)) {
        Menu.Delete.Caption = Fmt("externes Objekt \"%s\" entfernen", {Short});
        Menu.Delete.Action = DeleteItem(E, false);
        return Menu;
    }
    if (IsExternalGroup(E)) {
        Menu.Delete.Caption =
            Fmt("externe Objektgruppe \"%s\" (%d Objekte) entfernen", {Short, E->ChildCount()});
        Menu.Delete.Action = DeleteItem(E, false);
        return Menu;
    }
    if (M && E == &M->Fussplatten()) {
        Menu.Delete.Caption = Fmt("alle Fußplatten (%d Objekte) löschen", {E->ChildCount()});
        // True: the container belongs to the model and stays, and just its content goes.
        Menu.Delete.Action = DeleteItem(E, true);
        return Menu;
    }
    // Direct children of the foot plate container: a group, a single plate or some other object. A
    // plate marks its adaptations before it goes.
    if (M && E->Parent() == &M->Fussplatten()) {
        if (dynamic_cast<TQvGroup*>(E)) {
            Menu.Delete.Caption =
                Fmt("Fußplattengruppe \"%s\" (%d Objekte) löschen", {Short, E->ChildCount()});
            Menu.Delete.Action = DeleteItem(E, false);
        } else if (IsFootplate(E)) {
            Menu.Delete.Caption = Fmt("Fußplattenobjekt \"%s\" löschen", {Short});
            Menu.Delete.Action = [this, E] {
                MarkAdaptationsOnFootplate(*E);
                DeleteElement(E, false);
            };
        } else {
            Menu.Delete.Caption = Fmt("Objekt %s löschen", {E->PropertyName()});
            Menu.Delete.Action = DeleteItem(E, false);
        }
        return Menu;
    }
    // One level deeper the element is part of a group, and a part is not deleted alone: caption
    // and action both refer to the group G.
    if (M && E->Parent() && E->Parent()->Parent() == &M->Fussplatten()) {
        TQvElement* G = E->Parent();
        Menu.Delete.Caption = Fmt("Fußplattengruppe \"%s\" (%d Objekte) löschen",
                                  {ShortTreeName(G->Name()), G->ChildCount()});
        Menu.Delete.Action = [this, E, G] {
            if (IsFootplate(E))
                MarkAdaptationsOnFootplate(*E);
            DeleteElement(G, false);
        };
        return Menu;
    }
    if (M && E == &M->StrebenStd()) {
        Menu.Delete.Caption = Fmt("alle Standardstreben (%d Objekte) löschen", {E->ChildCount()});
        Menu.Delete.Action = [this, M, E] {
            // The manager is told first and its parameters are stored, then the container is
            // emptied. The universal struts below follow the same order.
            M->StrutManager().DeactivateStdStrutGroup();
            FPort->SaveStrutParams(*M);
            DeleteElement(E, true);
        };
        return Menu;
    }
    if (M && E == &M->StrebenUni()) {
        Menu.Delete.Caption = Fmt("alle Universalstreben (%d Objekte) löschen", {E->ChildCount()});
        Menu.Delete.Action = [this, M, E] {
            M->StrutManager().DeactivateUniStrutGroup();
            FPort->SaveStrutParams(*M);
            DeleteElement(E, true);
        };
        return Menu;
    }
    // Strut == E limits this to the strut itself. A part of a strut falls through to the property
    // entries, unlike in the context menu, which accepts parts.
    if (TQvElement* Strut = nullptr; M && TQvStrutManager::IsStrut(E, Strut) && Strut == E) {
        Menu.Delete.Caption = Fmt("Strebe \"%s\" löschen", {E->PropertyName()});
        Menu.Delete.Action = [this, M, E] {
            M->StrutManager().DeactivateStrut(*E);
            FPort->SaveStrutParams(*M);
            DeleteElement(E, false);
        };
        return Menu;
    }
    const TQBPropertyState S = PropertyStateOf(E);
    const std::string PN = E->PropertyName();
    // A record offers change and delete, no record offers create. With a fixed adaptation above,
    // the entries are shown but disabled.
    if (S.Record) {
        Menu.Edit.Caption = Fmt("Eigenschaften für \"%s\" ändern", {PN});
        Menu.Edit.Action = [this, E] { EditProperties(E); };
        Menu.Delete.Caption = Fmt("Eigenschaften für \"%s\" löschen", {PN});
        // S is captured by value. Dereferencing its model is allowed because PropertyStateOf gives
        // no record without one.
        Menu.Delete.Action = [this, S] { DeleteProperties(*S.Model, S.Record); };
        Menu.Edit.Enabled = Menu.Delete.Enabled = !S.AdaFixed;
    } else if (S.Allowed && S.Model) {
        Menu.Insert.Caption = Fmt("Eigenschaften für \"%s\" anlegen", {PN});
        Menu.Insert.Action = [this, E] { EditProperties(E); };
        Menu.Insert.Enabled = !S.AdaFixed;
    }
    return Menu;
}

// ---- Properties ----

void TQBMF::ApplyTransformDiff(const std::string& OldTMS, const std::string& NewTMS) {
    const TMatrix4D Old(OldTMS), New(NewTMS);
    // The step that leads from the old placement to the new one. For pure shifts of 10 and then 25
    // along X it is a shift of 15, which is applied on top of where the element stands now.
    const TMatrix4D Diff = New * Old.Inverse();
    // Most calls that change other properties end here, without touching the element.
    if (IsIdentityMatrix(Diff.FTM))
        return;
    TQvElement* E = CurrSelectedQvE();
    if (!E)
        return;
    // Members of a group move together: each gets the same step, so their positions to each other
    // are kept.
    if (auto* G = dynamic_cast<TQvGroup*>(E->Parent())) {
        for (int I = 0; I < G->ChildCount(); ++I)
            if (TQvElement* C = G->Child(I))
                C->TransformLocal(Diff.FTM);
    } else {
        E->TransformLocal(Diff.FTM);
    }
}

void TQBMF::EditProperties(TQvElement* E) {
    const TQBPropertyState S = PropertyStateOf(E);
    if (!E || !S.Allowed || !S.Model || !OnEditProperties)
        return;
    TQvProperties* P = nullptr;
    const bool Existed = S.Model->PListe().TryFindOrCreate(E->PropertyName(), P);
    // The placement last applied. Each update moves the element by the difference since then:
    // going from 10 to 25 and on to 30 moves it by 15 and then by 5, not by 15 and 20.
    std::string Remembered = P->TMS();
    const auto Update = [&] {
        P->ApplyProfileModifier(*E);
        const std::string Now = P->TMS();
        ApplyTransformDiff(Remembered, Now);
        Remembered = Now;
        RefreshView();
    };
    // Update refers to locals of this method, so the callback must be removed before it returns,
    // also when the dialog raises.
    OnPropertiesChanged = Update;
    bool Confirmed = false;
    try {
        Confirmed = OnEditProperties(*P);
    } catch (...) {
        OnPropertiesChanged = nullptr;
        throw;
    }
    OnPropertiesChanged = nullptr;
    // Catches changes the dialog made without calling back. If it restored the old values on
    // cancel, this moves the element back.
    Update();
    if (Confirmed) {
        // A confirmed edit is written to the property list and to the reload state. After a cancel
        // nothing is stored, and a record created just for the dialog is taken out again.
        FPort->WriteProperties(*S.Model);
        FPort->SaveModelForReload(*S.Model);
    } else if (!Existed) {
        const std::string Name = P->Name();
        S.Model->PListe().Remove(Name);
    }
}

// ---- Collision display and checks ----

void TQBMF::ShowCollision(TQvElement* E1, TQvElement* E2) {
    // Clears the marks of the last display before setting new ones. The elements in the slots must
    // still exist at this point, which is why DeleteElement calls this with two nulls before it
    // frees anything.
    for (TQBCollisionSlot& S : FCollision) {
        for (TQvElement* E : {S.ElementA, S.ElementB}) {
            if (E) {
                E->SetTag(tgHasCollision, false);
                E->SetTag(tgHasError, false);
            }
        }
        S = TQBCollisionSlot();
    }
    FCE1 = E1;
    FCE2 = E2;
    TQvElement* Pair[2] = {E1, E2};
    for (int I = 0; I < 2; ++I) {
        TQBCollisionSlot& S = FCollision[I];
        TQvElement* E = Pair[I];
        if (!E) {
            // A missing partner leaves its slot labelled "nil", and no test runs below. Two nulls
            // thus simply reset the display.
            S.LabelA = "nil";
            continue;
        }
        S.Panel = clMoneyGreen;
        S.LabelA = E->TreeAndStatusInfo();
        S.ElementA = E;
        // A container has no list of its own: the ids of its parts.
        std::string Ids;
        const auto Volumes = E->CreateDeepVolumeList(false);
        for (const TQvVolumeItem* V : *Volumes)
            Ids += (Ids.empty() ? "" : ",") + IntToStr(V->VolId());
        S.HintA = "<" + Ids + ">";
    }
    // Tested in both directions, since each search yields a hit inside the other element. Slot 0
    // names the part of E2 that E1 hits, slot 1 the part of E1 that E2 hits.
    for (int I = 0; I < 2 && E1 && E2; ++I) {
        TQvElement* E = Pair[I];
        TQvElement* Other = Pair[1 - I];
        TQvElement* Hit = nullptr;
        if (!E->FirstCollisionDetailed(Other, Hit))
            continue;
        TQBCollisionSlot& S = FCollision[I];
        S.Panel = CollisionPanelColor;
        E->SetTag(tgHasCollision);
        // When the hit is the partner itself it already has its own slot, so only a part below it
        // is named and marked.
        if (Hit && Hit != Other) {
            S.LabelB = Hit->TreeAndStatusInfo();
            S.ElementB = Hit;
            Hit->SetTag(tgHasError);
        }
    }
    if (OnCollisionShown)
        OnCollisionShown();
    RefreshView();
}

void TQBMF::ShowCollisionPair(TQvElement* E1, TQvElement* E2) {
    ShowCollision(E1, E2);
}

void TQBMF::ExecFaceCollisionCheck() {
    TModelQv* M = FPort->Model();
    if (!M)
        return;
    TFaceCollisionChecker Checker;
    M->QvListe().ForEachElementDo(
        [&](TQvElement& E) {
            // The old mark is removed from hidden elements too, but only visible ones are checked.
            E.SetTag(tgHasCollision, false);
            if (!E.Tagged(tgUnsichtbar))
                Checker.SourceList().push_back(&E);
        },
        true);
    // With Shift held the method stops after clearing the marks, which serves to take an earlier
    // result off the view.
    if (!UiInput().ShiftDown()) {
        if (FaceDataForm) {
            for (TFaceData* D : FaceDataForm->FaceDataList())
                Checker.FaceDataList().Add(D);
        }
        // The report reads the collision tags of the source list, so it has to follow the check.
        Checker.Execute(Params().Multithreading);
        ReportFaceCollisions(Checker.SourceList(), Checker.FaceDataList().Count());
    }
    RefreshView();
}

namespace {
// The element of a hit that the designer knows from the structure tree: an adaptation below
// "Positionen" and its group, a console or frame part below "Aufbau" and its group.
// Null for the groups above those.
TQvElement* NamedAncestor(TQvElement& E) {
    // The chain runs from the root at index 0 down to E, and index 3 is the level that gets named.
    // An element five levels down yields its ancestor at index 3; a chain of three yields null.
    std::vector<TQvElement*> chain;
    for (TQvElement* e = &E; e; e = e->Parent())
        chain.insert(chain.begin(), e);
    return chain.size() > 3 ? chain[3] : nullptr;
}
} // namespace

std::string FaceCollisionReport(int Checked, int Faces, const std::vector<TFaceCollisionHit>& Hits,
                                bool& Warn) {
    Warn = false;
    // Without faces there is nothing to test against. Saying so here keeps the result from reading
    // like a check that found no collision.
    if (Faces == 0)
        return TranslateText("Kollisionscheck: keine Werkstückflächen geladen, nichts geprüft");
    std::vector<std::string> contacts, parts;
    for (const TFaceCollisionHit& H : Hits) {
        // Contacts are listed by owner alone, other hits by owner and part, each name once. Three
        // touching parts of one adaptation therefore count as one, while two parts of one console
        // count as two.
        auto& list = H.Contact ? contacts : parts;
        const std::string name = H.Contact ? H.Owner : H.Owner + ": " + H.Part;
        if (std::find(list.begin(), list.end(), name) == list.end())
            list.push_back(name);
    }
    // An adaptation's rest, pin or clamp is meant to lie on the workpiece.
    const std::string touching =
        contacts.empty()
            ? std::string()
            : TranslateFormat(
                  "; die Anlagen und Spanner von %d Adaption(en) liegen am Werkstück an",
                  {static_cast<int>(contacts.size())});
    if (parts.empty())
        return TranslateFormat("Kollisionscheck: %d Teile gegen %d Werkstückfläche(n) geprüft, "
                               "keine Kollision%s",
                               {Checked, Faces, touching});
    // Contacts alone do not warn; it takes at least one other part.
    Warn = true;
    // The first ones name the place; the view marks them all.
    constexpr std::size_t Named = 12;
    std::string list;
    // With 15 parts the text lists 12 and then "...", while the number in the message stays 15.
    for (std::size_t i = 0; i < std::min(parts.size(), Named); ++i)
        list += "\r  " + parts[i];
    if (parts.size() > Named)
        list += "\r  ...";
    return TranslateFormat("Kollisionscheck: %d Teil(e) berühren das Werkstück:%s",
                           {static_cast<int>(parts.size()), list}) +
           touching;
}

void TQBMF::ReportFaceCollisions(const std::vector<TQvElement*>& Checked, int Faces) {
    TModelQv* M = FPort->Model();
    std::vector<TFaceCollisionHit> hits;
    int parts = 0;
    for (TQvElement* E : Checked) {
        // A group is no part: it meets the workpiece through its own volume, the union of
        // its parts', which are named themselves where they touch.
        const bool group = dynamic_cast<TQvContainer*>(E) != nullptr;
        parts += group ? 0 : 1;
        if (!E->Tagged(tgHasCollision))
            continue;
        // Anything below the adaptation container counts as contact, everything else as a
        // collision.
        const bool contact = M && M->Adaptionen().AncestorIndexOf(E) >= 0;
        TQvElement* owner = NamedAncestor(*E);
        // A group outside the adaptations is dropped, as its touching parts report themselves.
        // Inside them a group may stay, because FaceCollisionReport keeps one entry per owner
        // anyway.
        if (owner && (contact || !group))
            hits.push_back({owner->TreeInfo(), E->TreeInfo(), contact});
    }
    bool warn = false;
    const std::string text = FaceCollisionReport(parts, Faces, hits, warn);
    if (warn)
        ShowWarning(text);
    else
        ShowInfo(text);
}

// ---- Item exchange and frame view ----

void TQBMF::ExportItems() {
    TModelQv* M = FPort->Model();
    if (!M || !OnSaveDialog)
        return;
    const fs::path Folder = fs::path(AppUserDir()) / "export";
    std::error_code Ec;
    // The error code keeps a failure from raising. The dialog opens regardless, and the user can
    // pick another folder.
    fs::create_directories(Folder, Ec);
    const std::string Project = ProjectFileName ? ProjectFileName() : GetMainProjectFileName();
    // Suggests the project's name without folder and extension: a project file named Halter.x
    // leads to Halter.ini in the export folder.
    std::string FN = (Folder / (fs::path(Project).stem().string() + ".ini")).string();
    if (!OnSaveDialog(FN, "*.ini"))
        return;
    M->ExportItems(FN, NoShowChecked ? TQvElement::smaNoShow : TQvElement::smaShow);
}

void TQBMF::ImportItems() {
    TModelQv* M = FPort->Model();
    if (!M || !OnOpenDialog)
        return;
    std::string FN = (fs::path(AppUserDir()) / "export" / "*.ini").string();
    if (!OnOpenDialog(FN, "*.ini"))
        return;
    // The tree points at model items, so it is emptied before the import changes them and rebuilt
    // afterwards.
    ClearStructureTree();
    M->ImportItems(FN);
    RefreshTreeView();
    RefreshView();
}

void TQBMF::FrameOnly() {
    if (TModelQv* M = FPort->Model()) {
        if (UiInput().ShiftDown())
            M->ShowAll();
        else
            M->ShowExtendedFrameOnly();
    }
    RefreshView();
}

// ---- CNC project ----

std::string CncProjectFolder(const std::string& ProjectFile) {
    // A relative name would put the folder, and the deletions of old pictures and programs in
    // it, wherever the program runs.
    if (ProjectFile.empty() || !fs::path(ProjectFile).is_absolute())
        return {};
    // The folder lies beside the project file and has its name, with the extension replaced:
    // /jobs/Halter.x gives /jobs/Halter.cnc.
    return fs::path(ProjectFile).replace_extension(".cnc").string();
}

namespace {
// Ends the CNC project's page loop from inside its picture callback.
struct TCncCancelled {};
} // namespace

// Runs in three stages: the pages with their pictures, the part list, then the simulation callback
// and the page summary. A stage that fails or is cancelled returns false, and the later ones do
// not run.
bool TQBMF::CreateCncProject() {
    const std::string Project = ProjectFileName ? ProjectFileName() : GetMainProjectFileName();
    const std::string CncFolder = CncProjectFolder(Project);
    if (CncFolder.empty()) {
        ShowErrorFmt("CNC-Projekt: kein gültiger Projektname \"%s\"", {Project});
        return false;
    }
    TQBPageList Pages = AllReferencePages();
    // The overview comes first and has no parameters, so its picture call receives null. The
    // default picture procedure skips it for that reason.
    Pages.insert(Pages.begin(), TQBPage{TranslateText("Übersicht"), nullptr});
    std::vector<TCncPage> CncPages;
    for (const TQBPage& P : Pages)
        CncPages.push_back({P.Text, P.Params.get()});
    const TCncPictureProc Pictures =
        CncPictureProc ? TCncPictureProc(CncPictureProc)
                       : [this](TGetPrintBitmapsParams* Params, const std::string& P,
                                const std::string& X, const std::string& Y, const std::string& Z) {
                             if (Params)
                                 GetPrintBitmaps(*Params, P, X, Y, Z);
                         };
    std::string Folder;
    {
        // The block ends the progress and restores the view before the part list is written.
        TPageRun Run(*this, TranslateText("CNC-Projekt"), Pages.size());
        if (!Run.Started())
            return false;
        std::size_t Page = 0;
        bool Cancelled = false;
        try {
            Folder = MakeCncProject(
                Project, CncPages,
                [&](TGetPrintBitmapsParams* Params, const std::string& P, const std::string& X,
                    const std::string& Y, const std::string& Z) {
                    // Relies on one picture call per page, in page order: Page is the index of the
                    // current page, and the progress gets it counted from 1. A cancel leaves the
                    // page loop by exception, before the picture is made.
                    if (!Run.Progress().Step(static_cast<int>(Page + 1), Pages[Page].Text))
                        throw TCncCancelled{};
                    ++Page;
                    Pictures(Params, P, X, Y, Z);
                });
        } catch (const TCncCancelled&) {
            Cancelled = true;
        }
        // The second test catches a cancel during the last page, after which no further step would
        // notice it.
        if (Cancelled || Run.Progress().Canceled()) {
            // The pages done so far would pass for the whole fixture, and an earlier part list
            // for this run's.
            DeleteFilesByMask((fs::path(CncFolder) / "*.jpg").string());
            for (const char* F : {"Seiten.ini", "MessPositionen.csv", "Qv.txt"})
                DeleteFileQuiet((fs::path(CncFolder) / F).string());
            return false;
        }
    }
    const std::string PartList = (fs::path(Folder) / "Qv.txt").string();
    // An incomplete part list must not reach the simulation, so a failed export ends here.
    if (!PrepareExport(PartList, false))
        return false;
    if (OnCncSimulationBatch)
        OnCncSimulationBatch(Project, PartList);
    const std::string PagesFile = (fs::path(Folder) / "Seiten.ini").string();
    // The summary is shown if the page list was written; its absence does not make the result
    // false.
    if (FileExists(PagesFile)) {
        TStringList SL;
        SL.LoadFromFile(PagesFile);
        ShowInfo(SL.Text());
    }
    return true;
}
