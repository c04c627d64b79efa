// cipherkit_bench_modes: what the program (modes_bench.cpp) and each peer's modes
// (modes_<peer>.cpp, built when the peer is found) share.
#ifndef CIPHERKIT_BENCH_MODES_BENCH_H
#define CIPHERKIT_BENCH_MODES_BENCH_H

#include <cipherkit_modes.h>

#include <cstddef>
#include <functional>
#include <string>

#include "client/bytes.h"

namespace cipherkit_client {

// The ciphers, in the order of kCiphers.
enum Cipher { kDes, kTdes, kRc5, kIdea, kCast, kCipherCount };

// Encrypts n bytes of in into out with a fresh mode object made from key and the 8-byte iv.
using Encrypt = std::function<void(const Bytes& key, const unsigned char* iv,
                                   const unsigned char* in, unsigned char* out, std::size_t n)>;

struct PeerModes {
  std::string label;  // column heading, with the version
  // The row of a cipher in Mode::cbc (encryption) or Mode::ctr; empty when the peer lacks it.
  std::function<Encrypt(Cipher, cipherkit::Mode)> row;
};

PeerModes cryptopp_modes();
PeerModes botan_modes();
PeerModes nettle_modes();
PeerModes gcrypt_modes();
PeerModes tomcrypt_modes();

}  // namespace cipherkit_client

#endif  // CIPHERKIT_BENCH_MODES_BENCH_H
