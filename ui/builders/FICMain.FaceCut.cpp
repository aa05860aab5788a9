// The individual-console builder's fitting piece and face cut: the build mode from the keys and
// the combo box, the build with its status ticket, and the face-cut file with the question
// before its first creation and the markers that remember the answer.
#include "FICMain.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "FFaceData.h"
#include "FLanguageManager.h"
#include "FaceData.h"
#include "occ.tess.pick.h"
#include "PSCreator.h"
#include "QvPassStueck.h"
#include "occ.facebuilder.h"
#include "occ.helper.h"
#include "QvOccElement.h"
#include "QvIndicons.h"
#include "RtlDateTime.h"
#include "SysGeom3D.h"
#include "SysKernel.h"
#include "SysLogger.h"
#include "SysTicket.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

namespace {
// The ".later" marker stops the question for this long.
constexpr double LaterDays = 1.0 / 24;

// The build modes of the combo box, by their index.
constexpr int ComboModes[] = {TPSCreator::mPlain, TPSCreator::mPlainAndAnlage,
                              TPSCreator::mAllButNubs, TPSCreator::mAll};
} // namespace

int TICMF::SolidMode(TObject* Sender, bool Shift, bool Ctrl) const {
    // Later choices override earlier ones: everything by default, then the combo box while its
    // page is visible, then the keys. Combo index 2 gives mAllButNubs; an index outside the table,
    // such as -1 for no choice, gives mPlain.
    int Mode = TPSCreator::mAll;
    if (FICOptions.PageVisible) {
        const int I = FICOptions.AutoSolidMode;
        Mode = I >= 0 && I < 4 ? ComboModes[I] : TPSCreator::mPlain;
    }
    // Keys count for this button alone. Pressed without any, it keeps the mode found above; both
    // keys force mAll even against the combo box.
    if (Sender == &FBtnSolidNow) {
        switch (MakeXBool(Shift, Ctrl)) {
        case xLeft:
            Mode = TPSCreator::mAllButNubs;
            break;
        case xRight:
            Mode = TPSCreator::mPlain;
            break;
        case xBoth:
            Mode = TPSCreator::mAll;
            break;
        default:
            break;
        }
    }
    return Mode;
}

void TICMF::ShowSolidBuilderVisu(TPassBoolItem* Item) {
    // Dropped first, so a null item clears the view and a failed build leaves none instead of the
    // previous one. Face cuts and chamfer fills get no step view.
    FSolidBuilderVisu.reset();
    if (Item && FCurrIndicons && Item->Cmd != bcCutFace && Item->Cmd != bcChamFill) {
        try {
            FSolidBuilderVisu = FPort->BuildStepView(FCurrAdaptation, *FCurrIndicons, *Item);
        } catch (const std::exception& X) {
            ShowExceptionMessage(X);
        }
    }
    RefreshView();
}

TInitState TICMF::BuildSolidNow(TObject* Sender, bool Shift, bool Ctrl) {
    const int Mode = SolidMode(Sender, Shift, Ctrl);
    ShowSolidBuilderVisu(nullptr);
    // A sender that is a build step becomes the step to stop at; for any other sender the cast
    // gives null and the piece is built to the end.
    return BuildSolid(Mode, dynamic_cast<TPassBoolItem*>(Sender));
}

