// The comment window's plain side.
#include "FQvComment.h"

#include "QvBase.h"
#include "QvComment.h"
#include "RtlStrings.h"
#include "SysGeom3D.h"
#include "SysTMS.h"
#include "SysWin.Messages.h"

TQvCommentForm::TQvCommentForm() {
    mmText.Add(InitialText);
}

void TQvCommentForm::Changed() {
    if (OnChanged) {
        OnChanged();
    }
}

void TQvCommentForm::Enter(TObject* RefObject, const std::string& CName, const TVector3D& P3,
                           const TVector3D& N3) {
    FRefObject = RefObject;
    if (edName.empty() || SameText(edName, TranslateText("Neu"))) {
        edName = CName;
    }
    // Both points are stored as pure translation texts, the form in which SetData puts them and
    // GetData parses them back.
    edCoord = MatrixToTMSText(TranslationMatrixV(P3));
    edDir = MatrixToTMSText(TranslationMatrixV(N3));
    Changed();
}

void TQvCommentForm::EnterQv(TQvElement* Element, const TPickObjectResult* Pick) {
    if (!Element || !Pick || Pick->Group() == prNone) {
        return;
    }
    TVector3D dir = SubtractVector3D(Pick->Pos(), Element->Center());
    // A pick at the centre has no direction to normalise, so the diagonal takes its place and the
    // offset keeps its length.
    if (VectorLength3D(dir) <= 1e-6) {
        dir = TVector3D{1, 1, 1};
    }
    const double raster = Element->RasterMass() != 0 ? Element->RasterMass() : 25;
    // With a raster of 40 the offset is 80 long, without one 50.
    dir = ScaleVector3D(Normalized3D(dir), 2 * raster);
    // Centre and raster come from the picked element, but the comment refers to its first tree
    // parent and takes its name.
    TQvElement* top = Element->FirstTreeParent();
    Enter(top, top->TreeInfo(), Pick->Pos(), dir);
}

void TQvCommentForm::GetData(TQvComment& Comment) const {
    Comment.SetName(edName);
    Comment.Strings() = mmText;
    Comment.SetFontStr(MemoFont);
    Comment.SetMemoColor(MemoColor);
    // The edited text holds the whole placement, so it is applied after Reset and not on top of
    // the old one.
    Comment.Reset();
    Comment.Transform(TMSTextToMatrix(edCoord));
    const TMatrix dir = TMSTextToMatrix(edDir);
    // Elements 12 to 14 are the translation; a rotation typed into edDir is dropped.
    Comment.SetOffset(TVector3D{dir[12], dir[13], dir[14]});
    Comment.SetRefObject(FRefObject);
    Comment.ResetLibEntry();
}

void TQvCommentForm::SetData(const TQvComment& Comment) {
    edName = Comment.Name();
    mmText = Comment.Strings();
    MemoFont = Comment.FontStr();
    MemoColor = Comment.MemoColor();
    edCoord = MatrixToTMSText(Comment.TM());
    edDir = MatrixToTMSText(TranslationMatrixV(Comment.Offset()));
    FRefObject = Comment.RefObject();
    Changed();
}
