// cipherkit_bench_modes: Botan 2's own CBC and CTR modes (see modes_bench.cpp).
#include <botan/cipher_mode.h>
#include <botan/stream_cipher.h>
#include <botan/version.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "modes_bench.h"

namespace cipherkit_client {
using cipherkit::Mode;

// Botan 2: "<cipher>/CBC/NoPadding" (in place, so the message is copied to out first) and
// "CTR-BE(<cipher>)".
PeerModes botan_modes() {
  return {
      std::string("Botan ") + Botan::short_version_cstr(), [](Cipher c, Mode mode) -> Encrypt {
        const char* const names[kCipherCount] = {"DES", "TripleDES", nullptr, "IDEA", "CAST-128"};
        if (names[c] == nullptr) return {};
        const std::string name = names[c];
        if (mode == Mode::cbc) {
          return [name](const Bytes& key, const unsigned char* iv, const unsigned char* in,
                        unsigned char* out, std::size_t n) {
            auto cbc =
                Botan::Cipher_Mode::create_or_throw(name + "/CBC/NoPadding", Botan::ENCRYPTION);
            cbc->set_key(key.data(), key.size());
            cbc->start(iv, 8);
            std::memcpy(out, in, n);
            cbc->process(out, n);
            Botan::secure_vector<std::uint8_t> rest;
            cbc->finish(rest);
          };
        }
        return [name](const Bytes& key, const unsigned char* iv, const unsigned char* in,
                      unsigned char* out, std::size_t n) {
          auto ctr = Botan::StreamCipher::create_or_throw("CTR-BE(" + name + ")");
          ctr->set_key(key.data(), key.size());
          ctr->set_iv(iv, 8);
          ctr->cipher(in, out, n);
        };
      }};
}

}  // namespace cipherkit_client
