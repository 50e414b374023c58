#include "base/Dates.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

// The calendar-free conversion of the record text and the QDate one of the windows agree on every day number.
TEST(Dates, DayNumbersAgreeWithAndWithoutACalendar) {
    EXPECT_EQ(dayNumber(dayZero()), 0);
    for (const QDate &date : {QDate(1899, 12, 30), QDate(1899, 12, 31), QDate(1900, 3, 1), QDate(1970, 1, 1),
                              QDate(2000, 2, 29), QDate(2026, 12, 16), QDate(1, 1, 1), QDate(9999, 12, 31)}) {
        const int64_t civil =
            daysFromCivil(date.year(), static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day())) -
            DayZeroCivil;
        EXPECT_EQ(dayNumber(date), civil) << date.toString().toStdString();
        EXPECT_EQ(dateOfDayNumber(civil), date);
        int64_t y = 0;
        unsigned m = 0, d = 0;
        civilFromDays(civil + DayZeroCivil, y, m, d);
        EXPECT_EQ(QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)), date);
    }
}

} // namespace
} // namespace rv
