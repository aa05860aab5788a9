// The start of the viewer benchmarks on Xvfb with Mesa's software rasteriser: the application
// with the modules the viewer needs, and a viewer window shown, exposed and ticked by hand.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <cstdlib>

#include "DisplayModules.h"
#include "DrawKernel.Gui.h"
#include "DrawKernelOpenGL.h"
#include "FViewer.Gui.h"
#include "OpenGLModules.h"
#include "SysModules.h"
#include "SysRegistry.h"
#include "SysWinDirs.h"
#include "dglOpenGLContext.Gui.h"

// Once per program, before the first window.
inline void StartViewerBenchApplication(char* Name) {
    static int argc = 1;
    static char* argv[] = {Name, nullptr};
    setenv("QT_QPA_PLATFORM", "xcb", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    SetupOpenGLSurfaceFormat();
    new QApplication(argc, argv);
    InitializeSysModules();
    TSysWinDirs::Init("Halvor", "Qv-Tessaro-Bench", "", 0);
    SetRegistryMode(rkIniFile);
    InitializeOpenGLModules();
    InitializeDisplayModules();
    DrawKernelGuiInitialize();
}

// Shows the viewer at 1280 x 800, waits for its window, stops its timer (the benchmark ticks
// itself); its valid kernel at scale 1.
inline TDrawKernelOpenGL* ShowViewerForBench(TViewerFormGui& Viewer) {
    Viewer.resize(1280, 800);
    Viewer.show();
    QElapsedTimer t;
    t.start();
    while (!(Viewer.windowHandle() && Viewer.windowHandle()->isExposed()) && t.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    Viewer.RefreshTimer().stop();
    auto* kernel = dynamic_cast<TDrawKernelOpenGL*>(&Viewer.Core().DrawKernel());
    kernel->Validate();
    kernel->BasisMassstab = 1;
    return kernel;
}

// The rasteriser compiles its code on the first draws of each kind.
inline void WarmUpViewer(TViewerForm& Core) {
    for (int i = 0; i < 2; ++i) {
        Core.RefreshView();
        Core.Tick();
    }
}
