#pragma once

#include <chrono>

#include "platform/core/ads.h"
#include "platform/core/screen.h"

namespace kingfall {

// The name of the game's folders, for assets and for documents.
constexpr auto applicationName = "kingfall";
constexpr auto saveFileName = "progress.json";
// The name of the game's entry in the desktop's menus, without ".desktop", which its windows carry.
constexpr auto desktopEntry = "org.kingfall.Kingfall";
// One of the sizes that the desktop's menus show too.
constexpr auto windowIcon = "icons/hicolor/128x128/apps/kingfall.png";
// How long the window waits at the start for the check of the install's pictures. They are checked
// by then nearly always, and a copy that may not play then leaves before showing one; where they
// are not, the window opens meanwhile, since its pictures hold its first frame still until they are
// read, and the game leaves should the check turn out so.
constexpr std::chrono::milliseconds picturesBeforeTheWindow{300};

// The logical screen, in landscape, in which every scene places its objects on this device.
ScreenConfig screenConfig(const Device& device);

AdClient::Settings adSettings();

}  // namespace kingfall
