// Fuzz harness of the standard console generator: the adaptation's texts (one per line: rest and
// clamp dimension strings, offset, options, cuboid parameters, name with sheet tokens, X, Y, Z,
// U, V, W), then a line whose bytes choose the enumerated values and the small numbers, and the
// remaining lines as the individual list, run against a small article table. The program's
// exceptions are answers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "BaseModelObjects.h"
#include "DbUtils.h"
#include "IAComm.h"
#include "RerovazoStandardGenerieren.h"
#include "FuzzStdGenStart.h"
#include "SysDatabase.h"

namespace {
// Called for every input, but the tables are filled on the first call alone, when FuzzStartStdGen
// returns true. A second pass would insert the same articles again. The rows then stay in place
// for all later inputs of the process.
void Start() {
    if (!FuzzStartStdGen()) {
        return;
    }
    // Four placeholders take the four texts of a row in order; Raster is fixed at 25 in the
    // statement. The third text is the normalised description, written out here by hand.
    auto q = GetSysDatabase().CreateQuery("insert into Artikel (ArtNr, DBezeichnung, "
                                          "NBezeichnung, DDims, Raster) values (?, ?, ?, ?, 25)");
    const std::vector<std::vector<std::string>> rows = {
        {"100200", "Bolzen Standard", "BOLZEN D20", "D20 L30"},
        {"450903", "Kugel", "KUGELANLAGE", "L20/D20"},
        {"92650", "Doppelkugel", "DOPPELKUGEL", "D20"},
        {"55162", "Aufnahme", "AUFNAHME", "D12"},
        {"50930", "Kniehebelspanner", "KNIEHEBEL", "L100"},
        {"999999", "Struktur", "STRUKTUR", ""},
        {"999001", "Struktur", "STRUKTUR 1", ""},
        {"55152", "Niederhaltefeder", "NIEDERHALTEFEDER", "D=6 L20"},
        {"446862", "Shimplatte", "SHIMPLATTE", "L50"},
        {"97897", "Anlageschraube", "ANLAGESCHRAUBE QEM", "D30 /D20"},
        {"57816", "Kugelgelenk", "KUGELGELENK", "D30"},
        {"715644", "Gabeldruckstueck", "GABELDRUCKSTUECK", "D12"}};
    for (const auto& r : rows) {
        q->SetParams({r[0], r[1], r[2], r[3]});
        q->ExecSQL();
    }
    // The adjusters, found by description and dimensions.
    auto adj = GetSysDatabase().CreateQuery(
        "insert into Artikel (ArtNr, DBezeichnung, NBezeichnung, DDims, NDims, Raster) "
        "values (?, ?, ?, ?, ?, ?)");
    // The fourth text is the Raster value, kept as a string so the row fits one vector type; it
    // must be a number, since std::stoi converts it below.
    const std::vector<std::vector<std::string>> adjusters = {
        {"J1", "Schraubbock m. Feingewinde", "M24x1  H= 38- 50", "0"},
        {"H1", "Hubelement", "H60", "25"},
        {"S1", "Einfach-Führungsschlitten", "L50", "25"},
        {"S2", "Kreuz-Rollenschlitten", "L50", "25"},
        {"P1", "Absteckbolzen mit Aufnahme links", "D8 H20", "25"},
        {"Q1", "Quader 1D", "25X25X75", "25"}};
    for (const auto& r : adjusters) {
        // The two normalised columns are derived from the description and the dimensions by
        // NormalizeArticleText, so they cannot drift from the texts they belong to. The order must
        // follow the column list of the statement.
        adj->SetParams({r[0], r[1], NormalizeArticleText(r[1]), r[2], NormalizeArticleText(r[2]),
                        static_cast<std::int64_t>(std::stoi(r[3]))});
        adj->ExecSQL();
    }
}

// Splits at each newline and keeps what follows the last one, even when it is empty: "a\nb\n"
// gives "a", "b" and "". Short inputs are filled up with empty lines, so the caller may read f[0]
// to f[12] without a check. Longer inputs keep their extra lines.
std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> res;
    std::size_t from = 0;
    for (std::size_t p = Text.find('\n'); p != std::string::npos; p = Text.find('\n', from)) {
        res.push_back(Text.substr(from, p - from));
        from = p + 1;
    }
    res.push_back(Text.substr(from));
    if (res.size() < 13) {
        res.resize(13);
    }
    return res;
}

