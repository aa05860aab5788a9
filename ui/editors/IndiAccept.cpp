// The item lines that the item editors build from an accepted selection-tree entry: kind codes
// and their dimension letters, the presets and the order of the dimension texts, the article
// item lookup of the base editor and the expansion of lever plates.
#include "IndiAccept.h"

#include "DbUtils.h"
#include "GestalterUtils.h"
#include "RtlStrings.h"
#include "SysIniFile.h"
#include "SysWin.Messages.h"
#include "SysKernel.h"
#include "SysWin.h"

namespace {

// The letters are ASCII, so a case-blind match leaves every byte of the value where it was.
std::string Item(const std::string& Letter, const std::string& Dim, bool IgnoreCase) {
    // An empty letter also goes this way, as there would be nothing to search for.
    if (!IgnoreCase || Letter.empty()) {
        return TIndiData::GetItem(Letter, Dim);
    }
    const size_t p = PosText(Letter, Dim);
    if (p == std::string::npos) {
        return {};
    }
    // Puts the letter in the requested case in front of the rest, so the exact lookup finds it
    // first: "H" in "l50 h20" is looked up in "H20".
    return TIndiData::GetItem(Letter, Letter + Dim.substr(p + Letter.size()));
}

// Returns the trimmed field at From and moves From behind the separator. After the last field From
// is Text.size() + 1, which marks the end: "a;b" gives "a" with From 2, then "b" with From 4. From
// must not exceed Text.size() on entry, because substr throws beyond it.
std::string Split(const std::string& Text, char Sep, size_t& From) {
    const size_t p = Text.find(Sep, From);
    std::string r = Trim(Text.substr(From, p == std::string::npos ? p : p - From));
    From = p == std::string::npos ? Text.size() + 1 : p + 1;
    return r;
}

} // namespace

// The category alone decides most codes; only some categories pass the entry's index on. Category
// 14 shifts it by 500, so 1495 becomes 995. Categories 17 and 41 use the index in the base editor
// but a fixed code elsewhere.
int AcceptKindCode(TAuswahlEditor Editor, int Category, int SelectedIndex) {
    switch (Category) {
    case 11:
        return 111;
    case 14:
        return SelectedIndex - 500;
    case 15:
        return 115;
    case 16:
        return 116;
    case 17:
        return Editor == aeIndibase ? SelectedIndex : 117;
    case 20:
    case 21:
    case 22:
    case 23:
    case 26:
        return SelectedIndex;
    case 34:
        return 205;
    case 35:
        return 118;
    case 36:
        return 119;
    case 39:
        return 121;
    case 41:
        return Editor == aeIndibase ? SelectedIndex : 0;
    case 45:
        return 126;
    default:
        return 0;
    }
}

// Special codes are tested before the ranges that contain them: 111, 112 and 122 to 125 before 100
// to 199, and 205 before 200 to 299. Moving a range up would hide them.
std::string KindDimLetters(TAuswahlEditor Editor, int Code) {
    if (Code >= 0 && Code <= 99) {
        // Code 0 stands for the enumeration value 2. The bound is checked before the cast, so a
        // code past the end gives no letters instead of an invalid enumeration value.
        const int anlage = Code + 2;
        return anlage < TEnum<TAnlage>::Count()
                   ? GetAnlageParamLetters(static_cast<TAnlage>(anlage))
                   : std::string();
    }
    if (Code == 111 || Code == 112) {
        return "L B H M ";
    }
    if (Code >= 122 && Code <= 125) {
        return Editor == aeIndibase ? "L B H R " : "L B H ";
    }
    if (Code >= 100 && Code <= 199) {
        return "L B H ";
    }
    if (Code == 205) {
        return "DA DB L H ";
    }
    if (Code >= 200 && Code <= 299) {
        // Code 200 maps to the enumeration value 1, with the same bound check as above.
        const int spann = Code - 199;
        return spann < TEnum<TSpann>::Count() ? GetSpannParamLetters(static_cast<TSpann>(spann))
                                              : std::string();
    }
    if (Code == 995) {
        return "DD DF DK NX NY NZ ";
    }
    return {};
}

