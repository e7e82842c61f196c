#include "platform/process/limits.h"

#include <gmock/gmock.h>
#include <sys/resource.h>

#include <string>

#include "support/child_process.h"
#include "support/sanitizers.h"

namespace kingfall {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// Each limit in a child of its own, since it lasts for the process.
std::string underLimit(int resource, rlim_t soft, const std::function<std::string()>& words) {
  return inChildProcess(std::nullopt,
                        [=] {
                          rlimit limit{};
                          getrlimit(resource, &limit);
                          limit.rlim_cur = soft;
                          if (setrlimit(resource, &limit) != 0) return std::string{"no limit"};
                          return words();
                        })
      .value_or("no child");
}

TEST(Limits, TooFewOpenFilesNameTheLimitAndItsCommand) {
  EXPECT_THAT(underLimit(RLIMIT_NOFILE, 13, [] { return tooFewOpenFiles(64).value_or(""); }),
              AllOf(HasSubstr("may open only 13"), HasSubstr("Too many open files"),
                    HasSubstr("ulimit -n 64")));
  EXPECT_EQ(underLimit(RLIMIT_NOFILE, 64, [] { return tooFewOpenFiles(64).value_or("enough"); }),
            "enough");
}

// The soft limit goes up to the hard one, and no further.
TEST(Limits, OpenFilesAreRaisedToTheHardLimit) {
  const auto said = inChildProcess(std::nullopt, [] {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = 13;
    limit.rlim_max = std::min<rlim_t>(limit.rlim_max, 4096);
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return std::string{"no limit"};
    raiseOpenFilesLimit();
    rlimit raised{};
    getrlimit(RLIMIT_NOFILE, &raised);
    if (raised.rlim_cur == limit.rlim_max) return std::string{};
    return "raised to " + std::to_string(raised.rlim_cur) + " of " + std::to_string(limit.rlim_max);
  });
  EXPECT_EQ(said, "");
}

// Only the limits that are set are named, with what they are now, in the shell's units.
TEST(Limits, RefusalsNameTheLimitsThatAreSet) {
  const auto thread = [] { return threadRefused("Resource temporarily unavailable"); };
  EXPECT_THAT(
      underLimit(RLIMIT_NPROC, 10, thread),
      AllOf(HasSubstr("refused Kingfall a thread"), HasSubstr("(Resource temporarily unavailable)"),
            HasSubstr("ulimit -u, now 10")));
  EXPECT_THAT(underLimit(RLIMIT_AS, RLIM_INFINITY, memoryRefused),
              AllOf(HasSubstr("refused Kingfall the memory"), Not(HasSubstr("ulimit -v"))));
}

TEST(Limits, RefusalsNameTheMemoryLimit) {
  // Its shadow of every address makes the process larger than any such limit, so that whether the
  // child may still map memory of its own is a matter of luck.
  if (addressesChecked()) GTEST_SKIP() << "the address sanitizer maps memory beyond any limit";
  const auto thread = [] { return threadRefused("Resource temporarily unavailable"); };
  EXPECT_THAT(underLimit(RLIMIT_AS, 600000 * rlim_t{1024}, thread),
              HasSubstr("ulimit -v, now 600000"));
  EXPECT_THAT(underLimit(RLIMIT_AS, 450000 * rlim_t{1024}, memoryRefused),
              HasSubstr("ulimit -v, now 450000"));
}

}  // namespace
}  // namespace kingfall
