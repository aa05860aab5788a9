// Date-time values as days since 1899-12-30 (the fraction is the time of day) and their texts.
#include "RtlDateTime.h"

#include <cmath>
#include <cstring>

#include "RtlStrings.h"

namespace {
// Days from 1970-01-01 of a proleptic Gregorian date (works for any year).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so January and February belong to the previous year and the
    // leap day comes last, where it cannot shift the other months.
    y -= m <= 2;
    // Integer division truncates toward zero, so negative years are moved down by 399 first to get
    // the floor. This keeps yoe within 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year, where (153 * m + 2) / 5 yields the days before a month counted
    // from March = 0. For 1970-01-01 the month is 10, giving 306, and with era 4 and yoe 369 doe
    // is 135080. 584388 + 135080 - 719468 is then 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil, with the same March-based 400-year eras of 146097 days. Both must keep
// the same offset 719468, or a date would not survive a round trip.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365, so the last day of a leap cycle stays in its
    // own year: doe 146096 gives 145999 / 365 = 399, not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March = 0. The lines below turn 0..9 into March..December and 10..11 into
    // January and February, which then need the year raised by one.
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

const int64_t UnixEpochDay = 25569; // 1970-01-01 as a date-time value

// Splits a value into its day number and the milliseconds of the day; the time of a value
// before 1899-12-30 counts backwards from its day (-1.25 is 1899-12-29 06:00), so that the
// fraction is the time of day on either side of day 0.
void SplitValue(TDateTime value, int64_t& dayNumber, int64_t& msOfDay) {
    // Truncation goes toward zero, so -1.25 splits into day -1 and a fraction whose absolute value
    // is 0.25.
    double whole = std::trunc(value);
    int64_t ms = std::llround(std::fabs(value - whole) * MSecsPerDay);
    dayNumber = static_cast<int64_t>(whole);
    // Rounding to milliseconds can fill up a whole day: 1.9999999999 gives 86400000 ms and becomes
    // midnight of day 2. Without this step the hour would decode as 24.
    if (ms >= 86400000) {
        ms -= 86400000;
        dayNumber += value < 0 ? -1 : 1;
    }
    msOfDay = ms;
}

// Builds a value from broken-down C time, whose years count from 1900 and months from 0.
// EncodeDate throws EConvertError if the year is outside 1..9999.
TDateTime FromTm(const struct tm& t, long nanoseconds) {
    TDateTime d = EncodeDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    // The integer division cuts the nanoseconds to whole milliseconds; 1999999 ns count as 1 ms.
    TDateTime tm = (t.tm_hour * 3600000.0 + t.tm_min * 60000.0 + t.tm_sec * 1000.0 +
                    static_cast<double>(nanoseconds / 1000000)) /
                   MSecsPerDay;
    return d >= 0 ? d + tm : d - tm;
}

// Fills up with leading zeros to at least width characters: Pad(7, 2) is "07". Longer numbers are
// kept whole, not cut.
std::string Pad(int value, int width) {
    std::string s = IntToStr(value);
    if (static_cast<int>(s.size()) < width) {
        s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    }
    return s;
}

// Both day tables start with Sunday, matching TFormatter::Dow, which is DayOfWeek minus one.
const char* const ShortDayNames[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
const char* const LongDayNames[] = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                    "Donnerstag", "Freitag", "Samstag"};
const char* const ShortMonthNames[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                       "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
const char* const LongMonthNames[] = {"Januar",    "Februar", "März",     "April",
                                      "Mai",       "Juni",    "Juli",     "August",
                                      "September", "Oktober", "November", "Dezember"};

// Holds the decoded parts of one value and collects the text in Out. The caller must fill all the
// numeric fields before Run, since Dow and M index the name tables unchecked.
struct TFormatter {
    int Y, M, D, H, N, S, Z, Dow;
    std::string Out;

    static size_t RunLength(std::string_view f, size_t i, char lower) {
        size_t n = 0;
        // Setting bit 0x20 turns an ASCII capital into its small letter, so "YYYY" and "yyyy"
        // count alike. The argument lower must itself be a small letter.
        while (i + n < f.size() && (f[i + n] | 0x20) == lower) {
            ++n;
        }
        return n;
    }

    // Walks the format once and appends to Out. "c", "t" and "ddddd" call Run again with depth 1,
    // where these directives are consumed but print nothing, so the recursion ends after one
    // level.
    void Run(std::string_view f, int depth) {
        // Decides whether "m" or "mm" means minutes. Separators, quoted text and am/pm leave it
        // alone because they continue the loop early, while a directive other than an hour clears
        // it: in "hh:mm dd mm" the first mm is the minutes, the second the month.
        bool lastWasHour = false;
        size_t i = 0;
        while (i < f.size()) {
            char c = f[i];
            char lc = static_cast<char>(c | 0x20);
            if (c == '\'' || c == '"') {
                size_t end = f.find(c, i + 1);
                // A quote without its partner takes the rest of the format as literal text. i then
                // lies past the end and the loop stops.
                if (end == std::string_view::npos) {
                    end = f.size();
                }
                Out.append(f.substr(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
            if (c == '/') {
                Out += DateSeparator;
                ++i;
                continue;
            }
            if (c == ':') {
                Out += TimeSeparator;
                ++i;
                continue;
            }
            // Must be tested before the switch, which would print the "a" as a literal and take
            // the "m" for a month or minutes.
            if (StartsText("am/pm", f.substr(i))) {
                Out += H < 12 ? "am" : "pm";
                i += 5;
                continue;
            }
            bool hour = false;
            size_t n;
            switch (lc) {
            case 'y':
                n = RunLength(f, i, 'y');
                Out += n <= 2 ? Pad(Y % 100, 2) : Pad(Y, 4);
                break;
            case 'm':
                // The cap also limits how much is consumed, so a longer run is read as several
                // directives: "mmmmm" is the long month name followed by the month number.
                n = std::min<size_t>(RunLength(f, i, 'm'), 4);
                if (lastWasHour && n <= 2) {
                    Out += n == 1 ? IntToStr(N) : Pad(N, 2);
                } else if (n == 1 || n == 2) {
                    Out += n == 1 ? IntToStr(M) : Pad(M, 2);
                } else {
                    Out += n == 3 ? ShortMonthNames[M - 1] : LongMonthNames[M - 1];
                }
                break;
            case 'd':
                n = std::min<size_t>(RunLength(f, i, 'd'), 6);
                if (n <= 2) {
                    Out += n == 1 ? IntToStr(D) : Pad(D, 2);
                } else if (n <= 4) {
                    Out += n == 3 ? ShortDayNames[Dow] : LongDayNames[Dow];
                } else if (depth == 0) {
                    Run(ShortDateFormat, 1);
                }
                break;
            case 'h':
                n = std::min<size_t>(RunLength(f, i, 'h'), 2);
                Out += n == 1 ? IntToStr(H) : Pad(H, 2);
                hour = true;
                break;
            case 'n':
                n = std::min<size_t>(RunLength(f, i, 'n'), 2);
                Out += n == 1 ? IntToStr(N) : Pad(N, 2);
                break;
            case 's':
                n = std::min<size_t>(RunLength(f, i, 's'), 2);
                Out += n == 1 ? IntToStr(S) : Pad(S, 2);
                break;
            case 'z':
                n = std::min<size_t>(RunLength(f, i, 'z'), 3);
                // A single z prints the bare number, while zz and zzz both print three digits: 7
                // ms is "7" or "007".
                Out += n == 1 ? IntToStr(Z) : Pad(Z, 3);
                break;
            case 't':
                n = std::min<size_t>(RunLength(f, i, 't'), 2);
                if (depth == 0) {
                    Run(n == 1 ? std::string_view("hh:nn") : LongTimeFormat, 1);
                }
                break;
            case 'c':
                n = 1;
                if (depth == 0) {
                    Run(ShortDateFormat, 1);
                    // Milliseconds are not looked at, as the long time does not show them; half a
                    // second after midnight still prints the date alone.
                    if (H != 0 || N != 0 || S != 0) {
                        Out += ' ';
                        Run(LongTimeFormat, 1);
                    }
                }
                break;
            default:
                // A literal between an hour and "m" leaves that "m" the minutes ("hh-mm").
                n = 1;
                Out += c;
                hour = lastWasHour;
                break;
            }
            lastWasHour = hour;
            i += n;
        }
    }
};

// Parses unsigned digits at Pos; false when there are none.
bool ReadNumber(std::string_view s, size_t& pos, int& value, int maxDigits = 9) {
    size_t start = pos;
    value = 0;
    // The digit limit bounds the value as well: the default of nine digits gives at most
    // 999999999, which fits an int. Digits beyond the limit stay unread at pos.
    while (pos < s.size() && pos - start < static_cast<size_t>(maxDigits) && s[pos] >= '0' &&
           s[pos] <= '9') {
        value = value * 10 + (s[pos] - '0');
        ++pos;
    }
    return pos > start;
}

// Reads three numbers with the same separator between them. On failure pos may already have moved,
// so a caller must not go on from it.
bool ParseDate(std::string_view s, size_t& pos, TDateTime& value) {
    int a, b, c;
    if (!ReadNumber(s, pos, a) || pos >= s.size()) {
        return false;
    }
    char sep = s[pos];
    if (sep != '-' && sep != '.' && sep != '/') {
        return false;
    }
    ++pos;
    if (!ReadNumber(s, pos, b) || pos >= s.size() || s[pos] != sep) {
        return false;
    }
    ++pos;
    if (!ReadNumber(s, pos, c)) {
        return false;
    }
    // A hyphen means year first, a dot or slash day first: "2024-12-31" and "31.12.2024" give the
    // same value. The year is taken as written, with no century added.
    return sep == '-' ? TryEncodeDate(a, b, c, value) : TryEncodeDate(c, b, a, value);
}

bool ParseTime(std::string_view s, size_t& pos, TDateTime& value) {
    int h, n, sec = 0, ms = 0;
    if (!ReadNumber(s, pos, h, 2) || pos >= s.size() || s[pos] != ':') {
        return false;
    }
    ++pos;
    if (!ReadNumber(s, pos, n, 2)) {
        return false;
    }
    if (pos < s.size() && s[pos] == ':') {
        ++pos;
        if (!ReadNumber(s, pos, sec, 2)) {
            return false;
        }
        if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
            ++pos;
            size_t start = pos;
            if (!ReadNumber(s, pos, ms, 3)) {
                return false;
            }
            // Scales a short fraction to milliseconds: ".5" reads 5 and becomes 500, ".25" becomes
            // 250. A fourth digit is left at pos, and the callers then reject the text.
            for (size_t k = pos - start; k < 3; ++k) {
                ms *= 10;
            }
        }
    }
    return TryEncodeTime(h, n, sec, ms, value);
}

std::string_view Stripped(std::string_view s) {
    while (!s.empty() && s.front() == ' ') {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}
} // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0);
}

// month must be 1..12, because it indexes the table unchecked. TryEncodeDate tests the month
// before it calls this.
int DaysInMonth(int year, int month) {
    static const int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

// Yields a whole day number, 25569 for 1970-01-01 and 0 for 1899-12-30. When it returns false,
// value is left untouched.
bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month)) {
        return false;
    }
    value = static_cast<double>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
        UnixEpochDay);
    return true;
}

