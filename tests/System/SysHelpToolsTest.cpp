// Tests of the help tools: form dumps, the control at a point, requests to the help viewer.
#include <gtest/gtest.h>

#include "SysHelpTools.h"
#include "SysBroadcast.h"
#include "SysIAComm.h"

namespace {
// Sets name, class, owner and the position inside the parent. Screen position, client size and
// handle stay at their defaults unless the caller fills them in.
THelpControl Control(std::string name, std::string cls, int left, int top, int w, int h) {
    THelpControl c;
    c.Name = std::move(name);
    c.ClassName = std::move(cls);
    c.OwnerName = "FMain";
    c.Left = left;
    c.Top = top;
    c.Width = w;
    c.Height = h;
    return c;
}

// A form at screen (100, 200) with an edit, a label, an unnamed panel and a named panel.
THelpControl SampleForm() {
    THelpControl form = Control("FMain", "TFMain", 10, 20, 300, 200);
    // Replaces the owner FMain that the helper gives to each control.
    form.OwnerName = "Application";
    form.IsForm = true;
    form.Maximized = true;
    form.ClientWidth = 290;
    form.ClientHeight = 180;
    form.ScreenLeft = 100;
    form.ScreenTop = 200;
    THelpControl edit = Control("eName", "TEdit", 5, 5, 80, 20);
    edit.Hint = "Rahmen einstellen";
    edit.HelpContext = 12;
    edit.Handle = 4711;
    // Screen position of the form plus the control's own offset: 100 + 5 and 200 + 5. The hit test
    // needs these values.
    edit.ScreenLeft = 105, edit.ScreenTop = 205, edit.ClientWidth = 80, edit.ClientHeight = 20;
    THelpControl label = Control("lName", "TLabel", 5, 30, 80, 15);
    label.IsLabel = true;
    label.IsWindowControl = false;
    label.ScreenLeft = 105, label.ScreenTop = 230, label.ClientWidth = 80, label.ClientHeight = 15;
    // Has no name, so the dump leaves it out together with the named button inside it.
    THelpControl unnamed = Control("", "TPanel", 0, 50, 100, 50);
    unnamed.Children.push_back(Control("bHidden", "TButton", 1, 1, 10, 10));
    THelpControl panel = Control("pTools", "TPanel", 0, 100, 200, 50);
    panel.PopupMenu = "pmTools";
    panel.ScreenLeft = 100, panel.ScreenTop = 300, panel.ClientWidth = 200, panel.ClientHeight = 50;
    THelpControl image = Control("iLogo", "TImage", 10, 10, 20, 20);
    image.IsWindowControl = false;
    image.ScreenLeft = 110, image.ScreenTop = 310, image.ClientWidth = 20, image.ClientHeight = 20;
    // The image must be added before the panel is put into the form, because the form receives a
    // copy.
    panel.Children.push_back(image);
    form.Children = {edit, label, unnamed, panel};
    return form;
}
} // namespace

TEST(HelpDump, FormTreeWithHintsMenusAndLeftOutControls) {
    THelpOwnerForm owner{"FMain", {}};
    THelpMenuEntry file{
        "miFile", "TMenuItem", "FMain", false, {{"miOpen", "TMenuItem", "", false, {}}}};
    THelpMenuEntry mainMenu{
        "MainMenu1", "TMainMenu", "FMain", true, {file, {"miHelp", "TMenuItem", "", false, {}}}};
    // miFile is listed twice, as an entry of the main menu and on its own. In the expected dump
    // the childless miOpen and miHelp do not appear, and the main menu links to miFile alone.
    owner.Menus = {mainMenu, file, {"miOpen", "TMenuItem", "FMain", false, {}}};
    std::vector<std::string> owners;
    std::string text = HelpTreeText(DumpFormTree(SampleForm(), {owner}, 0, owners));
    // Depth shows as tabs, and blanks in a hint become underscores, so that a blank still
    // separates two fields. The label and the popup menu of pTools are missing at level 0.
    EXPECT_EQ(text, "FMain=TFMain XOwner=Application XLeft=10 XTop=20 XWidth=300 XHeight=200 "
                    "XClientWidth=290 XClientHeight=180 XMaxi=1\r\n"
                    "\teName=TEdit XOwner=FMain XLeft=5 XTop=5 XWidth=80 XHeight=20 "
                    "XHint=Rahmen_einstellen XHCon=12\r\n"
                    "\tpTools=TPanel XOwner=FMain XLeft=0 XTop=100 XWidth=200 XHeight=50\r\n"
                    "\t\tiLogo=TImage XOwner=FMain XLeft=10 XTop=10 XWidth=20 XHeight=20\r\n"
                    "NonControls\r\n"
                    "\tMainMenu1=TMainMenu XOwner=FMain XLink=miFile\r\n"
                    "\tmiFile=TMenuItem XOwner=FMain\r\n");
    // Each owner is collected once, in the order in which it is first met.
    EXPECT_EQ(owners, (std::vector<std::string>{"Application", "FMain"}));
    // Child 3 is pTools; at level 2 its line does name the popup menu.
    std::string develop = HelpControlLine(SampleForm().Children[3], 2);
    EXPECT_NE(develop.find(" XPopupMenu=pmTools"), std::string::npos);
    EXPECT_EQ(HelpTreeText({}), "");
    EXPECT_EQ(HelpTreeText({{"Größe", {}}}), "Gr\xF6\xDF"
                                             "e\r\n")
        << "written as ANSI";
}

