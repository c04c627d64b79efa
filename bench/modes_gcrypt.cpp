// cipherkit_bench_modes: libgcrypt's own modes (see modes_bench.cpp).
#include <gcrypt.h>

#include <stdexcept>
#include <string>

#include "modes_bench.h"

namespace cipherkit_bench {
namespace {

using cipherkit::Mode;

// Anything other than ECB or CBC maps to CTR, so a further mode must be added here as well as at
// the iv calls below.
int gcrypt_mode(Mode mode) {
  if (mode == Mode::ecb) return GCRY_CIPHER_MODE_ECB;
  return mode == Mode::cbc ? GCRY_CIPHER_MODE_CBC : GCRY_CIPHER_MODE_CTR;
}

}  // namespace

// A handle in GCRY_CIPHER_MODE_ECB, _CBC or _CTR.
PeerModes gcrypt_modes() {
  // libgcrypt wants gcry_check_version before its other functions, as that call initialises the
  // library; only then may initialisation be declared finished.
  gcry_check_version(nullptr);
  gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  return {"gcrypt", std::string("libgcrypt ") + gcry_check_version(nullptr),
          [](const std::string& cipher, const ModeRow& row) -> Crypt {
            const int algo = peer_choice<int>(cipher,
                                              {{"des", GCRY_CIPHER_DES},
                                               {"3des", GCRY_CIPHER_3DES},
                                               {"idea", GCRY_CIPHER_IDEA},
                                               {"cast", GCRY_CIPHER_CAST5}},
                                              0);
            // Zero is no cipher's id in libgcrypt, so it can mark a missing entry, as for RC5.
            if (algo == 0) return {};
            return [algo, row](const Bytes& key, const unsigned char* iv, const unsigned char* in,
                               unsigned char* out, std::size_t n) {
              gcry_cipher_hd_t h;
              if (gcry_cipher_open(&h, algo, gcrypt_mode(row.mode), 0) != 0 ||
                  gcry_cipher_setkey(h, key.data(), key.size()) != 0) {
                throw std::runtime_error("libgcrypt: cannot key the cipher");
              }
              gcry_error_t e = 0;
              // The chaining value and the counter have separate setters. ECB calls neither, so iv
              // is ignored and e stays 0.
              if (row.mode == Mode::cbc) e = gcry_cipher_setiv(h, iv, 8);
              if (row.mode == Mode::ctr) e = gcry_cipher_setctr(h, iv, 8);
              const gcry_error_t f = row.direction == cipherkit::Direction::encrypt
                                         ? gcry_cipher_encrypt(h, out, n, in, n)
                                         : gcry_cipher_decrypt(h, out, n, in, n);
              // Both results are kept until the handle is closed, so a failed iv or a failed run
              // throws without leaving the handle open.
              gcry_cipher_close(h);
              if (e != 0 || f != 0) throw std::runtime_error("libgcrypt: the mode failed");
            };
          }};
}

}  // namespace cipherkit_bench
