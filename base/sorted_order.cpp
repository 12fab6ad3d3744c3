/*
 * Sorts the positions 0 to count - 1 with std::sort, calling the given comparison with its context
 * for each pair.
 */
#include "base/sorted_order.h"

#include <algorithm>

namespace base {

std::vector<std::size_t> SortedOrder(std::size_t count,
                                     bool (*less)(const void* context, std::size_t, std::size_t),
                                     const void* context) {
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = i;
  // Items the comparison finds equal may end in any order, since std::sort is not stable.
  std::sort(order.begin(), order.end(),
            [less, context](std::size_t a, std::size_t b) { return less(context, a, b); });
  return order;
}

}  // namespace base