template <typename T> T Choose(const std::string& Bytes, std::size_t I) {
    const int n = TEnum<T>::Count();
    return TEnum<T>::Cast(I < Bytes.size() ? static_cast<unsigned char>(Bytes[I]) % n : 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Start();
    const std::vector<std::string> f = Lines(std::string(FuzzBytes(Data, Size)));
    TBaseModel model;
    // Each position in this thirteenth line belongs to one field, so moving an index changes what
    // existing inputs mean. A byte of value 10 cannot occur here, as it would have ended the line.
    const std::string& c = f[12];
    model.Profile = Choose<TProfil>(c, 0);
    // The generation is run with a defined profile, so an undefined choice is replaced.
    if (model.Profile == pfUndefined) {
        model.Profile = pfQv25D;
    }
    TBaseModel::TAdaptation& a = model.Adaptations().CreateNew();
    a.DimAn = f[0];
    a.DimSp = f[1];
    a.Offset = f[2];
    a.QFParams = f[4];
    a.Bez = f[5];
    a.X = f[6];
    a.Y = f[7];
    a.Z = f[8];
    a.U = f[9];
    a.V = f[10];
    a.W = f[11];
    a.Anlage = Choose<TAnlage>(c, 1);
    a.Spanner = Choose<TSpann>(c, 2);
    a.Pass = Choose<TPass>(c, 3);
    a.Abst = Choose<TAbst>(c, 4);
    a.SpConn = Choose<TSpConn>(c, 5);
    a.VerstellXY = Choose<TVerstellXY>(c, 6);
    a.VerstellZ = Choose<TVerstellZ>(c, 7);
    a.DrehSchwenk = Choose<TDrehSchwenk>(c, 8);
    a.Dir = Choose<TDir>(c, 9);
    a.KPF1 = Choose<TProfil>(c, 10);
    a.ForceOrthoBallPt = c.size() > 11 && (c[11] & 1);
    // The signed cast gives angles from -128 to 127; byte 0xFF becomes -1. A missing byte means no
    // turn.
    a.RotAnlage = c.size() > 12 ? static_cast<signed char>(c[12]) : 0;
    a.RotVerstellXY = c.size() > 13 ? static_cast<signed char>(c[13]) : 0;
    a.RotSpanner = c.size() > 14 ? static_cast<signed char>(c[14]) : 0;
    a.Abstecker = Choose<TAbstecker>(c, 15);
    a.CP = Choose<TCPL>(c, 16);
    a.StirnAdapterTyp = Choose<TStirnAda>(c, 17);
    a.OnlyAda = c.size() > 18 && (c[18] & 1);
    // The crank counts and plates, the front adapter's angle and the clamp switch.
    a.KPX = c.size() > 19 ? static_cast<signed char>(c[19]) % 5 : 0;
    // The remainder keeps the sign of the byte, so the range is -4 to 4: -7 gives -2. The count
    // for Z below runs from -2 to 2.
    a.KPY = c.size() > 20 ? static_cast<signed char>(c[20]) % 5 : 0;
    a.KPZ = c.size() > 21 ? static_cast<signed char>(c[21]) % 3 : 0;
    a.CrankLen = c.size() > 22 ? static_cast<unsigned char>(c[22]) % 4 : 0;
    // Evaluated from left to right: the remainder 0 to 8 is taken first and then multiplied, which
    // gives 0 to 360 in steps of 45. Byte 11 gives 2 and so 90.
    a.CrankAng = c.size() > 23 ? static_cast<unsigned char>(c[23]) % 9 * 45 : 0;
    a.StirnAdapterAng = c.size() > 24 ? static_cast<signed char>(c[24]) : 0;
    // This switch is not a field of the adaptation and outlives the call. It is assigned for every
    // input, also when the byte is missing, so that no input depends on the one before it.
    SpannerAktiv = c.size() > 25 && (c[25] & 1);
    // The quick-clamp coupling's turn and crank.
    a.RotDrombel = c.size() > 26 ? 90 * (static_cast<unsigned char>(c[26]) % 4) : 0;
    a.KroepfDrombel = c.size() > 27 ? static_cast<signed char>(c[27]) : 0;
    // Lines from the fourteenth on, empty ones included. An input that was filled up to 13 lines
    // adds nothing.
    for (std::size_t i = 13; i < f.size(); ++i) {
        a.IndiSL.Add(f[i]);
    }
    // The options line f[3] is passed over in the assignments above because it is parsed rather
    // than stored; an error from it counts as an answer, just like one from the generation.
    // Exceptions not derived from Exception still leave the harness.
    try {
        a.SetOptions(f[3]);
        TRerovazoStandardGenerieren::Execute(a);
    } catch (const Exception&) {
    }
    return 0;
}
