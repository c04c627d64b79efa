// cipherkit_bench_modes: libtomcrypt's own CBC and CTR modes (see modes_bench.cpp).
#include <tomcrypt.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "modes_bench.h"

namespace cipherkit_client {
using cipherkit::Mode;

// libtomcrypt: cbc_start/cbc_encrypt and ctr_start (CTR_COUNTER_BIG_ENDIAN)/ctr_encrypt.
PeerModes tomcrypt_modes() {
  register_cipher(&des_desc);
  register_cipher(&des3_desc);
  register_cipher(&rc5_desc);
  register_cipher(&cast5_desc);
  return {std::string("libtomcrypt ") + SCRYPT, [](Cipher c, Mode mode) -> Encrypt {
            const char* const names[kCipherCount] = {"des", "3des", "rc5", nullptr, "cast5"};
            if (names[c] == nullptr) return {};
            const int index = find_cipher(names[c]);
            const int rounds = c == kRc5 ? 12 : 0;
            return
                [index, rounds, mode](const Bytes& key, const unsigned char* iv,
                                      const unsigned char* in, unsigned char* out, std::size_t n) {
                  const int k = static_cast<int>(key.size());
                  const auto len = static_cast<unsigned long>(n);
                  int e;
                  if (mode == Mode::cbc) {
                    symmetric_CBC cbc;
                    e = cbc_start(index, iv, key.data(), k, rounds, &cbc);
                    if (e == CRYPT_OK) e = cbc_encrypt(in, out, len, &cbc);
                    cbc_done(&cbc);
                  } else {
                    symmetric_CTR ctr;
                    e = ctr_start(index, iv, key.data(), k, rounds, CTR_COUNTER_BIG_ENDIAN, &ctr);
                    if (e == CRYPT_OK) e = ctr_encrypt(in, out, len, &ctr);
                    ctr_done(&ctr);
                  }
                  if (e != CRYPT_OK)
                    throw std::runtime_error("libtomcrypt: " + std::string(error_to_string(e)));
                };
          }};
}

}  // namespace cipherkit_client
