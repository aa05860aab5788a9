// The property dialog and the library view on the offscreen platform: typed offsets reach the
// record on OK and not on Cancel; the library view shows the indented file as a tree and
// empties on hide.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <fstream>

#include "BuildersTestSupport.h"
#include "FProp.Gui.h"
#include "QvTestSupport.h"

namespace {
// Selects the old text first, so the first key replaces it and the rest append. The events go
// straight to the line edit and carry their text with key code 0. This takes the input path of a
// user typing, which setText would bypass.
void TypeInto(QLineEdit* E, const QString& Keys) {
    E->selectAll();
    for (QChar c : Keys) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(E, &press);
    }
}
} // namespace

TEST(PropFormGui, TypedOffsetsReachTheRecordOnlyOnOk) {
    auto sched = BuildersTest::ManualScheduler();
    TPropFormGui dialog(*sched);
    TQvProperties props("Rahmen1");
    props.SetDX(1);
    // Cancel has to come first: it leaves DX at 1, so the second pass again opens with "+1". After
    // an OK the field would show the new offset.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Edit blocks until the dialog is closed, so the typing is queued beforehand and runs
        // inside its event loop.
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_EQ(dialog.edName->text(), "Rahmen1");
            EXPECT_EQ(dialog.edX->text(), "+1");
            TypeInto(dialog.edX, "12.5");
            // The core holds the typed text before either button, so Cancel has something to
            // discard.
            EXPECT_EQ(dialog.Core().edX, "12.5");
            if (ok) {
                dialog.accept();
            } else {
                dialog.reject();
            }
        });
        EXPECT_EQ(dialog.Core().Edit(&props, nullptr), ok);
        EXPECT_DOUBLE_EQ(props.DX(), ok ? 12.5 : 1);
    }
}

TEST(LibViewGui, ShowsTheIndentedFileAndEmptiesOnHide) {
    TTempFolder tmp;
    TFLibViewFormGui view;
    view.FileName = tmp / "Lib.txt";
    // Binary mode keeps the CR LF as written. The number of tabs is the depth: none for "Lib1",
    // one for "Entry A", two for "Part". The temporary stream closes at the end of the statement,
    // before the view reads the file.
    std::ofstream(view.FileName, std::ios::binary) << "Lib1\r\n\tEntry A\r\n\t\tPart\r\nLib2\r\n";
    view.show();
    ASSERT_EQ(view.TreeView1->topLevelItemCount(), 2);
    QTreeWidgetItem* a = view.TreeView1->topLevelItem(0)->child(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(0), "Entry A");
    ASSERT_EQ(a->childCount(), 1);
    EXPECT_EQ(a->child(0)->text(0), "Part");
    // Hiding empties the tree, so the item pointer a must not be used from here on.
    view.hide();
    EXPECT_EQ(view.TreeView1->topLevelItemCount(), 0);
    view.FileName = tmp / "fehlt.txt";
    view.show();
    EXPECT_EQ(view.TreeView1->topLevelItemCount(), 0) << "no file: an empty tree";
}
