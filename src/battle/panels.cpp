/*
 * Shows one panel at a time in three layers of the head-up display: frames, a dimmer and contents.
 * Each show method first calls open, which clears the previous panel and hides the nodes
 * registered by hideWhileOpen; close brings those nodes back. The expect methods name pictures in
 * advance, so they have to keep step with what the show methods draw. Taps on panel buttons go to
 * the one callback given at construction, while a notice's OK has its own.
 */
#include "battle/panels.h"

#include <algorithm>
#include <array>
#include <set>

#include "platform/core/ads.h"

namespace kingfall {
namespace {

constexpr double buttonPitch = 66;
constexpr Size buttonSize{64, 64};
constexpr double resultButtonsBelowCentre = 24;
constexpr double gap = 2;  // between what would otherwise touch
// How deep the frame of a result panel is at its top and bottom, as a share of the panel's height:
// a little more than in either drawing of it, the timber or the stone.
constexpr double frameDepth = 1.0 / 12;

const char* buttonImage(PanelButton button) {
  // In the order of PanelButton, whose value is the index; a button added there without a picture
  // here makes at() throw.
  constexpr std::array images{"replay_level.png", "main_menu.png", "next_level.png",
                              "back_button.png"};
  return images.at(static_cast<std::size_t>(button));
}

}  // namespace

// The three layers are created in the order the header declares them, which puts the dimmer over
// the frames and under the contents. Reordering those members would change what is dimmed.
Panels::Panels(Stage& stage, const Level& level, std::function<void(PanelButton)> onButton)
    : stage_(stage),
      level_(level),
      onButton_(std::move(onButton)),
      frames_(stage.hud.add<Group>()),
      transparentBg_(stage.hud.addHidden({.path = level.look.resultFolder + "QD_background.png",
                                          .size = {600, 480},
                                          .at = stage.screen.centre(),
                                          .alpha = 0.3})),
      contents_(stage.hud.add<Group>()) {
  if (level.look.dimmer == Look::Dimmer::behindAll) transparentBg_.toBack();
  expectPictures();
}

// The pictures of the level's pages and of the pause panel, so that they are ready before the
// first opens.
void Panels::expectPictures() {
  const Look& look = level_.look;
  for (const Notice& page : level_.opening.introPages) expectNotice(page);
  stage_.comingImages.insert({transparentBg_.path, panelFrame(look.folder).path, look.titleImage,
                              look.folder + "NEW_TITLE.png"});
  expectButtons(look.pauseButtons);
}

void Panels::expectResult(const Finale& finale) {
  std::set<std::string>& coming = stage_.comingImages;
  if (finale.notice) expectNotice(*finale.notice);
  const std::string& folder = level_.look.resultFolder;
  const bool victory = finale.panel == Outcome::victory;
  coming.insert(folder + (victory ? "win_bg.png" : "lose_bg.png"));
  coming.insert(folder + (victory ? "victory_title.png" : "defeat_title.png"));
  coming.insert(folder + "high_score.png");
  if (victory && level_.starBands) {
    // The grade depends on the final score, so every star it might call for is requested.
    for (const Star star : {Star::blank, Star::bronze, Star::silver, Star::gold}) {
      coming.insert(folder + starImage(star));
    }
  }
  expectButtons(finale.buttons);
  if (finale.caption) coming.insert(finale.caption->image);
}

void Panels::expectNotice(const Notice& notice) {
  std::set<std::string>& coming = stage_.comingImages;
  if (notice.frame) coming.insert(notice.frame->path);
  for (const ScreenPicture& picture : notice.pictures) coming.insert(picture.path);
  coming.insert(notice.ok.path);
}

void Panels::expectButtons(const std::vector<PanelButton>& buttons) {
  for (const PanelButton button : buttons) {
    stage_.comingImages.insert(level_.look.folder + buttonImage(button));
  }
}

void Panels::showNotice(const Notice& notice, const std::function<void()>& onOk) {
  const Size screen = stage_.screen;
  open(notice.veil);
  if (notice.frame) frames_.add(notice.frame->on(screen));
  for (const ScreenPicture& picture : notice.pictures) contents_.add(picture.on(screen));
  // Closing comes first because onOk may open the next notice, which a later close would wipe out.
  // The callback is captured by copy, since the tap comes after this call has returned.
  contents_.add(notice.ok.on(screen)).onTap([this, onOk] {
    close();
    onOk();
  });
}

void Panels::showPause() {
  const Size screen = stage_.screen;
  const Look& look = level_.look;
  open(Veil::dimmed);
  frames_.add(panelFrame(look.folder).on(screen));
  frames_.add({look.titleImage, look.pausedTitleSize, screen.point(0.5, 0.46)});
  contents_.add({look.folder + "NEW_TITLE.png", screen.scaled(0.5, 0.15), screen.point(0.5, 0.32)});
  addButtons(look.pauseButtons, 48, buttonSize.height);
}

void Panels::showResult(const Finale& finale, Score& score, bool newHighScore) {
  const std::string& folder = level_.look.resultFolder;
  const Vec2 centre = stage_.screen.centre();
  const Size size = stage_.screen.scaled(0.6, 0.6);
  // 25 above the panel's top edge: on a screen 320 high the panel is 192, so this is 96 + 25 = 121
  // above the centre.
  const Vec2 scoreCentre = centre - Vec2{0, size.height / 2 + 25};
  const bool victory = finale.panel == Outcome::victory;

  open(Veil::dimmed);
  frames_.add({folder + (victory ? "win_bg.png" : "lose_bg.png"), size, centre});
  frames_.toBack();  // under the dimmer, wherever the level has that
  // Must follow open, which empties the contents.
  score.moveToPanel(contents_, scoreCentre);
  contents_.add(victory ? Picture{folder + "victory_title.png", {257, 79}, centre - Vec2{0, 48}}
                        : Picture{folder + "defeat_title.png", {220, 75}, centre - Vec2{0, 50}});
  if (newHighScore) {
    // On the panel's lower edge, unless the banner would cover its ends there.
    constexpr Size ribbon{345, 67};
    // The lowest centre that keeps the ribbon off the banner. With a screen 320 high and a banner
    // of 50 it is 320 - 50 - 2 - 33.5 = 234.5, which wins over 160 + 90 = 250.
    const double clearOfBanner =
        stage_.screen.height - AdClient::bannerSize.height - gap - ribbon.height / 2;
    const Vec2 at{centre.x, std::min(centre.y + 90, clearOfBanner)};
    contents_.add({folder + "high_score.png", ribbon, at});
  }
  if (victory && level_.starBands) {
    const std::string star = folder + starImage(starGrade(score.value(), *level_.starBands));
    for (const double x : {-128, 128}) contents_.add({star, {32, 32}, scoreCentre + Vec2{x, 0}});
  }
  addResultButtons(finale, size);
}

void Panels::close() {
  frames_.clear();
  contents_.clear();
  transparentBg_.visible = false;
  for (Node* node : hiddenWhileOpen_) node->visible = true;
}

void Panels::open(Veil veil) {
  // First, because close also shows the nodes that are hidden two lines down.
  close();
  transparentBg_.visible = veil == Veil::dimmed;
  for (Node* node : hiddenWhileOpen_) node->visible = false;
}

void Panels::addButtons(const std::vector<PanelButton>& buttons, double belowCentre, double side) {
  // The distance between the first and last centres, so the row is centred: two buttons span 66
  // and stand at -33 and +33.
  const double span = buttonPitch * static_cast<double>(buttons.size() - 1);
  Vec2 at = stage_.screen.centre() + Vec2{-span / 2, belowCentre};
  for (const PanelButton button : buttons) {
    contents_.add({level_.look.folder + buttonImage(button), {side, side}, at})
        .onTap([this, button] { onButton_(button); });
    at.x += buttonPitch;
  }
}

// A caption goes in the middle of what lies between the buttons and the frame's lower edge, with a
// gap to each. Where that is too short for it, the buttons give way, shrinking below their top.
void Panels::addResultButtons(const Finale& finale, Size panel) {
  // Heights here are measured downwards from the screen's centre, so the buttons' top is at 24 -
  // 32 = -8.
  const double buttonsTop = resultButtonsBelowCentre - buttonSize.height / 2;
  double side = buttonSize.height;
  if (const auto& caption = finale.caption) {
    const double bottom = panel.height * (0.5 - frameDepth) - gap;
    const double room = bottom - (buttonsTop + side + gap);
    // The caption takes the room there is, but no less than leastHeight and no more than its full
    // size. On a panel 192 high, bottom is 78 and room is 20; a caption 40 high with a least
    // height of 30 gets 30.
    const double height = std::min(caption->size.height, std::max(room, caption->leastHeight));
    // In that example the side shrinks from 64 to 78 - 30 - 2 + 8 = 54, and the caption then fills
    // 48 to 78 exactly. With room to spare, the side stays 64.
    side = std::min(side, bottom - height - gap - buttonsTop);
    const double scale = height / caption->size.height;
    const double top = buttonsTop + side + gap;
    contents_.add({caption->image, caption->size.scaled(scale, scale),
                   stage_.screen.centre() + Vec2{0, (top + bottom) / 2}});
  }
  // Centring on half the side keeps the top edge at -8 whatever the size; without a caption this
  // gives back 24.
  addButtons(finale.buttons, buttonsTop + side / 2, side);
}

}  // namespace kingfall
