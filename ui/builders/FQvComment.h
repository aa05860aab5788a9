// The comment window's plain side: the values it edits for one comment element (name, text,
// anchor and offset as transformation texts, font and colour) and how a picked point becomes
// the anchor. The widgets are FQvComment.Gui.
#pragma once

#include <functional>
#include <string>

#include "RtlClasses.h"
#include "SysColors.h"
#include "SysMath.h"
#include "SysRtti.Base.h"

class TQvComment;
class TQvElement;

// A viewer finds it as its CommentForm.
class TQvCommentForm : public TObject {
public:
    static constexpr const char* Caption = "Anmerkung";
    static constexpr const char* InitialText = "<Text>";

    TQvCommentForm();

    // Name is replaced only when it is empty or "Neu".
    void Enter(TObject* RefObject, const std::string& CName, const TVector3D& P3,
               const TVector3D& N3);
    // The anchor at the picked point, the offset away from the element's centre, twice its
    // raster (25 without one) long.
    void EnterQv(TQvElement* Element, const TPickObjectResult* Pick);
    void GetData(TQvComment& Comment) const;
    void SetData(const TQvComment& Comment);

    // The controls' values; the widgets write edits back here.
    std::string edName;
    TStringList mmText;
    std::string edCoord;
    std::string edDir;
    TColor MemoColor = clWindow;
    std::string MemoFont;
    TObject* RefObject() const { return FRefObject; }

    // After Enter and SetData: the widgets show the values.
    std::function<void()> OnChanged;

private:
    void Changed();
    TObject* FRefObject = nullptr;
};
