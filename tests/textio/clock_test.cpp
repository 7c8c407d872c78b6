#include <gtest/gtest.h>
#include <time.h>

#include "textio/clock.h"

namespace quilmora {
namespace {

TEST(Clock, AFixedReadingIsReturnedUntilRemoved) {
  FixedClock fixed;
  fixed.date = {2024, 2, 29, 4};
  fixed.time = {23, 59, 58, 99};
  SetFixedClock(&fixed);
  fixed.time.hour = 1;  // the installed reading is a copy
  EXPECT_EQ(ReadDate().year, 2024);
  EXPECT_EQ(ReadDate().month, 2);
  EXPECT_EQ(ReadDate().day, 29);
  EXPECT_EQ(ReadDate().dayOfWeek, 4);
  EXPECT_EQ(ReadTimeOfDay().hour, 23);
  EXPECT_EQ(ReadTimeOfDay().minute, 59);
  EXPECT_EQ(ReadTimeOfDay().second, 58);
  EXPECT_EQ(ReadTimeOfDay().hundredths, 99);
  SetFixedClock(nullptr);
}

TEST(Clock, TheSystemClockReadsLocalTime) {
  SetFixedClock(nullptr);
  // Compared with the C library's own local time; an hour that turns between
  // the readings is read again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    const CalendarDate date = ReadDate();
    const TimeOfDay time = ReadTimeOfDay();
    if (date.day != local.tm_mday || time.hour != local.tm_hour) continue;  // a boundary passed
    EXPECT_EQ(date.year, local.tm_year + 1900);
    EXPECT_EQ(date.month, local.tm_mon + 1);
    EXPECT_EQ(date.dayOfWeek, local.tm_wday);
    EXPECT_LE(time.minute, 59);
    EXPECT_LE(time.second, 59);
    EXPECT_LE(time.hundredths, 99);
    return;
  }
  FAIL() << "the hour changed on every attempt";
}

}  // namespace
}  // namespace quilmora
