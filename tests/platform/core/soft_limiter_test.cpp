#include "platform/core/soft_limiter.h"

#include <gmock/gmock.h>

#include <vector>

namespace kingfall {
namespace {

TEST(SoftLimiter, LeavesOneEffectAloneAndBendsAPileOfThemBelowFullScale) {
  // The loudest effect peaks at -3.15 dBFS.
  for (const float sample : {0.0F, 0.25F, -0.5F, 0.696F, -0.696F}) {
    EXPECT_EQ(softLimited(sample), sample);
  }
  std::vector<float> rising;
  for (float sample = 0.6F; sample < 40;) {
    rising.push_back(sample);
    sample *= 1.01F;
  }
  std::vector<float> limited = rising;
  softLimit(limited);
  for (std::size_t i = 1; i < limited.size(); ++i) {
    EXPECT_GE(limited[i], limited[i - 1]) << rising[i];
    EXPECT_LT(limited[i] - limited[i - 1], rising[i] - rising[i - 1] + 1e-6F) << rising[i];
    EXPECT_LT(limited[i], 0.98F) << rising[i];
    EXPECT_EQ(softLimited(-rising[i]), -limited[i]);
  }
  EXPECT_LT(softLimited(1e30F), 0.98F);
}

}  // namespace
}  // namespace kingfall
