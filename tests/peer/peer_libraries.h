// The peer libraries' cipher headers for the peer tests, each where it is found (its
// CIPHERKIT_HAVE_ macro), in the one order in which they can all be included together, and a
// libgcrypt helper. (The MD5 peers are md5_peer_test.cpp's own: nettle's md5_init macro would
// rename libtomcrypt's function of that name.)
#ifndef CIPHERKIT_TESTS_PEER_PEER_LIBRARIES_H
#define CIPHERKIT_TESTS_PEER_PEER_LIBRARIES_H

#include <gtest/gtest.h>

#include <memory>

#if defined(CIPHERKIT_HAVE_NETTLE)
#include <nettle/cast128.h>
#include <nettle/cbc.h>
#include <nettle/cfb.h>
#include <nettle/ctr.h>
#include <nettle/des.h>
// nettle names its mode functions through macros (cbc_encrypt is nettle_cbc_encrypt), and
// libtomcrypt has functions of those plain names: call nettle's by their own.
#undef cbc_encrypt
#undef cbc_decrypt
#undef cfb_encrypt
#undef cfb_decrypt
#endif
#if defined(CIPHERKIT_HAVE_CRYPTOPP)
#include <cryptopp/cast.h>
#include <cryptopp/des.h>
#include <cryptopp/filters.h>
#include <cryptopp/idea.h>
#include <cryptopp/modes.h>
#include <cryptopp/rc5.h>
#endif
#if defined(CIPHERKIT_HAVE_GCRYPT)
#include <gcrypt.h>
#endif
#if defined(CIPHERKIT_HAVE_BOTAN)
#include <botan/block_cipher.h>
#include <botan/cipher_mode.h>
#include <botan/exceptn.h>
#include <botan/stream_cipher.h>
#endif
#if defined(CIPHERKIT_HAVE_TOMCRYPT)
#include <tomcrypt.h>
#undef byte  // a libtomcrypt macro; Crypto++ (included first) has a type of that name
#endif

namespace cipherkit_peer {

#if defined(CIPHERKIT_HAVE_GCRYPT)
// Initialises libgcrypt (its version check does; a failure fails the test) and runs its
// self-test of `algo`: false when this libgcrypt is built without the cipher.
inline bool gcrypt_has(int algo) {
  EXPECT_NE(gcry_check_version(nullptr), nullptr);
  return gcry_cipher_algo_info(algo, GCRYCTL_TEST_ALGO, nullptr, nullptr) == 0;
}
#endif

}  // namespace cipherkit_peer

#endif  // CIPHERKIT_TESTS_PEER_PEER_LIBRARIES_H