TEST(HelpDump, ControlAtScreenPoint) {
    const THelpControl form = SampleForm();
    struct TCase {
        int X, Y;
        std::int64_t Answer;
    };
    // In turn: the edit with its handle; the label, which has no window of its own and gives -1;
    // the image, which wins over the panel around it; the bare panel, whose handle is unset here;
    // and a point outside the form.
    const TCase cases[] = {
        {110, 210, 4711}, {106, 236, -1}, {115, 315, -1}, {150, 320, 0}, {50, 50, 0}};
    for (const TCase& c : cases) {
        // the form itself has no handle in this fixture, so a hit on it reads 0 as well
        EXPECT_EQ(HelpControlAtAnswer(SearchControlAtScreenPosition(form, c.X, c.Y)), c.Answer)
            << c.X << "," << c.Y;
    }
    int x = 0, y = 0;
    // The point comes packed in one number, y in the upper 16 bits and x in the lower.
    HelpControlAtPoint((315 << 16) | 115, x, y);
    EXPECT_EQ(x, 115);
    EXPECT_EQ(y, 315);
}

TEST(DirevovuClient, RegistersOncePerServerAndAnswersShotRequests) {
    TDirevovuClient client;
    std::vector<std::int64_t> registrations;
    // The server picks this message number and announces it in lParam of the broadcast; the client
    // has to use it for its registration.
    const std::uint32_t serverMessage = WM_USER + 77;
    TWindowHandle server = MessageBus().CreateWindow([&](TMessage& msg) {
        if (msg.message == serverMessage) {
            EXPECT_EQ(static_cast<TWindowHandle>(msg.wParam), client.ClientWindow());
            registrations.push_back(msg.lParam);
        }
    });
    TMessage broadcast;
    broadcast.hwnd = MessageBus().ApplicationWindow();
    broadcast.message = client.BroadcastMessage();
    broadcast.wParam = static_cast<std::int64_t>(server);
    broadcast.lParam = serverMessage;
    EXPECT_TRUE(ApplicationHandleMessage(broadcast));
    // The same server announces itself again, and the client must not register a second time.
    EXPECT_TRUE(ApplicationHandleMessage(broadcast));
    // Lets waiting messages reach the server window before the registrations are compared.
    MessageBus().ProcessIncoming(100);
    // The registration carries the client window in wParam and, in lParam, the message by which
    // the server can ask for a shot.
    EXPECT_EQ(registrations, std::vector<std::int64_t>{WM_ShotRequest});
    EXPECT_EQ(client.ServerHandle(), server);

    int shots = 0;
    client.TakeShot = [&](TWindowHandle window) {
        EXPECT_EQ(window, 0u);
        ++shots;
    };
    // While the client is not active a request is answered with 0 and TakeShot is not called, so
    // the counter below ends at 1 after two requests.
    client.IsActive = [] { return false; };
    EXPECT_EQ(MessageBus().SendMessage(client.ClientWindow(), WM_ShotRequest, 0, 0), 0);
    client.IsActive = [] { return true; };
    EXPECT_EQ(MessageBus().SendMessage(client.ClientWindow(), WM_ShotRequest, 0, 0), 1);
    EXPECT_EQ(shots, 1);

    // The same broadcast with window 0 means that the server is gone: the client forgets the
    // handle and shows it in its caption.
    broadcast.wParam = 0;
    EXPECT_TRUE(ApplicationHandleMessage(broadcast));
    EXPECT_EQ(client.ServerHandle(), 0u);
    EXPECT_EQ(client.Caption(), "DirevovuServer down");
    // The window's callback refers to local variables of this test, so it must be gone before they
    // are.
    MessageBus().DestroyWindow(server);
}
