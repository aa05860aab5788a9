// The rest base, the delta block and the user-defined part.
#include "QvParts1.h"

#include <cmath>

#include "CatalogueModules.h"
#include "DrawKernel.h"
#include "QvDrawBasics.h"
#include "QvDrawParts.h"
#include "RtlStrings.h"
#include "SysIniFile.h"
#include "SysWin.Scan.h"

// Builds plain catalogue bodies from a few measures: a yellow base part that takes its article
// number from its name, a ridged block on top of it, and a part whose shape follows from the
// measures found in a parameter text. TQvDeltablock runs the base Init first and then sets its own
// article number and stacking points. Its ridge measure DD is shared by drawing, pick corners,
// writing and cloning.
QV_RTTI_CLASS(QvParts1, TQvAnlage) {}
QV_RTTI_CLASS(QvParts1, TQvDeltablock) {}
QV_RTTI_CLASS(QvParts1, TQvUserDefined) {}

namespace {
// The byte length of the first Count characters of S, never past its end.
std::size_t Utf8Prefix(std::string_view S, std::size_t Count) {
    std::size_t i = 0;
    for (std::size_t n = 0; i < S.size() && n < Count; ++n) {
        ++i;
        while (i < S.size() && (static_cast<unsigned char>(S[i]) & 0xC0) == 0x80) {
            ++i;
        }
    }
    return i;
}

std::size_t Utf8Length(std::string_view S) {
    std::size_t n = 0;
    for (char c : S) {
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}
} // namespace

// A designation that is a plain whole number does not serve as a name and gives way to the class
// name; other text is returned as it stands.
std::string NameFromBez(const TQvElement& E) {
    const std::string bez = E.GetParamStr("Bez=");
    int n = 0;
    return TryStrToInt(bez, n) ? E.ClassName() : bez;
}

// ---- TQvAnlage ----

TQvAnlage::TQvAnlage() {
    SetTag(tgNoVerbinder);
}

void TQvAnlage::InitUprightTip(const std::string& AName, double W, double L) {
    TakeArtNrFromName(AName);
    InitXYSym(AName, apNone, W, W, L);
    SetColorValue(QvColorYellow);
}

// Skips the first character of the first word and takes up to six of the rest: \"A1234567 Block\"
// gives \"123456\". Names of five characters or fewer leave the article number as it was, as does
// a name that begins with a space.
void TQvAnlage::TakeArtNrFromName(const std::string& AName) {
    if (Utf8Length(AName) <= 5) {
        return;
    }
    const std::string_view word = std::string_view(AName).substr(0, AName.find(' '));
    // A first word of one character holds no article.
    const std::size_t from = Utf8Prefix(word, 1);
    if (from >= word.size()) {
        return;
    }
    const std::string_view rest = word.substr(from);
    SetBaseArtNr(std::string(rest.substr(0, Utf8Prefix(rest, 6))));
}

void TQvAnlage::Init(const std::string& AName, double Length, double Width, double Height) {
    TakeArtNrFromName(AName);
    InitLWH(AName, apNone, Length, Width, Height);
    SetColorValue(QvColorYellow);
}

// ---- TQvDeltablock ----

TQvDeltablock::TQvDeltablock(const std::string& AName, double Length, double Width, double Height,
                             double Delta, const std::string& BaseArtNr) {
    Init(AName, Length, Width, Height, Delta, BaseArtNr);
}

void TQvDeltablock::Init(const std::string& AName, double Length, double Width, double Height,
                         double Delta, const std::string& BaseArtNr) {
    DD = std::abs(Delta);
    TQvAnlage::Init(AName, Length, Width, Height);
    // Has to follow the base Init, which may have taken a number from the name; the given one
    // replaces it, even when empty.
    SetBaseArtNr(BaseArtNr);
    // The next part sits over the middle of the block; only the height set by the base Init is
    // kept. A negative length counts by its amount, so -80 gives 40.
    SetStackPlus({std::abs(Length) / 2, Width / 2, StackPlus()[2]});
    SetStackMinus({std::abs(Length) / 2, Width / 2, StackMinus()[2]});
}

void TQvDeltablock::OnCreateByParam() {
    Init("", GetParamFloat("L", 0), GetParamFloat("B", 0), GetParamFloat("H", 0),
         GetParamFloat("D", 0), "");
    SetTag(tgShouldHaveLayer);
}

void TQvDeltablock::DoWrite(TSysIniFile& File) {
    WriteTypLBH(File, "DB");
    File.WriteValue(QvWriteSection(*this), "Delta", DD);
}

void TQvDeltablock::DoDraw() {
    const double l = Len(), w = Wid(), h = Hei();
    DrawRidgeBox(l, w, h, DD);
    const std::string art = ArtNr();
    if (!CurrentDrawKernel()->DrawNames() || art.empty()) {
        return;
    }
    // Without a raster the text height follows the block but stays at 10 or less: a height of 8
    // gives 6. Article numbers of seven characters or more are written at half size.
    const double s0 = RasterMass() != 0 ? RasterMass() / 4 : std::min(10.0, 0.75 * h);
    const double s = Utf8Length(art) < 7 ? s0 : s0 / 2;
    // Two passes with two labels each put the number on all four sides, at 0, 90, 180 and 270
    // degrees.
    for (int i = 0; i < 2; ++i) {
        DrawLabelPlaced(l / 2, w / 2, s / 10, 90, 0, i * 180, s / 2 - l / 2, 1, w / 2 + 1, art, s,
                        QvKeepColor);
        DrawLabelPlaced(l / 2, w / 2, s / 10, 90, 0, i * 180 + 90, s / 2 - w / 2, 1, l / 2 + 1, art,
                        s, QvKeepColor);
    }
}

// Uses the same four measures as DoDraw, so the pick corners match the drawn block.
void TQvDeltablock::MakeCorners(TLocalPickCorner::TList& SL) {
    AddRidgeBoxCorners(SL, Len(), Wid(), Hei(), DD);
}

void TQvDeltablock::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    TQvAnlage::AssignFrom(Base, NewName);
    // A source of another class has no ridge measure, and DD then keeps its value.
    if (const auto* src = dynamic_cast<const TQvDeltablock*>(&Base)) {
        DD = src->DD;
    }
}

