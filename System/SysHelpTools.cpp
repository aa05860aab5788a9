// Help authoring without windows: component-tree texts of forms, the control under a screen
// point, help requests and component shots for the help viewer.
#include "SysHelpTools.h"

#include <algorithm>
#include <unistd.h>

#include "RtlStrings.h"
#include "SysBroadcast.h"
#include "SysExecute.h"
#include "SysIAComm.h"
#include "SysRegistry.h"
#include "SysUiHook.h"
#include "SysWinDirs.h"
#include "SysWin.h"

namespace {
// Turns snapshots of forms into indented component-tree texts and keeps the link to the help
// viewer and the screenshot server. A form dump goes through AddControl, which builds nodes and
// gathers owner names; DumpFormTree then uses those names to list the menus, and HelpTreeText
// flattens the result. THelpRequests holds one pending key and window until the viewer is active,
// polling by timer after it had to start the viewer. TDirevovuClient learns of its server from a
// broadcast, registers its own window there and answers shot requests through that window.
void AddControl(const THelpControl& control, int developHelp, std::vector<THelpTreeNode>& into,
                std::vector<std::string>& ownerNames) {
    // Unnamed controls and labels are left out with everything inside them.
    if (control.Name.empty() || control.IsLabel) {
        return;
    }
    if (!control.OwnerName.empty() &&
        std::find(ownerNames.begin(), ownerNames.end(), control.OwnerName) == ownerNames.end()) {
        ownerNames.push_back(control.OwnerName);
    }
    THelpTreeNode node{HelpControlLine(control, developHelp), {}};
    for (const THelpControl& child : control.Children) {
        AddControl(child, developHelp, node.Children, ownerNames);
    }
    into.push_back(std::move(node));
}

void AppendTreeLines(const THelpTreeNode& node, int level, std::string& out) {
    out.append(static_cast<size_t>(level), '\t');
    out += node.Text;
    out += "\r\n";
    for (const THelpTreeNode& child : node.Children) {
        AppendTreeLines(child, level + 1, out);
    }
}

// Visits the tree parent first and overwrites found at each hit, so a child beats its parent and a
// later sibling beats an earlier one. An invisible control hides its whole subtree. Children are
// searched even when the point lies outside their parent.
void Search(const THelpControl& control, int x, int y, const THelpControl*& found) {
    if (!control.Visible) {
        return;
    }
    // The right and bottom edges are exclusive: with ScreenLeft 100 and ClientWidth 50, x from 100
    // to 149 hits and 150 misses.
    if (x >= control.ScreenLeft && x < control.ScreenLeft + control.ClientWidth &&
        y >= control.ScreenTop && y < control.ScreenTop + control.ClientHeight) {
        found = &control;
    }
    for (const THelpControl& child : control.Children) {
        Search(child, x, y, found);
    }
}
} // namespace

std::string HelpControlLine(const THelpControl& c, int developHelp) {
    std::string line = c.Name + "=" + c.ClassName;
    if (!c.OwnerName.empty()) {
        line += " XOwner=" + c.OwnerName;
    }
    line += " XLeft=" + std::to_string(c.Left) + " XTop=" + std::to_string(c.Top) +
            " XWidth=" + std::to_string(c.Width) + " XHeight=" + std::to_string(c.Height);
    if (!c.Hint.empty()) {
        // Spaces separate the fields of the line, so those inside the hint become underscores:
        // "Save all" is written as XHint=Save_all.
        line += " XHint=" + StringReplace(c.Hint, " ", "_");
    }
    if (c.IsForm) {
        line += " XClientWidth=" + std::to_string(c.ClientWidth) +
                " XClientHeight=" + std::to_string(c.ClientHeight) +
                (c.Maximized ? " XMaxi=1" : " XMaxi=0");
    }
    if (developHelp >= 2 && !c.PopupMenu.empty()) {
        line += " XPopupMenu=" + c.PopupMenu;
    }
    // The help context is written only for controls with a window of their own, and only when it
    // is positive.
    if (c.IsWindowControl && c.HelpContext > 0) {
        line += " XHCon=" + std::to_string(c.HelpContext);
    }
    return line;
}

std::string HelpMenuLine(const THelpMenuEntry& entry) {
    std::string line = entry.Name + "=" + entry.ClassName;
    if (!entry.OwnerName.empty()) {
        line += " XOwner=" + entry.OwnerName;
    }
    std::string links;
    for (const THelpMenuEntry& item : entry.Items) {
        // Only direct items that have sub-items are linked. With A and C having sub-items and B
        // none, the line ends in " XLink=A,C".
        if (!item.Items.empty()) {
            links += (links.empty() ? "" : ",") + item.Name;
        }
    }
    if (!links.empty()) {
        line += " XLink=" + links;
    }
    return line;
}

