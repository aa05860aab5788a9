// The accept operation of the individual console editor.
#include "IndiAccept.Konsole.h"

#include "GestalterUtils.h"
#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysWin.Messages.h"

// Turns an accepted tree node into lines for the builder or into a preview text. Accept maps the
// control's Tag to a command, classifies the node and then stops, leaves a template to
// SendTemplate, or lets KindItem or ArticleItem build one item that Deliver sends or previews.
// DimStr, ParaStr and BPCount outlive a single call: KindItem shares the first two with the value
// dialog and counts the third up from item to item. Dialog, Ada and the callbacks may be unset and
// are tested before use.
TICBuilderCommand TRerovazoAccept::CommandOfTag(int Tag, const std::string& ControlName) {
    switch (Tag) {
    case 1:
        return icbInsertAsSibbling;
    case 2:
    // The tree's own click shares icbNone with Tag 2, so Accept tells the two apart by testing for
    // -1 itself.
    case -1:
        return icbNone;
    case 3:
        return icbInsertAsParent;
    case 4:
        return icbReplace;
    case 5:
        return icbDelete;
    default:
        QV_ASSERT_MSG(false, SafeFormat("Control %s [%s] hat kein bAccept-Tag",
                                        {ControlName, std::string("TButton")}));
        return icbNone;
    }
}

void TRerovazoAccept::Send(TICBuilderCommand Cmd, const TStringList& Lines) {
    if (SendIC) {
        SendIC(Cmd, Lines, -1);
    }
}

void TRerovazoAccept::Preview(const std::string& Text) {
    if (ShowPreview) {
        ShowPreview(Text);
    }
}

void TRerovazoAccept::Accept(int Tag, const std::string& ControlName,
                             const TAuswahlNode* Selected) {
    TICBuilderCommand cmd = CommandOfTag(Tag, ControlName);
    const bool preview = Tag == -1;
    // KindItem leaves DimStr alone for kinds without a dimension dialog; without this reset such
    // an item would inherit the dimensions of the one before.
    DimStr.clear();
    // Deleting works on the console's selection, not on the tree node, so it is settled before
    // Selected is tested for null.
    if (cmd == icbDelete) {
        if (ConsoleHasSelection && ConsoleHasSelection()) {
            Send(icbDelete, TStringList());
            Modified = true;
        } else {
            ShowError(TranslateText("Kein Element ausgewählt!"));
        }
        return;
    }
    if (!Selected) {
        return;
    }
    std::unique_ptr<TIndiData> item;
    switch (ClassifyAcceptNode(FTree, *Selected)) {
    case acnCategory:
        Preview("");
        return;
    case acnTemplate:
        SendTemplate(*Selected, preview);
        return;
    case acnKindEntry:
        // a click or an arrow key on a kind entry opens no dialog here
        if (preview) {
            return;
        }
        // cmd goes in by reference: KindItem may change it before Deliver sends it.
        item = KindItem(*Selected, cmd);
        break;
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
        // Reached when the node is no entry or no item came back for the article; a mere click
        // stays silent.
        ShowError(TranslateText("Kein Element ausgewählt!"));
    }
}

void TRerovazoAccept::SendTemplate(const TAuswahlNode& Node, bool Preview) {
    const std::string text = TemplateText(FTree.TemplateFolder, Node.Text);
    if (Preview) {
        this->Preview(text);
        return;
    }
    TStringList lines;
    lines.SetText(text);
    // The template goes out as one command with all its lines, and always as a sibling, whichever
    // button was pressed.
    Send(icbInsertAsSibbling, lines);
}

