// The program's own message box: coloured per message type, a large icon, a text area that
// grows with the text, an optional hint, and buttons whose captions can be replaced.
#pragma once

#include <string>
#include <vector>

#include <QDialog>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>

#include "SysBitmap.h"
#include "SysWin.Messages.h"

class TMessageBoxForm : public QDialog {
public:
    explicit TMessageBoxForm(QWidget* parent = nullptr);

    // Shows a new message box modally; the result of the pressed button (2 when the window
    // is closed otherwise). Captions: the hint, then the captions of the visible buttons in
    // the order OK, Yes, No, abort. Msg and hint are shown as given; title and button
    // captions are translated. A title given replaces the type's title.
    static int Execute(TMessageBoxType mbt, const std::string& msg,
                       const std::vector<std::string>& captions = {},
                       const std::string& title = {});

    // Sizes, fills and colours the box for a message (everything Execute does before it
    // shows the box).
    void Prepare(TMessageBoxType mbt, const std::string& msg,
                 const std::vector<std::string>& captions, const std::string& title = {});
    static TColor PanelColor(TMessageBoxType mbt);

    QFrame* MessagePanel;
    TImage* iMB;
    QPlainTextEdit* MBoxMemo;
    QPushButton* bOk;
    QPushButton* bYes;
    QPushButton* bNo;
    QPushButton* bAbort;
    QPlainTextEdit* MBoxHint;
    QFrame* HintPanel;
    int BX = 0;
    int BY = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Relayout();
    void LayoutButtons();
    void FocusFirstButton();
    QPushButton* CancelButton() const;
};

int ShowMessageBox(TMessageBoxType mbt, const std::string& msg);
int ShowMessageBox(TMessageBoxType mbt, const std::string& msg,
                   const std::vector<std::string>& captions);
