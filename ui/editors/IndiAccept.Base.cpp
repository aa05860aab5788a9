// The accept operation of the individual base editor: an accepted selection-tree entry becomes
// item lines for the freestyle builder, or a preview when the tree itself was clicked.
#include "IndiAccept.Base.h"

#include "GestalterUtils.h"
#include "RtlStrings.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysWin.Messages.h"

// Turns a button press or a click in the tree into a builder command or a preview. Accept maps the
// control's tag to a command and classifies the chosen node; a template is sent as it is, while
// KindItem or ArticleItem builds an item that Deliver previews or sends. DimStr and ParaStr hold
// the texts of the latest item, and BPCount numbers reference entries across calls. The dialog and
// both callbacks are optional and tested before use.
TFSBuilderCommand TIndibaseAccept::CommandOfTag(int Tag, const std::string& ControlName) {
    switch (Tag) {
    case 1:
        return fsbInsertAsSibbling;
    case 2:
        return fsbInsertAsChild;
    case 3:
        return fsbInsertAsChildEx;
    case 4:
        return fsbReplace;
    case 5:
        return fsbDelete;
    case -1:
        return fsbNone;
    default:
        QV_ASSERT_MSG(false, SafeFormat("Control %s [%s] hat kein bAccept-Tag",
                                        {ControlName, std::string("TButton")}));
        return fsbNone;
    }
}

void TIndibaseAccept::Send(TFSBuilderCommand Cmd, const TStringList& Lines, int Param) {
    if (SendFS) {
        SendFS(Cmd, Lines, Param);
    }
}

void TIndibaseAccept::Accept(int Tag, const std::string& ControlName,
                             const TAuswahlNode* Selected) {
    TFSBuilderCommand cmd = CommandOfTag(Tag, ControlName);
    // Taken from the tag and not from the command, since CommandOfTag also answers fsbNone for an
    // unknown tag.
    const bool preview = Tag == -1;
    // Kinds that ask for no dimensions, such as 999, still pass DimStr on, so a text from an
    // earlier accept must not remain.
    DimStr.clear();
    // Deleting needs no tree entry, so it is handled before the test for a selection.
    if (cmd == fsbDelete) {
        Send(fsbDelete, TStringList(), -1);
        return;
    }
    if (!Selected) {
        return;
    }
    std::unique_ptr<TIndiData> item;
    switch (ClassifyAcceptNode(FTree, *Selected)) {
    case acnCategory:
        if (ShowPreview) {
            ShowPreview("", -1);
        }
        return;
    case acnTemplate:
        SendTemplate(*Selected, preview);
        return;
    case acnKindEntry: {
        bool aborted = false;
        // cmd goes in by reference because some kinds replace the button's command. The aborted
        // flag tells a cancelled dialog apart from a missing item, which would bring up the error
        // below.
        item = KindItem(*Selected, cmd, aborted);
        if (aborted) {
            return;
        }
        break;
    }
    case acnEmptyCategory:
        return;
    case acnArticle:
        item = ArticleItem(*Selected, preview);
        break;
    case acnNothing:
        break;
    }
    if (item) {
        Deliver(*item, cmd, preview);
    } else if (!preview) {
        ShowError(TranslateText("Kein Element ausgewählt!"));
    }
}

void TIndibaseAccept::SendTemplate(const TAuswahlNode& Node, bool Preview) {
    const std::string text = TemplateText(FTree.TemplateFolder, Node.Text);
    if (Preview) {
        if (ShowPreview) {
            ShowPreview(text, Node.ImageIndex);
        }
        return;
    }
    TStringList lines;
    lines.SetText(text);
    // whatever button was pressed, a template is inserted beside the selection
    Send(fsbInsertAsSibbling, lines, -1);
}

