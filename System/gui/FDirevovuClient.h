// The screenshot server's client window: when the server asks for a shot it takes the
// foreground window, finds out which form, dialog or component of the program it shows, and
// hands picture and window to a shot handler (or prints the shot when none is set).
#pragma once

#include <functional>
#include <string>

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "SysHelpTools.h"

class QSplitter;
class TImage;
class QTreeWidget;

class TDirevovuClientForm : public QWidget {
public:
    using TFormShotProcedure = std::function<void(const QImage& bm, QWidget* fm)>;
    using TDialogShotProcedure =
        std::function<void(const QImage& bm, TWindowHandle wHandle, QDialog* dl, QWidget* fm)>;
    using TComponentShotProcedure =
        std::function<void(const QImage& bm, TWindowHandle wHandle, QObject* cp, QWidget* fm)>;
    using TWindowShotProcedure =
        std::function<void(const QImage& bm, TWindowHandle wHandle, QWidget* fm)>;

    explicit TDirevovuClientForm(QWidget* parent = nullptr);
    ~TDirevovuClientForm() override;

    QTreeWidget* TreeView1;
    QSplitter* Splitter1;

    // Takes the shot of a window of the program (0: the foreground window) and hands it on.
    void GetActiveWindowData(TWindowHandle destHandle);
    void OpenServer() { FClient.OpenServer(); }
    void CloseServer() { FClient.CloseServer(); }
    TDirevovuClient& Client() { return FClient; }

    const QImage& Bitmap() const { return FBitmap; }
    QWidget* Form() const { return FForm; }
    QWidget* MasterForm() const { return FMasterForm; }
    QObject* Component() const { return FComponent; }
    QDialog* Dialog() const { return FDialog; }
    TWindowHandle WHandle() const { return FWHandle; }
    TWindowHandle WMasterHandle() const { return FWMasterHandle; }
    const std::string& WClass() const { return FWClass; }
    const std::string& WText() const { return FWText; }
    const QRect& WRect() const { return FWRect; }

    TFormShotProcedure OnFormShot;
    TDialogShotProcedure OnDialogShot;
    TComponentShotProcedure OnComponentShot;
    TWindowShotProcedure OnWindowShot;
    // Print shots when no handler is set: each becomes a PDF file in the temporary folder.
    bool HardCopy = false;
    // The file of the last printed shot; empty before the first.
    const std::string& LastHardCopy() const { return FLastHardCopy; }

private:
    void PrintShot();

    TDirevovuClient FClient;
    TImage* FPicture;
    QImage FBitmap;
    QPointer<QWidget> FForm;
    QPointer<QWidget> FMasterForm;
    QPointer<QObject> FComponent;
    QPointer<QDialog> FDialog;
    TWindowHandle FWHandle = 0;
    TWindowHandle FWMasterHandle = 0;
    std::string FWClass;
    std::string FWText;
    QRect FWRect;
    std::string FLastHardCopy;
    int FHardCopies = 0;
};

// The client window while it exists: created with the first help form, it lives until the
// GUI modules end.
TDirevovuClientForm* DirevovuClientForm();
TDirevovuClientForm& CreateDirevovuClientForm();
void DirevovuClientFinalize();
