// libtomcrypt: one <cipher>_ecb_encrypt/decrypt call (its single-block primitive) per block;
// MD5 through md5_process; files through hash_file. This libtomcrypt has no IDEA.
#include <tomcrypt.h>

#include <stdexcept>

#include "adapter.h"

namespace cipherkit_bench {
namespace {

// Connects libtomcrypt's block ciphers and MD5 to the benchmark's peer table and checks them
// against known vectors. One shared State holds two sets of key schedules: the plain ones, filled
// once by the constructor, and the _k ones, which the key setup functions overwrite on each call.
// Repeated key setup therefore never disturbs the plain schedules. verify runs both sets through
// the same block checks, and must call the setup functions before it uses the _k set.
struct State : RowData {
  symmetric_key des, des3, rc5, cast, des_k, des3_k, rc5_k, cast_k;
  int md5_index = -1;

  State() {
    // A round count of 0 asks libtomcrypt for the cipher's default; RC5 names its 12 rounds
    // explicitly. The _k schedules are still unset after this.
    if (des_setup(des_key, 8, 0, &des) != CRYPT_OK ||
        des3_setup(des3_key, 24, 0, &des3) != CRYPT_OK ||
        rc5_setup(rc5_key, 16, 12, &rc5) != CRYPT_OK ||
        cast5_setup(cast_key, 8, 0, &cast) != CRYPT_OK)
      throw std::runtime_error("libtomcrypt key setup failed");
    // hash_file finds its algorithm by index in libtomcrypt's hash table, so MD5 has to be
    // registered before md5_file_hex can work.
    md5_index = register_hash(&md5_desc);
  }
};

State& state() {
  // Built on the first call and never deleted, so the reference stays valid until the process
  // ends. If the constructor throws, the next call tries again.
  static State* const s = new State;
  return *s;
}

// One single-block call, in place.
template <auto Function, auto Key>
constexpr auto crypt = [](State& s, unsigned char* b) { Function(b, b, &(s.*Key)); };

// In these four, s.des_key is the key bytes inherited from RowData, while the bare name des_key is
// this setup function. The libtomcrypt status is returned, with 0 meaning success.
constexpr auto des_key = [](State& s) { return des_setup(s.des_key, 8, 0, &s.des_k); };
constexpr auto des3_key = [](State& s) { return des3_setup(s.des3_key, 24, 0, &s.des3_k); };
constexpr auto rc5_key = [](State& s) { return rc5_setup(s.rc5_key, 16, 12, &s.rc5_k); };
constexpr auto cast_key = [](State& s) { return cast5_setup(s.cast_key, 8, 0, &s.cast_k); };

bool md5_hex(const unsigned char* data, std::size_t n, char out[33]) {
  hash_state md;
  unsigned char digest[16];
  md5_init(&md);
  md5_process(&md, data, static_cast<unsigned long>(n));
  md5_done(&md, digest);
  digest_to_hex(digest, out);
  return true;
}

bool md5_file_hex(const char* path, char out[33]) {
  unsigned char digest[16];
  // hash_file reads length as the room in digest and overwrites it with the size it wrote, which
  // must be 16 for MD5.
  unsigned long length = sizeof digest;
  if (hash_file(state().md5_index, path, digest, &length) != CRYPT_OK || length != 16) return false;
  digest_to_hex(digest, out);
  return true;
}

void verify(Checks& checks) {
  State& s = state();
  // The schedule is taken by reference, so each check uses whatever the last key setup left in it.
  auto pair = [&](const char* what, const CipherVector& v, auto enc, auto dec, symmetric_key& k) {
    check_block(
        checks, what, v, [&](unsigned char* b) { enc(b, b, &k); },
        [&](unsigned char* b) { dec(b, b, &k); });
  };
  pair("des", measured("des"), des_ecb_encrypt, des_ecb_decrypt, s.des);
  pair("3des", measured("3des"), des3_ecb_encrypt, des3_ecb_decrypt, s.des3);
  pair("rc5", measured("rc5"), rc5_ecb_encrypt, rc5_ecb_decrypt, s.rc5);
  pair("cast", measured("cast"), cast5_ecb_encrypt, cast5_ecb_decrypt, s.cast);
  // The non-short-circuit | runs all four setups even if one fails, so every _k schedule has been
  // attempted before the checks below. CRYPT_OK is 0, so any failure makes the result nonzero.
  if (des_key(s) | des3_key(s) | rc5_key(s) | cast_key(s))
    checks.fail("a key setup returned an error");
  pair("des key schedule", measured("des"), des_ecb_encrypt, des_ecb_decrypt, s.des_k);
  pair("3des key schedule", measured("3des"), des3_ecb_encrypt, des3_ecb_decrypt, s.des3_k);
  pair("rc5 key schedule", measured("rc5"), rc5_ecb_encrypt, rc5_ecb_decrypt, s.rc5_k);
  pair("cast key schedule", measured("cast"), cast5_ecb_encrypt, cast5_ecb_decrypt, s.cast_k);
  check_md5(checks, md5_hex);
}

}  // namespace

Library tomcrypt_library() {
  return peer_library<state, md5_hex>(
      "tomcrypt", std::string("libtomcrypt ") + SCRYPT, verify, md5_file_hex, "hash_file",
      {CIPHERKIT_PEER_FUNCTIONS("des", des_key, des_ecb_encrypt, des_ecb_decrypt, des),
       CIPHERKIT_PEER_FUNCTIONS("3des", des3_key, des3_ecb_encrypt, des3_ecb_decrypt, des3),
       CIPHERKIT_PEER_FUNCTIONS("rc5", rc5_key, rc5_ecb_encrypt, rc5_ecb_decrypt, rc5),
       CIPHERKIT_PEER_FUNCTIONS("cast", cast_key, cast5_ecb_encrypt, cast5_ecb_decrypt, cast)});
}

}  // namespace cipherkit_bench
