// Formatting arguments and the program's own Format, free of printf and the C locale.
#include "SysVarRec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>

#include "RtlClasses.h"
#include "RtlStrings.h"

namespace {

// Directive widths and precisions above this are refused: formats may come from files.
constexpr int MaxFieldSize = 100000;
// With 17 significant digits each double has a decimal text of its own; digits asked for beyond
// that come out as zeros.
constexpr int MaxSignificant = 17;

// A finite double as decimal digits: |value| = 0.D * 10^Point, D without trailing zeros
// (empty for zero).
struct TDigits {
    bool Neg = false;
    std::string D;
    int Point = 0;
};

// Lets to_chars write the scientific form and takes it apart. 1250 arrives as
// 1.2500000000000000e+03, which leaves D "125" and Point 4, that is 0.125 * 10^4. The value must
// be finite, as the text is searched for its 'e'.
TDigits ToDigits(double Value) {
    TDigits r;
    r.Neg = std::signbit(Value);
    if (Value == 0) {
        return r;
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof(buf), std::fabs(Value),
                             std::chars_format::scientific, MaxSignificant - 1);
    std::string_view s(buf, res.ptr - buf);
    std::size_t e = s.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (s[i] != '.') {
            r.D += s[i];
        }
    }
    int exp = 0;
    // from_chars accepts a minus but no plus sign, so a plus is stepped over.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
    r.Point = exp + 1;
    while (!r.D.empty() && r.D.back() == '0') {
        r.D.pop_back();
    }
    return r;
}

// Keeps the first Count digits, rounding half away from zero on the digits.
void RoundDigits(TDigits& X, int Count) {
    // The whole value lies below a tenth of the last place kept, so it rounds to zero.
    if (Count < 0) {
        X.D.clear();
        return;
    }
    if (Count >= static_cast<int>(X.D.size())) {
        return;
    }
    bool up = X.D[Count] >= '5';
    X.D.resize(Count);
    if (up) {
        // Carries through trailing nines. 9.96 cut to two digits starts as "996" with Point 1; the
        // carry turns "99" into "00", a '1' goes in front and Point becomes 2, which reads as 10.
        // With Count 0 the loop is skipped and 0.6 becomes 1 in the same way.
        int i = Count - 1;
        while (i >= 0 && X.D[i] == '9') {
            X.D[i] = '0';
            --i;
        }
        if (i < 0) {
            X.D.insert(X.D.begin(), '1');
            ++X.Point;
        } else {
            ++X.D[i];
        }
    }
    // Restores the rule that D has no trailing zeros; the callers' tests for an empty D as zero
    // rest on it.
    while (!X.D.empty() && X.D.back() == '0') {
        X.D.pop_back();
    }
}

// Positions outside the stored digits read as '0' on both sides. This supplies the zeros after the
// point in 0.05 (D "5", Point -1) as well as the zeros that were cut from the end of 1200.
char DigitAt(const TDigits& X, int I) {
    return I >= 0 && I < static_cast<int>(X.D.size()) ? X.D[I] : '0';
}

std::string NonFiniteText(double Value) {
    if (std::isnan(Value)) {
        return "NAN";
    }
    return Value < 0 ? "-INF" : "INF";
}

// Integer part and Decimals fraction digits of rounded digits, without sign.
std::string FixedBody(const TDigits& X, int Decimals) {
    std::string s;
    if (X.Point <= 0) {
        s = "0";
    } else {
        for (int i = 0; i < X.Point; ++i) {
            s += DigitAt(X, i);
        }
    }
    if (Decimals > 0) {
        s += '.';
        for (int i = 0; i < Decimals; ++i) {
            s += DigitAt(X, X.Point + i);
        }
    }
    return s;
}

// Expects a body without its sign, which would be counted as a digit. A blank goes in wherever a
// multiple of three integer digits remains: "1234567.89" becomes "1 234 567.89".
std::string GroupThousands(const std::string& Body) {
    std::size_t dot = Body.find('.');
    std::size_t intLen = dot == std::string::npos ? Body.size() : dot;
    std::string r;
    for (std::size_t i = 0; i < intLen; ++i) {
        if (i > 0 && (intLen - i) % 3 == 0) {
            r += ' ';
        }
        r += Body[i];
    }
    r.append(Body, intLen, std::string::npos);
    return r;
}

