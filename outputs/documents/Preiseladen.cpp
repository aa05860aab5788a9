// The price import's core.
#include "Preiseladen.h"

#include <cmath>

#include "DbUtils.h"
#include "RtlClasses.h"
#include "SysDatabase.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

// Reads article prices from a semicolon-separated text file and writes them into the matching
// article records. Show starts a timer; when it fires, OnDelay stops it and LoadAndClose runs the
// import, sets ModalResult and calls OnDone. LoadPreise passes the lines one by one to ApplyLine,
// which parses them and works on the shared article query.
double ParsePriceText(std::string_view Text) {
    double whole = 0;
    int after = -1; // digits since the last separator; -1 before any
    for (char c : Text) {
        if (c >= '0' && c <= '9') {
            whole = whole * 10 + (c - '0');
            if (after >= 0) {
                ++after;
            }
        } else if (c == ',' || c == '.') {
            // Each separator restarts the count, so earlier ones act as thousands marks:
            // "1.234,50" gives 123450 with two digits after the last one, hence 1234.5, while
            // "1.234" stays 1234.
            after = 0;
        }
    }
    return after == 1 ? whole / 10 : after == 2 ? whole / 100 : whole;
}

TPriceLine ParsePriceLine(std::string_view Line) {
    const size_t first = Line.find(';');
    TPriceLine result;
    result.ArtNr = std::string(Line.substr(0, first));
    if (first != std::string_view::npos) {
        std::string_view rest = Line.substr(first + 1);
        result.Price = ParsePriceText(rest.substr(0, rest.find(';')));
    }
    return result;
}

void TPreise::Show() {
    ModalResult = mrNone;
    FTimer = UiHook().StartTimer(DelayMs, [this] { OnDelay(); });
}

void TPreise::OnDelay() {
    // A tick that arrives after the timer was stopped finds 0 here and does not start a second
    // import.
    if (FTimer == 0) {
        return;
    }
    UiHook().StopTimer(FTimer);
    FTimer = 0;
    LoadAndClose();
}

void TPreise::LoadAndClose() {
    ModalResult = LoadPreise() ? mrOk : mrCancel;
    if (OnDone) {
        OnDone();
    }
}

bool TPreise::LoadPreise() {
    const std::string name = File.empty() ? AppUserFile(FileName, true) : File;
    Datei = name;
    TStringList lines;
    try {
        if (FileExists(name)) {
            LoadFromFileRetry(lines, name, TTextEncoding::Ansi);
        }
    } catch (const Exception&) {
        // A partly read list is dropped, so a failed read ends in the same message as a missing
        // file.
        lines.Clear();
    }
    if (lines.Empty()) {
        ShowErrorFmt("Datei \"%s\" fehlt oder nicht zugreifbar", {name});
        return false;
    }
    GaugeMax = lines.Count();
    for (int i = 0; i < lines.Count(); ++i) {
        Satz = lines[i];
        ApplyLine(lines[i]);
        GaugePos = i;
        if (OnProgress) {
            OnProgress();
        }
    }
    return true;
}

void TPreise::ApplyLine(const std::string& Line) {
    const TPriceLine p = ParsePriceLine(Line);
    // Digits beyond what a double holds give no price: the line changes nothing.
    if (!std::isfinite(p.Price)) {
        return;
    }
    TSysQuery* ds = nullptr;
    if (FindArticle(p.ArtNr, ds)) {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            ds->Edit();
            ds->FieldByName("Preis").SetAsFloat(p.Price);
            ds->Post();
        }
    }
    // Reached for an unknown article number too, so the query is closed before the next line's
    // search.
    ArticleQuery().Close();
}
