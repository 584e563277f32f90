// Takes the entries a predicate picks out of a list of owned objects,
// keeping the order of the rest, and hands them to the caller instead of
// destroying them. The engine's lists use it to drop stopped or cancelled
// entries: the caller lets them die once the list is whole again, because a
// dying entry's destructor may reach the very list it came from.
#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <typename T, typename Pred>
void moveOutIf(std::vector<std::unique_ptr<T>>& list, std::vector<std::unique_ptr<T>>& taken,
               Pred pick) {
  size_t kept = 0;
  for (auto& entry : list) {
    if (pick(*entry))
      taken.push_back(std::move(entry));
    else
      list[kept++] = std::move(entry);
  }
  list.resize(kept);
}

}  // namespace engine
