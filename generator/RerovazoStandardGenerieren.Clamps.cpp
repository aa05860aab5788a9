// The clamp section of a standard console and the toggle-clamp group of the catalogue toggle
// clamps: pressure piece with its connection parts, extensions, the horizontal clamp and its
// connection point. Clamp items form a side chain under the clamp anchors.
#include "GestalterUtils.h"
#include "IAComm.h"
#include "QvGlobalUtils.h"
#include "RerovazoStandardGenerieren.h"
#include "RtlStrings.h"
#include "SysWin.h"
#include "SysWin.Messages.h"

namespace {

// Builds the clamp part of a console from the current adaptation. AddClampSection picks a branch
// by clamp kind and hangs the item under S.SpannAnchor; a toggle-clamp article goes to
// AddToggleClampGroup instead. That group works along S.AnlageAnchor in the order pressure piece,
// link part, extensions, clamp, connection point, so its calls cannot be swapped freely. The clamp
// text DimSp supplies articles and shifts, while the TClampV variant, sorted into the groups
// below, decides parts and offsets. Para is rewritten on the way and handed back to the caller.
bool IsV1Group(TClampV V) {
    return V == v1 || V == v11 || V == v12;
}
bool IsV2Group(TClampV V) {
    return V == v2 || V == v21 || V == v22;
}
bool IsV3Group(TClampV V) {
    return V == v3 || V == v31 || V == v32 || V == v33;
}
bool IsV4Group(TClampV V) {
    return V == v4 || V == v41 || V == v42;
}

// "50930", "51623", "88188" in that order.
const char* ByClamp(const std::string& ClampArtNr, const char* A50930, const char* A51623,
                    const char* A88188) {
    if (ClampArtNr == "51623") {
        return A51623;
    }
    // An article that is neither 51623 nor 88188, an empty one included, gets the 50930 choice.
    return ClampArtNr == "88188" ? A88188 : A50930;
}

std::string DSOben(bool Y1) {
    return std::string("DSOben=") + (Y1 ? "True" : "False");
}

// The kind text and image index of a clamp without article: 199 + the kind's ordinal.
int ClampKindCode(TSpann Kind) {
    // Depends on the declared order of TSpann: ordinal 1 gives 200, so a kind inserted before
    // others shifts their texts and images.
    return 199 + static_cast<int>(Kind);
}

} // namespace

std::string TRerovazoStandardGenerieren::ToggleClampHint() {
    static const char* const Lines[] = {
        "V1 = gekröpftes Gabeldruckstück, V11, V12 mit Verlängerung(en)",
        "optional D + Artikelnummer aus DB-Auswahl Druckstück",
        "V2 = gerades Gabeldruckstück, V21, V22 mit Verlängerung(en)",
        "V3 = rundes Druckstück, V31, V32, V33 mit Verlängerung(en)",
        "V4 = Ringdruckstück, V41, V42 mit Verlängerung(en)",
        "X+/-99 = Druckstückverschiebung X",
        "Z+/-99 = Druckstückverschiebung Z",
        "A+/-99 = Spannerverschiebung X",
        "C+/-99 = Spannerverschiebung Z",
        "R+/-99 = Rasterschellenverschiebung Z",
        "Die Parameter A,C,R verändern die Größe des Spannerblechs",
        "optional S + Artikelnummer aus DB-Auswahl Spannerblech",
        "Y1 = Druckstückbefestigung oben",
    };
    std::string s;
    for (const char* l : Lines) {
        // Lines are translated one at a time, then joined by a carriage return; no separator is
        // written while the text is still empty.
        s += (s.empty() ? "" : "\r") + TranslateText(l);
    }
    return s;
}

void TRerovazoStandardGenerieren::AddClampHeadItem(const std::string& ClampArtNr,
                                                   const std::string& Para) {
    S.DBItem = TIndiData::CreateFromDBData(ClampArtNr, "Z60", "", "");
    AppendPara(S.DBItem.get(), Para);
    AddRotSpanner(S.DBItem.get(), 0);
    AddItem(S.SpannAnchor, S.DBItem, TIndiData::imSpanner, 201, false);
}