std::string KindDimPreset(TAuswahlEditor Editor, int Code, int Raster,
                          const std::string& EntryText) {
    if (Code != 111 && Code != 119) {
        return ZeroFillParamLetters(KindDimLetters(Editor, Code));
    }
    // Outside the console editor the word has to match in exact case.
    const bool shim = Editor == aeKonsole ? ContainsText(EntryText, "Shim")
                                          : EntryText.find("Shim") != std::string::npos;
    const double r = Raster;
    auto num = [](double v) { return FloatToStrTrim(RoundToDecimals(v, 2), 2); };
    // the letters of kind 119 are those of every cuboid: only L, B and H are preset
    std::string res = "L" + num(2 * r) + " B" + num(2 * r) + " H" + num(r) + " ";
    if (Code == 111) {
        res += "M" + num(shim ? r : 0.3 * r) + " ";
    }
    return res;
}

// Rebuilds the text from the single values, so letters the kind does not list are dropped. For
// kind 111, "L50 B50 H25 M7.5" becomes "H25 B50 L50|M7.5"; an unlisted code returns the text
// untouched.
std::string ReorderKindDims(int Code, const std::string& DimStr, bool IgnoreCase) {
    auto v = [&](const char* Letter) { return Item(Letter, DimStr, IgnoreCase); };
    switch (Code) {
    case 111:
    case 112:
        return "H" + v("H") + " B" + v("B") + " L" + v("L") + "|M" + v("M");
    case 115:
    case 116:
    case 118:
    case 121:
    case 126:
        return "L" + v("L") + " B" + v("B") + " H" + v("H");
    case 117:
    case 119:
        return "H" + v("H") + " B" + v("B") + " L" + v("L");
    default:
        return DimStr;
    }
}

std::string CategoryVariLetters(int Category) {
    switch (Category) {
    case 4:
    case 6:
        return "VA VB ";
    case 5:
    case 7:
        return "VC ";
    case 8:
        return "VD ";
    case 9:
        return "VD VE VF ";
    default:
        return {};
    }
}

// The editors differ in the upper codes: 981 to 991 lose the profile only in the base editor, 993
// only in the console editor. Code 999 is in neither list.
bool KindClearsProfile(TAuswahlEditor Editor, int Code) {
    if ((Code >= 0 && Code <= 17) || (Code >= 200 && Code <= 205) || (Code >= 995 && Code <= 998)) {
        return true;
    }
    return Editor == aeIndibase ? Code >= 981 && Code <= 991 : Code == 993;
}

std::string DoubleProfileName(int Raster) {
    switch (Raster) {
    case 16:
        return "pfQv16D";
    case 40:
        return "pfQv40D";
    case 50:
        return "pfQv50D";
    default:
        return "pfQv25D";
    }
}

std::string NormalisedDimText(const std::string& Text, const char* Caption) {
    std::string res;
    // res is used only when the check succeeds, so a refused text reaches the dialog as it was
    // typed.
    return CheckDimensionString(nullptr, Text, TranslateText(Caption), res, 2) ? res : Text;
}

std::string TemplateText(const std::string& Folder, const std::string& FileName) {
    const std::string file = JoinPath(Folder, FileName);
    if (!FileExists(file)) {
        return {};
    }
    TSysIniFile ini(file, TSysIniFile::iReadOnly);
    TStringList lines;
    ini.ReadStringList("INDITPL", lines);
    return lines.Text();
}

std::string FirstNodeToken(const std::string& Text) {
    const size_t p = Text.find(' ');
    // A text with a leading blank gives an empty token; ClassifyAcceptNode sorts such texts out as
    // kind entries before an article number is needed.
    return p == std::string::npos ? Text : Text.substr(0, p);
}

// The order of the tests matters. Children are tested first, so a filled category never counts as
// an entry, and templates come before the parent test because they may sit higher in the tree.
// Past that test Node.Parent is not null, which the callers rely on for kind entries and articles.
TAcceptNode ClassifyAcceptNode(const TAuswahlBaum& Tree, const TAuswahlNode& Node) {
    if (!Node.Children.empty()) {
        return acnCategory;
    }
    if (Node.SelectedIndex == -2 && &Node != Tree.MusterNode()) {
        return acnTemplate;
    }
    if (!Node.Parent || !Node.Parent->Parent) {
        return acnNothing;
    }
    if (!Node.Text.empty() && Node.Text[0] == ' ') {
        return acnKindEntry;
    }
    // A childless node with an index of 0 or more is a category without entries; articles carry
    // negative indices.
    return Node.SelectedIndex >= 0 ? acnEmptyCategory : acnArticle;
}

