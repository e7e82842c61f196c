/*
 * Lays out the title screen and switches it between two states: shown with its three buttons live,
 * or covered while an overlay is open. showTitleScreen sets the taps that lead to an overlay, and
 * the closed callback handed to the overlays leads back to it. A tap on a music button writes the
 * record first, then applyMusicSetting brings the two buttons and the speaker into line.
 */
#include "shell/mainmenu.h"

#include "builder/castle_layout.h"
#include "platform/core/director.h"
#include "progress/fields.h"

namespace kingfall {

MainMenu::MainMenu(Stage& stage, GameState& gamestate)
    : stage_(stage), gamestate_(gamestate), adBanner_(stage.ads, AdClient::Format::banner) {
  adBanner_.show();
  fillRecordDefaults(stage.data);
  castleLayoutReset(stage.data);
  // Written before the sync below, so it gives the flag as it was on entry.
  stage.console(gamestate.music ? "1" : "0");
  syncAudioSettings(stage.data, gamestate);

  Group& view = stage.view;
  const Vec2 centre = stage.screen.centre();
  view.add({"images/QD_background.png", {600, 480}, centre});
  castles_ = &view.add({"images/title_castles.png", {600, 480}, centre});
  mainTitle_ = &view.add({"images/NEW_TITLE.png", {404, 83}, centre - Vec2{0, 115}});
  playBtn_ = &view.add({"images/playButton.png", {186, 65}, centre + Vec2{0, -43}});
  scoreBtn_ = &view.add({"images/scoresButton.png", {186, 65}, centre + Vec2{0, 22}});
  helpBtn_ = &view.add({"images/helpButton.png", {186, 65}, centre + Vec2{0, 87}});

  // Both callbacks hold this, so the menu must stay at its address while an overlay can call them.
  const MenuActions actions{
      .closed = [this] { showTitleScreen(); },
      .leave = [this](Image& button, const std::string& scene) { leave(button, scene); }};
  levelSelection_.emplace(stage, actions);
  scoreBoard_.emplace(stage, actions);
  helpOverlay_.emplace(stage, gamestate, actions);
  // Over the overlays, which leave them working.
  const TogglePlaces toggles = togglePlaces(stage.screen);
  soundToggle_.emplace(stage, gamestate, view, "images/", toggles.sound);
  addMusicToggle(toggles.music);
  showTitleScreen();
}

void MainMenu::addMusicToggle(Vec2 at) {
  musicBtn_ = &stage_.view.add({"images/musicBtn.png", toggleSize, at});
  musicBtn_->onTap([this] {
    stage_.data.set(field::music, 0);
    applyMusicSetting();
  });
  // At the same place as the other button; applyMusicSetting shows one and hides the other.
  musicmuteBtn_ = &stage_.view.add({"images/mutemusicBtn.png", toggleSize, at});
  musicmuteBtn_->onTap([this] {
    stage_.data.set(field::music, 1);
    stage_.speaker.play(tapSound);
    applyMusicSetting();
  });
  // Sets the first state; it has to wait for both buttons, whose pointers it follows.
  applyMusicSetting();
}

void MainMenu::applyMusicSetting() {
  // Comes first, since the visibility below reads the game state, while the music reads the
  // record.
  syncAudioSettings(stage_.data, gamestate_);
  musicBtn_->visible = gamestate_.music;
  musicmuteBtn_->visible = !gamestate_.music;
  if (stage_.data.get(field::music) == 1) {
    startMusic(stage_.speaker);
  } else {
    stage_.speaker.stopMusic();
  }
}

void MainMenu::showTitleScreen() {
  const auto opening = [this](auto& overlay) {
    return [this, &overlay] {
      coverTitleScreen();
      stage_.speaker.play(tapSound);
      overlay->open();
    };
  };
  for (Image* shape : {castles_, mainTitle_, playBtn_, scoreBtn_, helpBtn_}) shape->visible = true;
  // Set anew on each return, because coverTitleScreen takes the handlers off.
  playBtn_->onTap(opening(levelSelection_));
  scoreBtn_->onTap(opening(scoreBoard_));
  helpBtn_->onTap(opening(helpOverlay_));
}

// Hidden, since the title would peep over the pages and the buttons out below them, and the pages'
// sides would cut the castles' kings and guns in half. Beside a page, the plain sky is left.
void MainMenu::coverTitleScreen() {
  castles_->visible = false;
  mainTitle_->visible = false;
  for (Image* button : {playBtn_, scoreBtn_, helpBtn_}) {
    button->visible = false;
    button->onTap(nullptr);
  }
}

void MainMenu::leave(Image& button, const std::string& scene) {
  button.visible = false;
  stage_.speaker.play(tapSound);
  adBanner_.hide();
  stage_.scenes.goTo(scene);
}

}  // namespace kingfall
