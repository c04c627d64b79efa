// The maintenance test of RFC 2144 Appendix B.2, written once for the tool's self-test and the
// tests. a and b are 16 bytes each; every iteration encrypts both 8-byte halves of a under the
// key b, then both halves of b under the key a. The keys are 16 bytes (16 rounds), beyond what
// IEncrypt's CAST_set_key takes, so the caller hands in the library's internal schedule routine
// (client/internal.h); the blocks go through IEncrypt.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_CLIENT_CAST_MAINTENANCE_H
#define CIPHERKIT_CLIENT_CAST_MAINTENANCE_H

#include <cipherkit.h>
#include <cipherkit_block.h>

#include "client/bytes.h"

namespace cipherkit_client {

using CastScheduleRoutine = void (*)(cast_key_st* schedule, int length, const unsigned char* key);

// Both halves of `data` encrypted (or decrypted) under the 16-byte key.
inline void cast_maintenance_step(IEncrypt& library, CastScheduleRoutine make_schedule, Bytes& data,
                                  const Bytes& key, bool encrypt) {
  cast_key_st schedule;
  make_schedule(&schedule, 16, key.data());
  const cipherkit::Cast128 cipher(library, schedule);
  if (encrypt) {
    cipher.encrypt(data.data(), data.data(), 2);
  } else {
    cipher.decrypt(data.data(), data.data(), 2);
  }
}

inline void cast_maintenance_forward(IEncrypt& library, CastScheduleRoutine make_schedule,
                                     unsigned long iterations, Bytes& a, Bytes& b) {
  for (unsigned long i = 0; i < iterations; ++i) {
    cast_maintenance_step(library, make_schedule, a, b, true);
    cast_maintenance_step(library, make_schedule, b, a, true);
  }
}

// The loop undone with decryption, back to the start.
inline void cast_maintenance_backward(IEncrypt& library, CastScheduleRoutine make_schedule,
                                      unsigned long iterations, Bytes& a, Bytes& b) {
  for (unsigned long i = 0; i < iterations; ++i) {
    cast_maintenance_step(library, make_schedule, b, a, false);
    cast_maintenance_step(library, make_schedule, a, b, false);
  }
}

}  // namespace cipherkit_client

#endif  // CIPHERKIT_CLIENT_CAST_MAINTENANCE_H
