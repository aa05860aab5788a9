// Shared parts of the item editor tests: a value dialog that answers from a script and finders
// of the selection tree's entries.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "AuswahlBaum.h"
#include "IndiAccept.Base.h"

// Records the texts it was opened on and answers the next scripted text (the text stays when
// the script is empty) with the modal result.
class TScriptedDialog : public TIndiValueDialog {
public:
    int Execute(TMask Mask, const std::string&, const std::string&, std::string& Text) override {
        Masks.push_back(Mask);
        Seen.push_back(Text);
        if (!Answers.empty()) {
            Text = Answers.front();
            Answers.erase(Answers.begin());
        }
        return Result;
    }
    std::vector<std::string> Answers, Seen;
    std::vector<TMask> Masks;
    int Result = 1;
};

// The entry with the selected index Code under the category or top group Node.
inline TAuswahlNode& EntryOf(TAuswahlNode* Node, int Code) {
    if (Node) {
        for (auto& c : Node->Children) {
            if (c->SelectedIndex == Code) {
                return *c;
            }
        }
    }
    throw std::runtime_error("no entry " + std::to_string(Code));
}

inline std::string Joined(const TStringList& Lines) {
    std::string res;
    for (int i = 0; i < Lines.Count(); ++i) {
        res += Lines[i] + "\n";
    }
    return res;
}
