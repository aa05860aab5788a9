// The toolbox: the information list with its status groups, the project tree and the lines
// of the printout.
#include "Toolbox.h"

#include "ProfileCaption.h"
#include "RtlStrings.h"
#include "SysProject.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

namespace Toolbox {

// ---- information list -------------------------------------------------------------------------

namespace {
// Builds the texts the toolbox shows and prints: an information list in sections, the tree of the
// project with its checked sub-designs, and the lines of the printout cut into pages. The
// information list is a flat list of strings whose headings and empty separator lines carry the
// structure, so adding, clearing and clicking all work from the text of a line. The tree is a flat
// vector too, where a node names its parent by index. Choosing a node saves the current design
// before another is opened, and FTreeEvents turns this off during a silent refresh. The printout
// draws on the model and on State.
bool IsHeading(const std::string& Line) {
    return Line.find('[') != std::string::npos && Line.find(']') != std::string::npos;
}
std::string YesNo(bool B) {
    return TranslateText(B ? "ein" : "aus");
}
// The name of the enum value is the key for the translation, so renaming a value also changes
// which text is looked up.
template <class T> std::string EnumText(T V) {
    return TranslateText(TEnum<T>::Name(V));
}
} // namespace

// Appends a line to the end of a section and creates the section if needed. An empty InfoStr means
// the opposite: the section is removed with its heading. While the program terminates, nothing is
// changed.
void TToolboxForm::AddToInfo(const std::string& Section, const std::string& InfoStr) {
    if (UiHook().IsTerminating()) {
        return;
    }
    auto& info = State.Info;
    const std::string heading = "[" + Section + "]";
    int h = -1;
    for (size_t i = 0; i < info.size(); ++i) {
        // The first line that contains the bracketed name counts as the heading.
        if (info[i].find(heading) != std::string::npos) {
            h = static_cast<int>(i);
            break;
        }
    }
    const int count = static_cast<int>(info.size());
    if (h >= 0) {
        int next = h + 1;
        // Any line with both brackets ends the section, wherever they stand in it, so a text added
        // to a section must not contain both.
        while (next < count && !IsHeading(info[static_cast<size_t>(next)])) {
            ++next;
        }
        // the empty line in front of the next heading belongs to that section
        int end = next;
        // With the lines "[A]", "x", "", "[B]" and section A, h is 0, next is 3 and end becomes 2,
        // so a new line goes in front of the empty one. The last section has no heading after it
        // and ends with the list.
        if (next < count && end - 1 > h && info[static_cast<size_t>(end - 1)].empty()) {
            --end;
        }
        if (InfoStr.empty()) {
            // The separator in front goes as well, so no stray empty line is left. With "[A]",
            // "x", "", "[B]", "y" and section B, h is 3 and first is 2, and the last three lines
            // are erased.
            const int first = h > 0 && info[static_cast<size_t>(h - 1)].empty() ? h - 1 : h;
            info.erase(info.begin() + first, info.begin() + end);
            return;
        }
        info.insert(info.begin() + end, InfoStr);
    } else {
        // Clearing a section that does not exist is allowed and must not create a heading.
        if (InfoStr.empty()) {
            return;
        }
        // The separator is needed only when something stands before the new section.
        if (!info.empty()) {
            info.emplace_back();
        }
        info.push_back(heading);
        info.push_back(InfoStr);
    }
    // Reached only when a line was added; clearing returns earlier and does not highlight the tab.
    if (State.TabVisible[tabReport]) {
        State.ReportHighlighted = true;
    }
}

// Writes the number of lines first and then each line with its index from 0: the lines a and b
// give "2 Word", "0: a", "1: b". An empty list still gets its count line, so the section appears.
void TToolboxForm::AddListBlock(const std::string& Section, const TStringList& Lines,
                                const std::string& Word) {
    AddToInfo(Section, SafeFormat("%d %s", {Lines.Count(), Word}));
    for (int i = 0; i < Lines.Count(); ++i) {
        AddToInfo(Section, SafeFormat("%d: %s", {i, Lines[i]}));
    }
}

// SC picks the group: 'O' for the options, 'F' for the faces, 'A' for the adaptations, 'X' for all
// three. Lines are appended to what is there, so to replace older ones ClearStatusInfo has to run
// first with the same letter.
void TToolboxForm::AddStatusToInfo(char SC) {
    TBaseModel* model = CurrentBaseModel();
    if (!model) {
        return;
    }
    const TBaseModel& m = *model;
    const TStatusCaptions& caps = StatusCaptions();
    if (SC == 'O' || SC == 'X') {
        const std::string& s = caps.Optionen;
        const auto add = [&](const std::string& Fmt, TVarRecs Args) {
            AddToInfo(s, TranslateFormat(Fmt, Args));
        };
        // A multi-frame system lists just its type and its sub-designs; the frame settings in the
        // last branch are left out for it.
        if (m.System == sysMultiFr) {
            add("Multiframe-Typ: %s", {EnumText(m.MultiFrType)});
            AddListBlock(s, m.MultiFrSL, TranslateText("Multiframe(s)"));
        } else if (m.System == sysUndefined || m.System == sysExtFr) {
            AddToInfo(s, TranslateText("Unerlaubte Systemauswahl!"));
        } else {
            add("Nur Standard-/Katalogteile verwenden: %s", {YesNo(FHost.OnlyStandardParts())});
            add("Quaderlängen/Plattengrößen: %s", {EnumText(m.LengthMode)});
            add("Aufbau-System: %s", {EnumText(m.System)});
            add("Rahmentyp: %s", {EnumText(m.Frame())});
            // Plate frames are described by plate system and grid, the other frame types by their
            // profile.
            if (m.Frame() == frGP) {
                add("Plattensystem: %s", {EnumText(m.GPSystem)});
                add("Plattenraster: %s", {EnumText(m.GPGrid)});
            } else {
                add("Rahmenprofil: %s", {ProfileCaption(m.Profile)});
            }
            add("Rahmenposition(en): %s", {EnumText(m.SideMode)});
            add("Hauptrichtung: %s", {EnumText(m.AdaMainAlign)});
            add("Rahmen in Originalposition: %s", {std::string(m.OrgPosAda ? "True" : "False")});
            add("Berechnungsmodus Basis: %s", {EnumText(m.CalcMode)});
            // With cNone both size and position are listed, with cPos the size alone, and with
            // other modes neither.
            if (m.CalcMode == BaseModelObjects::cNone || m.CalcMode == BaseModelObjects::cPos) {
                add("Abmessungen L%s B%s H%s",
                    {FloatToStrDec3(m.Len), FloatToStrDec3(m.Wid), FloatToStrDec3(m.Hei)});
            }
            if (m.CalcMode == BaseModelObjects::cNone) {
                add("Position X%s Y%s Z%s",
                    {FloatToStrDec3(m.XPos), FloatToStrDec3(m.YPos), FloatToStrDec3(m.ZPos)});
            }
        }
    }
    if (SC == 'F' || SC == 'X') {
        AddListBlock(caps.Flaechen, *m.FacePropList.CreateSL(), TranslateText("Bauteilfläche(n)"));
    }
    if (SC == 'A' || SC == 'X') {
        const auto& list = m.Adaptations();
        AddToInfo(caps.Adaptionen,
                  SafeFormat("%d %s", {list.Count(), TranslateText("Adaptione(n)")}));
        for (int i = 0; i < list.Count(); ++i) {
            const auto& a = list.Items(i);
            // These lines carry the adaptation's RefId, whereas AddListBlock numbers by position
            // in the list.
            AddToInfo(caps.Adaptionen,
                      SafeFormat("%d: Bez=%s Aktiv=%s Fixed=%s Rerovazo=%s Richtung=%s",
                                 {a.RefId(), a.Bez, YesNo(a.Aktiv()), YesNo(a.Fixed()),
                                  YesNo(a.IsRovedid), EnumText(a.Dir)}));
        }
    }
}

// Removes sections by handing AddToInfo an empty text. The letters must match those in
// AddStatusToInfo: a group added there but not here would pile up its lines.
void TToolboxForm::ClearStatusInfo(char SC) {
    const TStatusCaptions& caps = StatusCaptions();
    if (SC == 'O' || SC == 'X') {
        AddToInfo(caps.Optionen, "");
    }
    if (SC == 'F' || SC == 'X') {
        AddToInfo(caps.Flaechen, "");
    }
    if (SC == 'A' || SC == 'X') {
        AddToInfo(caps.Adaptionen, "");
    }
}

// Jumps from a line of the list to the place it speaks of, but only with Ctrl held down. A heading
// opens its tab, and a line that names an RPS number opens that adaptation's builder.
void TToolboxForm::InfoClick(int Line, bool Ctrl) {
    if (!Ctrl || Line < 0 || Line >= static_cast<int>(State.Info.size())) {
        return;
    }
    const std::string& text = State.Info[static_cast<size_t>(Line)];
    const TStatusCaptions& caps = StatusCaptions();
    // The whole line has to match, so the heading is put together with brackets just as AddToInfo
    // writes it.
    if (text == "[" + caps.Flaechen + "]") {
        SetCurrPage(tabFaces);
    } else if (text == "[" + caps.Adaptionen + "]") {
        SetCurrPage(tabRPS);
    } else if (text == "[" + caps.Optionen + "]") {
        SetCurrPage(tabCommon);
    } else if (const size_t p = text.find("RPS"); p != std::string::npos) {
        // Skips the three letters and one character after them, then collects digits: in "RPS 12
        // x" p is 0, d is 4 and e is 6, which gives 12. Only the first "RPS" in the line is looked
        // at.
        size_t d = p + 4;
        size_t e = d;
        while (e < text.size() && text[e] >= '0' && text[e] <= '9') {
            ++e;
        }
        // If the line ends right after "RPS", d lies past its end and e equals d. The test then
        // fails before substr could throw.
        if (e > d && d <= text.size()) {
            FHost.OpenICBuilder(StrToIntDef(text.substr(d, e - d), 0));
        }
    }
}

// ---- project tree -----------------------------------------------------------------------------

namespace {
// Names in a design file may carry "\" from elsewhere.
std::string ResolveProjectName(const std::string& Name) {
    // Delimiters are unified first, so that "sub\a.qvx" is seen as a folder and a file when it is
    // expanded from the shown project's folder.
    return ExpandPathFrom(NormalizePathDelimiters(Name), GetShownProjectFolder());
}
// The extension is compared without regard to case. An external frame file (.exr) therefore never
// counts as a design that can be opened.
bool IsOpenableDesign(const std::string& Path) {
    return SameText(ExtractFileExt(Path), ".qvx") && FileExists(Path);
}
} // namespace

// Adds a node and, for the current design, its checked frames below it. The index is kept instead
// of a reference because the recursion pushes more nodes and may move the vector's contents; the
// children also use it as their Parent.
void TToolboxForm::AddTreeNode(const std::string& Name, int Parent, TSysProjectManager* PM) {
    const int index = static_cast<int>(State.Tree.size());
    TProjectNode node;
    node.Text = Name;
    node.Parent = Parent;
    node.Hint = ResolveProjectName(Name);
    State.Tree.push_back(node);
    // The node is already in the tree here, so an entry that cannot be opened still shows, as a
    // leaf.
    if (!PM || !IsOpenableDesign(node.Hint)) {
        return;
    }
    TSysProjectManager::TItem* item = nullptr;
    PM->Load(node.Hint, item);
    // Written to the element in the vector, since node is only the local copy that was pushed.
    State.Tree[static_cast<size_t>(index)].Opened = item != nullptr;
    // State.Frames describes the current design only, so other loaded items must not take their
    // children from it.
    if (item && item == PM->CurrItem()) {
        // Loops over a copy, because the nested calls load designs and a change to State.Frames
        // would break the iteration.
        const std::vector<TListEntry> frames = State.Frames;
        for (const auto& e : frames) {
            if (e.Checked) {
                AddTreeNode(e.Text, index, PM);
            }
        }
    }
    // the builder model's multi-frame hook gives no lines for other items: they stay leaves
}

// Rebuilds the tree from the root design. Silent suppresses only the node change: loading the
// items, setting the tab and calling Changed() happen either way. Otherwise the root is selected
// as if chosen, which saves the current design and opens the root if it can be opened.
void TToolboxForm::RefreshProjektUebersicht(bool Silent) {
    // The old value is put back at the end instead of true, so a call made while events are
    // already off leaves them off.
    const bool events = FTreeEvents;
    if (Silent) {
        FTreeEvents = false;
    }
    State.Tree.clear();
    State.TreeSelected = -1;
    const std::string root = ExtractFileName(GetShownProjectFileName());
    if (!root.empty()) {
        AddTreeNode(root, -1, GlobalProjectManager());
        if (!State.Tree.empty()) {
            State.TreeSelected = 0;
            if (FTreeEvents) {
                TreeNodeChanged(0);
            }
        }
    }
    FTreeEvents = events;
    ShowTab(tabProjekt, IsMultiProject());
    Changed();
}

// Does not go through TreeNodeChanged, so nothing is saved or loaded.
void TToolboxForm::ClearProjectTreeViewSilent() {
    State.Tree.clear();
    State.TreeSelected = -1;
    Changed();
}

// Tabs that are not in this list keep their visibility.
void TToolboxForm::HideTabsForRemote() {
    for (TPage p :
         {tabReport, tabRPS, tabFaces, tabCommon, tabMultiFr, tabDEA, tabCNC, tabBuilderResTV}) {
        ShowTab(p, false);
    }
    Changed();
}

// The face entries point at the design's face records.
void TToolboxForm::ForgetDesign() {
    // the report of one design is not the next one's
    State.Info.clear();
    // Emptied before anything can read an entry whose record has gone: the click handlers and
    // PrintLines cast the stored pointers. The selection goes too, as it would index an empty
    // list.
    State.Faces.clear();
    State.FaceSelected = -1;
    Changed();
}

// Moves the selection to the first node whose resolved path equals FNNeu exactly, so a bare or
// relative name finds nothing. No design is saved or loaded, and without a match the old selection
// stays.
void TToolboxForm::SelectProjectInTreeViewSilent(const std::string& FNNeu) {
    for (size_t i = 0; i < State.Tree.size(); ++i) {
        if (ResolveProjectName(State.Tree[i].Text) == FNNeu) {
            State.TreeSelected = static_cast<int>(i);
            break;
        }
    }
    Changed();
}

// Handles the choice of a node, whether by the user or by a refresh that is not silent. While
// FTreeEvents is off it returns at once and does not even set the selection.
void TToolboxForm::TreeNodeChanged(int Node) {
    if (!FTreeEvents || Node < 0 || Node >= static_cast<int>(State.Tree.size())) {
        return;
    }
    State.TreeSelected = Node;
    // Saving has to come before loading, since the load puts another design in place of the
    // current one.
    FHost.SpeichernDatei();
    const TProjectNode& node = State.Tree[static_cast<size_t>(Node)];
    // a node whose entry names no design keeps its node but opens nothing
    if (IsOpenableDesign(node.Hint)) {
        // The root at index 0 passes -1 and the nodes after it count from 0, so node 3 is
        // sub-index 2.
        FHost.LadenDatei(node.Hint, Node - 1);
    }
    SelectBuilder();
}

// Announces the selected node by its text as it stands in the design, not by the resolved path in
// Hint. Without a valid selection no ticket is sent.
void TToolboxForm::SelectBuilder() {
    if (State.TreeSelected >= 0 && State.TreeSelected < static_cast<int>(State.Tree.size())) {
        TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>(
            nullptr, "cmd.ActivateSubModel",
            State.Tree[static_cast<size_t>(State.TreeSelected)].Text, nullptr));
    }
}

