// Fuzz harness of the item lines the item editors build: any line read as an item, its
// dimension text ordered as each kind wants it, found with and without regard to case, and
// its construction-tree text in the base editor against a one-article table.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ArticleModules.h"
#include "DbUtils.h"
#include "FuzzSupport.h"
#include "GestalterUtils.IndiData.h"
#include "IndiAccept.h"
#include "Indibase.h"
#include "SysDatabase.h"

namespace {
TIndibaseEditor* Start() {
    static TIndibaseEditor* editor = nullptr;
    if (!editor) {
        FuzzStartupQuiet();
        InitializeArticleModules();
        GetSysDatabase().Open("", FuzzScratchFolder() + "/articles.sqlite", "");
        CreateArtikelTable();
        GetSysDatabase().ExecuteQuery(
            "insert into Artikel (ArtNr, NBezeichnung, NDims, Raster) values "
            "('102101', 'TQVQUADER', '25X25X50', 25)");
        editor = new TIndibaseEditor();
    }
    return editor;
}

void CheckItem(const std::string& Text) {
    const TIndiData item(Text);
    for (int code : {111, 115, 117, 119, 121, 204, 995}) {
        for (bool ignoreCase : {false, true}) {
            const std::string dims = ReorderKindDims(code, item.Dim(), ignoreCase);
            // an ordered text names its first letter whatever the values hold
            if (code != 204 && code != 995 && dims.empty()) {
                FuzzFail("order", Exception("kind " + std::to_string(code) + " lost its letters"));
            }
        }
    }
    // the article number reaches the lookup as a value, whatever the line holds
    Start()->NodeText(Text);
    AcceptKindCode(aeIndibase, item.ParentIndex(), item.ImageIndex());
    KindDimLetters(aeKonsole, item.ImageIndex());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Start();
    const std::string text(FuzzBytes(Data, Size));
    FuzzRun([&] { CheckItem(text); });
    return 0;
}