// Gives the time as a fraction of a day, so 12:00 is 0.5. Hour 24 and second 60 are refused, which
// keeps the result below 1.
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        msec < 0 || msec > 999) {
        return false;
    }
    value = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime v;
    if (!TryEncodeDate(year, month, day, v)) {
        throw EConvertError("Ungültiges Argument zum Codieren des Datums");
    }
    return v;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    TDateTime v;
    if (!TryEncodeTime(hour, minute, second, msec, v)) {
        throw EConvertError("Ungültiges Argument zum Codieren der Uhrzeit");
    }
    return v;
}

// The time moves away from zero on both sides of day 0, as SplitValue expects: 1899-12-29 06:00 is
// -1 - 0.25 = -1.25.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
    TDateTime d = EncodeDate(year, month, day);
    TDateTime t = EncodeTime(hour, minute, second, msec);
    return d >= 0 ? d + t : d - t;
}

// Uses the same rounding split as DecodeTime. A value that rounds up to midnight therefore shows
// the new day here and 00:00 there, never a mix of the two.
void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    int64_t dayNumber, ms;
    SplitValue(value, dayNumber, ms);
    CivilFromDays(dayNumber - UnixEpochDay, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) {
    int64_t dayNumber, ms;
    SplitValue(value, dayNumber, ms);
    // 45296789 ms, for example, decodes to 12:34:56.789.
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute,
                    int& second, int& msec) {
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
}

