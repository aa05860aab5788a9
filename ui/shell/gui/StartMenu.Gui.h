// The start menu (Qt): the core's buttons as panels with a label and a picture.
#pragma once

#include <QDialog>

#include "GestalterWindow.h"
#include "StartMenu.h"

class TStartMenuWindow : public QDialog, public TGestalterWindow {
    Q_OBJECT
public:
    explicit TStartMenuWindow(QWidget* Parent = nullptr);
    TStartForm& Core() { return FCore; }
    bool Available() const override { return true; }
    // Mode "start" at start-up, else from the menu.
    void Show(const std::string& Mode, const TGestalterPlace& Place) override;
    // The steps of a showing without the modal run.
    bool FormShow();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void AddButtons();
    TStartForm FCore;
    size_t FShown = 0;
};
