// The accept operation of the individual base editor: an accepted selection-tree entry becomes
// item lines for the freestyle builder, or a preview when the tree itself was clicked. The
// value dialog, the builder and the preview come in as interfaces so that tests script them.
#pragma once

#include <functional>
#include <string>

#include "AuswahlBaum.h"
#include "IAComm.h"
#include "IndiAccept.h"

// The value dialog on a dimension or parameter text.
class TIndiValueDialog {
public:
    QV_NESTED_ENUM(TIndiValueDialog, TMask, vmD, vmDFS, vmP)
    virtual ~TIndiValueDialog() = default;
    // Edits Text under the mask and letters; answers the modal result (3: abort).
    virtual int Execute(TMask Mask, const std::string& DimLetters, const std::string& VariLetters,
                        std::string& Text) = 0;
};

class TIndibaseAccept {
public:
    explicit TIndibaseAccept(TAuswahlBaum& Tree) : FTree(Tree) {}

    TIndiValueDialog* Dialog = nullptr;
    std::function<void(TFSBuilderCommand, const TStringList&, int)> SendFS;
    // The preview's text and image index; an image of -1 clears it.
    std::function<void(const std::string&, int)> ShowPreview;
    TLeverPlateTable LeverPlates;
    bool Cnc = false;
    std::string ParaLetters = "X Y Z RX RY RZ ";
    std::string DimStr, ParaStr;
    int BPCount = 0;
    bool Modified = false;

    // The command of a control's Tag; -1 is the tree's own click (preview only). Any other
    // Tag is a broken invariant.
    static TFSBuilderCommand CommandOfTag(int Tag, const std::string& ControlName);
    void Accept(int Tag, const std::string& ControlName, const TAuswahlNode* Selected);

private:
    std::unique_ptr<TIndiData> KindItem(const TAuswahlNode& Node, TFSBuilderCommand& Cmd,
                                        bool& Aborted);
    std::unique_ptr<TIndiData> ArticleItem(const TAuswahlNode& Node, bool Preview);
    void SendTemplate(const TAuswahlNode& Node, bool Preview);
    void Deliver(const TIndiData& Item, TFSBuilderCommand Cmd, bool Preview);
    void Send(TFSBuilderCommand Cmd, const TStringList& Lines, int Param);

    TAuswahlBaum& FTree;
};