// Builds the fitting piece, applies the face cut, reports the status and renews the other parts.
// Exceptions end here: the caller gets sCreated if the build itself threw, but the state already
// reached if a later step did.
TInitState TICMF::BuildSolid(int Mode, TPassBoolItem* StopItem) {
    if (!FCurrIndicons)
        return sCreated;
    TInitState State = sCreated;
    try {
        TFaceCutStatus Status = fcsNone;
        State = FPort->BuildFittingPiece(FCurrAdaptation, *FCurrIndicons, Mode, StopItem, Status);
        // A build stopped at a step is for viewing: it saves no file, sends no status and leaves
        // the other parts alone.
        if (State == sFinalized && !StopItem) {
            bool CutDone = false;
            if (TQvOccElement* Solid = FPort->FittingPieceSolid(CutDone)) {
                Solid->TrySetViewMode(TQvOccElement::vmTempSolid);
                // BuildFaceCutSolid saves the cut solid itself when it succeeds. The temporary
                // solid is therefore saved here in just two cases: the cut was already made during
                // the build, or there is none to apply.
                if (CutDone || !BuildFaceCutSolid(*Solid))
                    Solid->TempSolid().SaveToFile(Solid->GetFN(TQvOccElement::fnSolid));
            }
            TSysStringTicket T(this, "cmd.SetFaceCutStat", "Value=%s",
                               {TEnum<TFaceCutStatus>::Name(Status)}, FCurrAdaptation);
            T.Send();
            RebuildFaceCutSolids();
        }
        RefreshView();
    } catch (const std::exception& X) {
        const std::string Text =
            SafeFormat("%s.%s", {std::string("TICMF"), std::string("BuildSolid")});
        GlobalLogger().Error(Text + ": " + X.what());
        ShowErrorWithException(Text, X);
    }
    return State;
}

std::string TICMF::FaceCutFileName() const {
    // Without an adaptation the name is empty, and callers must test for that before deriving
    // other names from it.
    return FCurrAdaptation
               ? IncludeTrailingPathDelimiter(FCurrAdaptation->LocalDir()) + "FaceCut.stp"
               : std::string();
}

namespace {
// One decimal, or as many as it takes to show a small face as more than nothing.
std::string FaceDataMegabytes(std::int64_t Bytes) {
    // Decimal megabytes. For 1200 bytes, 0.0012 is below 0.05 and 0.005 but not below 0.0005, so
    // three decimals are used and the text is 0.001. Zero bytes keep one decimal.
    const double MB = static_cast<double>(Bytes) / 1000000.0;
    int Decimals = 1;
    while (Decimals < 6 && MB > 0 && MB < 0.5 * std::pow(10.0, -Decimals))
        ++Decimals;
    return FloatToStrTrim(MB, Decimals);
}
} // namespace

// Returns whether a face-cut file exists, after offering to create a missing one. The question
// comes up only without a ".deny" marker, without a fresh ".later" marker and with face data to
// cut with.
bool TICMF::AskForFaceCut() {
    const std::string FaceCut = FaceCutFileName();
    if (FaceCut.empty())
        return false;
    const std::string Deny = ChangeFileExt(FaceCut, ".deny");
    const std::string Later = ChangeFileExt(FaceCut, ".later");
    // The member hooks replace the clock and the size count when set.
    const TDateTime T = Now ? Now() : ::Now();
    // The marker's file date is the start of the pause: one 30 minutes old still holds the
    // question back, one 90 minutes old does not.
    const bool Postponed = FileExists(Later) && T - FileDateTime(Later) < LaterDays;
    const std::int64_t Size = FaceFilesSize ? FaceFilesSize() : StepFaceFilesSize();
    // A question still open (its box lets the view's timers load the console again) is not
    // asked a second time over it.
    if (FAskingForFaceCut)
        return false;
    if (!FileExists(FaceCut) && !FileExists(Deny) && !Postponed && Size > 0) {
        FAskingForFaceCut = true;
        // Clears the flag on every way out, exceptions included; left set, it would make every
        // later call return false.
        struct TAsking {
            bool& B;
            ~TAsking() { B = false; }
        } Asking{FAskingForFaceCut};
        const std::string Text =
            TranslateText("Es existiert noch kein Flächenschnitt für diese Adaption.") + "\r" +
            TranslateFormat("Das aktive Flächendatenvolumen umfasst ca. %s MB",
                            {FaceDataMegabytes(Size)}) +
            "\r" +
            TranslateText("Soll der Flächenschnitt jetzt (=Ja), nie (=Nein) oder später (=Abbruch) "
                          "erstellt werden ?");
        const int Answer = AskYesNoAbort(Text);
        // A new adaptation's folder is made by its first build: the answer is kept in it.
        ForceFolderPath(ExtractFileDir(FaceCut));
        switch (Answer) {
        case mrYes:
            try {
                // Errors of the face builder are reported inside and do not come out as
                // exceptions. What arrives here is a missing connector, reference point or face
                // list, so success is judged by the file below.
                CreateNewFaceCut();
            } catch (const std::exception& X) {
                ShowExceptionMessage(X);
            }
            // a cut that failed has said why: not asked again before the pause is over
            if (!FileExists(FaceCut))
                TrySaveTextToFile(Later, "");
            break;
        case mrNo:
            // This marker has no time limit; it goes when a face cut is created by another route.
            TrySaveTextToFile(Deny, "");
            break;
        default:
            // Any answer but yes or no counts as later.
            TrySaveTextToFile(Later, "");
            break;
        }
    }
    return FileExists(FaceCut);
}

