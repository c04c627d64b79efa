// cipherkit_bench_modes: what the program (modes_bench.cpp), our rows (modes_ours.cpp), the
// whole-process rows (modes_process.cpp) and each peer's modes (modes_<peer>.cpp, built when the
// peer is found) share.
#ifndef CIPHERKIT_BENCH_MODES_BENCH_H
#define CIPHERKIT_BENCH_MODES_BENCH_H

#include <cipherkit_modes.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "client/bytes.h"
#include "client/measure.h"

namespace cipherkit_bench {

// The benchmarks are clients of the client layer and use its names as their own.
using namespace cipherkit_client;

// Runs one direction of one mode over n bytes of in into out, with a fresh mode object made from
// key and the 8-byte iv (ignored by ECB).
using Crypt = std::function<void(const Bytes& key, const unsigned char* iv, const unsigned char* in,
                                 unsigned char* out, std::size_t n)>;

struct PeerModes {
  std::string id;     // "cryptopp", ...: its whole-process program is cipherkit_bench_decrypt_<id>
  std::string label;  // column heading, with the version
  // The row of a cipher, by our name for it ("des", "3des", "rc5", "idea", "cast"); empty when
  // the peer lacks the cipher or the mode.
  std::function<Crypt(const std::string& cipher, const ModeRow& row)> row;
};

// What a peer calls our cipher (a name, an id), from a table of {ours, theirs}; `none` when the
// table does not have it.
template <class T>
T peer_choice(const std::string& cipher, std::initializer_list<std::pair<const char*, T>> names,
              T none) {
  for (const auto& name : names) {
    if (cipher == name.first) return name.second;
  }
  return none;
}

PeerModes cryptopp_modes();
PeerModes botan_modes();
PeerModes nettle_modes();
PeerModes gcrypt_modes();
PeerModes tomcrypt_modes();

}  // namespace cipherkit_bench

#endif  // CIPHERKIT_BENCH_MODES_BENCH_H
