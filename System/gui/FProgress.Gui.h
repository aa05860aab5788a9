// The progress window: caption, bar, optional memo with time estimates, cancel by Escape or
// by closing; a view on the progress engine.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include <QDialog>
#include <QFrame>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QToolButton>

#include "FProgress.h"

class TProgressForm : public QDialog, public TProgressView {
public:
    // A window and its progress engine (see TProgress for the arguments).
    TProgressForm(const std::string& Title, const std::string& SubTitle, int EstimatedCount,
                  int RefreshDelay, bool Modal, QWidget* Parent = nullptr);
    ~TProgressForm() override;

    TProgress& Progress() { return *FProgress; }

    void Show() override;
    void Hide() override;
    bool Visible() const override;
    void SetCaption(const std::string& Text) override;
    void SetMemoText(const std::string& Text) override;
    void SetBar(int Position, int Max) override;
    void ProcessMessages() override;
    void RunModal(const std::function<void()>& Start) override;
    void EndModal() override;

    QFrame* pnTop;
    QProgressBar* ProgressBar;
    QToolButton* btnCancel;
    QPlainTextEdit* Memo;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void LayoutForText();

    std::unique_ptr<TProgress> FProgress;
    std::exception_ptr FRunError;
};
