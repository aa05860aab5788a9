// The preview and the builder view docked side by side into one panel on a real screen (Xvfb,
// Mesa's software rasteriser): a console of two elements drawn, the picture kept as a PNG.
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QOpenGLWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "BuilderScreenSupport.h"
#include "BuildersTestSupport.h"
#include "FPVMain.Gui.h"
#include "FQvViewer.Gui.h"
#include "QvBase.h"
#include "QvViewerTestCore.h"
#include "ViewerScreenSupport.h"

namespace {

TEST(PreviewScreen, DockedBesideTheBuilderViewDrawsATwoElementConsole) {
    auto sched = BuildersTest::ManualScheduler();
    QWidget panel;
    panel.resize(800, 400);
    auto* layout = new QHBoxLayout(&panel);
    auto* left = new QWidget(&panel);
    auto* right = new QWidget(&panel);
    layout->addWidget(left);
    layout->addWidget(right);
    panel.show();
    ASSERT_TRUE(WaitFor([&] { return panel.windowHandle() && panel.windowHandle()->isExposed(); }));

    TQvViewerFormGui builder("QBViewer",
                             [&](std::unique_ptr<TDrawKernel> K, TViewerForm::TTickCount T) {
                                 return MakeTestQvViewer(std::move(K), std::move(T), *sched);
                             });
    builder.SetInternalApplication(left);
    TPVMFGui preview(*sched);
    EXPECT_EQ(preview.PV().StartExecute(right), &preview);
    EXPECT_EQ(preview.ClientPanel()->parentWidget(), right);
    // The kernel knows the panel's projection from its first picture on; the console, fitted
    // through that projection, comes after.
    ASSERT_TRUE(WaitFor([&] { return preview.GLPanel()->isVisible(); }));
    TRedWall probe;
    preview.PV().RegisterDrawEvent(SysEvent(&probe, &TRedWall::Draw));
    preview.PV().RefreshView();
    ASSERT_TRUE(WaitFor([&] { return probe.Calls > 0 && preview.PV().DrawStatus() == dsIdle; }));
    preview.PV().UnregisterDrawEvent(SysEvent(&probe, &TRedWall::Draw));
    preview.PV().SetDrawTriads(false);
    preview.PV().Execute("1;apQv25D;Box;;;;;-1\n2;apQv25D;Box;;X200;;;-1");
    ASSERT_EQ(preview.PV().CurrIndicons()->ChildCount(), 2);
    preview.PV().RefreshView();
    ASSERT_TRUE(WaitFor([&] {
        return preview.PV().DrawStatus() == dsIdle && !preview.PV().DrawInvalid() &&
               preview.PV().CurrIndicons()->Child(1)->DrawSeqId() != 0;
    }));
    auto* box = preview.GLPanel()->findChild<QOpenGLWidget*>();
    ASSERT_NE(box, nullptr);
    const QImage shown = box->grabFramebuffer();
    const QString file = QDir::current().filePath("preview-two-elements.png");
    EXPECT_TRUE(shown.save(file, "PNG")) << file.toStdString();
    EXPECT_GT(DrawnShare(shown), 0.002) << "the two boxes cover part of the picture";

    preview.PV().StopExecute();
    builder.SetNoApplication();
}

} // namespace