// Cuts the active faces around the console's reference point and stores the result as the
// adaptation's face cut. Missing input throws, while a failure of the builder is shown and leaves
// the old file in place.
void TICMF::CreateNewFaceCut() {
    const std::string FaceCut = FaceCutFileName();
    QV_ASSERT_MSG(!FaceCut.empty(), "TICMF.CreateNewFaceCut: no adaptation");
    TQvFrameConnector* FC = nullptr;
    if (!FCurrIndicons || !TryFindFirst(FCurrIndicons.get(), FC, false))
        throw eMinor(SafeFormat("%s: no frameconnector", {std::string("CreateNewFaceCut")}));
    // The reference point has to be the first element of the list; one further down is not looked
    // for.
    auto* Ref = dynamic_cast<TQvRefPunkt*>(FCurrIndicons->First());
    if (!Ref)
        throw eMinor(SafeFormat("%s: no reference point", {std::string("CreateNewFaceCut")}));
    // The origin mapped through the element's matrix, which is its position in space.
    const TVector3D Pos = TransformPoint3D(ZeroVector3D, Ref->TM());
    const TVector3D Dir = Ref->Direction();
    // A quarter wider than the profile: a width of 100 gives 125.
    const double Diameter = 1.25 * FC->Profilweite();
    std::vector<std::unique_ptr<TOccObject>> Faces;
    if (!OnBuildFaceCut)
        Faces = CreateFaceListForSolidBuilder();
    // The new cut is built beside the old one, which stays until the new one is complete.
    const std::string Temp = ChangeFileExt(FaceCut, ".new.stp");
    // A leftover from an earlier run would otherwise pass for the new result in the check after
    // the build.
    DeleteFileQuiet(Temp);
    try {
        if (OnBuildFaceCut) {
            OnBuildFaceCut(Temp, Pos, Dir, Diameter);
        } else {
            // The builder gets plain pointers; Faces owns the objects and has to outlive it.
            std::vector<TOccObject*> Shapes;
            for (const auto& F : Faces)
                Shapes.push_back(F.get());
            TOccFaceBuilder1 Builder(Pos, Dir, Diameter);
            Builder.Initialize(Shapes);
            Builder.Execute();
            Builder.Res().SaveToFile(Temp);
        }
    } catch (const std::exception& X) {
        DeleteFileQuiet(Temp);
        ShowErrorWithExceptionFmt(
            "%s.%s failed", {std::string("CreateNewFaceCut"), std::string("TOccFaceBuilder1")}, X);
        return;
    }
    // A builder hook may return without writing anything; then the old cut stays.
    if (!FileExists(Temp))
        return;
    MoveFileTo(Temp, FaceCut);
    // With a cut in place the earlier "never" no longer applies, so the question may come again if
    // the file is removed some day.
    DeleteFileQuiet(ChangeFileExt(FaceCut, ".deny"));
}

