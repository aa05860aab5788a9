// Article numbers the adaptation editor fills in by role (section "EditorArticles" of the kit
// tables), without the leading "N".
#pragma once

#include <string>
#include <vector>

struct TEditorArticles {
    std::string RobotAdaptation, DoubleBallAdapter, DefaultPointContact;
    std::vector<std::string> HookBolts;

    // Missing keys keep the values held.
    void LoadFromFile(const std::string& FileName);
    bool IsHookBolt(const std::string& ArtNr) const;
};
// The numbers of the installed kit tables, read on first use.
const TEditorArticles& EditorArticles();
// Puts other numbers in place (null: read the kit tables again on next use).
void SetEditorArticles(const TEditorArticles* Articles);
