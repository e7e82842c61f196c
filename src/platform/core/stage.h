#pragma once

#include <set>
#include <string>

#include "platform/core/frame_listeners.h"
#include "platform/core/group.h"
#include "platform/core/physics.h"
#include "platform/core/pointer.h"
#include "platform/core/speaker.h"
#include "platform/core/sprite.h"
#include "platform/core/text.h"
#include "platform/core/timers.h"
#include "platform/process/console.h"
#include "platform/records/record.h"

namespace kingfall {

class AdClient;
class Director;
class Random;

// What lasts from scene to scene.
struct Services {
  Size screen;  // in content units
  Record& data;
  Speaker& speaker;
  AdClient& ads;
  Random& random;
  const Font& font;
  const Console& console;
  Director& scenes;
};

// Everything that one visit of a scene owns. It all ends with the visit, so scenes tear nothing
// down.
class Stage : public Services {
 public:
  explicit Stage(const Services& services) : Services(services) {}
  ~Stage() { speaker.reset(); }

  // Adds a sprite that plays from now and is removed after `lifetime`.
  Sprite& playSprite(Group& parent, const Sequence& sequence, Vec2 at, Time lifetime) {
    auto& sprite = parent.add<Sprite>(sequence, at, timers);
    sprite.play();
    timers.after(lifetime, [held = hold(sprite)] { held->remove(); });
    return sprite;
  }

  Group root;
  Group& view = root.add<Group>();  // its position is the camera
  Group& hud = root.add<Group>();   // over the view, fixed to the screen
  Pointer pointer{root};
  // Images that will be needed in the thick of the action, and are worth loading at entry.
  std::set<std::string> expectedImages;
  // Images that the scene will show later, or may, such as a battle's panels. They are decoded
  // away from the frames, those named by the entry after it and those added later from then on,
  // so that no frame waits for one when it first shows. Nothing is taken out before the scene
  // ends.
  std::set<std::string> comingImages;
  Timers timers;
  FrameListeners everyFrame;
  World physics;
};

// A screen of the game. Its constructor builds it on a fresh stage, and the stage's timers,
// listeners and handlers drive it from there.
class Scene {
 public:
  Scene() = default;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  virtual ~Scene() = default;
};

}  // namespace kingfall