std::vector<TFaceData*> TICMF::StepFaceData() const {
    // The list borrows its entries from the face data form. Without that form it is empty, which
    // makes the size 0 and keeps AskForFaceCut silent.
    std::vector<TFaceData*> List;
    if (FaceDataForm) {
        for (TFaceData* D : FaceDataForm->FaceDataList()) {
            if (D->Props() && D->Props()->IsStepFile())
                List.push_back(D);
        }
    }
    return List;
}

std::int64_t TICMF::StepFaceFilesSize() const {
    std::int64_t Sum = 0;
    // A size below zero, for a file that cannot be measured, counts as 0: 500, -1 and 300 give
    // 800.
    for (TFaceData* D : StepFaceData())
        Sum += std::max<std::int64_t>(0, FileSizeOrMinus(D->Props()->FileName()));
    return Sum;
}

std::vector<std::unique_ptr<TOccObject>> TICMF::CreateFaceListForSolidBuilder() const {
    std::vector<std::unique_ptr<TOccObject>> List;
    for (TFaceData* D : StepFaceData()) {
        auto O = std::make_unique<TOccObject>(D->Props()->ShortName());
        // A face not loaded yet is read and sewn from its file; a loaded one is taken over as it
        // is.
        if (IsNullShape(D->Obj().Shape()))
            O->LoadAndSewFromFile(D->Props()->FileName(), false);
        else
            O->Assign(&D->Obj());
        List.push_back(std::move(O));
    }
    // An empty list is an error here, so the builder never starts without faces.
    if (List.empty())
        throw eMinor(TranslateFormat("%s: keine relevanten Flächen gefunden",
                                     {std::string("CreateFaceListForSolidBuilder")}));
    return List;
}

// Returns true once the cut solid is saved and taken over by the element. Every other outcome, a
// caught exception included, is false and tells BuildSolid to save the uncut solid.
bool TICMF::BuildFaceCutSolid(TQvOccElement& Solid) {
    try {
        if (!AskForFaceCut())
            return false;
        TOccObject Cut("FaceCut");
        if (!Cut.LoadFromFile(FaceCutFileName()))
            return false;
        // The cut is stored in space, the solid in its own frame, so the cut is moved by the
        // inverse placement: for a part shifted by 100 in X, a cut point at 130 goes to 30.
        Cut.Move(TMatrix4D(Solid.TM()).Inverse().FTM);
        // The builder needs a valid shape to work on; switching the view mode has it made.
        if (!Solid.GetOccValid())
            Solid.TrySetViewMode(TQvOccElement::vmWorkPiece);
        TOccFaceBuilder2 Builder;
        Builder.Initialize(Cut, *Solid.OccObject());
        Builder.Execute();
        // Cut and solid have nothing in common, so the file and the element stay as they are.
        if (Builder.CommonKind() == TOccFaceBuilder2::ckNone)
            return false;
        const std::string File = Solid.GetFN(TQvOccElement::fnSolid);
        std::error_code Ec;
        // The error code keeps this call from throwing.
        std::filesystem::create_directories(std::filesystem::path(File).parent_path(), Ec);
        Builder.Res().SaveToFile(File);
        // Taken over after saving, so a failed save leaves the element's shape unchanged.
        Solid.OccObject()->Assign(&Builder.Res());
        return true;
    } catch (const std::exception& X) {
        ShowExceptionMessage(X);
        return false;
    }
}

