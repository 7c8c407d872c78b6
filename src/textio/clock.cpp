/*
 * Reads the system clock as local time and splits it into a time of day or a date. Both readers
 * look first at the shared fixed reading and, while one is installed, return its half without
 * touching the system clock.
 */
#include "textio/clock.h"

#include <time.h>

#include <optional>

namespace quilmora {
namespace {

// Empty while the system clock is in use.
std::optional<FixedClock> fixedClock;

struct LocalReading {
  struct tm fields {};
  long nanoseconds = 0;
};

LocalReading ReadLocalClock() {
  LocalReading reading;
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  localtime_r(&now.tv_sec, &reading.fields);
  reading.nanoseconds = now.tv_nsec;
  return reading;
}

}  // namespace

TimeOfDay ReadTimeOfDay() {
  if (fixedClock) return fixedClock->time;
  LocalReading reading = ReadLocalClock();
  TimeOfDay time;
  time.hour = static_cast<std::uint16_t>(reading.fields.tm_hour);
  time.minute = static_cast<std::uint16_t>(reading.fields.tm_min);
  // A leap second reads as the last ordinary second of its minute.
  time.second = static_cast<std::uint16_t>(reading.fields.tm_sec > 59 ? 59 : reading.fields.tm_sec);
  // Nanoseconds run up to 999,999,999, so the truncating division gives 0 to 99, never 100.
  time.hundredths = static_cast<std::uint16_t>(reading.nanoseconds / 10'000'000);
  return time;
}

CalendarDate ReadDate() {
  if (fixedClock) return fixedClock->date;
  LocalReading reading = ReadLocalClock();
  CalendarDate date;
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
  date.year = static_cast<std::uint16_t>(reading.fields.tm_year + 1900);
  date.month = static_cast<std::uint16_t>(reading.fields.tm_mon + 1);
  date.day = static_cast<std::uint16_t>(reading.fields.tm_mday);
  date.dayOfWeek = static_cast<std::uint16_t>(reading.fields.tm_wday);
  return date;
}

void SetFixedClock(const FixedClock* clock) {
  if (clock != nullptr) {
    fixedClock = *clock;
  } else {
    fixedClock.reset();
  }
}

}  // namespace quilmora
