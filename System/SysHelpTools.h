// Help authoring without windows: component-tree texts of forms, the control under a screen
// point, help requests and component shots for the help viewer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SysMessageBus.h"

enum : std::uint32_t {
    WM_ShotRequest = 1025,
    WM_HelpShotReady = 1576,
    WM_HelpComponentShot = 1577,
    WM_HelpComponentShotDone = 1578,
    WM_HelpDragBegin = 1579,
    WM_HelpDragEnd = 1580,
    WM_HelpControlAt = 1581,
};

// A snapshot of one control (or form) as the GUI sees it.
struct THelpControl {
    std::string Name;
    std::string ClassName;
    std::string OwnerName; // empty: no owner
    std::string Hint;
    std::string PopupMenu; // drop-down or popup menu, empty when none
    int Left = 0, Top = 0, Width = 0, Height = 0;
    // Client rectangle on the screen, for picking controls at a point.
    int ScreenLeft = 0, ScreenTop = 0, ClientWidth = 0, ClientHeight = 0;
    bool IsForm = false;
    bool IsLabel = false;
    bool IsWindowControl = true; // has a window of its own
    bool Visible = true;
    bool Maximized = false;
    int HelpContext = 0;
    TWindowHandle Handle = 0;
    const void* Source = nullptr; // the GUI object the snapshot was made from
    std::vector<THelpControl> Children;
};

// A menu or menu item owned by a form.
struct THelpMenuEntry {
    std::string Name;
    std::string ClassName;
    std::string OwnerName;
    bool IsMenu = false; // a main or popup menu; else a menu item
    std::vector<THelpMenuEntry> Items;
};

// The components a form owns that the menu part of a dump lists.
struct THelpOwnerForm {
    std::string Name;
    std::vector<THelpMenuEntry> Menus; // menus and the items with sub-items, in owned order
};

struct THelpTreeNode {
    std::string Text;
    std::vector<THelpTreeNode> Children;
};

// The node text of a control in a form dump.
std::string HelpControlLine(const THelpControl& control, int developHelp);
// The menu line of a menu or of an item with sub-items: the name part and the linked items.
std::string HelpMenuLine(const THelpMenuEntry& entry);
// Form dump: the form's control lines, then "NonControls" with the menus of the forms that
// own dumped controls. OwnerNames receives those forms' names in order of discovery.
std::vector<THelpTreeNode> DumpFormTree(const THelpControl& form,
                                        const std::vector<THelpOwnerForm>& forms, int developHelp,
                                        std::vector<std::string>& ownerNames);
// Dialog dump: the dialog's window tree under a root line of its class, name and the root
// window's text, with its help context when that is not 0.
std::vector<THelpTreeNode> DumpDialogTree(THelpTreeNode windowTree, const std::string& className,
                                          const std::string& name, int helpContext);
// Component dump: the component's window tree under a root line of its class and name.
std::vector<THelpTreeNode> DumpComponentTree(THelpTreeNode windowTree, const std::string& className,
                                             const std::string& name);
// One line per node, a tab per level above it, CR LF; Windows-1252 bytes, nothing for no node.
std::string HelpTreeText(const std::vector<THelpTreeNode>& roots);
// The setting "DevelopHelp" of section "Project": 1 names controls under a help drag, 2 shows
// every dump and the popup menus of controls, exactly 2 also the preview.
int DevelopHelp();

// The deepest, last visible control whose client rectangle holds the screen point.
const THelpControl* SearchControlAtScreenPosition(const THelpControl& owner, int x, int y);
// The answer to WM_HelpControlAt: the control's window, -1 for one without window, 0 for none.
std::int64_t HelpControlAtAnswer(const THelpControl* control);
// The screen point of a WM_HelpControlAt wParam.
void HelpControlAtPoint(std::int64_t wParam, int& x, int& y);

// Help requests and component shots towards the help viewer.
class THelpRequests {
public:
    THelpRequests();
    ~THelpRequests();
    THelpRequests(const THelpRequests&) = delete;
    THelpRequests& operator=(const THelpRequests&) = delete;

    // Starts the help viewer when it is not running; false when it is missing. The default
    // starts "Leitfaden.exe" from the program folder with the program's name.
    std::function<bool()> StartViewer;
    // Shoots and sends the window (0: the foreground window).
    std::function<void(TWindowHandle window)> ShootWindow;
    // Pops up or shows the named component for a shot; false when no form owns it.
    std::function<bool(const std::string& name)> ShootComponent;
    // The ordinal of the current language.
    std::function<int()> LanguageOrdinal;

    // Sends the key at once when the viewer is active, else starts it and sends once it is
    // (PollViewer, every second).
    void HelpShow(const std::string& key, TWindowHandle window);
    // True while a request waits for the viewer.
    bool Waiting() const { return FWaiting; }
    void PollViewer();
    // The viewer asked for the component named first in the last received text.
    void ComponentShot();

    const std::string& HelpKeyString() const { return FHelpKeyString; }

private:
    void SendRequest();

    void StopPolling();

    std::string FHelpKeyString;
    TWindowHandle FActiveWindowHandle = 0;
    bool FWaiting = false;
    int FPollTimer = 0;
};

// The client of the screenshot server: registers with every server that announces itself
// and takes a shot when the server asks.
class TDirevovuClient {
public:
    TDirevovuClient();
    ~TDirevovuClient();
    TDirevovuClient(const TDirevovuClient&) = delete;
    TDirevovuClient& operator=(const TDirevovuClient&) = delete;

    // Takes the shot of a window (0: the foreground window); set by the help form.
    std::function<void(TWindowHandle window)> TakeShot;
    // True while this program is the active application.
    std::function<bool()> IsActive;

    // Starts "Rororore.ziz" from the program folder when it is there.
    void OpenServer();
    void CloseServer();
    TWindowHandle ClientWindow() const { return FClientWindow; }
    TWindowHandle ServerHandle() const { return FServerHandle; }
    std::uint32_t ServerMessage() const { return FServerMessage; }
    std::uint32_t BroadcastMessage() const { return FBroadcast; }
    const std::string& Caption() const { return FCaption; }
    void SetCaption(std::string caption);
    // Called whenever the caption changes.
    std::function<void()> OnCaptionChange;

private:
    void HandleBroadcast(TMessage& msg, bool& handled);

    std::uint32_t FBroadcast = 0;
    TWindowHandle FClientWindow = 0;
    TWindowHandle FServerHandle = 0;
    std::uint32_t FServerMessage = 0;
    std::string FCaption;
    std::unique_ptr<class TApplicationOnMessageClient> FHook;
};
