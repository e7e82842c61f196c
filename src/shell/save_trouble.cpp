/*
 * Builds the text a player reads about save trouble, choosing a sentence by kind and, except for a
 * stall, setting the reported reason into it.
 */
#include "shell/save_trouble.h"

namespace kingfall {

std::string wordsFor(const SaveTrouble& trouble) {
  using enum SaveTrouble::Kind;
  switch (trouble.kind) {
    case stopped:
      return "Your progress cannot be saved: " + trouble.why +
             ". Nothing more will be saved while the game runs.";
    case failing:
      return "Your progress cannot be saved: " + trouble.why +
             ". The game goes on trying as you play.";
    // The seconds come from Record::stallTold, so the text follows that limit; duration_cast drops
    // any fraction.
    case stalled:
      return "Your progress cannot be saved: the disk has not finished a save in " +
             std::to_string(
                 std::chrono::duration_cast<std::chrono::seconds>(Record::stallTold).count()) +
             " seconds. The game goes on waiting for it as you play.";
    case lost:
      return "What you played since the last save is lost: " + trouble.why + ".";
    case damaged:
      return "Your progress could not be read (" + trouble.why + "). It is kept as " +
             trouble.keptAs + ", and the game starts afresh.";
  }
  // Reached when the kind matches no case: the bare reason is shown.
  return trouble.why;
}

}  // namespace kingfall