std::unique_ptr<TIndiData> GetDBData(const std::string& ArtNr, const std::string& P,
                                     const std::string& V, const std::string& D, bool Cnc) {
    std::unique_ptr<TSysQuery> q = CreateDistinctArticleQuery();
    q->SqlAdd("where ArtNr = ?");
    // Several rows may share one article number; the sort order decides which one First delivers.
    q->SqlAdd("order by NBezeichnung, Raster, NDims");
    q->SetParams({ArtNr});
    q->Open();
    LogQueryFmt("SQL_Indi", *q, "Count=%d", {q->RecordCount()});
    if (q->IsEmpty()) {
        return nullptr;
    }
    q->First();
    std::string dim = q->FieldByName("NDims").AsString();
    const std::string bez = q->FieldByName("NBezeichnung").AsString();
    // A missing raster becomes two blanks in the item, while the height calculation below falls
    // back to 25.
    const std::string raster =
        q->FieldByName("Raster").IsNull() ? "  " : q->FieldByName("Raster").AsString();
    if (bez.find(NormalizeArticleText("Paßstück")) != std::string::npos) {
        const int r = StrToIntDef(Trim(raster), 25);
        dim += "|";
        if (bez.find("SHIM") != std::string::npos) {
            dim += raster;
        } else if (Cnc) {
            dim += r > 0 ? raster : std::string();
        } else if (r > 0) {
            // 0.3 of the raster, halves away from zero, without floating point
            dim += "M" + IntToStr((r * 3 + 5) / 10);
        }
        if (!D.empty()) {
            dim += " " + D;
        }
    }
    return std::make_unique<TIndiData>(ArtNr, raster, bez, dim, P, V);
}

TLeverPlateTable LoadLeverPlateTable(const std::string& KitTablesFile) {
    TLeverPlateTable table;
    if (KitTablesFile.empty() || !FileExists(KitTablesFile)) {
        return table;
    }
    TSysIniFile ini(KitTablesFile, TSysIniFile::iReadOnly);
    TStringList values;
    ini.ReadSectionValues("LeverPlateExpansion", values);
    for (int i = 0; i < values.Count(); ++i) {
        const std::string& line = values[i];
        const size_t eq = line.find('=');
        // Lines without "=" are skipped; a plate listed twice keeps its last line.
        if (eq == std::string::npos) {
            continue;
        }
        const std::string cells = line.substr(eq + 1);
        size_t from = 0;
        TLeverPlate p;
        p.BaseArtNr = Split(cells, ';', from);
        p.LeverArtNr = Split(cells, ';', from);
        p.LeverBez = Split(cells, ';', from);
        p.Height = Split(cells, ';', from);
        // Without a fifth field From already lies past the end, so the test keeps Split from being
        // called there.
        const std::string pins = from <= cells.size() ? Split(cells, ';', from) : std::string();
        size_t pinFrom = 0;
        p.Pin1 = pins.empty() ? std::string() : Split(pins, ',', pinFrom);
        // For "11,12" pinFrom is 3 after the first pin and the second is read; for "11" alone it
        // is 3 as well, past the end, and Pin2 stays empty.
        p.Pin2 = pinFrom <= pins.size() ? Split(pins, ',', pinFrom) : std::string();
        table[Trim(line.substr(0, eq))] = p;
    }
    return table;
}

// The base line is a copy of the accepted item with only the article number changed, so its
// position and other fields carry over.
void ExpandLeverPlate(const TIndiData& Item, const TLeverPlate& Plate, TStringList& Lines) {
    TIndiData base(Item.Text());
    base.SetArtNr(Plate.BaseArtNr);
    Lines.Add(base.Text());
    auto add = [&](const std::string& ArtNr, const std::string& Bez, const std::string& Dim,
                   const std::string& Para) {
        TIndiData part(ArtNr, "0", Bez, Dim, Para, "");
        // Parent 0 means the first line of the list, which is the base only if Lines is empty on
        // entry.
        part.SetParentIndex(0);
        Lines.Add(part.Text());
    };
    for (const char* at : {"Y100", "X100", "X-100"}) {
        // A Height of "30" places the first lever at "Y100 Z30".
        add(Plate.LeverArtNr, Plate.LeverBez, "", std::string(at) + " Z" + Plate.Height);
    }
    if (Plate.HasPins()) {
        add(Plate.Pin1, "1", "DA20 DB20 L10", "X-100 Y-100 RX180");
        add(Plate.Pin2, "17", "DA20 DB20 L1", "X100 Y-100 RX180");
    }
}
