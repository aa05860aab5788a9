// Tests of the layout recorder and of the disable/enable pair.
#include <QPushButton>
#include <gtest/gtest.h>

#include "SysControlHelper.Gui.h"
#include "SysHelper.Gui.h"

// Checks two ways of changing controls and putting them back. The layout recorder notes a
// property's value before changing it, and restoring ends at the oldest value even after several
// changes. The disable and enable pair covers a control with its children and remembers what was
// already disabled, so its calls belong together and the state must not be changed directly in
// between.
TEST(PropertyLogger, RestoreGoesBackToTheFirstRecordedValue) {
    QWidget form;
    auto* c = new QWidget(&form);
    c->setObjectName("Panel1");
    c->setGeometry(5, 6, 50, 60);
    TSysControlPropertyLogger log;
    log.SetLeft(c, 10);
    log.SetLeft(c, 20);
    EXPECT_EQ(log.Records()[0], "Panel1:QWidget.Left=5");
    log.SetDim(c, 70, 80);
    log.SetConstraints(c, 10, 11, 300, 0);
    EXPECT_EQ(c->maximumWidth(), 300);
    log.Restore();
    EXPECT_EQ(c->geometry(), QRect(5, 6, 50, 60));
    EXPECT_EQ(c->minimumWidth(), 0);
    // QWIDGETSIZE_MAX is Qt's value for no upper limit, which the control had before the
    // constraints.
    EXPECT_EQ(c->maximumWidth(), QWIDGETSIZE_MAX);
    EXPECT_FALSE(log.IsEmpty()); // records stay
}

TEST(PropertyLogger, AnchorRightAlreadySetStaysAfterRestore) {
    QWidget c;
    c.setObjectName("E");
    TSysControlPropertyLogger log;
    SetAnchors(&c, akLeft | akRight);
    log.SetAnchorRight(&c);
    // The recorded 1 says the anchor was set beforehand, so restoring keeps it; D below starts
    // without it and loses it again.
    EXPECT_EQ(log.Records()[0], "E:QWidget.AnchorRight=1");
    log.Restore();
    EXPECT_TRUE(Anchors(&c) & akRight);

    QWidget d;
    d.setObjectName("D");
    TSysControlPropertyLogger log2;
    log2.SetAnchorRight(&d);
    log2.Restore();
    EXPECT_FALSE(Anchors(&d) & akRight);
}

TEST(ControlAddOns, DisableEnableKeepsWhatWasDisabledBefore) {
    QWidget panel;
    auto* a = new QPushButton(&panel);
    auto* b = new QPushButton(&panel);
    b->setEnabled(false);
    auto* inner = new QFrame(&panel);
    auto* c = new QPushButton(inner);
    TSysControlAddOns::DisableControl(&panel);
    EXPECT_FALSE(panel.isEnabled());
    EXPECT_FALSE(a->isEnabled());
    TSysControlAddOns::EnableControl(&panel);
    EXPECT_TRUE(panel.isEnabled());
    EXPECT_TRUE(a->isEnabled());
    // This button lies one level deeper, inside inner, and must come back as well.
    EXPECT_TRUE(c->isEnabled());
    EXPECT_FALSE(b->isEnabled());

    QPushButton untouched;
    untouched.setEnabled(false);
    TSysControlAddOns::EnableControl(&untouched); // never disabled by the pair: stays
    EXPECT_FALSE(untouched.isEnabled());
}

TEST(ControlAddOns, EnablingBehindItsBackIsAnAssertion) {
    QPushButton b;
    DisableWinControl(&b);
    b.setEnabled(true);
    // The pair still counts the button as disabled but finds it enabled, and raises on the
    // mismatch.
    EXPECT_THROW(DisableWinControl(&b), EAssertionFailed);
}
