// The standard builder's tool menus: the context items in the view's menu, the structure
// tree's menu, the strut menu and the collision panels, all states from the core.
#include "FQBMain.Gui.h"

#include <QActionGroup>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>

#include "FViewer.Form.Gui.h"
#include "FViewer.Print.h"
#include "SysPrint.h"
#include "SysProject.h"
#include "QvProperties.h"
#include "SysTicket.h"
#include "SysWin.Messages.h"
#include "SysGuiApp.Gui.h"

namespace {
// Builds the menus of the builder's window and shows the collision slots, with the core deciding
// what is enabled, checked and captioned. BuildToolMenus is the entry: it adds items to the view's
// menu, makes the strut and tree menus and sets the core's callbacks for dialogs, menu change and
// collision display. The view's and strut menus are built once and ask the core for their states
// whenever they open, while the tree's menu is made anew for each request. Chosen items call the
// core directly or, for the strut modes, send it a ticket.
QString TrTools(const char* S) {
    return QStr(TranslateText(S));
}
// TColor has red in its lowest byte, then green, then blue: 0xFF8000 becomes QColor(0, 128, 255).
// Higher bits are dropped, so a special value such as clNone must be sorted out by the caller.
QColor ColorOf(TColor C) {
    return QColor(static_cast<int>(C & 0xFF), static_cast<int>((C >> 8) & 0xFF),
                  static_cast<int>((C >> 16) & 0xFF));
}
} // namespace

void TQBMFGui::BuildToolMenus() {
    // Remembered because OnStrutMenu overwrites the form's pointer; this is the menu it puts back
    // when the strut mode ends.
    FViewContext = Form().pmViewerContext;
    BuildContextItems(FViewContext);
    BuildStrutMenu();
    WireTreeMenu();
    TQBMF& qb = QB();
    qb.OnStrutMenu = [this](bool Strut) {
        Form().pmViewerContext = Strut ? pmStrutContext : FViewContext;
    };
    qb.OnCollisionShown = [this] { ShowCollisionSlots(); };
    const auto Dialog = [this](bool Save) {
        // FN goes in as the suggested name and comes out as the chosen one. Save is captured by
        // value, as the returned function outlives this call.
        return [this, Save](std::string& FN, const std::string& Filter) {
            const QString Chosen =
                Save ? QFileDialog::getSaveFileName(this, QString(), QStr(FN), QStr(Filter))
                     : QFileDialog::getOpenFileName(this, QString(), QStr(FN), QStr(Filter));
            // A cancelled dialog gives an empty string; FN then keeps its old value.
            if (Chosen.isEmpty())
                return false;
            FN = Chosen.toStdString();
            return true;
        };
    };
    qb.OnSaveDialog = Dialog(true);
    qb.OnOpenDialog = Dialog(false);
}