// Returns false only when the clamp is inactive or its kind has no branch here. True means the
// kind was dealt with, not that an item was added: clKlemmh without an article adds nothing and
// still gives true.
bool TRerovazoStandardGenerieren::AddClampSection(const std::string& ClampArtNr,
                                                  std::string& Para) {
    using namespace AdaptationObjects;
    const TAdaptation& a = *FCurrAda;
    const TSpann kind = a.Spanner;
    const bool handled = kind == clKnieh || kind == clNiedf || kind == clSchrb || kind == clPratz ||
                         kind == clMagnet || kind == clSauger || kind == clKlemmh ||
                         kind == clGlocke;
    if (!SpannerAktiv || !handled) {
        ClearTexts();
        return false;
    }
    const bool toggle = IsToggleClampArticle(ClampArtNr);
    const int code = ClampKindCode(kind);
    // A toggle-clamp group makes its own items, so S.SpannItem is prepared for the others only.
    // Without an article the item carries the kind code as text and takes its dimensions from the
    // clamp text.
    if (!toggle) {
        S.SpannItem = ClampArtNr.empty() ? std::make_unique<TIndiData>("", "", std::to_string(code),
                                                                       a.DimSp, "", "")
                                         : TIndiData::CreateFromDBData(ClampArtNr, "", "", "");
    }
    switch (kind) {
    case clKnieh:
        if (toggle) {
            AddToggleClampGroup(ClampArtNr, IsKBProfile(), S.SpannerVariante, xFDim, Para);
        } else if (S.SpannItem) {
            AddRotSpanner(S.SpannItem.get(), 0);
            S.SpannItem->AddPara("Z30");
            // The raw pointer is fetched before AddItem receives the unique_ptr, because the
            // spring piece below still needs the clamp as its target.
            TIndiData* clamp = S.SpannItem.get();
            AddItem(S.SpannAnchor, S.SpannItem, TIndiData::imSpanner, code, false);
            const std::string d = TIndiData::GetItem("D", a.DimSp);
            if (ClampArtNr == "89272") {
                if (!d.empty()) {
                    FAppendJobs.Add(new TIndiData(d, "", "Federndes Druckstück", "", "", ""), clamp,
                                    -1);
                }
                // The cut objects of the clamp group: A is the spring clamp's.
                AddPassBool(bcSubTop, psbSpannerA, "RZ" + std::to_string(a.RotSpanner), false);
            }
        }
        break;
    case clNiedf:
        AddRotSpanner(S.SpannItem.get(), 180);
        AddHoldDown(IsKBProfile(), Para);
        break;
    case clKlemmh:
        // Unlike the bell, this kind has no substitute built from text when the article is
        // missing.
        if (!ClampArtNr.empty()) {
            AddClampHeadItem(ClampArtNr, Para);
        }
        break;
    case clGlocke:
        if (ClampArtNr.empty()) {
            auto bell = std::make_unique<TIndiData>("Spannglocke", "", "24", a.DimSp,
                                                    "Z" + TIndiData::GetItem("Z", a.DimSp), "");
            AddItem(S.SpannAnchor, bell, TIndiData::imSpanner, 201, false);
        } else {
            AddClampHeadItem(ClampArtNr, Para);
        }
        break;
    default: {
        AddRotSpanner(S.SpannItem.get(), 0);
        // These clamps stand on the rest's point, the workpiece's underside; the clamp text's Z
        // lifts them onto the workpiece, as it lifts a hold-down spring or a bell.
        const std::string z = TIndiData::GetItem("Z", a.DimSp);
        if (S.SpannItem && !z.empty()) {
            S.SpannItem->AddPara("Z" + z);
        }
        AddItem(S.SpannAnchor, S.SpannItem, TIndiData::imSpanner, code, false);
        break;
    }
    }
    ClearTexts();
    return true;
}

// Used twice and must agree in both places: as the X of the V2 dowel pin in AddPressurePiece and
// as the SubDX of the first item behind the piece in AddHorizontalClamp.
int TRerovazoStandardGenerieren::PressurePieceOffset(TClampV Variant) {
    if (IsV1Group(Variant)) {
        return 23;
    }
    return IsV2Group(Variant) ? 16 : 0;
}