// |Value| in units of the last place as its 17 significant digits round, where the product
// alone can tell: those digits hold |Value| to 5e-17 of it and the product to 1.2e-16, so only
// a product that close to a half may round the other way.
bool TryFixedUnits(double Value, int Decimals, std::uint64_t& Units) {
    static constexpr double Scales[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (Decimals < 0 || Decimals > 9) {
        return false;
    }
    const double scaled = std::fabs(Value) * Scales[Decimals];
    // Below 1e15 a double still holds fractions of a unit, so floor and frac mean something. The
    // negated comparison also turns away a NaN.
    if (!(scaled < 1e15)) {
        return false;
    }
    const double whole = std::floor(scaled);
    const double frac = scaled - whole;
    if (std::fabs(frac - 0.5) <= scaled * 1e-15) {
        return false;
    }
    // 1234.567 with 2 decimals scales to about 123456.7, so whole is 123456 and Units becomes
    // 123457.
    Units = static_cast<std::uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
    return true;
}

// The integer part and Decimals fraction digits of Units, without sign.
std::string FixedUnitsBody(std::uint64_t Units, int Decimals) {
    char buf[32];
    char* p = buf + sizeof(buf);
    for (int i = 0; i < Decimals; ++i) {
        *--p = static_cast<char>('0' + Units % 10);
        Units /= 10;
    }
    if (Decimals > 0) {
        *--p = '.';
    }
    // Digits are written from the end of the buffer backwards. The loop runs at least once, so 5
    // units with 2 decimals give "0.05" and not ".05".
    do {
        *--p = static_cast<char>('0' + Units % 10);
        Units /= 10;
    } while (Units != 0);
    return std::string(p, buf + sizeof(buf));
}

// Takes the quick integer way where TryFixedUnits can decide, else rounds the decimal digits.
// 0.125 with 2 decimals scales to exactly 12.5 and is declined; the digits "125" are then rounded
// to "13", giving 0.13.
std::string FixedText(double Value, int Decimals, bool Thousands) {
    if (!std::isfinite(Value)) {
        return NonFiniteText(Value);
    }
    std::string body;
    bool minus;
    std::uint64_t units;
    if (TryFixedUnits(Value, Decimals, units)) {
        body = FixedUnitsBody(units, Decimals);
        // The sign is tested after rounding, so -0.004 with 2 decimals reads "0.00" without a
        // minus.
        minus = std::signbit(Value) && units != 0;
    } else {
        TDigits x = ToDigits(Value);
        RoundDigits(x, x.Point + Decimals);
        body = FixedBody(x, Decimals);
        minus = x.Neg && !x.D.empty();
    }
    if (Thousands) {
        body = GroupThousands(body);
    }
    if (minus) {
        body.insert(0, 1, '-');
    }
    return body;
}

// to_chars writes hexadecimal letters in lower case, hence the change to capitals. The buffer
// suits bases 10 and 16, where 64 bits need at most 20 digits.
std::string UnsignedText(std::uint64_t V, unsigned Base) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof(buf), V, static_cast<int>(Base));
    std::string s(buf, res.ptr);
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return s;
}

std::string SignedText(const TVarRec& Arg) {
    // A 64-bit unsigned value is stored bit for bit in VInt64 and may look negative there, so it
    // is cast back before it is written.
    if (Arg.IsUnsigned()) {
        return UnsignedText(static_cast<std::uint64_t>(Arg.VInt64), 10);
    }
    return IntToStr(Arg.VInt64);
}

std::string CharText(const TVarRec& Arg) {
    std::string s;
    // A vtChar goes out as its single raw byte, while a wide character is encoded as UTF-8.
    if (Arg.VType == TVarRec::vtChar) {
        s += static_cast<char>(Arg.VChar);
    } else {
        AppendUtf8(s, Arg.VChar);
    }
    return s;
}

// Characters, not bytes, count for widths and precisions of UTF-8 texts.
std::size_t CharCount(std::string_view S) {
    std::size_t n = 0;
    for (unsigned char c : S) {
        // Bytes of the form 10xxxxxx continue a character and are not counted, so the three bytes
        // of "€" count as one.
        n += (c & 0xC0) != 0x80;
    }
    return n;
}

// Gives the byte offset just after the first Chars characters, or the size when the text is
// shorter. For "€5" and one character it is 3, so a cut there does not split the sign.
std::size_t ByteOfChar(std::string_view S, std::size_t Chars) {
    std::size_t i = 0;
    while (i < S.size() && Chars > 0) {
        ++i;
        while (i < S.size() && (static_cast<unsigned char>(S[i]) & 0xC0) == 0x80) {
            ++i;
        }
        --Chars;
    }
    return i;
}

