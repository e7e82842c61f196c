/*
 * Turns one line of text into one action on a running playtest and one line of JSON. The first
 * word picks the handler and the rest of the line is its arguments; the scene, its time and the
 * fading flag are read after the handler has run, so they show its effect. Input a handler cannot
 * use is thrown as BadCommand and becomes an error answer, while other exceptions pass on to the
 * caller.
 */
#include "playtest/commands.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "playtest/parse_number.h"

namespace kingfall {
namespace {

using Json = nlohmann::ordered_json;
using Words = std::vector<std::string>;

struct BadCommand : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Whole values print as integers, 3 and not 3.0. The bound keeps the cast well inside 64 bits;
// infinity fails it and NaN fails the comparison before it, so neither is ever cast.
Json number(double value) {
  const bool whole = value == std::trunc(value) && std::abs(value) < 1e15;
  return whole ? Json(static_cast<std::int64_t>(value)) : Json(value);
}

// To four decimals, so that ten steps of 0.1 read 1.
Json measure(double value) {
  return number(std::round(value * 1e4) / 1e4);
}
Json pair(Vec2 point) {
  return Json::array({measure(point.x), measure(point.y)});
}
Json pair(Size size) {
  return pair(size.point(1, 1));
}

Json describe(const Playtest& playtest, const SeenObject& object) {
  Json json;
  if (object.image()) {
    json["image"] = object.image()->path;
  } else {
    json["text"] = object.text()->content();
  }
  json["at"] = pair(object.at());
  json["screen"] = pair(object.screen);
  json["size"] = pair(object.size());
  json["rotation"] = measure(object.shape->rotation);
  json["alpha"] = measure(object.alpha);
  json["visible"] = object.visible;
  json["touchable"] = object.touchable();
  if (const Body* body = playtest.bodyOf(object)) {
    json["body"] = {{"type", body->type() == Body::Type::dynamic ? "dynamic" : "static"},
                    {"active", body->active()},
                    {"velocity", pair(body->velocity())}};
  }
  return json;
}

// Taking the sounds and console lines empties them, so a second state shows just what came after
// the first. The ordered JSON keeps its keys in the order they are set here, and lists with
// nothing in them still appear as empty.
Json state(Playtest& playtest, const Words& filters) {
  const Runtime& runtime = playtest.runtime();
  Json json{{"content", pair(runtime.screen.content)},
            {"camera", pair(playtest.stage().view.position)},
            {"record", Json::object()},
            {"banner", runtime.ads.shown(AdClient::Format::banner)},
            {"interstitial", runtime.ads.shown(AdClient::Format::interstitial)},
            {"masterVolume", measure(playtest.masterVolume())},
            {"sounds", Json::array()},
            {"console", playtest.takeConsole()},
            {"objects", Json::array()}};
  for (const auto& [name, value] : runtime.data.fields()) json["record"][name] = number(value);
  for (const HeardSound& sound : playtest.takeSounds()) {
    json["sounds"].push_back(
        {{"path", sound.path}, {"sceneTime", measure(inMilliseconds(sound.sceneTime))}});
  }
  for (const SeenObject& object : playtest.objects()) {
    // A filter is a plain substring of an image's path, and one match is enough. Texts have no
    // path, so they are listed just when no filter is given.
    const auto matches = [&](const std::string& filter) {
      return object.image() && object.image()->path.find(filter) != std::string::npos;
    };
    if (filters.empty() || std::ranges::any_of(filters, matches)) {
      json["objects"].push_back(describe(playtest, object));
    }
  }
  return json;
}

void frames(Playtest& playtest, const Words& arguments) {
  // An unsigned parse refuses a minus sign, so "-1" gets the usage message, while 0 is accepted
  // and runs nothing.
  const auto count = arguments.size() == 1 ? parseNumber<unsigned>(arguments[0]) : std::nullopt;
  if (!count) throw BadCommand{"usage: frames N"};
  for (unsigned i = 0; i < *count; ++i) playtest.runtime().frame();
}

void touch(Playtest& playtest, const Words& arguments) {
  using enum Touch::Phase;
  const std::map<std::string, Touch::Phase> phases{
      {"began", began}, {"moved", moved}, {"ended", ended}, {"cancelled", cancelled}};
  if (arguments.size() == 3 && phases.contains(arguments[0])) {
    const auto x = parseNumber<double>(arguments[1]);
    const auto y = parseNumber<double>(arguments[2]);
    if (x && y) return playtest.runtime().touch({phases.at(arguments[0]), {*x, *y}});
  }
  throw BadCommand{"usage: touch began|moved|ended|cancelled X Y"};
}

// The file's name is the rest of the line, spaces and all.
void picture(Playtest& playtest, std::istream& rest) {
  std::string file;
  std::getline(rest >> std::ws, file);
  // Trims trailing blanks and the carriage return of a CRLF line. If nothing else is there, the
  // search gives npos, npos + 1 wraps to 0, and the whole string is erased.
  file.erase(file.find_last_not_of(" \t\r") + 1);
  if (file.empty()) throw BadCommand{"usage: picture FILE"};
  try {
    playtest.window().savePicture(playtest.runtime(), file);
  } catch (const std::runtime_error& failure) {
    throw BadCommand{failure.what()};
  }
}

Json carryOut(Playtest& playtest, const std::string& line) {
  std::istringstream input{line};
  std::string command;
  input >> command;
  // Reads the stream only when called, so picture still finds its file name there unsplit.
  const auto arguments = [&] { return Words{std::istream_iterator<std::string>{input}, {}}; };

  Json details = Json::object();
  if (command == "frames") {
    frames(playtest, arguments());
  } else if (command == "touch") {
    touch(playtest, arguments());
  } else if (command == "state") {
    details = state(playtest, arguments());
  } else if (command == "picture") {
    picture(playtest, input);
  } else {
    throw BadCommand{"unknown command \"" + command + "\""};
  }

  const Director& scenes = playtest.runtime().scenes;
  Json json{{"scene", scenes.current()},
            {"sceneTime", measure(inMilliseconds(playtest.stage().timers.now()))},
            {"fading", scenes.fading()}};
  // Adds the command's own keys after the three common ones.
  json.update(details);
  return json;
}

}  // namespace

std::string answer(Playtest& playtest, const std::string& line) {
  Json json;
  try {
    json = carryOut(playtest, line);
  } catch (const BadCommand& error) {
    json = {{"error", error.what()}};
  }
  // An indent of -1 keeps the answer on one line. With replace, invalid UTF-8 becomes a substitute
  // character; the default handler would throw.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace kingfall
