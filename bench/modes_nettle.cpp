// cipherkit_bench_modes: nettle's own modes (see modes_bench.cpp).
#include <nettle/cast128.h>
#include <nettle/cbc.h>
#include <nettle/ctr.h>
#include <nettle/des.h>
#include <nettle/version.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "modes_bench.h"

namespace cipherkit_bench {
namespace {

using cipherkit::Mode;

// The context type is spelled out so that a key setter and cipher functions of different ciphers
// cannot be mixed in one nettle_mode call.
template <class Context>
using NettleCrypt = void (*)(const Context*, std::size_t, std::uint8_t*, const std::uint8_t*);

// ECB is the cipher's own call over the whole message; CBC cbc_encrypt / cbc_decrypt; CTR
// ctr_crypt.
template <class Context>
Crypt nettle_mode(const ModeRow& row, void (*set_key)(Context*, const Bytes&),
                  NettleCrypt<Context> encrypt, NettleCrypt<Context> decrypt) {
  return
      [row, set_key, encrypt, decrypt](const Bytes& key, const unsigned char* iv,
                                       const unsigned char* in, unsigned char* out, std::size_t n) {
        Context ctx;
        set_key(&ctx, key);
        // nettle advances the iv or counter in place, so each call works on its own copy and the
        // caller's iv stays as it was. The copy is made for ECB too, so iv must always point to 8
        // bytes.
        std::uint8_t chain[8];
        std::memcpy(chain, iv, 8);
        // The mode functions take a cipher function with an untyped context, hence the casts; ECB
        // calls the typed pointer directly.
        auto* e = reinterpret_cast<nettle_cipher_func*>(encrypt);
        auto* d = reinterpret_cast<nettle_cipher_func*>(decrypt);
        if (row.mode == Mode::ecb) {
          encrypt(&ctx, n, out, in);
        } else if (row.mode == Mode::ctr) {
          // CTR passes the encryption function in both directions.
          ctr_crypt(&ctx, e, 8, chain, n, out, in);
        } else if (row.direction == cipherkit::Direction::encrypt) {
          cbc_encrypt(&ctx, e, 8, chain, n, out, in);
        } else {
          // Only the block function changes for decryption: the context filled by set_key serves
          // both directions.
          cbc_decrypt(&ctx, d, 8, chain, n, out, in);
        }
      };
}

}  // namespace

PeerModes nettle_modes() {
  return {"nettle",
          "nettle " + std::to_string(nettle_version_major()) + "." +
              std::to_string(nettle_version_minor()),
          [](const std::string& cipher, const ModeRow& row) -> Crypt {
            if (cipher == "des") {
              // The lambda gives the setters one common signature and drops the key length. Nettle
              // reads a fixed size, so the key must hold 8 bytes for des, 24 for 3des and 16 for
              // cast.
              return nettle_mode<des_ctx>(
                  row, [](des_ctx* x, const Bytes& k) { des_set_key(x, k.data()); }, des_encrypt,
                  des_decrypt);
            }
            if (cipher == "3des") {
              return nettle_mode<des3_ctx>(
                  row, [](des3_ctx* x, const Bytes& k) { des3_set_key(x, k.data()); }, des3_encrypt,
                  des3_decrypt);
            }
            if (cipher == "cast") {
              return nettle_mode<cast128_ctx>(
                  row, [](cast128_ctx* x, const Bytes& k) { cast128_set_key(x, k.data()); },
                  cast128_encrypt, cast128_decrypt);
            }
            // RC5 and IDEA end here, and the empty result means no row.
            return {};
          }};
}

}  // namespace cipherkit_bench
