#pragma once

// The scenes outside the campaign, whose own are in its table.
namespace kingfall::scene {

constexpr auto loadmenu = "loadmenu";
constexpr auto mainmenu = "mainmenu";
constexpr auto reloader = "reloader";
constexpr auto castlebuilder = "castlebuilder";
constexpr auto castleplay = "castleplay";
constexpr auto onevsone = "onevsone";

}  // namespace kingfall::scene
