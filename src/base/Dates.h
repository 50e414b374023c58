#pragma once

#include <QDate>

#include <cstdint>

namespace rv {

// Dates are stored as a number of days since 30-12-1899, day zero; day 0 itself also stands for "no date".
inline constexpr int DayZeroYear = 1899;
inline constexpr int DayZeroMonth = 12;
inline constexpr int DayZeroDay = 30;

// Day zero as a date, and the day number of a date (negative before day zero).
inline QDate dayZero() {
    return QDate(DayZeroYear, DayZeroMonth, DayZeroDay);
}
inline int64_t dayNumber(const QDate &date) {
    return dayZero().daysTo(date);
}
inline QDate dateOfDayNumber(int64_t day) {
    return dayZero().addDays(day);
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian) and back, without a calendar object: the record text
// reader and writer convert every expiry date of a vault.
constexpr int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

constexpr void civilFromDays(int64_t z, int64_t &y, unsigned &m, unsigned &d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

// Day zero in the count of daysFromCivil.
inline constexpr int64_t DayZeroCivil = daysFromCivil(DayZeroYear, DayZeroMonth, DayZeroDay);

} // namespace rv
