// The price import without its widgets: the price texts of "PLIST.csv", the lines written into
// table Artikel, the progress and the labels the form shows.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// The price text: digits make a whole number; after the last "," or "." one digit divides by
// 10, two by 100, any other count leaves the whole number.
double ParsePriceText(std::string_view Text);

struct TPriceLine {
    std::string ArtNr;
    double Price = 0;
};
// Article number before the first ";", price between the first and the second.
TPriceLine ParsePriceLine(std::string_view Line);

class TPreise {
public:
    enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };
    static constexpr const char* FileName = "PLIST.csv";
    static constexpr int DelayMs = 100;

    // Showing: LoadAndClose once, after the delay.
    void Show();
    void OnDelay();
    bool LoadPreise();
    void LoadAndClose();

    // The file; empty: "PLIST.csv" in the user folder.
    std::string File;
    // What the form shows, and the call that redraws it after each line.
    std::string Datei, Satz;
    int GaugeMax = 0, GaugePos = 0;
    std::function<void()> OnProgress;
    // Called when LoadAndClose has set the modal result, so the window closes.
    std::function<void()> OnDone;
    TModalResult ModalResult = mrNone;

private:
    void ApplyLine(const std::string& Line);
    int FTimer = 0;
};
