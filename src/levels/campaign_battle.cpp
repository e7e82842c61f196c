/*
 * Maps a campaign entry to its level and runs the battle with results that write to the record. A
 * victory's final score sets the unlock key and may become the new best, and the panel adds one to
 * the wins or the losses.
 */
#include "levels/campaign_battle.h"

#include "battle/battle.h"
#include "levels/round1/round1.h"
#include "levels/round2/round2.h"
#include "levels/round3/round3.h"
#include "levels/round4/round4.h"
#include "progress/fields.h"

namespace kingfall {
namespace {

class CampaignResults : public Results {
 public:
  CampaignResults(Record& data, const CampaignLevel& entry) : data_(data), entry_(entry) {}

  bool onFinalScore(Outcome outcome, int score) override {
    if (outcome != Outcome::victory) return false;
    // Set on every victory, best score or not.
    data_.set(unlockKey(entry_), 1);
    return keepBest(data_, entry_.scoreKey, score);
  }

  void onPanel(Outcome outcome, int /*score*/) override {
    data_.add(outcome == Outcome::victory ? field::wins : field::loss, 1);
  }

 private:
  Record& data_;
  // Kept by reference, so the entry must outlive the battle.
  const CampaignLevel& entry_;
};

}  // namespace

Level levelOf(const CampaignLevel& entry) {
  constexpr std::array rounds{round1::levels, round2::levels, round3::levels, round4::levels};
  // Rounds and slots count from 1: round 2, slot 3 is rounds[1][2]. at() throws on a number out of
  // range.
  return rounds.at(entry.round - 1).at(entry.slot - 1)();
}

std::unique_ptr<Scene> enterCampaignLevel(Stage& stage, GameState& gamestate,
                                          const CampaignLevel& entry) {
  return std::make_unique<Battle>(stage, gamestate, levelOf(entry),
                                  std::make_unique<CampaignResults>(stage.data, entry));
}

}  // namespace kingfall