double FloatValue(const TVarRec& Arg) {
    return Arg.VType == TVarRec::vtCurrency ? static_cast<double>(Arg.VInt64) / 10000.0
                                            : Arg.VExtended;
}

// Pads between the sign and the digits: "-5" with MinDigits 3 becomes "-005". A longer number is
// not shortened, and a MinDigits of zero or less changes nothing.
std::string ZeroPadDigits(std::string S, int MinDigits) {
    bool neg = !S.empty() && S[0] == '-';
    std::size_t digits = S.size() - (neg ? 1 : 0);
    if (MinDigits > 0 && digits < static_cast<std::size_t>(MinDigits)) {
        S.insert(neg ? 1 : 0, static_cast<std::size_t>(MinDigits) - digits, '0');
    }
    return S;
}

class TFormatter {
public:
    TFormatter(std::string_view Fmt, TVarRecs Args) : F(Fmt), A(Args) {}

    std::string Run() {
        while (I < F.size()) {
            std::size_t pct = F.find('%', I);
            if (pct == std::string_view::npos) {
                Out.append(F, I, std::string_view::npos);
                break;
            }
            Out.append(F, I, pct - I);
            I = pct + 1;
            Directive();
        }
        return std::move(Out);
    }

private:
    // Returns a zero character at the end, so the parsing code needs no bounds checks of its own.
    char Peek() const { return I < F.size() ? F[I] : '\0'; }

    [[noreturn]] void Invalid() const {
        throw EConvertError("Format '" + std::string(F) +
                            "' invalid or incompatible with argument");
    }

    const TVarRec& NextArg() {
        // The bound is tested here and not where an index is parsed, so this also catches an index
        // such as "%9:s" that lies past the list.
        if (ArgIndex >= A.size()) {
            throw EConvertError("No argument for format '" + std::string(F) + "'");
        }
        return A[ArgIndex++];
    }

    // Digits or "*" (an integer argument); false when neither stands here.
    bool Number(int& Value) {
        if (Peek() == '*') {
            ++I;
            const TVarRec& arg = NextArg();
            if (arg.VType != TVarRec::vtInteger && arg.VType != TVarRec::vtInt64) {
                Invalid();
            }
            // Tested on the 64-bit value before it is narrowed to int. Negative values pass, as
            // Directive gives them a meaning.
            if (arg.VInt64 > MaxFieldSize || arg.VInt64 < -MaxFieldSize) {
                Invalid();
            }
            Value = static_cast<int>(arg.VInt64);
            return true;
        }
        if (Peek() < '0' || Peek() > '9') {
            return false;
        }
        long v = 0;
        while (Peek() >= '0' && Peek() <= '9') {
            v = v * 10 + (F[I] - '0');
            // Tested after each digit, so v cannot overflow however many digits the format holds.
            if (v > MaxFieldSize) {
                Invalid();
            }
            ++I;
        }
        Value = static_cast<int>(v);
        return true;
    }

    void Directive() {
        if (Peek() == '%') {
            Out += '%';
            ++I;
            return;
        }
        bool left = false;
        int width = 0;
        int prec = -1;
        int num = 0;
        bool haveWidth = false;
        // A leading number may be an index or a width, and only the colon after it tells.
        // "%1:-8.3s" selects argument 1, then reads left alignment, width 8 and precision 3. Later
        // directives without an index go on from the argument after that one.
        if (Number(num)) {
            if (Peek() == ':') {
                ++I;
                if (num < 0) {
                    Invalid();
                }
                ArgIndex = static_cast<std::size_t>(num);
            } else {
                width = num;
                haveWidth = true;
            }
        }
        if (!haveWidth) {
            if (Peek() == '-') {
                left = true;
                ++I;
            }
            if (Number(num)) {
                width = num;
            }
        }
        // Only "*" can bring a negative width; it means left alignment with the absolute value.
        if (width < 0) {
            left = true;
            width = -width;
        }
        if (Peek() == '.') {
            ++I;
            // A point without digits means precision 0, while a negative "*" goes back to -1, the
            // type's own default.
            prec = 0;
            if (Number(num)) {
                prec = num < 0 ? -1 : num;
            }
        }
        char type = Peek();
        if (type == '\0') {
            Invalid();
        }
        ++I;
        if (type >= 'A' && type <= 'Z') {
            type = static_cast<char>(type - 'A' + 'a');
        }
        // The value is fetched last, after the arguments for "*": "%*.*f" with 8, 2 and 3.14159
        // takes them in that order and gives 3.14 padded to 8 characters.
        std::string text = Convert(type, prec, NextArg());
        std::size_t chars = CharCount(text);
        if (chars < static_cast<std::size_t>(width)) {
            std::string pad(static_cast<std::size_t>(width) - chars, ' ');
            text = left ? text + pad : pad + text;
        }
        Out += text;
    }

