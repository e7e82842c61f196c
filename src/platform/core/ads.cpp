/*
 * Keeps two hidden images in one layer, where the caller can show either, and gives them their
 * picture paths when a session starts.
 */
#include "platform/core/ads.h"

namespace kingfall {

AdClient::AdClient(Size content)
    : banner_(
          layer_.addHidden({.size = bannerSize, .at = content.point(0.5, 1), .anchor = {0.5, 1}})),
      interstitial_(layer_.addHidden({.size = {600, 480}, .at = content.centre()})) {}

void AdClient::startSession(const Settings& settings) {
  banner_.path = settings.bannerImage;
  interstitial_.path = settings.interstitialImage;
}

}  // namespace kingfall
