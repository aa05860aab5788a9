// The comment window: name, text, anchor and offset of one comment with its font and colour;
// the values live in the core (FQvComment.h), the builder host wires the accept button.
#pragma once

#include <QWidget>

#include "FQvComment.h"
#include "SysFormPositions.Gui.h"

class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TQvCommentFormGui : public TFormPositions<QWidget> {
public:
    explicit TQvCommentFormGui(QWidget* Parent = nullptr);
    TQvCommentForm& Core() { return FCore; }
    // The core's values into the controls.
    void ShowValues();

    QLineEdit* edName;
    QPlainTextEdit* mmText;
    QLineEdit* edCoord;
    QLineEdit* edDir;
    QPushButton* btnAccept;
    QFrame* pnColor;
    QPushButton* btnFontDialog;

    void btnFontDialogClick();
    void pnColorClick();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SetMemoColor(TColor Color);
    void SetMemoFont(const std::string& Text);
    QPoint Below(QWidget* Control) const;
    TQvCommentForm FCore;
    bool FShowing = false;
};
