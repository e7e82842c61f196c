/*
 * Carries a ball's impact through to a broken layer. An impact that is hard enough and meets the
 * other side's brick is counted after a short delay. The contact that reaches the layer's limit
 * takes the brick out of the field, plays its effects and changes the score.
 */
#include "battle/damage.h"

#include "progress/fields.h"

namespace kingfall {

using namespace std::chrono_literals;

namespace {

// Force has to exceed this; an impact of exactly 15 does not count.
constexpr double hardContact = 15;

struct Worth {
  int points;
  const char* popup;
};

struct LayerRule {
  int contactsToBreak;
  Time delay;
  PerSide<Worth> worth;  // by the brick's owner
  Worth evenLoss;        // of a home brick, where two players share one balance
};

constexpr LayerRule outerRule{1,
                              5ms,
                              {{-2500, "images/minus_2500.png"}, {5000, "images/plus_5000.png"}},
                              {-5000, "images/minus_5K.png"}};
// In spite of its name, that picture reads -6,500.
constexpr LayerRule innerRule{3,
                              10ms,
                              {{-6500, "images/minus_5000.png"}, {10000, "images/plus_10000.png"}},
                              {-10000, "images/minus_10K.png"}};

const LayerRule& ruleOf(const Brick& brick) {
  return brick.bricklayer == Brick::Layer::outer ? outerRule : innerRule;
}

}  // namespace

Damage::Damage(const Arena& arena, Castles& castles, Score& score, ScorePopups& popups)
    : arena_(arena), castles_(castles), score_(score), popups_(popups) {
  arena.stage.expectedImages.insert(
      {arena.level.home.brickBurst.sheet, arena.level.enemy.brickBurst.sheet});
  arena.stage.speaker.load(arena.level.sounds.cracking);
  arena.stage.speaker.load(arena.level.sounds.brickBoom);
}

void Damage::onBallImpact(Side shooter, const Impact& impact) {
  if (!live_ || impact.force <= hardContact) return;
  Brick* brick = castles_.brickOf(impact.other);
  if (!brick || brick->owner == shooter) return;
  arena_.stage.timers.after(ruleOf(*brick).delay, [this, brick] { countHardContact(*brick); });
}

void Damage::countHardContact(Brick& brick) {
  // Equality, not "at least", makes a layer break once. An inner layer goes at its third contact,
  // and a fourth that was already waiting on its timer brings the count to 4 and does nothing.
  if (++brick.brickScore == ruleOf(brick).contactsToBreak) breakBrick(brick);
}

void Damage::breakBrick(Brick& brick) {
  Stage& stage = arena_.stage;
  const Vec2 centre = brick.body.shape().position;
  brick.body.shape().visible = false;
  // This is what makes standing() false, and so shortens the deck that intactDeck counts.
  brick.body.setActive(false);

  if (brick.bricklayer == Brick::Layer::outer) {
    stage.speaker.play(arena_.level.sounds.cracking);
  } else {
    stage.playSprite(stage.view, arena_.level.army(brick.owner).brickBurst, centre, 505ms);
    stage.speaker.play(arena_.level.sounds.brickBoom);
  }

  const bool gain = brick.owner == Side::enemy;
  const LayerRule& rule = ruleOf(brick);
  const bool even = !gain && arena_.level.scoring == Scoring::balance;
  // Only losses depend on the scoring: a home inner layer costs 6,500, or 10,000 under a shared
  // balance, while an enemy one brings 10,000 either way.
  const Worth& worth = even ? rule.evenLoss : rule.worth[brick.owner];
  score_.add(worth.points);
  // Counts layers, not cells: an enemy cell broken right through adds 2.
  if (gain) stage.data.add(field::blocksBroken, 1);
  popups_.spawn(worth.popup, centre, gain ? Popup::gain : Popup::fadingLoss);
}

}  // namespace kingfall