int DayOfWeek(TDateTime value) {
    int64_t dayNumber, ms;
    SplitValue(value, dayNumber, ms);
    // 1899-12-30 was a Saturday.
    int64_t r = (dayNumber + 6) % 7;
    // The C++ remainder keeps the sign, so negative days need the correction: day -7 gives -1,
    // then 6, and returns 7, a Saturday like day 0.
    return static_cast<int>(r < 0 ? r + 7 : r) + 1;
}

TDateTime Now() {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return UnixNsToDateTime(ts.tv_sec, ts.tv_nsec, true);
}

TDateTime Date() {
    return std::trunc(Now());
}

TDateTime Time() {
    // The clock is read once, so the whole part and the fraction come from the same instant even
    // around midnight.
    TDateTime n = Now();
    return n - std::trunc(n);
}

TDateTime UnixToDateTime(int64_t seconds, bool local) {
    return UnixNsToDateTime(seconds, 0, local);
}

TDateTime UnixNsToDateTime(int64_t seconds, long nanoseconds, bool local) {
    time_t t = static_cast<time_t>(seconds);
    struct tm parts;
    std::memset(&parts, 0, sizeof parts);
    if (local) {
        localtime_r(&t, &parts);
    } else {
        gmtime_r(&t, &parts);
    }
    return FromTm(parts, nanoseconds);
}

