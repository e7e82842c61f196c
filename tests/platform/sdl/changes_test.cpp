#include "platform/sdl/changes.h"

#include <gmock/gmock.h>

#include <string>

namespace kingfall {
namespace {

using testing::ElementsAreArray;

// Shapes as letters, drawn from the first to the last.
sdl::Changes between(const std::string& before, const std::string& after) {
  return sdl::changesBetween<char, std::hash<char>>({before.begin(), before.end()},
                                                    {after.begin(), after.end()});
}

TEST(Changes, AreTheShapesGoneTheShapesComeAndTheShapesDrawnInAnotherOrder) {
  struct Case {
    const char* before;
    const char* after;
    std::vector<std::size_t> gone;
    std::vector<std::size_t> come;
  };
  const Case cases[] = {
      {"abcd", "abcd", {}, {}},
      {"", "ab", {}, {0, 1}},
      {"abcd", "", {0, 1, 2, 3}, {}},
      {"abcd", "abd", {2}, {}},                // one went
      {"abcd", "abxcd", {}, {2}},              // one came between
      {"abcd", "abXd", {2}, {2}},              // one changed where it was
      {"abcd", "bcda", {0}, {3}},              // one came to the front
      {"abcd", "dcba", {1, 2, 3}, {0, 1, 2}},  // all but one in another order
      {"aab", "aba", {2}, {1}},                // equal shapes pair up, the earliest first
      {"aa", "a", {1}, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string{test.before} + " to " + test.after);
    const sdl::Changes changes = between(test.before, test.after);
    EXPECT_THAT(changes.gone, ElementsAreArray(test.gone));
    EXPECT_THAT(changes.come, ElementsAreArray(test.come));
  }
}

}  // namespace
}  // namespace kingfall
