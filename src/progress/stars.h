#pragma once

#include <string>

namespace kingfall {

enum class Star { blank, bronze, silver, gold };

// The lowest score that earns each star.
struct StarBands {
  int bronze = 0;
  int silver = 0;
  int gold = 0;
};

// By a level's place in its round, from 1; the same in every round.
StarBands starBands(int slot);
Star starGrade(double score, const StarBands& bands);
// Without a folder.
std::string starImage(Star star);

}  // namespace kingfall