// Builds the group and leaves in Para the turn that follows it. Both exits return false, so the
// result does not tell whether a group was built.
bool TRerovazoStandardGenerieren::AddToggleClampGroup(const std::string& ClampArtNr, bool IsKB,
                                                      TClampV Variant, std::string& Dim,
                                                      std::string& Para) {
    const TAdaptation& a = *FCurrAda;
    // Cleared before the early exit, so the caller never sees old texts even when nothing is
    // built.
    Dim.clear();
    Para.clear();
    if (!IsKB && a.Anlage == anUnit) {
        return false;
    }
    SetKonDimSpHint(ToggleClampHint());
    const bool y1 = ContainsText(a.DimSp, "Y1");
    Para = "RZ" + std::to_string(a.RotSpanner) + " Z2";
    // The ball code is tested first because a ball head article can meet both conditions: 97897
    // with V2 gets RZ90, with V1 it gets RZ270. The articles of IsMBSBallArticle2 get no extra
    // turn outside codes 2, 3, 5 and 6.
    if (IsMBSBallCode(a.DimAn, GetV())) {
        Para += " RZ90";
    } else if (IsMBSBallHeadArticle(a.DimAn)) {
        Para += " RZ270";
    }
    std::string d = TIndiData::GetItem("D", a.DimSp);
    // Fills in the article only if the clamp text names none after D; a given article always wins
    // over the default.
    auto withDefault = [&](const char* A50930, const char* A51623, const char* A88188) {
        if (d.empty()) {
            d = ByClamp(ClampArtNr, A50930, A51623, A88188);
        }
    };
    std::unique_ptr<TIndiData> piece;
    // The order of these tests decides mixed input: V31 stays in this branch even if D names an
    // article of another group. Variants of the V2 group have no test of their own and reach the
    // last branch, unless D names an article of an earlier one.
    if (IsV3Group(Variant) || IsPressurePieceV5Article(d)) {
        withDefault("49175", "42393", "42393");
        piece = TIndiData::CreateFromDBData(d, Para, "", "");
    } else if (IsV1Group(Variant) || IsPressurePieceV1Article(d)) {
        // For 51623 there is no default here, so without a D article the piece stays null and
        // AddPressurePiece adds neither the piece nor its link part.
        withDefault("715644", "", "715644");
        piece = d.empty() ? nullptr : TIndiData::CreateFromDBData(d, Para, "", "");
    } else if (IsV4Group(Variant) || IsPressurePieceV7Article(d)) {
        // Here a missing default does not drop the piece: with 51623 it is built by name with an
        // empty article.
        withDefault("80451", "", "80451");
        piece = std::make_unique<TIndiData>(d, "", "Ringdruckstück", "", Para, "");
    } else {
        withDefault("886082", "640294", "886082");
        piece = std::make_unique<TIndiData>(d, "", "Gabeldruckstück", "", Para, "");
    }
    AddPressurePiece(S.AnlageAnchor, piece, y1, Variant);
    if (ClampArtNr == "50930" || ClampArtNr == "51623") {
        AddClampSheet(S.AnlageAnchor, y1);
    } else {
        // No sheet is added for the remaining clamp, so items hung on S.BlechAnchor go to the
        // clamp anchor.
        S.BlechAnchor = S.SpannAnchor;
    }
    AddHorizontalClamp(ClampArtNr, Variant);
    // Appended only after the piece has been created with the shorter Para, so this turn affects
    // the caller's text alone. With RotSpanner 90 and FRotKroepfMini 30 it is a turn of 60.
    Para += " RZ" + FloatToStrDec3(a.RotSpanner - FRotKroepfMini);
    if (FApplyRevertRotAnlage == apSemiApplied) {
        Para += " RZ" + FloatToStrDec3(-a.RotAnlage);
    }
    if (ClampArtNr == "88188") {
        // The cut objects of the clamp group: B is the toggle clamp's.
        AddPassBool(bcSubTop, psbSpannerB, "", false);
    }
    return false;
}

void TRerovazoStandardGenerieren::AddPressurePiece(TIndiData*& Anchor,
                                                   std::unique_ptr<TIndiData>& PressurePiece,
                                                   bool Y1, TClampV Variant) {
    if (!PressurePiece) {
        return;
    }
    const std::string& dimSp = FCurrAda->DimSp;
    const double x = TIndiData::GetValue(" X", dimSp), z = TIndiData::GetValue(" Z", dimSp);
    // X goes in front with its sign reversed, Z goes to the end unchanged. A clamp text with X5
    // and Z3 puts -5 before the piece's own parameters and 3 behind them; Trim removes the blanks
    // left by a shift of zero.
    PressurePiece->SetPara(Trim((x != 0 ? "X" + FloatToStrDec3(-x) : std::string()) + " " +
                                PressurePiece->Para() + " " +
                                (z != 0 ? "Z" + FloatToStrDec3(z) : std::string())));
    PressurePiece->AddNonDBPara(DSOben(Y1));
    TIndiData* piece = PressurePiece.get();
    AddItem(Anchor, PressurePiece, TIndiData::imDirect, 58, false);
    auto part = [&](const char* ArtNr, const char* Bez, const std::string& NonDB) {
        auto item = std::make_unique<TIndiData>(ArtNr, "", Bez, "", "", "");
        item->AddNonDBPara(NonDB);
        return item;
    };
    std::unique_ptr<TIndiData> link;
    // The variant alone selects the connection parts. The V3 group has none, so link stays null.
    if (IsV1Group(Variant)) {
        link = part("640272", "Verbindungssatz für Gabel-DS", DSOben(Y1));
    } else if (IsV2Group(Variant)) {
        link = part("51424", "Gewindestift für Druckstück", DSOben(Y1));
        auto pin = part("45215", "Spannstift für Druckstück", DSOben(Y1));
        // For the V2 group this is X16. The pin is queued with the piece as its target, and
        // release() hands its ownership to the job list.
        pin->SetPara("X" + std::to_string(PressurePieceOffset(Variant)));
        FAppendJobs.Add(pin.release(), piece, 58);
    } else if (IsV4Group(Variant)) {
        link = part("", "Verbindungsstift für Ring-DS", "DD=6 LL=80 " + DSOben(Y1));
    }
    AddItem(Anchor, link, TIndiData::imDirect, 58, false);
}

