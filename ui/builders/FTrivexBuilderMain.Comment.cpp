// The builder host as the comment dialog's controller, the owner of the measuring window and
// the receiver of the bus messages meant for the builders.
#include "FMeasure.h"
#include "FQBMain.h"
#include "FQvComment.h"
#include "FTrivexBuilderMain.h"
#include "GlobalQv.h"
#include "ModelQv.h"
#include "QvComment.h"
#include "SysHelpTools.h"
#include "SysIAComm.h"
#include "SysWin.Messages.h"

// Runs one comment at a time through the dialog: show picks the selected comment or makes a new
// one, accept writes the dialog's data back and files it in a model, hide drops one never
// accepted. FCurrComment only points; a new comment belongs to FNewComment until accept moves it
// into a model. The dialog is cached in FCommentFormRef, which owns nothing when the form came
// from the factory. The rest swaps the measuring window and routes bus messages.
TQvCommentForm& TQvBuilderMF::CommentForm() {
    if (!FCommentFormRef && CommentFormFactory)
        FCommentFormRef = CommentFormFactory();
    if (!FCommentFormRef) {
        FCommentForm = std::make_unique<TQvCommentForm>();
        FCommentFormRef = FCommentForm.get();
    }
    return *FCommentFormRef;
}

void TQvBuilderMF::CommentFormShow() {
    // FCurrComment may still point at the comment freed here, so both branches below must set it
    // again.
    FNewComment.reset();
    if (auto* C = dynamic_cast<TQvComment*>(QvCurrentElement())) {
        FCurrCommentNew = false;
        FCurrComment = C;
    } else {
        FNewComment = std::make_unique<TQvComment>(TranslateText("neu"));
        if (TQBMF* QB = TQBMF::Instance()) {
            FNewComment->SetMemoColor(QB->CommentColor());
            FNewComment->SetFontStr(QB->GetCommentFont(TUserAttributeList::uaComments));
        }
        FCurrCommentNew = true;
        FCurrComment = FNewComment.get();
    }
    CommentForm().SetData(*FCurrComment);
}

void TQvBuilderMF::CommentAccept() {
    QV_ASSERT_MSG(FCurrComment, "TQvBuilderMF.CommentAccept: no comment");
    TModelQv* Main = TGlobalQv::Model();
    QV_ASSERT(Main);
    CommentForm().GetData(*FCurrComment);
    TModelQv* Model;
    if (FCurrCommentNew) {
        // A new comment goes to the submodel of the element it refers to, or to the main model
        // when none is found.
        Model = Main->FindSubModell(dynamic_cast<TQvElement*>(FCurrComment->RefObject()));
        if (!Model)
            Model = Main;
        // Ownership moves to the model; FCurrComment keeps pointing at the same object and is
        // still used below.
        Model->Anmerkungen().Add(std::move(FNewComment));
        // Cleared before the close callback, so that a CommentFormHide called from there keeps
        // FCurrComment.
        FCurrCommentNew = false;
    } else {
        Model = Main->FindSubModell(FCurrComment);
        QV_ASSERT_MSG(Model, "TQvBuilderMF.CommentAccept: the comment belongs to no model");
    }
    if (OnWriteComments)
        OnWriteComments(*Model);
    else
        Model->WriteAnmerkungen();
    if (OnCloseCommentDialog)
        OnCloseCommentDialog();
    if (TQBMF* QB = TQBMF::Instance()) {
        QB->RefreshTreeView();
        QB->SelectQvE(FCurrComment);
    }
}

void TQvBuilderMF::CommentFormHide() {
    if (FCurrCommentNew) {
        // Never accepted: the new comment goes.
        FNewComment.reset();
        FCurrComment = nullptr;
        FCurrCommentNew = false;
    }
}

void TQvBuilderMF::ViewsToSelectMode() {
    for (TMainForms F : {mfQBMain, mfICMain, mfMFMain}) {
        if (TQvBuilder* B = FBuilders[F])
            B->ReturnToSelectMode();
    }
}

TMeasureForm* TQvBuilderMF::MeasureWindow() const {
    return MeasureForm();
}

void TQvBuilderMF::SetupMeasureForm(TMeasureForm& Form) {
    Form.EnableAcceptButton(TranslateText("Übernahme in die aktuelle Adaption"),
                            TranslateText("mit Shift: Übernahme in eine neue Adaption"));
}

void TQvBuilderMF::ReplaceMeasureForm(TMeasureForm* Form) {
    // The shared pointer is cleared before the host's window is freed, so it never points at a
    // dead one. Form stays its owner's: the host's destructor resets the pointer only for its own
    // window.
    if (MeasureForm() == FMeasure.get())
        MeasureForm() = nullptr;
    FMeasure.reset();
    MeasureForm() = Form;
    if (Form)
        SetupMeasureForm(*Form);
}

TWindowHandle TQvBuilderMF::ConnectBus(TMessageBus& Bus) {
    // The handler captures this, so the host must outlive the messages sent to this window.
    return Bus.CreateWindow([this](TMessage& Msg) { HandleMessage(Msg); });
}

void TQvBuilderMF::HandleMessage(TMessage& Msg) {
    switch (Msg.message) {
    case WM_COPYDATA:
        if (TIAExternalCommunicator* C = ExternalCommunicator())
            C->ReceiveBuffer(Msg);
        break;
    case WM_HelpDragBegin:
    case WM_HelpDragEnd:
        if (OnHelpDrag)
            OnHelpDrag(Msg.message == WM_HelpDragBegin);
        break;
    default:
        break;
    }
}
