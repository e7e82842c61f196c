/*
 * Picks the logical screen from the device's model and pixel size, and gathers the settings for
 * advertising.
 */
#include "shell/config.h"

#include <algorithm>

namespace kingfall {
namespace {

Size contentSize(const Device& device) {
  const auto [shortSide, longSide] = std::minmax(device.pixels.width, device.pixels.height);
  // This test must come before the next one, which an iPad's name would pass too.
  if (device.model.starts_with("iPad")) return {480, 360};
  if (device.model.starts_with("iP")) return {longSide > 960 ? 568.0 : 480.0, 320};
  // By shape alone: 1920 by 1080 is about 1.78 and gets a width of 570, while 1280 by 800 is 1.6
  // and gets 512.
  return {longSide / shortSide > 1.72 ? 570.0 : 512.0, 320};
}

}  // namespace

ScreenConfig screenConfig(const Device& device) {
  return {.content = contentSize(device), .variants = {{"@4x", 4}, {"@2x", 2}}};
}

AdClient::Settings adSettings() {
  return {.applicationIds = {{"Android", AD_ID_ANDROID}, {"iPhone OS", AD_ID_IPHONE}},
          .bannerImage = "ads/banner.png",
          .interstitialImage = "ads/card.png"};
}

}  // namespace kingfall
