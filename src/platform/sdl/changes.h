#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace kingfall::sdl {

// What differs between two lists of shapes drawn back to front: the shapes of the first that are
// not drawn as they were, and those of the second that are new or drawn in a new order. A pixel
// that none of them touches looks as it did, since the same shapes cover it in the same order.
struct Changes {
  std::vector<std::size_t> gone;  // places in the first list
  std::vector<std::size_t> come;  // places in the second
};

template <typename Shape, typename Hash>
Changes changesBetween(const std::vector<Shape>& before, const std::vector<Shape>& after) {
  // Each shape of the second list is paired with the earliest of its equals in the first.
  std::unordered_map<Shape, std::vector<std::size_t>, Hash> places;
  for (std::size_t i = before.size(); i-- > 0;) places[before[i]].push_back(i);
  constexpr std::size_t none = -1;
  std::vector<std::size_t> pair(after.size(), none);
  for (std::size_t j = 0; j < after.size(); ++j) {
    const auto found = places.find(after[j]);
    if (found == places.end() || found->second.empty()) continue;
    pair[j] = found->second.back();
    found->second.pop_back();
  }

  // The longest run of pairs in the same order in both lists stays; all else has changed.
  std::vector<std::size_t> ends;  // for each length, the pair ending the best run of it
  std::vector<std::size_t> previous(after.size(), none);
  for (std::size_t j = 0; j < after.size(); ++j) {
    if (pair[j] == none) continue;
    const auto at =
        std::ranges::lower_bound(ends, pair[j], {}, [&](std::size_t k) { return pair[k]; });
    if (at != ends.begin()) previous[j] = *std::prev(at);
    if (at == ends.end()) {
      ends.push_back(j);
    } else {
      *at = j;
    }
  }
  std::vector<bool> kept(after.size(), false);
  std::vector<bool> keptBefore(before.size(), false);
  for (std::size_t j = ends.empty() ? none : ends.back(); j != none; j = previous[j]) {
    kept[j] = true;
    keptBefore[pair[j]] = true;
  }

  Changes changes;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (!keptBefore[i]) changes.gone.push_back(i);
  }
  for (std::size_t j = 0; j < after.size(); ++j) {
    if (!kept[j]) changes.come.push_back(j);
  }
  return changes;
}

}  // namespace kingfall::sdl
