/*
 * Plays the main menu through Playthrough, tapping objects by part of their picture's path and
 * then looking at what is shown, heard or saved. SavedGame supplies the record that a game starts
 * from, and a second game started from the same one sees what the first left there. The later
 * tests measure layout on each of allDevices(): helpers walk the game's objects and compare their
 * boxes, taking the list to run from back to front. Taps build on each other, so a page must be
 * closed before the menu or round choice beneath it can be used.
 */
#include <filesystem>
#include <limits>
#include <set>

#include "support/devices.h"
#include "support/saved_game.h"

namespace kingfall {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(MainMenu, ShowsEachLevelAsOpenLockedOrNeither) {
  // A lock value of 1 opens a level, while the 2 gives level 3 neither a button nor a lock. With
  // level 1 open from the start, the first round shows two buttons and two locks.
  const SavedGame saved{{{"level_2_lock", 1}, {"level_3_lock", 2}, {"level_6a_lock", 1}}};
  Playthrough game{saved.start("mainmenu")};
  game.tap("playButton").tap("buttonone");
  EXPECT_EQ(game.shown("/button").size(), 2);
  EXPECT_EQ(game.shown("images/lock.png").size(), 2);

  game.tap("closebtn").tap("buttontwo");
  EXPECT_EQ(game.shown("black_lock").size(), 4);
  // The tap on a lock must leave the page as it was, or the open level's button could not be
  // tapped next.
  game.tap("black_lock").tap("images2/buttonone");
  EXPECT_FALSE(game.banner());
  game.awaitScene("second_level1");
}

TEST(MainMenu, ButtonsRestWhileAnOverlayIsOpenAndOnlySomeClick) {
  Playthrough game{"mainmenu"};
  // Empties the list of sounds, so that the next call returns only what the taps below cause.
  game.heard();
  // Noted while nothing covers the button, so that the same spot can be tapped once the overlay is
  // open.
  const Vec2 help = game.find("helpButton").screen;
  game.tap("playButton").tapAt(help);
  EXPECT_FALSE(game.shows("selection_bg2"));
  EXPECT_THAT(game.heard(), ElementsAre("tapsound.wav"));
  // This closes only the round's page. The round choice is still open, and the next tap closes
  // that one with a sound.
  EXPECT_THAT(game.tap("buttonthree").tap("closebtn").heard(), IsEmpty());
  EXPECT_THAT(game.tap("closebtn").heard(), ElementsAre("tapsound.wav"));
  EXPECT_TRUE(game.tap("helpButton").shows("selection_bg2"));
}

TEST(MainMenu, GradesEachBestScoreByItsSlot) {
  // level_7_score is another record than level_7a_score: the help page shows it as the custom high
  // score, so its 5 must not turn up among this round's five figures.
  const SavedGame saved{{{"level_6a_score", 60'000},
                         {"level_7a_score", 70'000},
                         {"level_7_score", 5},
                         {"level_10_score", 1'234'567}}};
  Playthrough game{saved.start("mainmenu")};
  game.tap("scoresButton").tap("buttontwo");
  EXPECT_THAT(game.texts(), ElementsAre("60,000", "70,000", "0", "0", "1,234,567"));
  EXPECT_EQ(game.shown("gold_star").size(), 2);
  EXPECT_EQ(game.shown("bronze_star").size(), 1);
  EXPECT_EQ(game.shown("blank_star").size(), 2);
}

TEST(MainMenu, ShowsTheStatisticsAndKeepsTheExtraModesLocked) {
  const SavedGame saved{
      {{"blocks_broken", 1e300}, {"wins", 12'345}, {"loss", 6789}, {"level_7_score", 130'000}}};
  Playthrough game{saved.start("mainmenu")};
  game.tap("helpButton");
  // Wins and losses are one text, of which only the leading digits are grouped.
  EXPECT_THAT(game.texts(), ElementsAre("BLOCKS BROKEN", "1e+300", "WINS/LOSSES", "12,345/6789",
                                        "CUSTOM HIGH SCORE", "130,000"));
  EXPECT_EQ(game.shown("lock.png").size(), 2);
  EXPECT_FALSE(game.shows("build_button"));
}

TEST(MainMenu, TogglesWorkUnderAnOverlayAndAreRemembered) {
  const SavedGame saved;
  {
    // This game ends with the block, before the next one starts, so the second can know of the
    // toggles only through the saved record.
    Playthrough game{saved.start("mainmenu")};
    game.tap("helpButton").tap("soundBtn");
    EXPECT_EQ(game.masterVolume(), 0);
    EXPECT_TRUE(game.musicPlaying());
    // The slash matters, since "musicBtn" alone is also part of mutemusicBtn.png.
    EXPECT_FALSE(game.tap("/musicBtn").musicPlaying());
  }
  Playthrough game{saved.start()};
  // muteBtn is the picture shown while the sound is off, so finding it already shows that the
  // choice was kept. The tap turns the sound on and must leave the music off.
  game.awaitScene("mainmenu").tap("muteBtn");
  EXPECT_EQ(game.masterVolume(), 1);
  EXPECT_FALSE(game.musicPlaying());
  game.tap("playButton").tap("buttonone").tap("buttonone").awaitScene("level1");
  EXPECT_FALSE(game.musicPlaying());
}

// Positions are centres, and size().centre() is half a size, so two boxes overlap when their
// centres are nearer than the sum of their halves on both axes. The 0.01 lets boxes touch: two
// that are 40 wide overlap only when less than 39.99 apart.
bool overlaps(const SeenObject& one, const SeenObject& other) {
  const Vec2 gap = one.screen - other.screen;
  const Vec2 least = one.size().centre() + other.size().centre() - Vec2{0.01, 0.01};
  return std::abs(gap.x) < least.x && std::abs(gap.y) < least.y;
}

// Each shown toggle lies whole on the screen, with nothing drawn over it.
void expectTogglesWhole(const Playthrough& game, const std::string& overlay) {
  const Size screen = game.stage().screen;
  const std::vector<SeenObject> objects = game.objects(&SeenObject::visible);
  int toggles = 0;
  for (auto toggle = objects.begin(); toggle != objects.end(); ++toggle) {
    static const std::set<std::string> names{"images/soundBtn.png", "images/muteBtn.png",
                                             "images/musicBtn.png", "images/mutemusicBtn.png"};
    const Image* image = toggle->image();
    if (!image || !names.contains(image->path)) continue;
    ++toggles;
    const Vec2 low = toggle->screen - toggle->size().centre();
    const Vec2 high = toggle->screen + toggle->size().centre();
    EXPECT_TRUE(low.x >= 0 && low.y >= 0 && high.x <= screen.width && high.y <= screen.height)
        << image->path << " leaves the screen at " << screen.width;
    // What comes later in the list is drawn later, so only those objects can cover the toggle. An
    // object without a picture is taken to be a text.
    for (auto above = toggle + 1; above != objects.end(); ++above) {
      EXPECT_FALSE(overlaps(*toggle, *above))
          << (above->image() ? above->image()->path : above->text()->content()) << " covers "
          << image->path << " under " << overlay << " at " << screen.width << " by "
          << screen.height;
    }
  }
  // Without this count, a toggle that is not shown at all would pass unnoticed.
  EXPECT_EQ(toggles, 2) << overlay;
}

TEST(MainMenu, TogglesShowWholeOverEveryOverlay) {
  for (const Device& device : allDevices()) {
    Playthrough game{{.scene = "mainmenu", .device = device}};
    expectTogglesWhole(game.tap("helpButton"), "help");
    expectTogglesWhole(game.tap("closebtn").tap("scoresButton"), "round choice");
    // The score board opens on top of the round choice, which is why the next step closes twice.
    expectTogglesWhole(game.tap("buttonfour"), "score board");
    expectTogglesWhole(game.tap("closebtn").tap("closebtn").tap("playButton").tap("buttontwo"),
                       "level choice");
    // Muting both swaps in the other two pictures, so that these are measured as well.
    expectTogglesWhole(game.tap("/musicBtn").tap("soundBtn"), "level choice, all muted");
  }
}

// Compares each touchable object with the banner and with the buttons before it, then adds it to
// the list, so that each pair is checked once. Two boxes are clear of each other if they are apart
// on at least one axis. Each touchable object must have a picture, as its path serves as its name.
void expectButtonsClear(const Playthrough& game) {
  struct Box {
    std::string name;
    Vec2 centre;
    Size size;
  };
  const Size screen = game.stage().screen;
  // The banner's box is 300 wide and centred, and runs from 40 below the screen's height up to
  // that height.
  std::vector<Box> boxes{{"the banner", {screen.width / 2, screen.height - 20}, {300, 40}}};
  for (const SeenObject& button : game.objects(&SeenObject::touchable)) {
    const Box box{button.image()->path, button.screen, button.size()};
    for (const Box& other : boxes) {
      const Vec2 gap = box.centre - other.centre;
      const Vec2 least = box.size.centre() + other.size.centre() - Vec2{0.01, 0.01};
      EXPECT_TRUE(std::abs(gap.x) >= least.x || std::abs(gap.y) >= least.y)
          << box.name << " overlaps " << other.name << " at " << screen.width << " by "
          << screen.height;
    }
    boxes.push_back(box);
  }
}

TEST(MainMenu, NoButtonLiesUnderTheBannerOrAnotherButton) {
  // With these levels open, the first round's page has buttons to measure where it would otherwise
  // show locks.
  const SavedGame saved{{{"level_2_lock", 1},
                         {"level_3_lock", 1},
                         {"level_4_lock", 1},
                         {"level_5_lock", 1},
                         {"level_6_lock", 1}}};
  for (const Device& device : allDevices()) {
    Playtest::Options options = saved.start("mainmenu");
    options.device = device;
    Playthrough game{options};
    expectButtonsClear(game);
    expectButtonsClear(game.tap("helpButton"));
    expectButtonsClear(game.tap("closebtn").tap("playButton"));
    expectButtonsClear(game.tap("buttonone"));
  }
}

// A box kept by its two corners. Both tests forgive 0.01, so that rounding does not fail a layout
// whose edges meet: for a page that ends at x = 110, a box starting at 110 does not overlap it,
// and a box ending at 110.005 is still held by it.
struct Area {
  Vec2 low;
  Vec2 high;

  explicit Area(const SeenObject& object)
      : low(object.screen - object.size().centre()), high(object.screen + object.size().centre()) {}
  Area(Vec2 centre, Size size) : low(centre - size.centre()), high(centre + size.centre()) {}

  bool overlaps(const Area& other) const {
    constexpr double touch = 0.01;
    return low.x < other.high.x - touch && other.low.x < high.x - touch &&
           low.y < other.high.y - touch && other.low.y < high.y - touch;
  }
  bool holds(const Area& other) const {
    constexpr double touch = 0.01;
    return low.x <= other.low.x + touch && low.y <= other.low.y + touch &&
           other.high.x <= high.x + touch && other.high.y <= high.y + touch;
  }
};

// The page's frame keeps clear of what stands over every page, the close button in the screen's
// corner, the toggles and the banner, and holds everything else on the page. Behind it, nothing is
// cut by its sides but the sky, which has no figures.
void expectPageClear(const Playthrough& game, const std::string& frame, const std::string& name) {
  const Size screen = game.stage().screen;
  const std::string where =
      name + " at " + std::to_string(screen.width) + " by " + std::to_string(screen.height);
  const std::vector<SeenObject> shown = game.objects(&SeenObject::visible);
  // The frame splits the list in two: what comes before it lies behind the page, and what comes
  // after it is drawn on top.
  const auto background = std::ranges::find_if(shown, [&](const SeenObject& object) {
    return object.image() && object.image()->path == frame;
  });
  // Must come before the frame is used, as it leaves the function when there is none.
  ASSERT_NE(background, shown.end()) << where;
  const Area page{*background};

  EXPECT_FALSE(page.overlaps(Area{{screen.width / 2, screen.height - 20}, {300, 40}}))
      << "the banner covers " << where;
  for (auto object = shown.begin(); object != background; ++object) {
    if (object->image() && object->image()->path == "images/QD_background.png") continue;
    // An object behind may be wholly hidden by the page or wholly beside it. One that is partly
    // covered would show cut at the page's edge.
    EXPECT_TRUE(page.holds(Area{*object}) || !page.overlaps(Area{*object}))
        << (object->image() ? object->image()->path : object->text()->content())
        << " shows cut beside " << where;
  }
  for (auto object = background + 1; object != shown.end(); ++object) {
    const std::string what = object->image() ? object->image()->path : object->text()->content();
    static const std::set<std::string> over{"closebtn.png", "soundBtn.png", "muteBtn.png",
                                            "musicBtn.png", "mutemusicBtn.png"};
    // Only the file name is compared, so the folder that a picture comes from does not matter.
    if (over.contains(std::filesystem::path{what}.filename())) {
      EXPECT_FALSE(page.overlaps(Area{*object})) << what << " covers " << where;
    } else {
      EXPECT_TRUE(page.holds(Area{*object})) << what << " sticks out of " << where;
    }
  }
}

TEST(MainMenu, EveryPageLiesClearOfTheBannerTheTogglesAndTheCloseButton) {
  const SavedGame saved{{{"level_2_lock", 1}, {"level_6a_lock", 1}, {"level_6_lock", 1}}};
  for (const Device& device : allDevices()) {
    Playtest::Options options = saved.start("mainmenu");
    options.device = device;
    Playthrough game{options};
    expectPageClear(game.tap("helpButton"), "images/selection_bg2.png", "the help page");
    for (const char* opening : {"playButton", "scoresButton"}) {
      // Closes the page left open by the step before: first the help page, then the round choice
      // of "playButton".
      game.tap("closebtn").tap(opening);
      expectPageClear(game, "images/selection_bg4.png", std::string{"the rounds of "} + opening);
      for (const char* round : {"buttonone", "buttontwo", "buttonthree", "buttonfour"}) {
        // The folder is part of the name because images2 has a buttonone too.
        game.tapAt(game.find(std::string{"images/"} + round).screen);
        const std::string page = std::string{round} + " of " + opening;
        // The frame's folder is left open here and read from the one that is found. The ".png"
        // keeps out selection_bg2 and selection_bg4, which frame other pages.
        const auto frames = game.shown("/selection_bg.png");
        ASSERT_EQ(frames.size(), 1) << page;
        expectPageClear(game, frames[0].image()->path, page);
        // Goes back to the round choice, where the next round's button is.
        game.tap("closebtn");
      }
    }
  }
}

// Up to the largest that the record holds, with every digit up to fourteen and in powers of ten
// beyond, with room between their letters' edges.
TEST(MainMenu, FitsEachStatisticBesideItsLabel) {
  for (const double most :
       {1'234'567.0, 99'999'999'999'999.0, std::numeric_limits<double>::max()}) {
    // Wins and losses get the same value, so their shared text holds the longest number twice.
    const SavedGame saved{
        {{"blocks_broken", most}, {"wins", most}, {"loss", most}, {"level_7_score", most}}};
    for (const Device& device : allDevices()) {
      Playtest::Options options = saved.start("mainmenu");
      options.device = device;
      Playthrough game{options};
      const std::vector<SeenObject> texts =
          game.tap("helpButton").objects([](const SeenObject& object) {
            return object.visible && object.text();
          });
      // The loop below reads the texts in pairs, a label and then its figure, so three rows must
      // give exactly six.
      ASSERT_EQ(texts.size(), 6);
      for (std::size_t row = 0; row < texts.size(); row += 2) {
        const SeenObject& label = texts[row];
        const SeenObject& figure = texts[row + 1];
        // The letters' edge reaches beyond the measured size, by 0.07 of the font size on each
        // side.
        const auto rim = [](const SeenObject& text) { return 0.07 * text.text()->fontSize(); };
        // From the label's right edge to the figure's left edge, less both rims. With both texts
        // at size 20, each rim is 1.4, so the measured boxes must be more than 4.8 apart to leave
        // a gap above 2.
        const double gap = figure.screen.x - figure.size().width / 2 - rim(figure) -
                           (label.screen.x + label.size().width / 2 + rim(label));
        EXPECT_GT(gap, 2) << figure.text()->content() << " beside " << label.text()->content()
                          << " at " << game.stage().screen.width;
      }
      expectPageClear(game, "images/selection_bg2.png", "the help page");
    }
  }
}

}  // namespace
}  // namespace kingfall