void TICMF::RebuildFaceCutSolids() {
    // The list is set only while a build-all ticket is handled; at other times the parts are
    // rebuilt without being recorded.
    if (FCurrSolidList)
        FCurrSolidList->Clear();
    if (!FCurrIndicons)
        return;
    TQvList<TQvOccElement> Parts;
    Parts.AddFrom(*FCurrIndicons, true);
    try {
        for (TQvOccElement* E : Parts) {
            // Parts inside a fitting piece are left out, as are invisible ones and those without
            // valid dimensions.
            if (dynamic_cast<TQvCustomPassstueck*>(E->Parent()) || E->Tagged(tgUnsichtbar) ||
                !E->TryValidateDims())
                continue;
            // The result is ignored on purpose of the loop: a part the face does not touch is
            // still shown as a solid and listed.
            BuildFaceCutSolid(*E);
            // The distance is zero outside a build-all ticket, so no layer is built then.
            if (FCurrCutDistance > 1e-6)
                E->BuildLayerShape(FCurrCutDistance);
            E->TrySetViewMode(TQvOccElement::vmSolid);
            if (FCurrSolidList)
                FCurrSolidList->AddObject(E->Name(), E);
        }
    } catch (const std::exception& X) {
        // The try block encloses the whole loop, so the first exception also ends the work on the
        // remaining parts.
        ShowErrorWithExceptionFmt("%s.%s", {std::string("TICMF"), std::string("RebuildSolids")}, X);
    }
    FCurrIndicons->Invalidate();
    RefreshView();
}

bool TICMF::HandleFaceCutTicket(TFaceCutTicket& Ticket) {
    // A ticket this window sent itself, or one already answered, is refused.
    if (Ticket.Sender() == this || Ticket.IsDone())
        return false;
    auto* List = dynamic_cast<TStringList*>(Ticket.Data());
    TQvList<TQvOccElement> Parts;
    if (FCurrIndicons)
        Parts.AddFrom(*FCurrIndicons, true);
    switch (Ticket.Cmd()) {
    case fcLoadAllSolids:
        for (TQvOccElement* E : Parts) {
            // The names are listed whether or not the files exist.
            if (List)
                List->AddObject(E->GetFN(TQvOccElement::fnSolid), E);
        }
        break;
    case fcBuildAllSolids: {
        FCurrSolidList = List;
        FCurrCutDistance = Ticket.Value;
        // List and distance reach RebuildFaceCutSolids through members. They are reset even when
        // CreateNewFaceCut throws, so no pointer to the ticket's list stays behind.
        struct TReset {
            TICMF& F;
            ~TReset() {
                F.FCurrSolidList = nullptr;
                F.FCurrCutDistance = 0;
            }
        } Reset{*this};
        // The cut comes first because the rebuild loads its file, and with the file present it
        // asks no question.
        CreateNewFaceCut();
        RebuildFaceCutSolids();
        break;
    }
    case fcClearAllSolids: {
        bool Any = false;
        for (TQvOccElement* E : Parts) {
            const std::string Solid = E->GetFN(TQvOccElement::fnSolid);
            // The solid file decides: without it the part is skipped, including its layer and
            // chamfer files.
            if (!FileExists(Solid))
                continue;
            const std::string Layer = E->GetFN(TQvOccElement::fnLayer);
            for (const std::string& F :
                 {Solid, Layer, ChangeFileExt(Layer, ".ini"), E->GetFN(TQvOccElement::fnChamFill)})
                DeleteFileQuiet(F);
            E->Invalidate();
            Any = true;
        }
        if (Any)
            RefreshView();
        break;
    }
    case fcGetAllLayers:
        // No current solid in this window, so no layers.
        if (List)
            List->Clear();
        break;
    default:
        break;
    }
    // Commands not known here are marked as done too.
    Ticket.Done(this);
    return true;
}

bool TICMF::GetFaceVertex(TCalcVertex& V) {
    if (!FaceDataForm)
        return false;
    // The first face in list order that yields a hit wins; hits on later faces are not compared
    // for distance.
    for (TFaceData* D : FaceDataForm->FaceDataList()) {
        // The faces lie in the workpiece's own frame: the contact line goes in mapped there,
        // the point and normal come out placed.
        const TMatrix TM = PickPlacement(&D->Obj());
        TOccTesselation::TFacePicker Picker(&D->Obj().Tesselation());
        if (Picker.Execute(TransformVertex3D(V.Param, InvertMatrix(TM))) && Picker.Count() > 0) {
            V.Res = TransformVertex3D(Picker.First().Vertex, TM);
            V.OnFace = Picker.First().OnFace;
            return true;
        }
    }
    return false;
}
