#pragma once

#include <cstdint>

namespace quilmora {

struct TimeOfDay {
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t hundredths = 0;
};

struct CalendarDate {
  std::uint16_t year = 0;
  std::uint16_t month = 0;
  std::uint16_t day = 0;
  std::uint16_t dayOfWeek = 0;  // 0 is Sunday
};

// Local time of the system clock.
TimeOfDay ReadTimeOfDay();
CalendarDate ReadDate();

}  // namespace quilmora

namespace quilmora {

// Tests fix the clock: while a fixed reading is installed every reading
// returns it (a copy is kept); nullptr goes back to the system clock.
struct FixedClock {
  CalendarDate date;
  TimeOfDay time;
};
void SetFixedClock(const FixedClock* clock);

}  // namespace quilmora
