// Search over the information tree's node texts.
#include "Info.h"

#include "RtlStrings.h"

// Scans the node texts for a case-sensitive substring and carries the place between calls in FPos.
// Search starts at node 0 and SearchNext at FPos; both hand over to Find, which moves FPos behind
// a hit and leaves it alone on a miss.
bool TInfoSearch::Find(const std::vector<std::string>& Nodes, const std::string& Text, int From,
                       int& Found) {
    for (int i = From; i < static_cast<int>(Nodes.size()); ++i) {
        if (Nodes[static_cast<size_t>(i)].find(Text) != std::string::npos) {
            Found = i;
            FPos = i + 1;
            return true;
        }
    }
    return false;
}

bool TInfoSearch::Search(const std::vector<std::string>& Nodes, const std::string& Text,
                         int& Found) {
    Found = -1;
    // An empty text sorts before the blanks, so it is refused before FPos or FNextEnabled change.
    if (CompareStr(Text, std::string(30, ' ')) <= 0) {
        return false;
    }
    const bool hit = Find(Nodes, Text, 0, Found);
    FNextEnabled = true;
    return hit;
}

bool TInfoSearch::SearchNext(const std::vector<std::string>& Nodes, const std::string& Text,
                             int& Found) {
    Found = -1;
    // A hit at index 4 leaves FPos at 5, so the next scan starts there.
    return FPos > 0 && Find(Nodes, Text, FPos, Found);
}

TInfoPlacement InfoFormPlacement(int MainLeft, int MainTop, int MainWidth, int MainHeight) {
    return {MainLeft, MainTop + MainHeight, MainWidth};
}

int InfoDialogPanelLeft(int TreeWidth, int PanelWidth) {
    return TreeWidth - PanelWidth - 20;
}
