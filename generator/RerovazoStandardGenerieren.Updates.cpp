// The values that belong to the adaptation itself (reference direction and position, the sheet
// values of a ball contact) brought into an item list without regenerating it.
#include "RerovazoStandardGenerieren.h"

#include "RtlStrings.h"
#include "SysWin.Messages.h"

namespace {

// Parses a line, lets Change edit the item and writes its text form back.
template <typename F> void RewriteLine(TStringList& SL, int I, F&& Change) {
    // The text is parsed into a temporary item and written back whether or not Change touched it,
    // so each line passed in ends up in the form SaveToString gives it.
    TIndiData item(SL[I]);
    Change(item);
    SL.SetStrings(I, item.SaveToString());
}

// The parameters before the first "|" (all of them when there is none).
std::string ParaBeforeBar(const std::string& Para, bool WholeWithoutBar) {
    // "A B|C" gives "A B". For text without a bar, WholeWithoutBar decides between the whole text
    // and an empty string.
    const size_t p = Para.find('|');
    if (p == std::string::npos) {
        return WholeWithoutBar ? Trim(Para) : "";
    }
    return Trim(Para.substr(0, p));
}

} // namespace

// Sheet is the key prefix: 'M' reads MD, MF, MK, MX, MY and MZ, 'N' the same six with N. The
// labels written are the same for both sheets.
std::string TRerovazoStandardGenerieren::SheetDim(const std::string& Name, char Sheet) {
    const std::string s(1, Sheet);
    auto v = [&](const char* Key) { return TIndiData::GetItem(s + Key, Name); };
    return "DD" + v("D") + " DF" + v("F") + " DK" + v("K") + " NX" + v("X") + " NY" + v("Y") +
           " NZ" + v("Z");
}

bool TRerovazoStandardGenerieren::HasSheetValues(const std::string& Name) {
    return Name.find("<<") != std::string::npos;
}

void TRerovazoStandardGenerieren::UpdateRefDir(TAdaptation& CurrAda, TStringList& SL) {
    for (int i = 0; i < SL.Count(); ++i) {
        TIndiData item(SL[i]);
        if (item.Bez() != "997") {
            continue;
        }
        // Everything behind the first bar is replaced, not extended, so repeated updates don't
        // pile up positions.
        item.SetPara(ParaBeforeBar(item.Para(), true) + "|" +
                     Trim(CurrAda.RefTransDirSeq() + " X" + CurrAda.X + " Y" + CurrAda.Y + " Z" +
                          CurrAda.Z));
        SL.SetStrings(i, item.SaveToString());
        // Stops at the first 997; a second one belongs to the double contact and is filled by
        // UpdateDKBlech.
        return;
    }
}

void TRerovazoStandardGenerieren::UpdateDKBlech(TAdaptation& CurrAda, TStringList& SL) {
    const std::string& name = CurrAda.Bez;
    if (CurrAda.Anlage != anDopKu || !HasSheetValues(name)) {
        return;
    }
    // Both counters run across the whole list, because the role of a line depends on how many of
    // its kind came before it.
    int sheets = 0, refs = 0;
    for (int i = 0; i < SL.Count(); ++i) {
        RewriteLine(SL, i, [&](TIndiData& Item) {
            if (Item.Bez().starts_with("994") && sheets < 2) {
                // The first 994 line takes the M values, the second the N values, and further ones
                // stay as they are. SetDim comes first because the new title is built from
                // Item.Dim().
                Item.SetDim(SheetDim(name, sheets == 0 ? 'M' : 'N'));
                Item.SetBez(TranslateText("DK-Blech") + " " + Item.Dim());
                ++sheets;
            } else if (Item.Bez() == "997" && ++refs == 2) {
                // The second 997 takes its position from QX, QY and QZ in the name instead of the
                // adaptation's X, Y and Z. Without a bar the old parameters are dropped here,
                // whereas UpdateRefDir keeps them.
                Item.SetPara(ParaBeforeBar(Item.Para(), false) + "|" + CurrAda.RefTransDirSeq() +
                             " X" + TIndiData::GetItem("QX", name) + " Y" +
                             TIndiData::GetItem("QY", name) + " Z" +
                             TIndiData::GetItem("QZ", name));
            }
        });
    }
}

void TRerovazoStandardGenerieren::UpdateBlech(TAdaptation& CurrAda, TStringList& SL) {
    if (CurrAda.Anlage != anPkt || CurrAda.DimAn != "N67660" || !HasSheetValues(CurrAda.Bez)) {
        return;
    }
    bool done = false;
    for (int i = 0; i < SL.Count(); ++i) {
        RewriteLine(SL, i, [&](TIndiData& Item) {
            // The flag limits the change to the first 995 line; the loop still runs on and
            // rewrites the rest in normalised form.
            if (!done && Item.Bez().starts_with("995")) {
                Item.SetDim(SheetDim(CurrAda.Bez, 'M'));
                Item.SetBez(TranslateText("Blech") + " " + Item.Dim());
                done = true;
            }
        });
    }
}