// ---- printout ---------------------------------------------------------------------------------

namespace {
// Translates the caption itself, so callers pass the untranslated text.
std::string CheckLine(bool Checked, const std::string& Caption) {
    return (Checked ? "|v| " : "| | ") + TranslateText(Caption);
}
// Text that is too long comes back uncut, so a column may shift but no digits are lost. The width
// counts bytes; "12" padded to 3 gets one blank.
std::string PadRight(const std::string& S, size_t N) {
    return S.size() >= N ? S : S + std::string(N - S.size(), ' ');
}
std::string PadLeft(const std::string& S, size_t N) {
    return S.size() >= N ? S : std::string(N - S.size(), ' ') + S;
}
// The enum value is the index, so the nine texts must keep the order of TFrameSideMode.
// sm_Undefined has no text here and is caught before the access.
std::string SideText(TFrameSideMode M) {
    static const char* const texts[] = {"",      "L+",    "L-",    "R-",   "R+",
                                        "L+ R+", "L+ L-", "R- R+", "R- L-"};
    return M == sm_Undefined ? TEnum<TFrameSideMode>::Name(M) : texts[M];
}
} // namespace

// Collects the printout as plain lines, or none without a model. Frame, profile and length choices
// come from State.Common, while the CNC switches and the parameters come from the model, so the
// two have to agree when this is called.
std::vector<std::string> TToolboxForm::PrintLines() const {
    std::vector<std::string> out;
    TBaseModel* model = CurrentBaseModel();
    if (!model) {
        return out;
    }
    const TBaseModel& m = *model;
    const auto& c = State.Common;
    std::string project;
    // Without a manager or a current item the name stays empty and the heading is printed all the
    // same.
    if (TSysProjectManager* pm = GlobalProjectManager(); pm && pm->CurrItem()) {
        project = FileBaseName(ExtractFileName(pm->CurrItem()->FileName()));
    }
    out.push_back(TranslateText("BASISINFORMATION") + " Project:" + project + "       " +
                  FHost.PrintDate());
    out.emplace_back();
    out.push_back(UpperText(TranslateText(State.Caption)) + ":");
    out.emplace_back();
    out.push_back("SYSTEM: " + TSystemHelper::ToString(m.System));
    switch (m.System) {
    case sysMultiFr:
        for (const auto& e : State.Frames) {
            out.push_back((e.Checked ? "|v| " : "| | ") + e.Text);
        }
        out.push_back(TranslateText("Kombination") + ": " +
                      TranslateText(CaptionOf(MultiCaptions(), State.MultiType)));
        break;
    case sysDEA: {
        std::string ori = "Ori.: ";
        // X is asked first and wins if both are set; with neither, only the label is printed.
        if (State.DeaX) {
            ori += TranslateText("X-Ausrichtung");
        } else if (State.DeaY) {
            ori += TranslateText("Y-Ausrichtung");
        }
        out.push_back(ori);
        out.push_back(TranslateText("Höhe") + "  " + TranslateText("Anzahl"));
        // Column 0 is left out. Row 0 supplies the height and row 1 the number, in the order of
        // the heading above.
        for (int col = 1; col <= DeaColumns; ++col) {
            out.push_back(PadRight(State.DEA[0][static_cast<size_t>(col)], 3) + "   " +
                          PadLeft(State.DEA[1][static_cast<size_t>(col)], 3));
        }
        out.push_back(CheckLine(State.DeaGridPos, "Positionierung gerastert"));
        out.emplace_back();
        break;
    }
    case sysCNC: {
        out.push_back(TranslateText("Größe") + "   " + TranslateText("Pos. X") + "   " +
                      TranslateText("Pos. Y") + "   " + TranslateText("Z-Hub") + "   " +
                      TranslateText("Kabel"));
        for (int r = 1; r <= CncRows; ++r) {
            const auto& row = State.CNC[static_cast<size_t>(r)];
            // A row without a size counts as unused and is skipped, even if other cells hold text.
            if (row[1].empty()) {
                continue;
            }
            std::string line;
            for (int col = 1; col <= 5; ++col) {
                line += (col > 1 ? "   " : "") + PadRight(row[static_cast<size_t>(col)], 8);
            }
            out.push_back(line);
        }
        // Taken from the model, whereas the DEA and robot branches read their grid switch from
        // State.
        out.push_back(CheckLine(m.CNCGridPos, "Positionierung gerastert"));
        out.push_back(CheckLine(m.CNCMinimizeHeight, "Hub-Minimierung"));
        break;
    }
    case sysRobot:
        out.push_back(CheckLine(State.DeaGridPos, "Positionierung gerastert"));
        out.push_back("*** todo ***");
        break;
    case sysExtFr:
        if (m.ExtRahmenName.empty()) {
            out.emplace_back();
        } else {
            out.push_back(TranslateText("EXTERNER RAHMEN") + ": " + m.ExtRahmenName);
            out.emplace_back();
        }
        break;
    default:
        break;
    }
    out.emplace_back();
    if (!State.Faces.empty()) {
        out.push_back(TranslateText("FLÄCHENDATEN") + ":");
        for (const auto& e : State.Faces) {
            const auto* face = dynamic_cast<const TFaceProp*>(e.Object);
            // An entry without a face record falls back to its own text.
            out.push_back((e.Checked ? "|v| " : "| | ") + (face ? face->SourceName() : e.Text));
        }
    }
    // The order is L+, R-, R+, L-, which differs from the order in the SideText table; swapped
    // arguments would print the wrong side.
    const TFrameSideMode side =
        SideModeOfButtons(c.LeftPlus, c.RightMinus, c.RightPlus, c.LeftMinus);
    out.push_back(TranslateText(CaptionOf(FrameCaptions(), c.Frame)) + " " + SideText(side));
    // The frame caption above is printed for each system, the details below only for the standard
    // base.
    if (m.System == sysStdBase) {
        if (c.Frame == frGP) {
            out.push_back("  " + TranslateText(CaptionOf(PlateSystemCaptions(), c.GPSystem)));
            out.push_back("  " + TranslateText(CaptionOf(RasterCaptions(), c.GPGrid)));
        } else {
            out.push_back("  " + CheckLine(c.Unten, "Unten"));
            out.push_back("  " + CheckLine(c.Vorne, "Vorne"));
            out.push_back("  " + CheckLine(c.Oben, "Oben"));
            out.push_back("  " + CheckLine(c.Hinten, "Hinten"));
            out.push_back("  " + CheckLine(c.DblFrame, "Doppelrahmen"));
            out.push_back("  " + CheckLine(c.DreiZwei, "Dreifach nur senkrecht"));
            out.push_back("  " + CheckLine(c.SproFuss, "Füße an Sprossen"));
        }
    }
    out.push_back(TranslateText("Haupt-Anlagerichtung") + " " +
                  TranslateText(CaptionOf(AlignCaptions(), c.AdaMainAlign)));
    out.push_back(TranslateText("Größe") + " " +
                  TranslateText(CaptionOf(ProfileCaptions(), c.Profile)));
    out.push_back(TranslateText("Längen") + " " +
                  TranslateText(CaptionOf(LengthCaptions(), c.LengthMode)));
    out.push_back(TranslateText("Verbindung") + " " +
                  TranslateText(CaptionOf(ConnCaptions(), c.ConnType)));
    out.push_back(TranslateText("Sprossen") + " " +
                  TranslateText(CaptionOf(RungCaptions(), c.Rungs)));
    // The text is read as a whole number and printed with two decimals: "120" gives 120.00, and an
    // empty field gives 0.00.
    const auto sizeText = [&](int Edit) {
        return SafeFormat("%.2f", {double(StrToIntDef(Trim(c.Dim[static_cast<size_t>(Edit)]), 0))});
    };
    out.push_back("L: " + sizeText(0) + "     B: " + sizeText(1) + "     H: " + sizeText(2));
    // The position is printed as it stands in the fields, without the conversion used for the
    // sizes.
    out.push_back("X: " + c.Dim[3] + "    Y: " + c.Dim[4] + "     Z: " + c.Dim[5]);
    out.push_back(TranslateText(CaptionOf(CalcCaptions(), c.CalcMode)));
    const TBaseModel::TDefs& d = m.Defs;
    out.push_back(UpperText(TranslateText("Parameter")) + ":");
    out.push_back(TranslateText("Fuss/Rahmen%") + ": " + IntToStr(d.VerhFussRahmen));
    out.push_back(TranslateText("Doppelrahmenabstand") + ": " + IntToStr(d.DoppelrahmenAbstand));
    out.push_back(TranslateText("LL-Rahmen -Mittigkeit") + ": " + IntToStr(d.LLRahmenMittigkeit));
    out.push_back(TranslateText("Quader verschmelzen") + ": " + IntToStr(d.QuaderMerge));
    out.push_back(TranslateText("Höhe %") + " 16 25 40 50: " +
                  SafeFormat("%d %d %d %d", {d.VerhPassstueckhoehe16, d.VerhPassstueckhoehe25,
                                             d.VerhPassstueckhoehe40, d.VerhPassstueckhoehe50}));
    out.push_back(TranslateText("Quader/Sprossen") + " X Y Z: " +
                  SafeFormat("%d %d %d", {d.VerhQuaderSprossenX, d.VerhQuaderSprossenY,
                                          d.VerhQuaderSprossenZ}));
    out.push_back(TranslateText("Strebenfaktor %") + " X Y Z: " +
                  SafeFormat("%d %d %d", {d.VerhXStrebe, d.VerhYStrebe, d.VerhZStrebe}));
    out.emplace_back();
    out.push_back("\n");
    return out;
}

// Cuts the lines into pages and sets 14 blanks in front of each as a margin. Index 0 also opens a
// page, so back() has one to work on. One line more than PrintLinesPerPage gives a second page,
// and no lines give no pages.
std::vector<std::vector<std::string>>
TToolboxForm::PrintPages(const std::vector<std::string>& Lines) {
    std::vector<std::vector<std::string>> pages;
    for (size_t i = 0; i < Lines.size(); ++i) {
        if (i % PrintLinesPerPage == 0) {
            pages.emplace_back();
        }
        pages.back().push_back(std::string(14, ' ') + Lines[i]);
    }
    return pages;
}

// Mode 1 prints only the information, mode 2 only the adaptation table, any other value both. The
// printer setup comes first, and if it returns false nothing is printed.
void TToolboxForm::Drucken(int Mode) {
    if (!FHost.PrinterSetup()) {
        return;
    }
    if (Mode != 2) {
        FHost.PrintLines(PrintPages(PrintLines()));
    }
    if (Mode != 1) {
        FHost.PrintAdaptationTable();
    }
}

} // namespace Toolbox
