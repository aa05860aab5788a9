// The text search of the information tree ("Suchen", "Weitersuchen") over the node texts in
// tree order, and the placement of the information window below the main window.
#pragma once

#include <string>
#include <vector>

class TInfoSearch {
public:
    // "Suchen": from the first node; true and Found when a node holds the text. A text that
    // does not sort after 30 blanks does nothing.
    bool Search(const std::vector<std::string>& Nodes, const std::string& Text, int& Found);
    // "Weitersuchen": from behind the last hit to the last node, without wrapping.
    bool SearchNext(const std::vector<std::string>& Nodes, const std::string& Text, int& Found);
    // A changed search text disables "Weitersuchen".
    void TextChanged() { FNextEnabled = false; }
    void Reset() {
        FPos = 0;
        FNextEnabled = false;
    }
    bool NextEnabled() const { return FNextEnabled; }
    // Behind the last hit; 0 before the first.
    int Pos() const { return FPos; }

private:
    bool Find(const std::vector<std::string>& Nodes, const std::string& Text, int From, int& Found);
    int FPos = 0;
    bool FNextEnabled = false;
};

struct TInfoPlacement {
    int Left, Top, Width;
};
// Left edge and width of the main window, top at its bottom edge.
TInfoPlacement InfoFormPlacement(int MainLeft, int MainTop, int MainWidth, int MainHeight);
// The button panel's left edge: 20 pixels left of the tree's right edge.
int InfoDialogPanelLeft(int TreeWidth, int PanelWidth);
