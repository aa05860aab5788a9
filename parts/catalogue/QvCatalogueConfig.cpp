// The catalogue configuration table.
#include "QvCatalogueConfig.h"

#include <cmath>

#include "QvZylinder.h"
#include "RtlClasses.h"
#include "RtlStrings.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysWin.h"

namespace {
// Holds the catalogue's configuration as sections of key and value texts and answers typed
// questions about article numbers. The start step loads the one shared table from the kit tables
// file, and the end step empties it. The lookups go through Value or a presence test and parse the
// text on each call, so a missing or malformed row shows up as false, 0 or an empty text.
TQvCatalogueConfig Config;
} // namespace

TQvCatalogueConfig& QvCatalogueConfig() {
    return Config;
}

void TQvCatalogueConfig::LoadFromFile(const std::string& FileName) {
    // Emptied before the file is checked, so a missing file leaves no rows from an earlier load.
    FSections.clear();
    if (FileName.empty() || !FileExists(FileName)) {
        return;
    }
    TSysIniFile ini(FileName, TSysIniFile::iReadOnly);
    std::unique_ptr<TStringList> sections(ini.CreateSectionlist());
    for (int i = 0; i < sections->Count(); ++i) {
        const std::string section = (*sections)[i];
        TStringList lines;
        ini.ReadSectionValues(section, lines);
        auto& rows = FSections[section];
        for (int k = 0; k < lines.Count(); ++k) {
            std::string key, value;
            // Splits at the first equals sign only: A=B=C gives the key A and the value B=C. Lines
            // without a key are skipped, and a repeated key keeps its last value.
            if (SplitAtFirstTrim(lines[k], "=", key, value) && !key.empty()) {
                rows[key] = value;
            }
        }
    }
}

std::string TQvCatalogueConfig::Value(const std::string& Section, const std::string& Key) const {
    const auto s = FSections.find(Section);
    if (s == FSections.end()) {
        return {};
    }
    const auto r = s->second.find(Key);
    // An absent row and a row with an empty value look the same to the caller.
    return r == s->second.end() ? std::string() : r->second;
}

bool TQvCatalogueConfig::TryFootSize(const std::string& ArtNr, double& Size,
                                     double& Thickness) const {
    const std::string v = ArtNr.empty() ? std::string() : Value("Fuss", ArtNr);
    std::string s, t;
    if (!SplitAtFirstTrim(v, " ", s, t)) {
        return false;
    }
    // Both parts are checked before either output is written, so a false result leaves Size and
    // Thickness untouched. The row text 80 10 gives 80 and 10.
    if (!IsFloatText(s) || !IsFloatText(t)) {
        return false;
    }
    Size = StrToFloatDotDef(s, false, 0);
    Thickness = StrToFloatDotDef(t, false, 0);
    return true;
}

bool TQvCatalogueConfig::TryRingOffset(const std::string& ArtNr, double D, double& Offset) const {
    const std::string v = ArtNr.empty() ? std::string() : Value("RingDruck", ArtNr);
    // D2 makes the offset depend on the diameter passed in: D = 40 gives 20. Any other value must
    // be a number and is used as it stands.
    if (v == "D2") {
        Offset = D / 2;
        return true;
    }
    if (!IsFloatText(v)) {
        return false;
    }
    Offset = StrToFloatDotDef(v, false, 0);
    return true;
}

bool TQvCatalogueConfig::IsSmallToggleFork(const std::string& ArtNr) const {
    return Has("GabelKlein", ArtNr);
}

bool TQvCatalogueConfig::IsShiftedFork(const std::string& ArtNr) const {
    return Has("GabelVersetzt", ArtNr);
}

int TQvCatalogueConfig::ExtensionRow(const std::string& ArtNr) const {
    int row = 0;
    const std::string v = ArtNr.empty() ? std::string() : Value("KnieVerl", ArtNr);
    // Rows count from 1, which leaves 0 free to mean none. The text 3 gives 3, while 6, a word or
    // a missing row gives 0.
    return TryStrToInt(v, row) && row >= 1 && row <= 5 ? row : 0;
}

int TQvCatalogueConfig::ArticleRow(const std::string& Section, const std::string& ArtNr,
                                   int Max) const {
    int row = 0;
    const std::string v = ArtNr.empty() ? std::string() : Value(Section, ArtNr);
    // Same rule as ExtensionRow, with the upper limit set by the caller.
    return TryStrToInt(v, row) && row >= 1 && row <= Max ? row : 0;
}

bool TQvCatalogueConfig::TryCubeAdapter(const std::string& ArtNr, int& Typ, double& Size) const {
    const std::string v = ArtNr.empty() ? std::string() : Value("MRAdaQv", ArtNr);
    std::string t, s;
    int typ = 0;
    // Parsed into a local first, so Typ changes only when the whole row is valid. The text 2 50
    // gives type 2 and size 50.
    if (!SplitAtFirstTrim(v, " ", t, s) || !TryStrToInt(t, typ) || !IsFloatText(s)) {
        return false;
    }
    Typ = typ;
    Size = StrToFloatDotDef(s, false, 0);
    return true;
}

std::string TQvCatalogueConfig::TuningBlockArticle(double Width) const {
    for (int w : {50, 80, 100}) {
        // Compares exactly: 80 finds its row, 80.5 finds none and gives an empty text.
        if (Width == w) {
            return Value("Abstimmblock", IntToStr(w));
        }
    }
    return {};
}

std::string TQvCatalogueConfig::AdapterArticle(TQvProfile Lower, TQvProfile Upper) const {
    // Only these pairs have an article, and the row is keyed by the lower profile alone. For any
    // other pair the result is empty, which the adapter marks as an error.
    static const std::pair<TQvProfile, TQvProfile> Pairs[] = {
        {apSW100Qv25, apQv25D}, {apSW100Qv40, apQv40D}, {apSW100Qv50, apQv50D}};
    for (const auto& p : Pairs) {
        if (p.first == Lower && p.second == Upper) {
            return Value("QAdapter", TQvProfileHelper::ToString(Lower));
        }
    }
    return {};
}

void QvCatalogueConfigInitialize() {
    // Must run before parts are built, or their articles come out empty.
    Config.LoadFromFile(KitTablesFileName());
}

void QvCatalogueConfigFinalize() {
    Config.Clear();
}
