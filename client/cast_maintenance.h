// The maintenance test of RFC 2144 Appendix B.2, written once for the tool's self-test and the
// tests. a and b are 16 bytes each; every iteration encrypts both 8-byte halves of a under the
// key b, then both halves of b under the key a. The keys are 16 bytes (16 rounds), beyond what
// IEncrypt's CAST_set_key takes, so the ciphers are the library's C interface's.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_CLIENT_CAST_MAINTENANCE_H
#define CIPHERKIT_CLIENT_CAST_MAINTENANCE_H

#include <cipherkit_block.h>

#include "client/bytes.h"

namespace cipherkit_client {

// Both halves of `data` encrypted (or decrypted) under the 16-byte key.
inline void cast_maintenance_step(Bytes& data, const Bytes& key, cipherkit::Direction direction) {
  const cipherkit::LibraryCipher cipher(CIPHERKIT_CAST128, key.data(), 16);
  if (direction == cipherkit::Direction::encrypt) {
    cipher.encrypt(data.data(), data.data(), 2);
  } else {
    cipher.decrypt(data.data(), data.data(), 2);
  }
}

inline void cast_maintenance_forward(unsigned long iterations, Bytes& a, Bytes& b) {
  for (unsigned long i = 0; i < iterations; ++i) {
    cast_maintenance_step(a, b, cipherkit::Direction::encrypt);
    cast_maintenance_step(b, a, cipherkit::Direction::encrypt);
  }
}

// The loop undone with decryption, back to the start.
inline void cast_maintenance_backward(unsigned long iterations, Bytes& a, Bytes& b) {
  for (unsigned long i = 0; i < iterations; ++i) {
    cast_maintenance_step(b, a, cipherkit::Direction::decrypt);
    cast_maintenance_step(a, b, cipherkit::Direction::decrypt);
  }
}

}  // namespace cipherkit_client

#endif  // CIPHERKIT_CLIENT_CAST_MAINTENANCE_H