    std::string Convert(char Type, int Prec, const TVarRec& Arg) {
        bool isInt = Arg.VType == TVarRec::vtInteger || Arg.VType == TVarRec::vtInt64;
        bool isFloat = Arg.VType == TVarRec::vtExtended || Arg.VType == TVarRec::vtCurrency;
        switch (Type) {
        case 'd':
            if (!isInt) {
                Invalid();
            }
            return ZeroPadDigits(SignedText(Arg), Prec);
        case 'u':
        case 'x': {
            if (!isInt) {
                Invalid();
            }
            // A vtInteger is held sign-extended in 64 bits. Narrowing it first makes -1 print as
            // FFFFFFFF, while a 64-bit -1 prints sixteen F's.
            std::uint64_t v = Arg.VType == TVarRec::vtInteger
                                  ? static_cast<std::uint32_t>(Arg.VInt64)
                                  : static_cast<std::uint64_t>(Arg.VInt64);
            return ZeroPadDigits(UnsignedText(v, Type == 'x' ? 16 : 10), Prec);
        }
        case 'e':
            if (!isFloat) {
                Invalid();
            }
            // Here, as for 'g', the precision counts significant digits, not digits after the
            // point.
            return ScientificNumberText(FloatValue(Arg), Prec < 0 ? 15 : Prec);
        case 'f':
        case 'n':
            if (!isFloat) {
                Invalid();
            }
            return FixedText(FloatValue(Arg), Prec < 0 ? 2 : Prec, Type == 'n');
        case 'm':
            if (!isFloat) {
                Invalid();
            }
            return FixedText(FloatValue(Arg), Prec < 0 ? 2 : Prec, true) + " €";
        case 'g':
            if (!isFloat) {
                Invalid();
            }
            return GeneralNumberText(FloatValue(Arg), Prec < 0 ? 15 : Prec);
        case 'p': {
            if (Arg.VType != TVarRec::vtPointer) {
                Invalid();
            }
            std::string s = UnsignedText(reinterpret_cast<std::uintptr_t>(Arg.VPointer), 16);
            // Pads to 16 digits; min keeps the unsigned subtraction from wrapping.
            return std::string(16 - std::min<std::size_t>(16, s.size()), '0') + s;
        }
        case 's': {
            std::string s;
            if (Arg.VType == TVarRec::vtString) {
                s = Arg.Text();
            } else if (Arg.VType == TVarRec::vtChar || Arg.VType == TVarRec::vtWideChar) {
                s = CharText(Arg);
            } else {
                // Numbers, booleans, pointers, objects and classes are refused, although the last
                // two carry a text.
                Invalid();
            }
            if (Prec >= 0 && CharCount(s) > static_cast<std::size_t>(Prec)) {
                s.resize(ByteOfChar(s, static_cast<std::size_t>(Prec)));
            }
            return s;
        }
        default:
            Invalid();
        }
    }

    std::string_view F;
    TVarRecs A;
    std::size_t I = 0;
    std::size_t ArgIndex = 0;
    std::string Out;
};

} // namespace

std::string DemangledTypeName(const std::type_info& Info) {
    int status = 0;
    char* name = abi::__cxa_demangle(Info.name(), nullptr, nullptr, &status);
    // Copied into a string before the free, as the demangler allocates its result with malloc. A
    // nonzero status falls back to the raw type name.
    std::string r = status == 0 && name ? name : Info.name();
    std::free(name);
    return r;
}

TVarRec TVarRec::ClassRef(std::string ClassName) {
    TVarRec r;
    r.VType = vtClass;
    r.FText = std::move(ClassName);
    return r;
}

// Scaled is in ten-thousandths, so 12345 stands for 1.2345.
TVarRec TVarRec::Currency(std::int64_t Scaled) {
    TVarRec r;
    r.VType = vtCurrency;
    r.VInt64 = Scaled;
    return r;
}