void TQBMFGui::BuildContextItems(QMenu* Menu) {
    TQBMF& qb = QB();
    Menu->addSeparator();
    const auto Item = [Menu](const char* Name, const char* Caption, auto Action) {
        QAction* A = Menu->addAction(TrTools(Caption));
        A->setObjectName(Name);
        QObject::connect(A, &QAction::triggered, Menu, Action);
        return A;
    };
    Item("miFullSize", "Objekt auf volle Größe", [&qb] {
        qb.SetViewToSelectedObject();
        qb.RefreshView();
    });
    QAction* Info =
        Item("miSettingsInfo", "Einstellungs-Info", [&qb] { qb.ContextSettingsInfo(); });
    QAction* EditAda =
        Item("miEditAdaptation", "Adaption bearbeiten", [&qb] { qb.ContextEditAdaptation(); });
    QAction* Copy =
        Item("miCopyName", "Name in Zwischenablage kopieren", [&qb] { qb.ContextCopyName(); });
    QAction* Aktiv = Item("miAktiv", "Aktiv", [&qb] { qb.ContextToggleAktiv(); });
    Aktiv->setCheckable(true);
    auto* Profiles = new QActionGroup(Menu);
    std::vector<QAction*> ProfileItems;
    const char* Names[] = {"Qv-Classic", "Qem", "Qem-ZUK", "Qem-YRX", "Qem-HRV52Q"};
    // Tag 1 is a plain command, while 2 to 5 are checkable and exclude each other through the
    // group. All five go into ProfileItems, so that an item's index is its Tag less one.
    for (int Tag = 1; Tag <= 5; ++Tag) {
        QAction* P =
            Item("miProfile", Names[Tag - 1], [&qb, Tag] { qb.ContextProfileOverride(Tag); });
        if (Tag > 1) {
            P->setCheckable(true);
            Profiles->addAction(P);
        }
        ProfileItems.push_back(P);
    }
    QAction* Props =
        Item("miProperties", "Eigenschaften", [&qb] { qb.EditProperties(qb.CurrSelectedQvE()); });
    QAction* Delete = Item("miDelete", "Objekt entfernen", [&qb] { qb.ContextDelete(); });
    QMenu* Print = Menu->addMenu(TrTools("Drucken"));
    Print->setObjectName("miPrint");
    Print->addAction(TrTools("Bildschirm"), Menu, [&qb] { qb.BtnDruckA4Click(nullptr, false); });
    Print->addAction(TrTools("Bildschirm XYZP"), Menu, [this] { PrintScreenViews(); });
    Print->addAction(TrTools("Übersicht"), Menu, [this] { PrintPages(QB().OverviewPages()); });
    Print->addAction(TrTools("alle RP-Ansichten"), Menu,
                     [this] { PrintPages(QB().AllReferencePages()); });
    Print->addAction(TrTools("einzelne RP-Ansicht"), Menu, [this] {
        TQBPageList Pages;
        // False means there is no page to print, and PrintPages isn't called.
        if (QB().SingleReferencePage(Pages))
            PrintPages(Pages);
    });
    QAction* Cnc = Item("miCncProject", "CNC-Projekt erzeugen", [&qb] { qb.CreateCncProject(); });
    // States are fetched at each opening, so nothing has to update the menu in between. [=] copies
    // the action pointers, but the core must be taken by reference. setChecked doesn't emit
    // triggered, so setting the marks runs no command.
    QObject::connect(Menu, &QMenu::aboutToShow, Menu, [=, &qb] {
        const TQBContextMenu S = qb.ContextMenu();
        Info->setEnabled(S.SettingsInfoEnabled);
        EditAda->setEnabled(S.EditAdaEnabled);
        EditAda->setText(QStr(S.EditAdaCaption));
        Copy->setEnabled(S.CopyNameEnabled);
        Copy->setText(QStr(S.CopyNameCaption));
        Aktiv->setEnabled(S.AktivEnabled);
        Aktiv->setChecked(S.AktivChecked);
        // Starts at 2, as the first item has no mark. ProfileChecked = 3 checks ProfileItems[2],
        // "Qem-ZUK"; a value outside 2 to 5 leaves all four unchecked.
        for (int Tag = 2; Tag <= 5; ++Tag)
            ProfileItems[static_cast<std::size_t>(Tag - 1)]->setChecked(S.ProfileChecked == Tag);
        Props->setEnabled(S.PropertiesEnabled);
        Props->setText(QStr(S.PropertiesCaption));
        Delete->setEnabled(S.DeleteEnabled);
        Delete->setText(QStr(S.DeleteCaption));
        Cnc->setEnabled(S.CncProjectEnabled);
        Cnc->setText(QStr(S.CncProjectCaption));
    });
}

// The core drives the printing and supplies pages, bitmaps and progress; this function only adds
// the PDF writer, and the result is the core's.
bool TQBMFGui::PrintPages(const TQBPageList& Pages) {
    return QB().PrintPages(Pages, [](const std::vector<const TSysPrintPageParams*>& Source,
                                     const TGetPrintBitmaps& Bitmaps, TProgress& Progress) {
        return TSysPdfForOpenGLViews::ExecuteMultiQuadBitmap(Source, Bitmaps, &Progress);
    });
}

void TQBMFGui::PrintScreenViews() {
    TQBMF& qb = QB();
    if (qb.IsBusy())
        return;
    // The core's own ProjectFileName is asked when it is set, otherwise the main project's name is
    // used for the title.
    const std::string Project =
        qb.ProjectFileName ? qb.ProjectFileName() : GetMainProjectFileName();
    const TSysPrintPageParams Params(
        9, qb.IsLandscape(), "Standard",
        TranslateFormat("%s: aktuelle Ansicht", {ExtractFileName(Project)}));
    // Pairs with RestoreViewState below: the bitmaps are drawn from the live view in between, so
    // no return may be added before the state is put back.
    qb.SaveViewState();
    TSysPdfForOpenGLViews::ExecuteQuadBitmap(
        Params,
        [&qb](const TSysPrintPageParams& P, const std::string& F, const std::string& X,
              const std::string& Y, const std::string& Z) { qb.GetPrintBitmaps(P, F, X, Y, Z); });
    qb.RestoreViewState();
}

