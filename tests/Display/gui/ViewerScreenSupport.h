// Helpers of the viewer tests on a real screen: a draw event that covers the view in red and
// a wait that lets Qt's events run.
#pragma once

#include <QApplication>
#include <QElapsedTimer>

#include "DrawKernel.h"

// A lit red wall across the whole view; counts its drawings.
struct TRedWall {
    int Calls = 0;
    void Draw() {
        ++Calls;
        TDrawKernel* k = CurrentDrawKernel();
        k->glxSetColor4(1, 0, 0, 1);
        k->glBegin(GLPrim::Quads);
        k->glNormal3f(1, 0, 0);
        for (auto [y, z] : {std::pair{-1e5f, -1e5f}, {1e5f, -1e5f}, {1e5f, 1e5f}, {-1e5f, 1e5f}}) {
            k->glVertex3f(0, y, z);
        }
        k->glEnd();
    }
};

// Runs events until Done answers true, for at most 10 seconds.
template <class F> bool WaitFor(F Done) {
    QElapsedTimer t;
    t.start();
    while (!Done() && t.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return Done();
}
