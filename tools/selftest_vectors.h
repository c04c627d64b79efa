// The known-answer files built into the tool (see embed_vectors.cmake).
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_SELFTEST_VECTORS_H
#define CIPHERKIT_TOOLS_SELFTEST_VECTORS_H

#include <cstddef>

namespace cipherkit_cli {

struct EmbeddedVectorFile {
  const char* name;          // file name, e.g. "des_sp800_17.txt"
  const char* const* lines;  // the non-comment lines, comments stripped
  std::size_t count;
};

extern const EmbeddedVectorFile kEmbeddedVectors[];
extern const std::size_t kEmbeddedVectorCount;

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_SELFTEST_VECTORS_H
