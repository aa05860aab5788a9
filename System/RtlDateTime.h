// Date-time values as days since 1899-12-30 (the fraction is the time of day) and their texts.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "SysVarRec.h" // EConvertError

using TDateTime = double;

inline constexpr double MSecsPerDay = 86400000.0;
inline constexpr double OneHour = 1.0 / 24.0;
inline constexpr double OneSecond = 1.0 / 86400.0;
inline constexpr double OneMillisecond = 1.0 / 86400000.0;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

bool TryEncodeDate(int year, int month, int day, TDateTime& value);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value);
// Raise EConvertError on values out of range.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec);

void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute,
                    int& second, int& msec);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime value);

// Local wall-clock time.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Conversions between Unix seconds and local or UTC date-time values.
TDateTime UnixToDateTime(int64_t seconds, bool local = true);
TDateTime UnixNsToDateTime(int64_t seconds, long nanoseconds, bool local = true);
int64_t DateTimeToUnix(TDateTime value, bool local = true);
// The local zone's offset from UTC at that local time, in minutes (east positive).
int LocalUtcOffsetMinutes(TDateTime localValue);

// The program's fixed date-time settings; never taken from the machine's locale.
inline constexpr char DateSeparator = '.';
inline constexpr char TimeSeparator = ':';
inline constexpr std::string_view ShortDateFormat = "dd/mm/yyyy";
inline constexpr std::string_view LongTimeFormat = "hh:nn:ss";

// Formats with the directives d dd ddd dddd ddddd, m mm mmm mmmm (m and mm are the minutes
// after an hour, with only literals between), yy yyyy, h hh, n nn, s ss, z zzz, t tt, am/pm,
// "/" and ":" as the separators above, quoted literals '...' or "...", and "c" for the short
// date and, unless midnight, the long time.
std::string FormatDateTime(std::string_view format, TDateTime value);

// FormatDateTime with "ddddd", "tt" and "c".
std::string DateToStr(TDateTime value);
std::string TimeToStr(TDateTime value);
std::string DateTimeToStr(TDateTime value);

// Reads "dd.mm.yyyy" or "yyyy-mm-dd", optionally followed by "hh:nn[:ss[.zzz]]"; a "T" may
// separate date and time.
bool TryStrToDate(std::string_view s, TDateTime& value);
bool TryStrToTime(std::string_view s, TDateTime& value);
bool TryStrToDateTime(std::string_view s, TDateTime& value);
TDateTime StrToDateTimeDef(std::string_view s, TDateTime def);
