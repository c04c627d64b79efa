// The maintenance test of RFC 2144 B.2, shared by its short checkpoints (cast_test.cpp) and its
// million iterations (slow/cast_maintenance_test.cpp). Header-only.
#ifndef CIPHERKIT_TESTS_SUPPORT_CAST_MAINTENANCE_H
#define CIPHERKIT_TESTS_SUPPORT_CAST_MAINTENANCE_H

#include <cstring>

#include "cast/cast.h"
#include "support/test_support.h"

namespace cipherkit_test {

// a and b are each two blocks; the 16 bytes of one key the encryption of the other's halves.
struct MaintenancePair {
  Block half[2];
  explicit MaintenancePair(const Bytes& bytes)
      : half{block_be(Bytes(bytes.begin(), bytes.begin() + 8)),
             block_be(Bytes(bytes.begin() + 8, bytes.end()))} {}
  Bytes bytes() const {
    Bytes out = bytes_be(half[0]);
    const Bytes right = bytes_be(half[1]);
    out.insert(out.end(), right.begin(), right.end());
    return out;
  }
  static cast_key_st schedule_of(const MaintenancePair& key) {
    cast_key_st ks;
    std::memset(&ks, 0xA5, sizeof ks);
    cast_make_schedule(&ks, 16, key.bytes().data());
    return ks;
  }
  void encrypt_under(const MaintenancePair& key) {
    const cast_key_st ks = schedule_of(key);
    cast_encrypt_block(half[0].bytes(), &ks);
    cast_encrypt_block(half[1].bytes(), &ks);
  }
  void decrypt_under(const MaintenancePair& key) {
    const cast_key_st ks = schedule_of(key);
    cast_decrypt_block(half[1].bytes(), &ks);
    cast_decrypt_block(half[0].bytes(), &ks);
  }
};

// The B.2 loop: `iterations` times a encrypted under b, then b under a.
inline void maintenance_forward(MaintenancePair& a, MaintenancePair& b, long iterations) {
  for (long i = 0; i < iterations; ++i) {
    a.encrypt_under(b);
    b.encrypt_under(a);
  }
}

// The B.2 loop undone, back to the start with decryption.
inline void maintenance_backward(MaintenancePair& a, MaintenancePair& b, long iterations) {
  for (long i = 0; i < iterations; ++i) {
    b.decrypt_under(a);
    a.decrypt_under(b);
  }
}

}  // namespace cipherkit_test

#endif  // CIPHERKIT_TESTS_SUPPORT_CAST_MAINTENANCE_H
