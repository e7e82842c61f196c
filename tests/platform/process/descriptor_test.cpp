#include "platform/process/descriptor.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/child_process.h"

namespace kingfall {
namespace {

// A library that ran out of descriptors has freed those that it opened by the time the game asks
// why it failed; a few free ones still say that the process is short of them.
TEST(ShortOfDescriptors, SaysSoWhileFewAreLeftAndNotOnceThereArePlenty) {
  struct Case {
    const char* name;
    int freed;        // of those taken, once every one was
    rlim_t moreRoom;  // then added to the limit
    bool isShort;
  };
  for (const auto& [name, freed, moreRoom, isShort] : {
           Case{"none left", 0, 0, true},
           Case{"a few freed by a library that failed", 3, 0, true},
           Case{"plenty", 0, 200, false},
       }) {
    const auto said = inChildProcess(std::nullopt, [freed = freed, moreRoom = moreRoom] {
      rlimit limit{};
      getrlimit(RLIMIT_NOFILE, &limit);
      limit.rlim_cur = 64;
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return std::string{"no limit"};
      std::vector<int> taken;
      for (int one = 0; (one = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(one);
      for (int count = 0; count < freed; ++count) {
        close(taken.back());
        taken.pop_back();
      }
      limit.rlim_cur += moreRoom;
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return std::string{"no room"};
      return shortOfDescriptors().value_or("plenty");
    });
    EXPECT_EQ(said, isShort ? "Too many open files" : "plenty") << name;
  }
}

}  // namespace
}  // namespace kingfall
