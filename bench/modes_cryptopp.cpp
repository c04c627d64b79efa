// cipherkit_bench_modes: Crypto++'s own modes (see modes_bench.cpp).
#include <cryptopp/cast.h>
#include <cryptopp/des.h>
#include <cryptopp/idea.h>
#include <cryptopp/modes.h>
#include <cryptopp/rc5.h>

#include <string>

#include "modes_bench.h"

namespace cipherkit_bench {
namespace {

using cipherkit::Mode;

// A keyed cipher object of one direction (RC5 needs its round count).
template <class Keyed>
void set_key(Keyed& cipher, const Bytes& key, int rounds) {
  // Zero means the cipher's default round count. RC5 cannot use it, because Crypto++ defaults to
  // 16 rounds and the rows compare 12.
  if (rounds != 0) {
    cipher.SetKeyWithRounds(key.data(), key.size(), rounds);
  } else {
    cipher.SetKey(key.data(), key.size());
  }
}

// Its ECB, CBC and CTR modes over an external cipher object.
template <class Cipher>
Crypt cryptopp_mode(const ModeRow& row, int rounds = 0) {
  // The row is copied because the Crypt is called long after memory_rows has asked for it.
  return [row, rounds](const Bytes& key, const unsigned char* iv, const unsigned char* in,
                       unsigned char* out, std::size_t n) {
    // CBC decryption is the one case that needs the inverse cipher, so it is split off before the
    // Encryption object below is made. ECB takes the encryption path whatever row.direction says.
    if (row.mode == Mode::cbc && row.direction == cipherkit::Direction::decrypt) {
      typename Cipher::Decryption cipher;
      set_key(cipher, key, rounds);
      // The mode keeps a reference to cipher, so cipher must be keyed first and outlive it.
      CryptoPP::CBC_Mode_ExternalCipher::Decryption cbc(cipher, iv);
      cbc.ProcessData(out, in, n);
      return;
    }
    typename Cipher::Encryption cipher;
    set_key(cipher, key, rounds);
    if (row.mode == Mode::ecb) {
      CryptoPP::ECB_Mode_ExternalCipher::Encryption ecb(cipher);
      ecb.ProcessData(out, in, n);
    } else if (row.mode == Mode::cbc) {
      CryptoPP::CBC_Mode_ExternalCipher::Encryption cbc(cipher, iv);
      cbc.ProcessData(out, in, n);
    } else {
      // CTR makes its keystream by encrypting the counter, so this serves decryption too.
      CryptoPP::CTR_Mode_ExternalCipher::Encryption ctr(cipher, iv);
      ctr.ProcessData(out, in, n);
    }
  };
}

}  // namespace

PeerModes cryptopp_modes() {
  // CRYPTOPP_VERSION packs the version as three decimal digits: 870 gives 870 / 100 = 8, 87 % 10 =
  // 7 and 870 % 10 = 0, so "8.7.0".
  return {"cryptopp",
          "Crypto++ " + std::to_string(CRYPTOPP_VERSION / 100) + "." +
              std::to_string(CRYPTOPP_VERSION / 10 % 10) + "." +
              std::to_string(CRYPTOPP_VERSION % 10),
          [](const std::string& cipher, const ModeRow& row) -> Crypt {
            if (cipher == "des") return cryptopp_mode<CryptoPP::DES>(row);
            if (cipher == "3des") return cryptopp_mode<CryptoPP::DES_EDE3>(row);
            // The 12 must match the round count of RC5-32/12/16, or check_rows reports a
            // difference.
            if (cipher == "rc5") return cryptopp_mode<CryptoPP::RC5>(row, 12);
            if (cipher == "idea") return cryptopp_mode<CryptoPP::IDEA>(row);
            if (cipher == "cast") return cryptopp_mode<CryptoPP::CAST128>(row);
            return {};
          }};
}

}  // namespace cipherkit_bench
