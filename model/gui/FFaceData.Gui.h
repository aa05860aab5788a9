// The face data window over its core (FFaceData.h): the page "Flächen" with the active files,
// the placement field and the places of the face display boxes. Docked into a viewer, the page
// joins the viewer's parameter pages and the display buttons its top row.
#pragma once

#include <map>
#include <string>

#include <QPointer>
#include <QWidget>

#include "FFaceData.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QTabWidget;
class TFaceVisuSettingsFormGui;
class TViewerFormGui;

class TFaceDataFormGui : public QWidget {
public:
    // Settings: the face display settings' controls; the caller keeps both.
    TFaceDataFormGui(TFaceDataForm& Core, TFaceVisuSettingsFormGui& Settings,
                     QWidget* Parent = nullptr);
    ~TFaceDataFormGui() override;

    TFaceDataForm& Core() { return FCore; }
    // A control by its name ("tsTFDParams", "lbTFDNames", "edTmx", ...).
    QWidget* Control(const std::string& Name) const;
    TViewerFormGui* ParentForm() const { return FParentForm; }
    // Docks into Viewer, or back into this window with nil.
    void SetParentForm(TViewerFormGui* Viewer);
    void UpdateControls();

private:
    QWidget* BuildParamsPage();
    void TakePageBack();

    TFaceDataForm& FCore;
    TFaceVisuSettingsFormGui& FSettings;
    std::map<std::string, QWidget*> FControls;
    QTabWidget* FPages = nullptr;
    QWidget* FParamsPage = nullptr;
    QListWidget* FNames = nullptr;
    QCheckBox* FVisible = nullptr;
    QLineEdit* FTmx = nullptr;
    QPointer<TViewerFormGui> FParentForm;
    bool FUpdating = false;
};
