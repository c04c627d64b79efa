// libgcrypt in the peer tests, where it is found: its header, and whether this build of it has a
// cipher.
#ifndef CIPHERKIT_TESTS_PEER_PEER_GCRYPT_H
#define CIPHERKIT_TESTS_PEER_PEER_GCRYPT_H

#if defined(CIPHERKIT_HAVE_GCRYPT)
#include <gcrypt.h>
#include <gtest/gtest.h>

namespace cipherkit_peer {

// Initialises libgcrypt (its version check does; a failure fails the test) and runs its
// self-test of `algo`: false when this libgcrypt is built without the cipher.
inline bool gcrypt_has(int algo) {
  EXPECT_NE(gcry_check_version(nullptr), nullptr);
  return gcry_cipher_algo_info(algo, GCRYCTL_TEST_ALGO, nullptr, nullptr) == 0;
}

}  // namespace cipherkit_peer

#endif  // CIPHERKIT_HAVE_GCRYPT

#endif  // CIPHERKIT_TESTS_PEER_PEER_GCRYPT_H