// ---- TQvUserDefined ----

TQvUserDefined::TQvUserDefined() {
    SetTag(tgPrivateLib);
}

void TQvUserDefined::OnCreateByParam() {
    InitFromPar(GetParamStr("Par="));
}

// Missing keys count as 0, and the first set of measures with a volume wins: the limits XM to ZP,
// then L, B, H, then D with H. \"D=30 H=50\" fails the first two tests and gives a round body;
// without any volume the part gets just its name.
void TQvUserDefined::InitFromPar(const std::string& Text) {
    auto v = [&](const char* Key) { return ScanFloat(Key, Text, 0); };
    const double l = v("L"), b = v("B"), h = v("H"), d = v("D");
    const double xm = v("XM"), xp = v("XP"), ym = v("YM"), yp = v("YP"), zm = v("ZM"), zp = v("ZP");
    const std::string name = "userdefined";
    if ((xp - xm) * (yp - ym) * (zp - zm) > 1e-6) {
        InitFlexDim(name, apNone, TVector3D{xm, ym, zm}, TVector3D{xp, yp, zp});
    } else if (l * b * h > 1e-6) {
        InitLWH(name, l, b, h);
    } else if (d * d * h > 1e-6) {
        InitXYSym(name, apNone, d, d, h);
    } else {
        TQvElement::Init(name, apNone, true);
    }
    // Read after the shape is set, because a missing SZ falls back to the stacking height the
    // shape produced. Missing SX and SY become 0. A vector of practically no length leaves the
    // stacking unchanged.
    const TVector3D s{v("SX"), v("SY"), ScanFloat("SZ", Text, StackPlus()[2])};
    if (std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]) > 1e-6) {
        SetStackPlus(s);
    }
}

// ---- Unit ----

void QvParts1Initialize() {
    RegisterCatalogueUnit<TQvAnlage, TQvDeltablock, TQvUserDefined>("QvParts1");
}

void QvParts1Finalize() {}
