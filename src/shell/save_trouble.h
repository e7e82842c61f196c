#pragma once

#include <string>

#include "platform/records/record.h"

namespace kingfall {

// What the player reads of trouble with their progress, on the console and in a box.
std::string wordsFor(const SaveTrouble& trouble);

}  // namespace kingfall
