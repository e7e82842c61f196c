/*
 * Checks by tables how numbers are written with thousands separators, and which star a score earns
 * in a slot.
 */
#include <gmock/gmock.h>

#include "progress/format_thousands.h"
#include "progress/stars.h"

namespace kingfall {
namespace {

TEST(FormatThousands, GroupsOnlyTheLeadingDigits) {
  for (const auto& [number, text] :
       std::vector<std::pair<double, std::string>>{{0, "0"},
                                                   {999, "999"},
                                                   {1000, "1,000"},
                                                   {-123456, "-123,456"},
                                                   {1234567, "1,234,567"},
                                                   {1234.5678, "1,234.5678"},
                                                   {1e300, "1e+300"}}) {
    EXPECT_EQ(formatThousands(number), text);
  }
  // Grouping stops at the first character that is not a digit, so what follows the slash stays as
  // it is, just as the decimals of 1234.5678 do.
  EXPECT_EQ(formatThousands("12345/6789"), "12,345/6789");
}

TEST(Stars, AScoreOnAThresholdEarnsThatStar) {
  using enum Star;
  // The rows stand on both sides of a threshold: in slot 1, 39,999 earns nothing and 40,000
  // bronze. Slot 5 has higher bands, where 239,999 is still silver.
  for (const auto& [slot, score, star] :
       std::vector<std::tuple<int, int, Star>>{{1, 39'999, blank},
                                               {1, 40'000, bronze},
                                               {1, 50'000, silver},
                                               {1, 60'000, gold},
                                               {5, 199'999, blank},
                                               {5, 239'999, silver},
                                               {5, 240'000, gold}}) {
    EXPECT_EQ(starGrade(score, starBands(slot)), star) << score;
  }
}

}  // namespace
}  // namespace kingfall
