// libgcrypt: one gcry_cipher_encrypt/decrypt of 8 bytes (ECB handle) per block; MD5 through a
// reused gcry_md handle. libgcrypt has no RC5 and its CAST5 takes 16-byte keys only. Its IDEA
// handle derives the decryption schedule on the first decryption, so it has no separate
// decryption-schedule row. No file reading of its own: its file row is an fread loop.
#include <gcrypt.h>

#include <stdexcept>

#include "adapter.h"

namespace cipherkit_bench {
namespace {

gcry_cipher_hd_t open_cipher(int algorithm, const unsigned char* key, std::size_t n) {
  gcry_cipher_hd_t h = nullptr;
  if (gcry_cipher_open(&h, algorithm, GCRY_CIPHER_MODE_ECB, 0) != 0)
    throw std::runtime_error("gcry_cipher_open failed");
  if (gcry_cipher_setkey(h, key, n) != 0) throw std::runtime_error("gcry_cipher_setkey failed");
  return h;
}

struct State : RowData {
  gcry_cipher_hd_t des, des3, idea, des_k, des3_k, idea_k;
  gcry_md_hd_t md5 = nullptr;

  State() {
    des = open_cipher(GCRY_CIPHER_DES, des_key, 8);
    des3 = open_cipher(GCRY_CIPHER_3DES, des3_key, 24);
    idea = open_cipher(GCRY_CIPHER_IDEA, idea_key, 16);
    des_k = open_cipher(GCRY_CIPHER_DES, des_key, 8);
    des3_k = open_cipher(GCRY_CIPHER_3DES, des3_key, 24);
    idea_k = open_cipher(GCRY_CIPHER_IDEA, idea_key, 16);
    if (gcry_md_open(&md5, GCRY_MD_MD5, 0) != 0) throw std::runtime_error("gcry_md_open failed");
  }
};

State& state() {
  static State* const s = [] {
    gcry_check_version(nullptr);
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return new State;
  }();
  return *s;
}

// One call of 8 bytes on an ECB handle, in place.
template <auto Function, auto Handle>
constexpr auto crypt = [](State& s, unsigned char* b) { Function(s.*Handle, b, 8, nullptr, 0); };

constexpr auto des_key = [](State& s) { return gcry_cipher_setkey(s.des_k, s.des_key, 8); };
constexpr auto des3_key = [](State& s) { return gcry_cipher_setkey(s.des3_k, s.des3_key, 24); };
constexpr auto idea_key = [](State& s) { return gcry_cipher_setkey(s.idea_k, s.idea_key, 16); };

bool md5_hex(const unsigned char* data, std::size_t n, char out[33]) {
  gcry_md_hd_t h = state().md5;
  gcry_md_reset(h);
  gcry_md_write(h, data, n);
  digest_to_hex(gcry_md_read(h, GCRY_MD_MD5), out);
  return true;
}

bool md5_file_hex(const char* path, char out[33]) {
  gcry_md_hd_t h = state().md5;
  gcry_md_reset(h);
  const bool ok = fread_chunks(
      path, [&](const unsigned char* data, std::size_t n) { gcry_md_write(h, data, n); });
  if (ok) digest_to_hex(gcry_md_read(h, GCRY_MD_MD5), out);
  return ok;
}

void verify(Checks& checks) {
  State& s = state();
  auto pair = [&](const char* what, const CipherVector& v, gcry_cipher_hd_t h) {
    check_block(
        checks, what, v, [&](unsigned char* b) { gcry_cipher_encrypt(h, b, 8, nullptr, 0); },
        [&](unsigned char* b) { gcry_cipher_decrypt(h, b, 8, nullptr, 0); });
  };
  pair("des", measured("des"), s.des);
  pair("3des", measured("3des"), s.des3);
  pair("idea", measured("idea"), s.idea);
  if (des_key(s) | des3_key(s) | idea_key(s)) checks.fail("gcry_cipher_setkey returned an error");
  pair("des key schedule", measured("des"), s.des_k);
  pair("3des key schedule", measured("3des"), s.des3_k);
  pair("idea key schedule", measured("idea"), s.idea_k);
  check_md5(checks, md5_hex);
}

}  // namespace

Library gcrypt_library() {
  return peer_library<state, md5_hex>(
      "gcrypt", std::string("libgcrypt ") + gcry_check_version(nullptr), verify, md5_file_hex,
      "fread of 64 KiB + gcry_md_write",
      {CIPHERKIT_PEER_FUNCTIONS("des", des_key, gcry_cipher_encrypt, gcry_cipher_decrypt, des),
       CIPHERKIT_PEER_FUNCTIONS("3des", des3_key, gcry_cipher_encrypt, gcry_cipher_decrypt, des3),
       CIPHERKIT_PEER_FUNCTIONS("idea", idea_key, gcry_cipher_encrypt, gcry_cipher_decrypt, idea)});
}

}  // namespace cipherkit_bench
