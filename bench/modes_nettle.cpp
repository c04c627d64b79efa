// cipherkit_bench_modes: nettle's own CBC and CTR modes (see modes_bench.cpp).
#include <nettle/cast128.h>
#include <nettle/cbc.h>
#include <nettle/ctr.h>
#include <nettle/des.h>
#include <nettle/version.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "modes_bench.h"

namespace cipherkit_client {
using cipherkit::Mode;

// nettle: cbc_encrypt and ctr_crypt over its DES, triple DES and CAST-128 contexts.
template <class Context>
Encrypt nettle_mode(Mode mode, void (*set_key)(Context*, const Bytes&),
                    void (*encrypt)(const Context*, std::size_t, std::uint8_t*,
                                    const std::uint8_t*)) {
  return [mode, set_key, encrypt](const Bytes& key, const unsigned char* iv,
                                  const unsigned char* in, unsigned char* out, std::size_t n) {
    Context ctx;
    set_key(&ctx, key);
    std::uint8_t chain[8];
    std::memcpy(chain, iv, 8);
    auto* f = reinterpret_cast<nettle_cipher_func*>(encrypt);
    if (mode == Mode::cbc) {
      cbc_encrypt(&ctx, f, 8, chain, n, out, in);
    } else {
      ctr_crypt(&ctx, f, 8, chain, n, out, in);
    }
  };
}

PeerModes nettle_modes() {
  return {
      "nettle " + std::to_string(nettle_version_major()) + "." +
          std::to_string(nettle_version_minor()),
      [](Cipher c, Mode mode) -> Encrypt {
        switch (c) {
          case kDes:
            return nettle_mode<des_ctx>(
                mode, [](des_ctx* x, const Bytes& k) { des_set_key(x, k.data()); }, des_encrypt);
          case kTdes:
            return nettle_mode<des3_ctx>(
                mode, [](des3_ctx* x, const Bytes& k) { des3_set_key(x, k.data()); }, des3_encrypt);
          case kCast:
            return nettle_mode<cast128_ctx>(
                mode, [](cast128_ctx* x, const Bytes& k) { cast128_set_key(x, k.data()); },
                cast128_encrypt);
          default:
            return {};
        }
      }};
}

}  // namespace cipherkit_client