// Requires one of the three toggle-clamp articles, which the assertion checks. Extensions come
// first, then the clamp, then its connection point, all on S.AnlageAnchor.
void TRerovazoStandardGenerieren::AddHorizontalClamp(const std::string& ClampArtNr,
                                                     TClampV Variant) {
    QV_ASSERT_MSG(IsToggleClampArticle(ClampArtNr), "AddHorizontalClamp " + ClampArtNr);
    const TAdaptation& a = *FCurrAda;
    const double shiftX = TIndiData::GetValue("A", a.DimSp);
    double shiftZ = TIndiData::GetValue("C", a.DimSp);
    // SubDX goes to the first item behind the pressure piece, MaxDX to each item behind an
    // extension. In the V1 group with one extension, the extension gets SubDX 23 and the clamp
    // MaxDX 12; without extensions the clamp itself gets SubDX 23 and no MaxDX.
    double subDX = PressurePieceOffset(Variant), maxDX = 0;
    const char* extension = ClampArtNr == "51623" ? "79075" : "899452";
    for (int i = 0; i < TClampVHelper::Extensions(Variant); ++i) {
        // Only the first extension takes the clamp's Z shift.
        TIndiData* ext = AddClampExtension(S.AnlageAnchor, extension, shiftZ);
        shiftZ = 0;
        AddSubDXMaxDX(ext, subDX, maxDX);
        subDX = 0;
        maxDX = 12;
    }
    std::string para = "X0 Z0";
    if (a.SpConn == cnSpannerblech) {
        // Takes back the turns of the front adapter and the clamp before lifting by 20: angles 90
        // and 45 give "RZ-135 Z20 X0 Z0".
        para = Trim("RZ" + std::to_string(-a.StirnAdapterAng - a.RotSpanner) + " Z20 " + para);
    }
    S.DBItem = std::make_unique<TIndiData>(ClampArtNr, "", "Waagerechtspanner", "", para, "");
    AddSubDXMaxDX(S.DBItem.get(), subDX, maxDX);
    if (shiftX != 0) {
        S.DBItem->InsPara("X" + FloatToStrDec3(shiftX));
    }
    // Still non-zero only if there was no extension to take the shift, so it is never applied
    // twice.
    if (shiftZ != 0) {
        S.DBItem->InsPara("Z" + FloatToStrDec3(shiftZ));
    }
    AddItem(S.AnlageAnchor, S.DBItem, TIndiData::imSpanner, 200, false);
    auto point = std::make_unique<TIndiData>("", "", "Spanneranbindungspunkt", "", "", "");
    AddItem(S.AnlageAnchor, point, TIndiData::imDirect, 55, false);
}

// Parent is a reference that AddItem moves on to the new item. Returning it therefore gives the
// caller the extension itself, and the next item hangs below it.
TIndiData* TRerovazoStandardGenerieren::AddClampExtension(TIndiData*& Parent,
                                                          const std::string& ArtNr, double Z) {
    auto item = std::make_unique<TIndiData>(ArtNr, "", "Verlängerung f. Kniehebel", "", "", "");
    item->AddNonDBPara("H6.1");
    if (Z != 0) {
        item->InsPara("Z" + FloatToStrDec3(Z));
    }
    AddItem(Parent, item, TIndiData::imDirect, 60, false);
    return Parent;
}

// Zero means "not set" and writes no parameter, which is how the callers switch either limit off.
void TRerovazoStandardGenerieren::AddSubDXMaxDX(TIndiData* Item, double SubDX, double MaxDX) {
    if (SubDX > 0) {
        Item->AddNonDBPara("SubDX=" + FloatToStrDec3(SubDX));
    }
    if (MaxDX > 0) {
        Item->AddNonDBPara("MaxDX=" + FloatToStrDec3(MaxDX));
    }
}

// Each result is an article that IsToggleClampArticle accepts, as AddHorizontalClamp demands.
// Without LinkAux the limit lies at V30: V29 gives 50930, V30 gives 51623.
std::string TRerovazoStandardGenerieren::KBToggleClampArticle(bool LinkAux) const {
    if (LinkAux) {
        return IsRefOrtho() ? "88188" : "50930";
    }
    return GetV() < 30 ? "50930" : "51623";
}