void TQBMFGui::BuildStrutMenu() {
    TQBMF& qb = QB();
    pmStrutContext = new QMenu(this);
    pmStrutContext->setObjectName("pmStrutContext");
    struct TModeItem {
        const char* Caption;
        TViewerEditMode Mode;
    };
    std::vector<std::pair<QAction*, TViewerEditMode>> Modes;
    for (const TModeItem& M :
         {TModeItem{"Standardstreben", vemStrutStd}, TModeItem{"Universalstreben", vemStrutUni1},
          TModeItem{"freie Standardstreben", vemStrutUni2}}) {
        QAction* A = pmStrutContext->addAction(TrTools(M.Caption));
        A->setCheckable(true);
        Modes.emplace_back(A, M.Mode);
        // Copied for the capture, because M refers into a list that is gone after the loop.
        const TViewerEditMode Mode = M.Mode;
        connect(A, &QAction::triggered, this, [&qb, Mode] {
            TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>(
                &qb, "cmd.StrutDialog", SafeFormat("Mode=%s", {StrutModeName(Mode)}), nullptr));
        });
    }
    QAction* Accept =
        pmStrutContext->addAction(TrTools("übernehmen"), this, [&qb] { qb.StrutAccept(); });
    QAction* Discard =
        pmStrutContext->addAction(TrTools("verwerfen"), this, [&qb] { qb.StrutDiscard(); });
    pmStrutContext->addAction(TrTools("Beenden"), this, [&qb] {
        TSysTicket::SendAndFree(
            std::make_unique<TSysStringTicket>(&qb, "cmd.StrutDialog", "Mode=vemSelect", nullptr));
    });
    connect(pmStrutContext, &QMenu::aboutToShow, this, [=, &qb] {
        // A click flips a checkable item's mark whether or not the mode changes, so the marks are
        // set from the core's mode before each showing.
        for (const auto& [A, Mode] : Modes)
            A->setChecked(qb.ViewerEditMode() == Mode);
        const TViewerEditMode M = qb.ViewerEditMode();
        // Accepting needs a ready strut and one of the two vemStrutUni modes; under vemStrutStd it
        // stays disabled. Discarding only asks for an active strut.
        Accept->setEnabled(qb.StrutFactory().Ready() && (M == vemStrutUni1 || M == vemStrutUni2));
        Discard->setEnabled(qb.StrutFactory().Active());
    });
}

void TQBMFGui::WireTreeMenu() {
    pmStructure = new QMenu(tvStructure);
    pmStructure->setObjectName("pmStructure");
    tvStructure->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tvStructure, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& P) {
        // P is in viewport coordinates, which is what itemAt expects and why the viewport maps it
        // to the screen below. Over empty space there is no item, and the core is asked for the
        // menu of a null node.
        const auto It = FNodes.find(tvStructure->itemAt(P));
        const TQBTreeMenu Menu = QB().TreeMenu(It == FNodes.end() ? nullptr : It->second);
        // Deletes the actions of the last request together with their connections.
        pmStructure->clear();
        for (const TQBTreeMenuItem* I : {&Menu.Insert, &Menu.Edit, &Menu.Delete}) {
            if (!I->Visible())
                continue;
            QAction* A = pmStructure->addAction(QStr(I->Caption));
            A->setEnabled(I->Enabled);
            // Copied, since Menu is local and popup() returns at once; the action runs only after
            // this function has ended.
            const auto Action = I->Action;
            connect(A, &QAction::triggered, this, [Action] {
                if (Action)
                    Action();
            });
        }
        if (!pmStructure->isEmpty())
            pmStructure->popup(tvStructure->viewport()->mapToGlobal(P));
    });
}

void TQBMFGui::ShowCollisionSlots() {
    for (std::size_t I = 0; I < 2; ++I) {
        const TQBCollisionSlot& S = QB().CollisionSlot(static_cast<int>(I));
        QPalette Pal = CollisionPanels[I]->palette();
        // clNone stands for no colour of its own, so the panel takes the window's background again
        // and loses an earlier one.
        Pal.setColor(QPalette::Window,
                     S.Panel == clNone ? palette().color(QPalette::Window) : ColorOf(S.Panel));
        CollisionPanels[I]->setPalette(Pal);
        // Slot 1 fills labels 2 and 3, as laid out by MakeCollisionPage. Only the first label of a
        // slot has a hint.
        CollisionLabels[2 * I]->setText(QStr(S.LabelA));
        CollisionLabels[2 * I]->setToolTip(QStr(S.HintA));
        CollisionLabels[2 * I + 1]->setText(QStr(S.LabelB));
    }
}
