// cipherkit_bench_modes: libgcrypt's own CBC and CTR modes (see modes_bench.cpp).
#include <gcrypt.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "modes_bench.h"

namespace cipherkit_client {
using cipherkit::Mode;

// libgcrypt: a handle in GCRY_CIPHER_MODE_CBC or _CTR.
PeerModes gcrypt_modes() {
  gcry_check_version(nullptr);
  gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  return {std::string("libgcrypt ") + gcry_check_version(nullptr),
          [](Cipher c, Mode mode) -> Encrypt {
            const int algos[kCipherCount] = {GCRY_CIPHER_DES, GCRY_CIPHER_3DES, 0, GCRY_CIPHER_IDEA,
                                             GCRY_CIPHER_CAST5};
            const int algo = algos[c];
            if (algo == 0) return {};
            return [algo, mode](const Bytes& key, const unsigned char* iv, const unsigned char* in,
                                unsigned char* out, std::size_t n) {
              gcry_cipher_hd_t h;
              if (gcry_cipher_open(&h, algo,
                                   mode == Mode::cbc ? GCRY_CIPHER_MODE_CBC : GCRY_CIPHER_MODE_CTR,
                                   0) != 0 ||
                  gcry_cipher_setkey(h, key.data(), key.size()) != 0) {
                throw std::runtime_error("libgcrypt: cannot key the cipher");
              }
              const gcry_error_t e =
                  mode == Mode::cbc ? gcry_cipher_setiv(h, iv, 8) : gcry_cipher_setctr(h, iv, 8);
              const gcry_error_t f = gcry_cipher_encrypt(h, out, n, in, n);
              gcry_cipher_close(h);
              if (e != 0 || f != 0) throw std::runtime_error("libgcrypt: encryption failed");
            };
          }};
}

}  // namespace cipherkit_client