// Unlike Format it refuses no kind of argument. Floating-point and currency values get three
// decimals, so 1.5 reads "1.500", and Quote is applied to characters and texts only.
std::string VarRecToText(const TVarRec& Arg, std::string_view Quote) {
    switch (Arg.VType) {
    case TVarRec::vtInteger:
    case TVarRec::vtInt64:
        return SignedText(Arg);
    case TVarRec::vtBoolean:
        return Arg.VBoolean ? "True" : "False";
    case TVarRec::vtChar:
    case TVarRec::vtWideChar:
        return std::string(Quote) + CharText(Arg) + std::string(Quote);
    case TVarRec::vtString:
        return std::string(Quote) + Arg.Text() + std::string(Quote);
    case TVarRec::vtExtended:
    case TVarRec::vtCurrency:
        return FixedText(FloatValue(Arg), 3, false);
    case TVarRec::vtPointer:
        return "$" + UnsignedText(reinterpret_cast<std::uintptr_t>(Arg.VPointer), 16);
    case TVarRec::vtObject:
    case TVarRec::vtClass:
        return Arg.Text();
    }
    return "<unkown VType=" + IntToStr(Arg.VType) + ">";
}

std::unique_ptr<TStringList> VarRecsToList(TVarRecs Args) {
    auto list = std::make_unique<TStringList>();
    for (const TVarRec& a : Args) {
        list->Add(VarRecToText(a));
    }
    return list;
}

std::string VarRecsToLines(TVarRecs Args) {
    std::string r;
    for (const TVarRec& a : Args) {
        r += VarRecToText(a);
        r += "\r\n";
    }
    return r;
}

std::string Format(std::string_view Fmt, TVarRecs Args) {
    return TFormatter(Fmt, Args).Run();
}

std::string FixedNumberText(double Value, int Decimals) {
    return FixedText(Value, Decimals < 0 ? 0 : Decimals, false);
}

std::string GeneralNumberText(double Value, int Precision) {
    if (!std::isfinite(Value)) {
        return NonFiniteText(Value);
    }
    Precision = std::clamp(Precision, 1, MaxSignificant);
    TDigits x = ToDigits(Value);
    // Rounds before the form is chosen, because a carry can add an integer digit: 99999.5 with
    // Precision 5 becomes D "1" with Point 6 and so reads "1E5".
    RoundDigits(x, Precision);
    if (x.D.empty()) {
        return "0";
    }
    std::string s = x.Neg ? "-" : "";
    // Exponent form from 1E-5 down, as a decimal exponent below -4.
    if (x.Point > Precision || x.Point - 1 < -4) {
        s += x.D[0];
        if (x.D.size() > 1) {
            s += '.';
            s.append(x.D, 1, std::string::npos);
        }
        s += 'E';
        s += IntToStr(x.Point - 1);
        return s;
    }
    // Only stored digits behind the point are shown, so 1234.5 gets one decimal. For 1200 (D "12",
    // Point 4) the difference is negative and counts as none.
    int fracDigits = std::max(0, static_cast<int>(x.D.size()) - x.Point);
    return s + FixedBody(x, fracDigits);
}

std::string ScientificNumberText(double Value, int Precision) {
    if (!std::isfinite(Value)) {
        return NonFiniteText(Value);
    }
    Precision = std::clamp(Precision, 1, MaxFieldSize);
    TDigits x = ToDigits(Value);
    RoundDigits(x, Precision);
    std::string s = x.Neg && !x.D.empty() ? "-" : "";
    s += DigitAt(x, 0);
    if (Precision > 1) {
        s += '.';
        for (int i = 1; i < Precision; ++i) {
            s += DigitAt(x, i);
        }
    }
    int exp = x.D.empty() ? 0 : x.Point - 1;
    std::string e = IntToStr(exp < 0 ? -exp : exp);
    // The exponent is padded to three digits: 1234.5 with Precision 4 gives "1.235E+003", and zero
    // with Precision 3 gives "0.00E+000".
    return s + (exp < 0 ? "E-" : "E+") + std::string(e.size() < 3 ? 3 - e.size() : 0, '0') + e;
}

std::string ExceptionClassName(const std::exception& E) {
    if (const auto* own = dynamic_cast<const Exception*>(&E)) {
        return own->ClassName();
    }
    // Errors of the C++ library read as the base class, as message texts expect.
    return "Exception";
}
