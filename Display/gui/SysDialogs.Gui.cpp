// The colour and font dialogs over Qt's, with the custom colours in the settings.
#include "SysDialogs.Gui.h"

#include "RtlStrings.h"
#include "SysBitmap.h"
#include "SysObj.Gui.h"

namespace {

// Runs Qt's colour and font dialogs on values passed in and out by reference. The colour dialog's
// static custom slots are filled from the settings first and read back after a confirmation. A
// runner set through SetDialogRunners takes the place of the positioned dialog; an empty one
// leaves that dialog in use.
TColorDialogRunner GColorRunner;
TFontDialogRunner GFontRunner;

// Qt's custom colours start white: white stands for a free slot.
QColor SlotColor(const std::string& Text) {
    std::int64_t v = 0;
    // Slots are read as hexadecimal without a prefix: "FF" is parsed as "$FF", 255. Text that does
    // not parse counts as a free slot.
    if (Text.empty() || SameText(Text, FreeCustomColor) || !TryStrToInt64("$" + Text, v)) {
        return Qt::white;
    }
    return ToQColor(static_cast<TColor>(v));
}

std::string SlotText(const QColor& C) {
    return C == QColor(Qt::white) ? FreeCustomColor : CustomColorText(FromQColor(C));
}

} // namespace

void SetDialogRunners(TColorDialogRunner Color, TFontDialogRunner Font) {
    GColorRunner = std::move(Color);
    GFontRunner = std::move(Font);
}

bool ExecuteColorDialog(TColor& Color, int X, int Y, bool UseRegistry) {
    TCustomColors colors = ReadCustomColors(UseRegistry);
    for (int i = 0; i < 16; ++i) {
        QColorDialog::setCustomColor(i, SlotColor(colors[i]));
    }
    QColorDialog dialog(ToQColor(Color));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const bool ok = GColorRunner ? GColorRunner(dialog) : ExecuteDialogAt(&dialog, X, Y, 0, 0);
    // A cancelled dialog changes neither Color nor the settings.
    if (!ok) {
        return false;
    }
    Color = FromQColor(dialog.currentColor());
    for (int i = 0; i < 16; ++i) {
        colors[i] = SlotText(QColorDialog::customColor(i));
    }
    MergeCustomColor(colors, Color);
    WriteCustomColors(UseRegistry, colors);
    return true;
}

bool ExecuteFontDialog(std::string& FontText, int X, int Y) {
    QFont font;
    // Carried past the dialog, as QFontDialog has no colour: taken from the old text and written
    // into the new one.
    TColor color = 0;
    SetFontText(font, color, FontText);
    QFontDialog dialog(font);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    const bool ok = GFontRunner ? GFontRunner(dialog) : ExecuteDialogAt(&dialog, X, Y, 0, 0);
    if (ok) {
        FontText = FontToText(dialog.currentFont(), color);
    }
    return ok;
}
