// The order that sorts a list, as the positions of its items: one sort serves every caller,
// whatever it sorts, so that the program holds the sort's code once.
#pragma once

#include <cstddef>
#include <vector>

namespace base {

// Positions 0 … count - 1, sorted so that `less(context, a, b)` holds of no later position a
// before an earlier one b.
std::vector<std::size_t> SortedOrder(std::size_t count,
                                     bool (*less)(const void* context, std::size_t, std::size_t),
                                     const void* context);

// The same for a callable `less(a, b)` on positions.
template <class Less>
std::vector<std::size_t> SortedOrder(std::size_t count, const Less& less) {
  return SortedOrder(
      count,
      [](const void* context, std::size_t a, std::size_t b) {
        return (*static_cast<const Less*>(context))(a, b);
      },
      &less);
}

}  // namespace base
