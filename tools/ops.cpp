#include "ops.h"

namespace cipherkit_ops {

// Placeholder until the benchmark operations land.
std::size_t operation_count() { return 0; }
const Operation& operation(std::size_t) {
  static const Operation none{"", "", Kind::kBlock, 0, nullptr};
  return none;
}

}  // namespace cipherkit_ops
