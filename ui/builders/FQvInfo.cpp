// The element info window's plain side.
#include "FQvInfo.h"

#include "OpenUtils.h"
#include "QvUtils.h"
#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysWin.h"

std::string InfoCellText(double Value) {
    return FormatFloatAligned(Value, 0, 4, true, true);
}

TQvInfoTexts QvInfoTextsOf(TQvElement& Element) {
    TQvInfoTexts t;
    t.Caption = Element.Name() + "(" + Element.ClassName() +
                ") IdCreate=" + std::to_string(Element.IdCreate());
    t.TMSeq = Element.TransformSeq();
    t.CatiaSeq = MatrixToText(Element.CatiaTM());
    const TMatrix& m = Element.TM();
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // Index 4 * c + r puts elements 12 to 14, the translation, into Cells[3][0] to
            // Cells[3][2].
            t.Cells[c][r] = InfoCellText(m[4 * c + r]);
        }
    }
    t.Data = Element.DataObj() ? Element.DataObj()->ClassName() : "nil";
    t.Tags = Element.Tags();
    const TBaseColor& color = Element.Color();
    t.ColorIndex = std::to_string(color.FIndex);
    t.ColorVariator = FloatToStrSigned(color.FVariator, 0);
    t.ColorCatia = std::to_string(color.FCatia);
    // Fills the three window colours in place, so it has to run before the captions below are
    // formatted from them.
    BaseColorToWinColors(color, Element.xxIndiColor(), t.FaceColor, t.GreyColor, t.TextColor);
    t.FaceCaption = IntToHex(t.FaceColor, 6);
    t.GreyCaption = IntToHex(t.GreyColor, 6);
    return t;
}

const std::array<std::string, 64>& QvInfoTagNames() {
    // The lambda runs on the first call; later calls return the same array, so callers may hold on
    // to the reference.
    static const std::array<std::string, 64> names = [] {
        std::array<std::string, 64> n;
        for (int i = 0; i < 64; ++i) {
            n[i] = TEnum<TQvTag>::Name(static_cast<TQvTag>(i));
        }
        return n;
    }();
    return names;
}

// Returns a reference to the pointer itself, through which Execute stores the new window and
// FreeInstance resets it to null.
TQvInfoForm*& TQvInfoForm::Single() {
    static TQvInfoForm* single = nullptr;
    return single;
}

std::function<std::unique_ptr<TQvInfoView>()>& TQvInfoForm::ViewFactory() {
    static std::function<std::unique_ptr<TQvInfoView>()> factory;
    return factory;
}

void TQvInfoForm::Execute(TQvElement* Element) {
    if (!Single()) {
        auto& factory = ViewFactory();
        // The factory is asked when the window is made, so one installed later has no effect until
        // FreeInstance. Without a factory the window has no view but still keeps its texts and its
        // visible state.
        Single() = new TQvInfoForm(factory ? factory() : nullptr);
    }
    Single()->FCurrQvE = Element;
    Single()->Refresh();
}

void TQvInfoForm::Refresh() {
    if (!FCurrQvE) {
        FVisible = false;
        if (FView) {
            FView->HideInfo();
        }
        // Leaves before FTexts is touched, so the last element's texts stay readable.
        return;
    }
    FTexts = QvInfoTextsOf(*FCurrQvE);
    FVisible = true;
    if (FView) {
        FView->ShowInfo(FTexts);
    }
}