std::unique_ptr<TIndiData> TRerovazoAccept::KindItem(const TAuswahlNode& Node,
                                                     TICBuilderCommand& Cmd) {
    const int code = AcceptKindCode(aeKonsole, Node.Parent->SelectedIndex, Node.SelectedIndex);
    const int raster = FTree.Raster();
    if (ShowConsolePage) {
        ShowConsolePage();
    }
    // The profile starts as the tree raster, such as "25"; code 999 replaces it further down.
    std::string profil = KindClearsProfile(aeKonsole, code) ? std::string() : IntToStr(raster);
    std::string para = ZeroFillParamLetters(ParaLetters);
    ParaStr = para;
    // the dialog's result is not looked at: the item takes what the dialog left
    if (code == 997) {
        // Code 997 edits the position letters instead of dimensions, so the dialog's text ends up
        // in para and DimStr stays empty.
        ParaStr = NormalisedDimText(para, "Positionierung");
        if (Dialog) {
            Dialog->Execute(TIndiValueDialog::vmP, "", "", ParaStr);
        }
        para = ParaStr;
    } else if (code < 981 || code == 995) {
        // From 981 up, 995 is the one code that gets the dimension dialog. In raster 25, kind 119
        // starts from L50 B50 H25.
        DimStr =
            NormalisedDimText(KindDimPreset(aeKonsole, code, raster, Node.Text), "Dimensionen");
        if (Dialog) {
            Dialog->Execute(TIndiValueDialog::vmD, KindDimLetters(aeKonsole, code), "", DimStr);
        }
    }
    std::string bez = IntToStr(code), dim = DimStr;
    if (code == 999) {
        // without an adaptation the frame link takes the tree raster's double profile
        profil = Ada ? TEnum<TProfil>::Name(Ada->BaseProfile()) : DoubleProfileName(raster);
    } else if (code == 996) {
        // With BPCount at 0 this gives "996 REF0" and the next item gets "996 REF1", so references
        // differ as long as the counter is not set back.
        bez = "996 REF" + IntToStr(BPCount++);
    } else {
        // Reordering comes after the dialog, because the user may have changed the text; codes
        // without an order of their own pass through unchanged.
        dim = ReorderKindDims(code, DimStr, false);
        if (Ada) {
            bool rot = false;
            TIndiData::AddLPlusAndRot(Ada->Anlage, Ada->Offset, dim, para, rot);
        }
    }
    // These two codes override the button: even icbReplace becomes an insertion.
    if (code == 996 || code == 998) {
        Cmd = icbInsertAsSibbling;
    }
    auto item = std::make_unique<TIndiData>("", profil, bez, dim, para, "");
    item->SetImageIndex(Node.Parent->ImageIndex);
    return item;
}

std::unique_ptr<TIndiData> TRerovazoAccept::ArticleItem(const TAuswahlNode& Node, bool Preview) {
    const std::string para = ZeroFillParamLetters(ParaLetters);
    const std::string contact = Ada ? Ada->DimAn : std::string();
    const std::string artNr = FirstNodeToken(Node.Text);
    // A node with index -3 keeps its own image, gets no variator letters and is not recorded as a
    // favorite; other articles take image and letters from their parent category.
    if (Node.SelectedIndex == -3) {
        auto item = TIndiData::CreateFromDBData(artNr, para, "", contact);
        if (item) {
            item->SetImageIndex(Node.ImageIndex);
        }
        return item;
    }
    const int category = Node.Parent->SelectedIndex;
    auto item = TIndiData::CreateFromDBData(
        artNr, para, ZeroFillParamLetters(CategoryVariLetters(category)), contact);
    if (item) {
        item->SetImageIndex(Node.Parent->ImageIndex);
        // Only a real accept records a favorite; clicking through the tree does not.
        if (!Preview) {
            FTree.AddFavorite(Node);
        }
    }
    return item;
}

void TRerovazoAccept::Deliver(const TIndiData& Item, TICBuilderCommand Cmd, bool Preview) {
    if (Preview) {
        // An article with a console template is previewed through its .tpl file, any other item
        // through its own line. Neither path sets Modified.
        const bool tpl = !Item.ArtNr().empty() && HasConsoleTemplate(Item.ArtNr());
        this->Preview(tpl ? TemplateText(FTree.TemplateFolder, Item.ArtNr() + ".tpl")
                          : Item.Text());
        return;
    }
    TStringList lines;
    lines.Add(Item.Text());
    Send(Cmd, lines);
    Modified = true;
}
