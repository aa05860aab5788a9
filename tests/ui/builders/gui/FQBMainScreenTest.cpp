// The standard builder docked into a panel on a real screen (Xvfb, Mesa's software
// rasteriser): a small built design drawn beside its structure tree, the picture kept as a PNG.
#include <QDir>
#include <QImage>
#include <QOpenGLWidget>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include "BuilderScreenSupport.h"
#include "QBTestPort.h"
#include "BuildersTestSupport.h"
#include "FQBMain.Gui.h"
#include "ModelQv.h"
#include "QvStrings.h"
#include "ViewerScreenSupport.h"

namespace {

TEST(StandardBuilderScreen, DockedIntoAPanelDrawsABuiltDesign) {
    auto sched = BuildersTest::ManualScheduler();
    TBaseModel base;
    TModelQv model;
    model.Initialize(nullptr, &base, nullptr);
    TStringList lines;
    lines.SetText("1;apQv25D;Box;;;;;-1\n2;apQv25D;Box;;X200;;;-1\n3;apQv25D;Box;;Z150;;;-1");
    model.Konsolen().Add(StringsToTreeContainer(lines, icStandard));

    QWidget panel;
    panel.resize(800, 500);
    panel.show();
    ASSERT_TRUE(WaitFor([&] { return panel.windowHandle() && panel.windowHandle()->isExposed(); }));
    TQBMFGui qb(*sched, [&] { return std::make_unique<TShownModelPort>(model); });
    TBuilderDockPanel dock(&panel);
    qb.QB().Execute(qvbShow, &dock, &base);
    EXPECT_EQ(qb.ClientPanel()->parentWidget(), &panel);
    ASSERT_TRUE(WaitFor([&] { return qb.GLPanel()->isVisible(); }));
    // The kernel knows the panel's projection from its first picture on.
    TRedWall probe;
    qb.QB().RegisterDrawEvent(SysEvent(&probe, &TRedWall::Draw));
    qb.QB().RefreshView();
    ASSERT_TRUE(WaitFor([&] { return probe.Calls > 0 && qb.QB().DrawStatus() == dsIdle; }));
    qb.QB().UnregisterDrawEvent(SysEvent(&probe, &TRedWall::Draw));
    qb.QB().SetDrawTriads(false);

    qb.QB().ModellRebuild(mrNone, &base);
    EXPECT_GT(qb.tvStructure->topLevelItemCount(), 0) << "the tree shows the model";
    qb.QB().SetViewToQvE(&model.Konsolen());
    qb.QB().RefreshView();
    TQvElement* last = model.Konsolen().Child(0);
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(WaitFor([&] {
        return qb.QB().DrawStatus() == dsIdle && !qb.QB().DrawInvalid() && last->DrawSeqId() != 0;
    }));
    auto* box = qb.GLPanel()->findChild<QOpenGLWidget*>();
    ASSERT_NE(box, nullptr);
    const QImage shown = box->grabFramebuffer();
    const QString file = QDir::current().filePath("standard-builder.png");
    EXPECT_TRUE(shown.save(file, "PNG")) << file.toStdString();
    EXPECT_GT(DrawnShare(shown), 0.002) << "the three boxes cover part of the picture";
    qb.QB().StopExecute();
}

} // namespace
