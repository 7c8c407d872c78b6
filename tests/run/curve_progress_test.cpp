// Curve mode's progress on the scale of the input's bytes: it never goes
// back, moves while a large expansion is written, gives a small one a small
// share and ends at the input's size.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "run/curve_progress.h"

namespace quilmora {
namespace {

class Told final : public dxf::ReadProgress {
 public:
  void OnRead(std::uint64_t bytes) override { values.push_back(bytes); }
  std::vector<std::uint64_t> values;
};

TEST(CurveProgressTest, AnExpansionTakesItsShareOfWhatIsLeft) {
  constexpr std::uint64_t kTotal = 1'000'000;
  struct Case {
    const char* name;
    std::uint64_t at;        // the bytes read when the expansion begins
    std::uint64_t expected;  // its entities
    std::uint64_t least, most;  // where it ends on the scale
  };
  const Case cases[] = {
      // 10^8 entities against a rest of about 10^4: the whole rest.
      {"HugeNearTheStart", 1000, 100'000'000, 999'000, kTotal},
      // 10^4 entities against a rest of 10^4: half of it.
      {"AsLargeAsTheRest", 0, 10'000, 499'000, 501'000},
      // 10 entities against a rest of 5000: a five-hundredth of it.
      {"Small", 500'000, 10, 500'900, 501'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Told told;
    CurveProgress progress(told, kTotal);
    progress.OnRead(c.at);
    for (std::uint64_t done = 0; done <= c.expected; done += std::max<std::uint64_t>(1, c.expected / 8)) {
      progress.OnExpansion(done, c.expected);
    }
    progress.OnExpansionEnd();
    const std::uint64_t end = told.values.back();
    EXPECT_GE(end, c.least);
    EXPECT_LE(end, c.most);
    // The rest of the input fills what is left, to the end.
    progress.OnRead((c.at + kTotal) / 2);
    progress.OnRead(kTotal);
    EXPECT_EQ(told.values.back(), kTotal);
    EXPECT_TRUE(std::is_sorted(told.values.begin(), told.values.end()));
  }
}

// Without the input's size the bytes read are told as they are.
TEST(CurveProgressTest, AnUnknownSizeTellsTheBytesRead) {
  Told told;
  CurveProgress progress(told, 0);
  progress.OnRead(10);
  progress.OnExpansion(4096, 100000);
  progress.OnExpansionEnd();
  progress.OnRead(20);
  EXPECT_EQ(told.values, (std::vector<std::uint64_t>{10, 20}));
}

}  // namespace
}  // namespace quilmora