int64_t DateTimeToUnix(TDateTime value, bool local) {
    int y, m, d, h, n, s, z;
    DecodeDateTime(value, y, m, d, h, n, s, z);
    // UTC needs no time zone rules and is computed directly. Milliseconds are dropped on both
    // paths.
    if (!local) {
        return (DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d))) * 86400 +
               h * 3600 + n * 60 + s;
    }
    struct tm parts;
    std::memset(&parts, 0, sizeof parts);
    parts.tm_year = y - 1900;
    parts.tm_mon = m - 1;
    parts.tm_mday = d;
    parts.tm_hour = h;
    parts.tm_min = n;
    parts.tm_sec = s;
    // A negative value lets mktime find out whether daylight saving time applies at that local
    // time; 0 would claim standard time and shift summer values.
    parts.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&parts));
}

// Goes to Unix time and back so that the C library reports the offset in force at that moment,
// daylight saving included. tm_gmtoff is in seconds east of UTC, so 3600 returns 60.
int LocalUtcOffsetMinutes(TDateTime localValue) {
    time_t t = static_cast<time_t>(DateTimeToUnix(localValue, true));
    struct tm parts;
    localtime_r(&t, &parts);
    return static_cast<int>(parts.tm_gmtoff / 60);
}

// Decodes the value once, then lets TFormatter walk the format. An empty format counts as "c".
std::string FormatDateTime(std::string_view format, TDateTime value) {
    TFormatter f;
    DecodeDateTime(value, f.Y, f.M, f.D, f.H, f.N, f.S, f.Z);
    f.Dow = DayOfWeek(value) - 1;
    f.Run(format.empty() ? std::string_view("c") : format, 0);
    return f.Out;
}

std::string DateToStr(TDateTime value) {
    return FormatDateTime("ddddd", value);
}

std::string TimeToStr(TDateTime value) {
    return FormatDateTime("tt", value);
}

std::string DateTimeToStr(TDateTime value) {
    return FormatDateTime("c", value);
}

bool TryStrToDate(std::string_view s, TDateTime& value) {
    s = Stripped(s);
    size_t pos = 0;
    TDateTime d;
    // The whole text must be used up, so a date followed by a time fails here. value is written
    // only on success.
    if (!ParseDate(s, pos, d) || pos != s.size()) {
        return false;
    }
    value = d;
    return true;
}

bool TryStrToTime(std::string_view s, TDateTime& value) {
    s = Stripped(s);
    size_t pos = 0;
    TDateTime t;
    if (!ParseTime(s, pos, t) || pos != s.size()) {
        return false;
    }
    value = t;
    return true;
}

// Accepts a date, a date with a time, or a time alone. The last case leaves day 0, so "12:00"
// gives 0.5.
bool TryStrToDateTime(std::string_view s, TDateTime& value) {
    s = Stripped(s);
    size_t pos = 0;
    TDateTime d, t = 0;
    if (!ParseDate(s, pos, d)) {
        return TryStrToTime(s, value);
    }
    if (pos < s.size()) {
        if (s[pos] != ' ' && s[pos] != 'T') {
            return false;
        }
        // Skips a run of blanks and "T"s. After it a time is required, so "2024-01-01T" fails.
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == 'T')) {
            ++pos;
        }
        if (!ParseTime(s, pos, t) || pos != s.size()) {
            return false;
        }
    }
    value = d >= 0 ? d + t : d - t;
    return true;
}

TDateTime StrToDateTimeDef(std::string_view s, TDateTime def) {
    TDateTime v;
    return TryStrToDateTime(s, v) ? v : def;
}
