// Comment elements: their design-file section and their caption.
#include "QvComment.h"

#include <algorithm>

#include "DrawKernelTypes.h"
#include "OpenBinGL.h"
#include "OpenUtils.h"
#include "SysGeom3D.h"
#include "SysIniFile.h"
#include "SysRtti.h"
#include "SysTMS.h"
#include "SysWin.h"

QV_RTTI_CLASS(QvComment, TQvComment) {}

namespace {
// Counts characters of UTF-8 text by skipping continuation bytes, those with the top bits 10:
// "Größe" has 7 bytes but counts 5.
int CharCount(const std::string& S) {
    return static_cast<int>(
        std::count_if(S.begin(), S.end(), [](char C) { return (C & 0xC0) != 0x80; }));
}
} // namespace

TQvComment::TQvComment(const std::string& Name) : TQvElement(Name, apNone, true) {}

// Reads the keys SaveToQVXFile writes; the two must change together. A missing text key reads as
// empty, and an unreadable colour becomes gray.
std::unique_ptr<TQvComment> TQvComment::CreateFromQVXFile(TSysIniFile& QVXFile,
                                                          const std::string& SectionName) {
    auto c = std::make_unique<TQvComment>();
    c->SetName(QVXFile.ReadStringDef(SectionName, "Name", ""));
    QVXFile.ReadStringList(SectionName, "N", c->FStrings);
    c->FFontStr = QVXFile.ReadStringDef(SectionName, "Font", "");
    c->FMemoColor = StringToColorDef(QVXFile.ReadStringDef(SectionName, "Color", ""), clGray);
    // The reset makes the stored matrix the whole placement instead of an addition to an earlier
    // one.
    c->Reset();
    c->Transform(TMSTextToMatrix(QVXFile.ReadStringDef(SectionName, "TM", "")));
    const TMatrix o = TMSTextToMatrix(QVXFile.ReadStringDef(SectionName, "Offset", ""));
    // The offset is stored as a transformation text, and only its translation, elements 12 to 14
    // of the matrix, is used.
    c->FOffset = TVector3D{o[12], o[13], o[14]};
    return c;
}

// The reference object is not written, so a comment read back has none until SetRefObject is
// called.
void TQvComment::SaveToQVXFile(TSysIniFile& QVXFile, const std::string& SectionName) {
    QVXFile.WriteString(SectionName, "Name", Name());
    QVXFile.WriteStringList(SectionName, "N", FStrings);
    QVXFile.WriteString(SectionName, "Font", FFontStr);
    QVXFile.WriteString(SectionName, "Color", ColorToString(FMemoColor));
    QVXFile.WriteString(SectionName, "TM", TransformSeq());
    QVXFile.WriteString(SectionName, "Offset", MatrixToTMSText(TranslationMatrixV(FOffset)));
}

void TQvComment::MakeCaption() {
    // The width of the memo is that of its longest line, in characters and not bytes.
    int w = 0;
    for (int i = 0; i < FStrings.Count(); ++i) {
        w = std::max(w, CharCount(FStrings[i]));
    }
    glxSetWinColor(FMemoColor);
    glxLineWidth(2);
    glxPushMatrix();
    glxBegin(GLPrim::Lines);
    // The leader runs from the element's origin to the offset, the same point at which the memo is
    // drawn below.
    glxVertex3(ZeroVector3D);
    glxVertex3(FOffset);
    glxEnd();
    glxMemoBitmapInit(FStrings.Count(), w, static_cast<std::int32_t>(FMemoColor), FFontStr);
    // A comment without lines shows its name instead.
    if (FStrings.Count() == 0) {
        glxMemoBitmapAdd(Name());
    }
    for (int i = 0; i < FStrings.Count(); ++i) {
        glxMemoBitmapAdd(FStrings[i]);
    }
    glxMemoBitmapDraw(static_cast<float>(FOffset[0]), static_cast<float>(FOffset[1]),
                      static_cast<float>(FOffset[2]));
    glxPopMatrix();
    // Puts the line width back to 1, so that what is drawn next does not inherit the thick leader.
    glxLineWidth(1);
}

void QvCommentInitialize() {
    RegisterRttiTypes<TQvComment>();
}

void QvCommentFinalize() {}