std::vector<THelpTreeNode> DumpFormTree(const THelpControl& form,
                                        const std::vector<THelpOwnerForm>& forms, int developHelp,
                                        std::vector<std::string>& ownerNames) {
    // AddControl only appends to ownerNames, so names from an earlier dump must go first.
    ownerNames.clear();
    std::vector<THelpTreeNode> roots;
    AddControl(form, developHelp, roots, ownerNames);
    THelpTreeNode menus{"NonControls", {}};
    // The outer loop runs over the owners, so menus appear in the order in which their owners were
    // discovered, not in the order of forms. An owner that is not in forms adds nothing.
    for (const std::string& owner : ownerNames) {
        for (const THelpOwnerForm& f : forms) {
            if (f.Name != owner) {
                continue;
            }
            for (const THelpMenuEntry& entry : f.Menus) {
                if (entry.IsMenu || !entry.Items.empty()) {
                    menus.Children.push_back({HelpMenuLine(entry), {}});
                }
            }
        }
    }
    // The "NonControls" node is added even when it has no children, so it is the last root of
    // every form dump.
    roots.push_back(std::move(menus));
    return roots;
}

std::vector<THelpTreeNode> DumpDialogTree(THelpTreeNode windowTree, const std::string& className,
                                          const std::string& name, int helpContext) {
    // The help context follows the window text directly: saved trees have it so.
    windowTree.Text = className + "=" + name + " " + windowTree.Text;
    if (helpContext != 0) {
        windowTree.Text += "XHCon=" + std::to_string(helpContext);
    }
    return {std::move(windowTree)};
}

std::vector<THelpTreeNode> DumpComponentTree(THelpTreeNode windowTree, const std::string& className,
                                             const std::string& name) {
    windowTree.Text = className + "=" + name + windowTree.Text;
    return {std::move(windowTree)};
}

int DevelopHelp() {
    return AppSettings().ReadInteger("Project", "DevelopHelp", 0);
}

std::string HelpTreeText(const std::vector<THelpTreeNode>& roots) {
    std::string text;
    for (const THelpTreeNode& root : roots) {
        AppendTreeLines(root, 0, text);
    }
    // The text is converted once, after all lines are joined; the nodes themselves stay UTF-8.
    return Utf8ToWin1252(text);
}

const THelpControl* SearchControlAtScreenPosition(const THelpControl& owner, int x, int y) {
    const THelpControl* found = nullptr;
    Search(owner, x, y, found);
    return found;
}

std::int64_t HelpControlAtAnswer(const THelpControl* control) {
    if (!control) {
        return 0;
    }
    return control->IsWindowControl ? static_cast<std::int64_t>(control->Handle) : -1;
}

void HelpControlAtPoint(std::int64_t wParam, int& x, int& y) {
    // The low 16 bits hold x and the next 16 bits hold y: 0x00640032 gives x = 50 and y = 100.
    x = static_cast<int>(wParam & 0xFFFF);
    y = static_cast<int>((wParam >> 16) & 0xFFFF);
}

// ---- THelpRequests --------------------------------------------------------------------------

namespace {
// Starts a sibling program from the program folder, without waiting; false when missing.
bool StartSibling(const std::string& name, const std::string& parameter) {
    const std::string path = AppBinDir() + "/" + name;
    // A file that is missing or may not be executed ends here, before any start is tried.
    if (access(path.c_str(), X_OK) != 0) {
        return false;
    }
    TSysExecute exec;
    return exec.Execute(std::vector<std::string>{path, parameter});
}
} // namespace

THelpRequests::THelpRequests() {
    StartViewer = [] { return StartSibling("Leitfaden.exe", AppName()); };
}

THelpRequests::~THelpRequests() {
    // The timer callback captures this, so the timer must be stopped before the object goes away.
    StopPolling();
}

void THelpRequests::StopPolling() {
    // Zero means that no timer runs, which makes a repeated call harmless.
    if (FPollTimer != 0) {
        UiHook().StopTimer(FPollTimer);
        FPollTimer = 0;
    }
}

void THelpRequests::HelpShow(const std::string& key, TWindowHandle window) {
    // Key and window are kept in members because the send may happen later, from the timer. A
    // second call while waiting replaces both, so the poll sends the newest request only.
    FHelpKeyString = key;
    FActiveWindowHandle = window;
    if (IAActive(applHelp)) {
        SendRequest();
        return;
    }
    // An empty StartViewer counts as a failed start: nothing waits and no timer is started.
    FWaiting = StartViewer && StartViewer();
    // A timer that already runs is reused, so repeated requests do not start a second one.
    if (FWaiting && FPollTimer == 0) {
        FPollTimer = UiHook().StartTimer(1000, [this] { PollViewer(); });
    }
}

