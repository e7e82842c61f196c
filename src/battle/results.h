#pragma once

#include <string_view>

#include "battle/side.h"
#include "platform/records/record.h"

namespace kingfall {

// What the end of a battle writes to the record. Each kind of play has its own.
class Results {
 public:
  virtual ~Results() = default;

  // Once the king's points are counted. Returns whether to celebrate a new high score.
  virtual bool onFinalScore(Outcome /*outcome*/, int /*score*/) { return false; }
  // Once the result panel shows.
  virtual void onPanel(Outcome /*outcome*/, int /*score*/) {}
};

// Stores the score if it beats the stored one, and returns whether it did.
inline bool keepBest(Record& data, std::string_view scoreKey, int score) {
  if (score <= data.valueOf(scoreKey)) return false;
  data.set(scoreKey, score);
  return true;
}

}  // namespace kingfall
