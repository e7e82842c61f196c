/*
 * Builds one playtest from name and value pairs on the command line, then answers standard input
 * line by line on standard output until it ends. Bad options and failures of the game both arrive
 * as exceptions, which end the run with a message on standard error.
 */
#include <cstdlib>
#include <iostream>
#include <span>
#include <stdexcept>

#include "playtest/commands.h"
#include "playtest/parse_number.h"

namespace kingfall {
namespace {

[[noreturn]] void usage() {
  throw std::invalid_argument{
      "usage: [--documents DIR] [--seed N] [--screen WxH] [--model NAME] [--scene NAME]"};
}

template <typename Number>
Number numberIn(std::string_view text) {
  const auto number = parseNumber<Number>(text);
  if (!number) usage();
  return *number;
}

Size parseScreen(std::string_view text) {
  const std::size_t cross = text.find('x');
  if (cross == std::string_view::npos) usage();
  // "1140x640" splits into 1140 and 640. A second x, as in "1x2x3", leaves "2x3" for the height,
  // which does not parse as a whole.
  const double width = numberIn<int>(text.substr(0, cross));
  const double height = numberIn<int>(text.substr(cross + 1));
  if (width <= 0 || height <= 0) usage();
  return {width, height};
}

Playtest::Options parseOptions(std::span<char*> arguments) {
  if (arguments.size() % 2 != 0) usage();
  Playtest::Options options;
  for (std::size_t i = 0; i < arguments.size(); i += 2) {
    const std::string_view name = arguments[i];
    const std::string_view value = arguments[i + 1];
    if (name == "--documents") {
      options.documents = value;
    } else if (name == "--seed") {
      // Parsed in 64 bits and cut to the low 32, so -1 is accepted and becomes 4294967295.
      options.seed = static_cast<std::uint32_t>(numberIn<std::int64_t>(value));
    } else if (name == "--screen") {
      options.device.pixels = parseScreen(value);
    } else if (name == "--model") {
      options.device.model = value;
    } else if (name == "--scene") {
      options.scene = value;
    } else {
      usage();
    }
  }
  return options;
}

}  // namespace
}  // namespace kingfall

int main(int argc, char** argv) try {
  kingfall::Playtest playtest{kingfall::parseOptions({argv + 1, argv + argc})};
  for (std::string line; std::getline(std::cin, line);) {
    // The flush of endln lets a program at the other end of a pipe read each answer before it
    // sends the next line.
    std::cout << kingfall::answer(playtest, line) << std::endl;
  }
  return EXIT_SUCCESS;
} catch (const std::exception& error) {
  std::cerr << "kingfall-playtest: " << error.what() << '\n';
  return EXIT_FAILURE;
}
