// The element info window's plain side: the texts and colours it shows for one element and the
// single window that shows them (made on first use through the factory the widgets install).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "QvBase.h"

// Everything the window shows of one element.
struct TQvInfoTexts {
    std::string Caption;
    std::string TMSeq;
    std::string CatiaSeq;
    // Cells[c][r]: element 4 c + r of the transformation, so column c holds matrix row c.
    std::array<std::array<std::string, 4>, 4> Cells;
    std::string Data;
    TQvTagSet Tags;
    std::string ColorIndex, ColorVariator, ColorCatia;
    TColor FaceColor = 0, GreyColor = 0, TextColor = 0;
    std::string FaceCaption, GreyCaption;
};

// At most four decimals and always a sign, "±" for a value that shows as 0.
std::string InfoCellText(double Value);
TQvInfoTexts QvInfoTextsOf(TQvElement& Element);
// The 64 tag names in their order.
const std::array<std::string, 64>& QvInfoTagNames();

class TQvInfoView {
public:
    virtual ~TQvInfoView() = default;
    virtual void ShowInfo(const TQvInfoTexts& Texts) = 0;
    virtual void HideInfo() = 0;
};

class TQvInfoForm {
public:
    static constexpr const char* Caption = "QvInfoForm";
    explicit TQvInfoForm(std::unique_ptr<TQvInfoView> View) : FView(std::move(View)) {}

    // Shows Element in the one window, made when needed; null hides the window and keeps what
    // it shows.
    static void Execute(TQvElement* Element);
    static TQvInfoForm* Instance() { return Single(); }
    // The shell frees it while its widgets can still go.
    static void FreeInstance() {
        delete Single();
        Single() = nullptr;
    }
    static std::function<std::unique_ptr<TQvInfoView>()>& ViewFactory();

    void Refresh();
    TQvElement* CurrQvE() const { return FCurrQvE; }
    const TQvInfoTexts& Texts() const { return FTexts; }
    bool Visible() const { return FVisible; }
    TQvInfoView* View() const { return FView.get(); }

private:
    static TQvInfoForm*& Single();
    std::unique_ptr<TQvInfoView> FView;
    // Not owned: the builders refresh or hide the window when it goes away.
    TQvElement* FCurrQvE = nullptr;
    TQvInfoTexts FTexts;
    bool FVisible = false;
};
