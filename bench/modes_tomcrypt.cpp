// cipherkit_bench_modes: libtomcrypt's own modes (see modes_bench.cpp).
#include <tomcrypt.h>

#include <stdexcept>
#include <string>

#include "modes_bench.h"

namespace cipherkit_bench {
namespace {

using cipherkit::Mode;

// One message through ecb_*, cbc_* or ctr_* (CTR_COUNTER_BIG_ENDIAN); the error code.
int tomcrypt_crypt(int index, int rounds, const ModeRow& row, const Bytes& key,
                   const unsigned char* iv, const unsigned char* in, unsigned char* out,
                   unsigned long n) {
  // libtomcrypt takes key lengths as int, so the size is narrowed once here for all three start
  // calls.
  const int k = static_cast<int>(key.size());
  const bool encrypt = row.direction == cipherkit::Direction::encrypt;
  int e;
  if (row.mode == Mode::ecb) {
    symmetric_ECB ecb;
    e = ecb_start(index, key.data(), k, rounds, &ecb);
    if (e == CRYPT_OK) e = encrypt ? ecb_encrypt(in, out, n, &ecb) : ecb_decrypt(in, out, n, &ecb);
    ecb_done(&ecb);
  } else if (row.mode == Mode::cbc) {
    symmetric_CBC cbc;
    e = cbc_start(index, iv, key.data(), k, rounds, &cbc);
    if (e == CRYPT_OK) e = encrypt ? cbc_encrypt(in, out, n, &cbc) : cbc_decrypt(in, out, n, &cbc);
    cbc_done(&cbc);
  } else {
    symmetric_CTR ctr;
    e = ctr_start(index, iv, key.data(), k, rounds, CTR_COUNTER_BIG_ENDIAN, &ctr);
    // Counter mode XORs the data with a key stream, so this one call serves both directions and
    // the encrypt flag isn't consulted.
    if (e == CRYPT_OK) e = ctr_encrypt(in, out, n, &ctr);
    ctr_done(&ctr);
  }
  return e;
}

}  // namespace

PeerModes tomcrypt_modes() {
  // Registration has to come before the find_cipher lookup below, which searches only the table of
  // registered ciphers.
  register_cipher(&des_desc);
  register_cipher(&des3_desc);
  register_cipher(&rc5_desc);
  register_cipher(&cast5_desc);
  return {
      "tomcrypt", std::string("libtomcrypt ") + SCRYPT,
      [](const std::string& cipher, const ModeRow& row) -> Crypt {
        const char* name = peer_choice<const char*>(
            cipher, {{"des", "des"}, {"3des", "3des"}, {"rc5", "rc5"}, {"cast", "cast5"}}, nullptr);
        // An empty Crypt tells the caller that this library has no row for the cipher.
        if (name == nullptr) return {};
        const int index = ::find_cipher(name);
        // For libtomcrypt 0 rounds means the cipher's default; RC5 has a variable round count, so
        // its 12 is passed explicitly.
        const int rounds = cipher == "rc5" ? 12 : 0;
        // Index, rounds and row are captured by value because the returned function outlives the
        // references passed in. Each call runs the key schedule again before the data.
        return [index, rounds, row](const Bytes& key, const unsigned char* iv,
                                    const unsigned char* in, unsigned char* out, std::size_t n) {
          const int e =
              tomcrypt_crypt(index, rounds, row, key, iv, in, out, static_cast<unsigned long>(n));
          if (e != CRYPT_OK)
            throw std::runtime_error("libtomcrypt: " + std::string(error_to_string(e)));
        };
      }};
}

}  // namespace cipherkit_bench
