// cipherkit_bench_modes: Botan 2's own modes (see modes_bench.cpp).
#include <botan/block_cipher.h>
#include <botan/cipher_mode.h>
#include <botan/stream_cipher.h>
#include <botan/version.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "modes_bench.h"

namespace cipherkit_bench {
namespace {

using cipherkit::Mode;

// ECB: the block cipher's own n-block call, encrypt_n.
Crypt botan_ecb(const std::string& name) {
  // Name is captured by value, so the row stays valid after botan_ecb returns; the object is made
  // and keyed inside the timed call.
  return [name](const Bytes& key, const unsigned char*, const unsigned char* in, unsigned char* out,
                std::size_t n) {
    auto cipher = Botan::BlockCipher::create_or_throw(name);
    cipher->set_key(key.data(), key.size());
    // The count is in blocks, not bytes: 64 bytes make 8 blocks. n must be a multiple of 8, as a
    // remainder would be left unprocessed.
    cipher->encrypt_n(in, out, n / 8);
  };
}

// "<cipher>/CBC/NoPadding", which works in place, so the message is copied to out first; its
// decryption wants the last block in finish.
Crypt botan_cbc(const std::string& name, Botan::Cipher_Dir direction) {
  return [name, direction](const Bytes& key, const unsigned char* iv, const unsigned char* in,
                           unsigned char* out, std::size_t n) {
    auto cbc = Botan::Cipher_Mode::create_or_throw(name + "/CBC/NoPadding", direction);
    cbc->set_key(key.data(), key.size());
    cbc->start(iv, 8);
    std::memcpy(out, in, n);
    // Needs n of at least 8 and a multiple of 8; with n = 24, process takes 16 bytes and finish
    // the last 8.
    const std::size_t body = n - 8;
    cbc->process(out, body);
    // finish works on a secure_vector rather than a raw pointer, so the last block goes through
    // this copy and back into out.
    Botan::secure_vector<std::uint8_t> last(out + body, out + n);
    cbc->finish(last);
    std::memcpy(out + body, last.data(), 8);
  };
}

// CTR encrypts a big-endian counter in both directions, so no direction is asked for.
Crypt botan_ctr(const std::string& name) {
  return [name](const Bytes& key, const unsigned char* iv, const unsigned char* in,
                unsigned char* out, std::size_t n) {
    auto ctr = Botan::StreamCipher::create_or_throw("CTR-BE(" + name + ")");
    ctr->set_key(key.data(), key.size());
    // Eight bytes fill the whole block, making iv the first counter value.
    ctr->set_iv(iv, 8);
    ctr->cipher(in, out, n);
  };
}

}  // namespace

PeerModes botan_modes() {
  return {"botan", std::string("Botan ") + Botan::short_version_cstr(),
          [](const std::string& cipher, const ModeRow& row) -> Crypt {
            const char* name = peer_choice<const char*>(
                cipher,
                {{"des", "DES"}, {"3des", "TripleDES"}, {"idea", "IDEA"}, {"cast", "CAST-128"}},
                nullptr);
            // RC5 has no entry in the table; the empty Crypt makes memory_rows leave the row out.
            if (name == nullptr) return {};
            switch (row.mode) {
              case Mode::ecb:
                return botan_ecb(name);
              case Mode::cbc:
                return botan_cbc(name, row.direction == cipherkit::Direction::encrypt
                                           ? Botan::ENCRYPTION
                                           : Botan::DECRYPTION);
              // Whatever is neither ECB nor CBC runs as CTR, so a further mode needs its own case.
              default:
                return botan_ctr(name);
            }
          }};
}

}  // namespace cipherkit_bench
