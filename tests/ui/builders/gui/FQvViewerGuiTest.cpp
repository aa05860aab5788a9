// Tests of the builder view's window on the offscreen platform: the option pages joining the
// viewer's parameter pages and their controls driving the core.
#include <QApplication>
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "BuildersTestSupport.h"
#include "FQvViewer.Gui.h"
#include "FQvInfo.h"
#include "FQvViewer.h"
#include "FViewer.Form.Gui.h"
#include "QvViewerTestCore.h"

TEST(QvViewerFormGui, OptionPagesJoinTheViewerAndDriveTheCore) {
    auto sched = BuildersTest::ManualScheduler();
    // The window builds its own kernel and tick count and hands them to this factory, which adds
    // only the scheduler. The scheduler is captured by reference and therefore declared before the
    // window.
    TQvViewerFormGui v("QBViewer", [&](std::unique_ptr<TDrawKernel> K, TViewerForm::TTickCount T) {
        return MakeTestQvViewer(std::move(K), std::move(T), *sched);
    });
    QTabWidget* pages = v.Form().pcViewer;
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i) {
        captions << pages->tabText(i);
    }
    EXPECT_TRUE(captions.contains("Ansicht"));
    EXPECT_TRUE(captions.contains("Druckerauswahl"));
    EXPECT_FALSE(captions.contains("FrameDests")) << "developers only";

    EXPECT_EQ(v.edSizeForMeasurePoints->value(), 5);
    // The spin box signals only a changed value, so 9 differs from the 5 it starts with. The
    // option follows at once, without any OK.
    v.edSizeForMeasurePoints->setValue(9);
    EXPECT_EQ(v.Options().SizeForMeasurePoints, 9);
    v.tbPartialView->setValue(3);
    EXPECT_EQ(v.Options().PartialViewPosition, 3);
    v.cbShowQuaderUniColored->setChecked(true);
    EXPECT_TRUE(v.Options().ShowQuaderUniColored);
    v.cbShowQuaderUniColored->setChecked(false);
    v.cbShowObjectData->setChecked(true);
    EXPECT_TRUE(v.Options().ShowObjectData);
    // The info window is reached through a static call and belongs to no object here, so the test
    // frees it itself.
    TQvInfoForm::FreeInstance();
}

TEST(QvViewerFormGui, TheSolverRunShowsItsProgressWindowWhoseCancelStopsIt) {
    auto sched = BuildersTest::ManualScheduler();
    TQvViewerFormGui v("QBViewer", [&](std::unique_ptr<TDrawKernel> K, TViewerForm::TTickCount T) {
        return MakeTestQvViewer(std::move(K), std::move(T), *sched);
    });
    // A cast to a reference throws if the factory delivered another kind of core, so the test
    // cannot go on with a wrong one.
    auto& core = dynamic_cast<TQvViewerForm&>(v.Core());
    core.IterationBegin("Ausrichten");
    EXPECT_TRUE(v.IterationProgress->isVisible()) << "non-modal during the run";
    // The return value steers the run: true goes on, false stops. The third argument, 4, becomes
    // the maximum of the progress bar.
    EXPECT_TRUE(core.IterationCallBack(nullptr, 1, 4, 0.5, 1));
    EXPECT_EQ(v.IterationProgress->ProgressBar->maximum(), 4);
    v.IterationProgress->btnCancel->click();
    // The click does not end the run by itself; the solver learns of it from the false of its next
    // callback.
    EXPECT_FALSE(core.IterationCallBack(nullptr, 2, 4, 0.5, 1)) << "Cancel acts as Stop";
    // The end of the run hides the window, also after a stop.
    core.IterationEnd(false, "");
    EXPECT_FALSE(v.IterationProgress->isVisible());
}
