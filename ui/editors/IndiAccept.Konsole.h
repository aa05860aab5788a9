// The accept operation of the individual console editor: an accepted selection-tree entry
// becomes an item line for the console builder, or a preview when the tree itself was
// clicked. The editor may edit no adaptation at all (the parts catalogue); the items then
// carry neither contact dimensions nor offsets.
#pragma once

#include <functional>
#include <string>

#include "AuswahlBaum.h"
#include "BaseModelObjects.h"
#include "IAComm.h"
#include "IndiAccept.Base.h"

class TRerovazoAccept {
public:
    explicit TRerovazoAccept(TAuswahlBaum& Tree) : FTree(Tree) {}

    TIndiValueDialog* Dialog = nullptr;
    // The adaptation whose console is edited; null in the catalogue use.
    const TBaseModel::TAdaptation* Ada = nullptr;
    std::function<void(TICBuilderCommand, const TStringList&, int)> SendIC;
    // The preview page is enabled and shows the text.
    std::function<void(const std::string&)> ShowPreview;
    std::function<bool()> ConsoleHasSelection;
    std::function<void()> ShowConsolePage;
    std::string ParaLetters = "X Y Z RX RY RZ ";
    std::string DimStr, ParaStr;
    int BPCount = 0;
    bool Modified = false;

    // The command of a control's Tag; -1 is the tree's own click (preview only). Any other
    // Tag is a broken invariant.
    static TICBuilderCommand CommandOfTag(int Tag, const std::string& ControlName);
    void Accept(int Tag, const std::string& ControlName, const TAuswahlNode* Selected);

private:
    std::unique_ptr<TIndiData> KindItem(const TAuswahlNode& Node, TICBuilderCommand& Cmd);
    std::unique_ptr<TIndiData> ArticleItem(const TAuswahlNode& Node, bool Preview);
    void SendTemplate(const TAuswahlNode& Node, bool Preview);
    void Deliver(const TIndiData& Item, TICBuilderCommand Cmd, bool Preview);
    void Send(TICBuilderCommand Cmd, const TStringList& Lines);
    void Preview(const std::string& Text);

    TAuswahlBaum& FTree;
};
