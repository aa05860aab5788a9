// The main window (Qt): widgets, tool bar, menus, status panels and dialogs; every rule lives in
// TGestalterMF.
#pragma once

#include <QMainWindow>

class TGestalterMF;

class TGestalterMFWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TGestalterMFWindow(TGestalterMF& Core, QWidget* Parent = nullptr);
    ~TGestalterMFWindow() override;

private:
    TGestalterMF& FCore;
};