void THelpRequests::PollViewer() {
    if (FWaiting && IAActive(applHelp)) {
        // Waiting ends and the timer stops before the send, so a poll arriving during the send
        // finds nothing to do.
        FWaiting = false;
        StopPolling();
        SendRequest();
    }
}

void THelpRequests::SendRequest() {
    const int language = LanguageOrdinal ? LanguageOrdinal() : 0;
    // The text is the key, a space and the language ordinal, such as "Main 2"; without
    // LanguageOrdinal the number is 0. The window shot follows whatever the send returns.
    IASendBuffer(applHelp, cdFilename, FHelpKeyString + " " + std::to_string(language));
    if (ShootWindow) {
        ShootWindow(FActiveWindowHandle);
    }
}

void THelpRequests::ComponentShot() {
    std::string name;
    if (TIAExternalCommunicator* comm = ExternalCommunicator()) {
        // The name comes from the text slot that ReceiveBuffer fills for cdString, so it must be
        // read before another such text arrives. Without a communicator it stays empty and no shot
        // is made.
        name = FirstToken(comm->Buffer[cdString], 0);
    }
    if (!name.empty() && ShootComponent) {
        ShootComponent(name);
    }
    // Answered also when no form owns the component, so the viewer does not wait.
    IASendCommand(applHelp, WM_HelpComponentShotDone, 0, 0);
}

// ---- TDirevovuClient ------------------------------------------------------------------------

TDirevovuClient::TDirevovuClient()
    : FBroadcast(MessageBus().RegisterWindowMessage("WM_DirevovuBroadcast")) {
    SetCaption(SafeFormat("waiting for broadcast %4x", {FBroadcast}));
    FClientWindow = MessageBus().CreateWindow([this](TMessage& msg) {
        if (msg.message == WM_ShotRequest) {
            // The answer tells whether the program is active, not whether a shot was taken: it is
            // 1 for an active program even when TakeShot is empty.
            const bool active = IsActive && IsActive();
            if (active && TakeShot) {
                TakeShot(0);
            }
            msg.Result = active ? 1 : 0;
        }
    });
    // The hook comes last because HandleBroadcast posts FClientWindow to the server, so that
    // window must exist by then.
    FHook = std::make_unique<TApplicationOnMessageClient>(
        [this](TMessage& msg, bool& handled) { HandleBroadcast(msg, handled); });
}

TDirevovuClient::~TDirevovuClient() {
    // The hook goes first, so no broadcast can register the client again while it is being taken
    // down.
    FHook.reset();
    if (MessageBusExists()) {
        if (FServerHandle != 0) {
            // The same message as at registration, but with 0 in place of WM_ShotRequest, is
            // posted while the client window still exists.
            MessageBus().PostMessage(FServerHandle, FServerMessage,
                                     static_cast<std::int64_t>(FClientWindow), 0);
        }
        MessageBus().DestroyWindow(FClientWindow);
    }
}

void TDirevovuClient::HandleBroadcast(TMessage& msg, bool& handled) {
    if (msg.message != FBroadcast) {
        return;
    }
    handled = true;
    const auto server = static_cast<TWindowHandle>(msg.wParam);
    // A broadcast without a window means that the server has gone. Clearing the handle lets the
    // same server register again later.
    if (server == 0) {
        FServerHandle = 0;
        FServerMessage = 0;
        SetCaption("DirevovuServer down");
    } else if (server != FServerHandle) {
        // Only a handle that differs from the known one gets here, so repeated announcements of
        // one server cause a single registration. The lParam names the message under which this
        // server wants to be addressed.
        FServerHandle = server;
        FServerMessage = static_cast<std::uint32_t>(msg.lParam);
        SetCaption(ExeFileName());
        MessageBus().PostMessage(FServerHandle, FServerMessage,
                                 static_cast<std::int64_t>(FClientWindow), WM_ShotRequest);
    }
}

void TDirevovuClient::SetCaption(std::string caption) {
    // The text is stored before the callback runs, so the callback can read it through Caption().
    // It is called even when the text is unchanged.
    FCaption = std::move(caption);
    if (OnCaptionChange) {
        OnCaptionChange();
    }
}

void TDirevovuClient::OpenServer() {
    StartSibling("Rororore.ziz", "/NoShow");
}

void TDirevovuClient::CloseServer() {
    if (FServerHandle != 0) {
        // Both parameters are 0, unlike a registration, which carries the client window. The
        // stored handle stays until the server's own broadcast clears it.
        MessageBus().PostMessage(FServerHandle, FServerMessage, 0, 0);
    }
}