// Builds an item without an article number, described by its kind code, the profile and the
// dimension text. Node must have a parent, which supplies category and image.
std::unique_ptr<TIndiData> TIndibaseAccept::KindItem(const TAuswahlNode& Node,
                                                     TFSBuilderCommand& Cmd, bool& Aborted) {
    const int category = Node.Parent->SelectedIndex;
    const int code = AcceptKindCode(aeIndibase, category, Node.SelectedIndex);
    const int raster = FTree.Raster();
    std::string profil = KindClearsProfile(aeIndibase, code) ? std::string() : IntToStr(raster);
    const std::string para = ZeroFillParamLetters(ParaLetters);
    ParaStr = para;
    if (code == 997) {
        ParaStr = NormalisedDimText(para, "Positionierung");
        // The dialog edits ParaStr in place and answers 3 for abort. Without a dialog the
        // normalised preset is used as it stands.
        if (Dialog && Dialog->Execute(TIndiValueDialog::vmP, "", "", ParaStr) == 3) {
            Aborted = true;
            return nullptr;
        }
    } else if (code < 981 || code == 995) {
        // Codes below 981 and 995 ask for dimensions: 115 does, 981 and 998 do not. The preset
        // depends on code, raster and entry text.
        DimStr =
            NormalisedDimText(KindDimPreset(aeIndibase, code, raster, Node.Text), "Dimensionen");
        if (Dialog && Dialog->Execute(TIndiValueDialog::vmDFS, KindDimLetters(aeIndibase, code), "",
                                      DimStr) == 3) {
            Aborted = true;
            return nullptr;
        }
    }
    std::string bez = IntToStr(code), dim = DimStr;
    if (code == 999) {
        profil = DoubleProfileName(raster);
    } else if (code == 996) {
        // Counting from 0, the first entry is named "996 REF0" and the next "996 REF1".
        bez = "996 REF" + IntToStr(BPCount++);
    } else {
        dim = ReorderKindDims(code, DimStr, true);
    }
    // These two kinds go in as a child whatever button was pressed, even the one for replacing.
    if (code == 996 || code == 998) {
        Cmd = fsbInsertAsChild;
    }
    // the reference point takes the positioning the user entered
    auto item = std::make_unique<TIndiData>("", profil, bez, dim, code == 997 ? ParaStr : para, "");
    item->SetImageIndex(Node.Parent->ImageIndex);
    return item;
}

std::unique_ptr<TIndiData> TIndibaseAccept::ArticleItem(const TAuswahlNode& Node, bool Preview) {
    const std::string para = ZeroFillParamLetters(ParaLetters);
    const std::string artNr = FirstNodeToken(Node.Text);
    // A favourite's parent is the favourites node, not a category, so no variator letters can be
    // derived from it and the image comes from the entry itself.
    if (Node.SelectedIndex == -3) {
        auto item = GetDBData(artNr, para, "", "", Cnc);
        if (item) {
            item->SetImageIndex(Node.ImageIndex);
        }
        return item;
    }
    const int category = Node.Parent->SelectedIndex;
    auto item =
        GetDBData(artNr, para, ZeroFillParamLetters(CategoryVariLetters(category)), "", Cnc);
    if (item) {
        item->SetImageIndex(Node.Parent->ImageIndex);
        // Only an article that was found and accepted by a button becomes a favourite; AddFavorite
        // turns away one already listed.
        if (!Preview) {
            FTree.AddFavorite(Node);
        }
    }
    return item;
}

void TIndibaseAccept::Deliver(const TIndiData& Item, TFSBuilderCommand Cmd, bool Preview) {
    if (Preview) {
        std::string text = Item.Text();
        // For an article with a console template the preview shows the template's text in place of
        // the item's own line. Sending does not take this path.
        if (!Item.ArtNr().empty() && HasConsoleTemplate(Item.ArtNr())) {
            text = TemplateText(FTree.TemplateFolder, Item.ArtNr() + ".tpl");
        }
        if (ShowPreview) {
            ShowPreview(text, Item.ImageIndex());
        }
        return;
    }
    TStringList lines;
    // Articles in the lever plate table are written by ExpandLeverPlate; any other item is sent as
    // its single text line.
    auto lever = LeverPlates.find(Item.ArtNr());
    if (lever != LeverPlates.end()) {
        ExpandLeverPlate(Item, lever->second, lines);
    } else {
        lines.Add(Item.Text());
    }
    Send(Cmd, lines, -1);
    Modified = true;
}
