#pragma once

#include <map>
#include <string>

#include "platform/core/group.h"

namespace kingfall {

// The advertising client. There is no network behind it: it shows the application's own pictures.
class AdClient {
 public:
  enum class Format { banner, interstitial };
  static constexpr Size bannerSize{300, 40};  // at the bottom of the screen, in the middle

  struct Settings {
    std::map<std::string, std::string> applicationIds;  // by platform name
    std::string bannerImage;                            // bannerSize
    std::string interstitialImage;                      // 600 by 480
  };

  explicit AdClient(Size content);

  void startSession(const Settings& settings);
  void setShown(Format format, bool shown) { imageOf(format).visible = shown; }
  bool shown(Format format) const { return imageOf(format).visible; }

  // Drawn over the scene.
  const Group& layer() const { return layer_; }

 private:
  Image& imageOf(Format format) const { return format == Format::banner ? banner_ : interstitial_; }

  Group layer_;
  Image& banner_;
  Image& interstitial_;
};

// A scene's advertisement: hidden at first, and released with the scene.
class Ad {
 public:
  Ad(AdClient& client, AdClient::Format format) : client_(client), format_(format) {}
  Ad(const Ad&) = delete;
  Ad& operator=(const Ad&) = delete;
  ~Ad() { hide(); }

  void show() { client_.setShown(format_, true); }
  void hide() { client_.setShown(format_, false); }

 private:
  AdClient& client_;
  AdClient::Format format_;
};

}  // namespace kingfall
