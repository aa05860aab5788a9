// The GUI modules' start table, run after the core's modules.
#include "SysGuiApp.Gui.h"

#include "FLanguageEditor.Gui.h"
#include "FLanguageManager.Gui.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>
#include <vector>

#include <QApplication>
#include <QPalette>

#include "FDirevovuClient.h"
#include "SysBroadcast.Gui.h"
#include "SysColors.h"
#include "SysLogForm.h"
#include "SysModules.h"
#include "SysWin.Files.Gui.h"
#include "SysWin.Gui.h"
#include "SysWin.Messages.h"

namespace {

// System colours come from the application palette, taken once at start.
void InstallPaletteColors() {
    const QPalette pal = QApplication::palette();
    auto c = [&](QPalette::ColorGroup g, QPalette::ColorRole r) {
        const QColor q = pal.color(g, r);
        return RGBToColor(q.red(), q.green(), q.blue());
    };
    const auto A = QPalette::Active;
    const auto I = QPalette::Inactive;
    const auto D = QPalette::Disabled;
    std::array<TColor, 31> table{};
    for (int i = 0; i < 31; ++i) {
        table[i] = ColorToRGB(clSystemColor | static_cast<TColor>(i)); // the defaults
    }
    table[1] = c(A, QPalette::Dark);
    table[2] = c(A, QPalette::Highlight);
    table[4] = c(A, QPalette::Window);
    table[5] = c(A, QPalette::Base);
    table[6] = c(A, QPalette::Shadow);
    table[7] = c(A, QPalette::WindowText);
    table[8] = c(A, QPalette::Text);
    table[9] = c(A, QPalette::HighlightedText);
    table[12] = c(A, QPalette::Mid);
    table[13] = c(A, QPalette::Highlight);
    table[14] = c(A, QPalette::HighlightedText);
    table[15] = c(A, QPalette::Button);
    table[16] = c(A, QPalette::Dark);
    table[17] = c(D, QPalette::Text);
    table[18] = c(A, QPalette::ButtonText);
    table[19] = c(I, QPalette::WindowText);
    table[20] = c(A, QPalette::Light);
    table[21] = c(A, QPalette::Shadow);
    table[22] = c(A, QPalette::Midlight);
    table[23] = c(A, QPalette::ToolTipText);
    table[24] = c(A, QPalette::ToolTipBase);
    table[26] = c(A, QPalette::Link);
    table[29] = c(A, QPalette::Highlight);
    table[30] = c(A, QPalette::Window);
    SetSysColorResolver([table](int index) { return index < 31 ? table[index] : 0; });
}

void SysGuiAppInitialize() {
    InstallPaletteColors();
}
void SysGuiAppFinalize() {
    SetSysColorResolver(nullptr);
}

const TModuleStep GuiSteps[] = {
    {"SysGuiApp", SysGuiAppInitialize, SysGuiAppFinalize},
    {"FLanguageManager.Gui", FLanguageManagerGuiInitialize, FLanguageManagerGuiFinalize},
    {"FLanguageEditor.Gui", nullptr, FLanguageEditorGuiFinalize},
    {"SysLogForm", nullptr, SysLogFormFinalize},
    {"SysBroadcast.Gui", SysBroadcastGuiInitialize, SysBroadcastGuiFinalize},
    {"SysWin.Files.Gui", SysWinFilesGuiInitialize, SysWinFilesGuiFinalize},
    {"SysWin.Gui", SysWinGuiInitialize, SysWinGuiFinalize},
    {"FDirevovuClient", nullptr, DirevovuClientFinalize},
};
TModuleSequence& GuiSequence() {
    static TModuleSequence seq(GuiSteps, static_cast<int>(sizeof(GuiSteps) / sizeof(GuiSteps[0])));
    return seq;
}
} // namespace

void InitializeSysGuiModules() {
    GuiSequence().Initialize();
}
void FinalizeSysGuiModules() {
    GuiSequence().Finalize();
}

bool DisplayAvailable() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return true;
        }
    }
    return false;
}

namespace {
// The Qt platforms to try, first to last: QT_QPA_PLATFORM when set, else the session's.
std::string QtPlatformChoice() {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    if (chosen && *chosen) {
        return chosen;
    }
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland && *wayland ? "wayland;xcb" : "xcb";
}

// Qt's own reports while the platform starts; passed on only when it does start, since a
// failed start is told in one line of ours.
struct TPlatformReport {
    QtMsgType Type;
    std::string Category;
    QString Text;
};
QtMessageHandler GPreviousHandler = nullptr;
std::vector<TPlatformReport> GPlatformReports;

void PassOn(const TPlatformReport& report) {
    if (GPreviousHandler) {
        QMessageLogContext context(nullptr, 0, nullptr, report.Category.c_str());
        GPreviousHandler(report.Type, context, report.Text);
    } else {
        std::cerr << report.Text.toStdString() << "\n";
    }
}

void CollectPlatformReports(QtMsgType type, const QMessageLogContext& context,
                            const QString& text) {
    GPlatformReports.push_back({type, context.category ? context.category : "default", text});
    if (type == QtFatalMsg) {
        PassOn(GPlatformReports.back()); // Qt ends the process next
    }
}

} // namespace

namespace {
// Qt ends the program on an exception out of an event handler; the user sees its message and
// goes on, as after any command that fails.
class TGuiApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* Receiver, QEvent* Event) override {
        try {
            return QApplication::notify(Receiver, Event);
        } catch (const std::exception& e) {
            ShowExceptionMessage(e);
            return false;
        }
    }
};
} // namespace

std::unique_ptr<QApplication> CreateGuiApplication(int& argc, char** argv) {
    if (!DisplayAvailable()) {
        return nullptr;
    }
    static std::string choice;
    choice = QtPlatformChoice();
    const bool offscreenChosen = (";" + choice + ";").find(";offscreen;") != std::string::npos;
    if (!offscreenChosen) {
        // Qt ends the process when no platform of its list starts; with offscreen as the last
        // choice it always starts, and the program goes on without windows. The choice goes
        // in on the command line so that started programs do not inherit it.
        choice += ";offscreen";
    }
    static std::vector<char*> args;
    static char platformOption[] = "-platform";
    static int count = 0;
    args.assign(argv, argv + argc);
    args.push_back(platformOption);
    args.push_back(choice.data());
    args.push_back(nullptr);
    count = argc + 2;

    GPlatformReports.clear();
    GPreviousHandler = qInstallMessageHandler(CollectPlatformReports);
    std::unique_ptr<QApplication> app = std::make_unique<TGuiApplication>(count, args.data());
    qInstallMessageHandler(GPreviousHandler);
    if (!offscreenChosen && QGuiApplication::platformName() == "offscreen") {
        app.reset();
        // The first report says best why: later ones only add that the plugin did not load.
        const std::string reason =
            GPlatformReports.empty() ? std::string() : GPlatformReports.front().Text.toStdString();
        choice.resize(choice.size() - std::strlen(";offscreen"));
        std::cerr << "Qt platform \"" << choice << "\" cannot start"
                  << (reason.empty() ? "" : " (" + reason + ")") << "; running headless\n";
        return nullptr;
    }
    for (const TPlatformReport& report : GPlatformReports) {
        PassOn(report);
    }
    GPlatformReports.clear();
    return app;
}
