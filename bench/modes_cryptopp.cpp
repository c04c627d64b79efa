// cipherkit_bench_modes: Crypto++'s own CBC and CTR modes (see modes_bench.cpp).
#include <cryptopp/cast.h>
#include <cryptopp/des.h>
#include <cryptopp/idea.h>
#include <cryptopp/modes.h>
#include <cryptopp/rc5.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "modes_bench.h"

namespace cipherkit_client {
using cipherkit::Mode;

// Crypto++: its CBC and CTR modes over an external cipher object (RC5 needs its round count).
template <class Cipher>
Encrypt cryptopp_mode(Mode mode, int rounds = 0) {
  return [mode, rounds](const Bytes& key, const unsigned char* iv, const unsigned char* in,
                        unsigned char* out, std::size_t n) {
    typename Cipher::Encryption cipher;
    if (rounds != 0) {
      cipher.SetKeyWithRounds(key.data(), key.size(), rounds);
    } else {
      cipher.SetKey(key.data(), key.size());
    }
    if (mode == Mode::cbc) {
      CryptoPP::CBC_Mode_ExternalCipher::Encryption cbc(cipher, iv);
      cbc.ProcessData(out, in, n);
    } else {
      CryptoPP::CTR_Mode_ExternalCipher::Encryption ctr(cipher, iv);
      ctr.ProcessData(out, in, n);
    }
  };
}

PeerModes cryptopp_modes() {
  return {"Crypto++ " + std::to_string(CRYPTOPP_VERSION / 100) + "." +
              std::to_string(CRYPTOPP_VERSION / 10 % 10) + "." +
              std::to_string(CRYPTOPP_VERSION % 10),
          [](Cipher c, Mode mode) -> Encrypt {
            switch (c) {
              case kDes:
                return cryptopp_mode<CryptoPP::DES>(mode);
              case kTdes:
                return cryptopp_mode<CryptoPP::DES_EDE3>(mode);
              case kRc5:
                return cryptopp_mode<CryptoPP::RC5>(mode, 12);
              case kIdea:
                return cryptopp_mode<CryptoPP::IDEA>(mode);
              default:
                return cryptopp_mode<CryptoPP::CAST128>(mode);
            }
          }};
}

}  // namespace cipherkit_client
