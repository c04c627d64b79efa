// libgcrypt: one gcry_cipher_encrypt/decrypt of 8 bytes (ECB handle) per block; MD5 through a
// reused gcry_md handle. libgcrypt has no RC5 and its CAST5 takes 16-byte keys only. Its IDEA
// handle derives the decryption schedule on the first decryption, so it has no separate
// decryption-schedule row. No file reading of its own: its file row is an fread loop.
#include <gcrypt.h>

#include <cstdio>
#include <stdexcept>

#include "bench.h"
#include "ops_shared.h"

namespace bench {
namespace {

using namespace cipherkit_ops;

gcry_cipher_hd_t open_cipher(int algorithm, const unsigned char* key, std::size_t n) {
  gcry_cipher_hd_t h = nullptr;
  if (gcry_cipher_open(&h, algorithm, GCRY_CIPHER_MODE_ECB, 0) != 0)
    throw std::runtime_error("gcry_cipher_open failed");
  if (gcry_cipher_setkey(h, key, n) != 0) throw std::runtime_error("gcry_cipher_setkey failed");
  return h;
}

struct State {
  unsigned char des3_key[24];
  gcry_cipher_hd_t des, des3, idea, des_k, des3_k, idea_k;
  gcry_md_hd_t md5 = nullptr;
  alignas(64) unsigned char buffer[kBufferBytes];
  alignas(64) unsigned char chain[8];
  alignas(64) unsigned char message[1024 * 1024];

  State() {
    for (int k = 0; k < 3; ++k) std::memcpy(des3_key + 8 * k, kDes3Keys[k], 8);
    des = open_cipher(GCRY_CIPHER_DES, kDesKey, 8);
    des3 = open_cipher(GCRY_CIPHER_3DES, des3_key, 24);
    idea = open_cipher(GCRY_CIPHER_IDEA, kIdeaKey, 16);
    des_k = open_cipher(GCRY_CIPHER_DES, kDesKey, 8);
    des3_k = open_cipher(GCRY_CIPHER_3DES, des3_key, 24);
    idea_k = open_cipher(GCRY_CIPHER_IDEA, kIdeaKey, 16);
    if (gcry_md_open(&md5, GCRY_MD_MD5, 0) != 0) throw std::runtime_error("gcry_md_open failed");
    fill_pattern(buffer, kBufferBytes, 1);
    fill_pattern(chain, 8, 2);
    fill_pattern(message, sizeof message, 3);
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

#define BLOCK_ROWS(ident, function, handle)                                                        \
  std::uint64_t ident##_buffer(std::size_t calls) {                                                \
    State& s = state();                                                                            \
    gcry_cipher_hd_t h = s.handle;                                                                 \
    return over_buffer(s.buffer, calls, [&](unsigned char* b) { function(h, b, 8, nullptr, 0); }); \
  }                                                                                                \
  std::uint64_t ident##_chained(std::size_t calls) {                                               \
    State& s = state();                                                                            \
    gcry_cipher_hd_t h = s.handle;                                                                 \
    return chained(s.chain, calls, [&](unsigned char* b) { function(h, b, 8, nullptr, 0); });      \
  }
BLOCK_ROWS(des_e, gcry_cipher_encrypt, des)
BLOCK_ROWS(des_d, gcry_cipher_decrypt, des)
BLOCK_ROWS(des3_e, gcry_cipher_encrypt, des3)
BLOCK_ROWS(des3_d, gcry_cipher_decrypt, des3)
BLOCK_ROWS(idea_e, gcry_cipher_encrypt, idea)
BLOCK_ROWS(idea_d, gcry_cipher_decrypt, idea)
#undef BLOCK_ROWS

std::uint64_t des_key(std::size_t calls) {
  State& s = state();
  return repeated(calls, [&] { return gcry_cipher_setkey(s.des_k, kDesKey, 8); });
}
std::uint64_t des3_key(std::size_t calls) {
  State& s = state();
  return repeated(calls, [&] { return gcry_cipher_setkey(s.des3_k, s.des3_key, 24); });
}
std::uint64_t idea_key(std::size_t calls) {
  State& s = state();
  return repeated(calls, [&] { return gcry_cipher_setkey(s.idea_k, kIdeaKey, 16); });
}

bool md5_hex(const unsigned char* data, std::size_t n, char out[33]) {
  gcry_md_hd_t h = state().md5;
  gcry_md_reset(h);
  gcry_md_write(h, data, n);
  digest_to_hex(gcry_md_read(h, GCRY_MD_MD5), out);
  return true;
}

template <std::size_t n>
std::uint64_t md5_row(std::size_t calls) {
  State& s = state();
  char text[33];
  return repeated(calls, [&] {
    md5_hex(s.message, n, text);
    return static_cast<unsigned char>(text[0]);
  });
}

bool md5_file_hex(const char* path, char out[33]) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  static unsigned char chunk[64 * 1024];
  gcry_md_hd_t h = state().md5;
  gcry_md_reset(h);
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) != 0) gcry_md_write(h, chunk, got);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  if (ok) digest_to_hex(gcry_md_read(h, GCRY_MD_MD5), out);
  return ok;
}

void verify(Checks& checks) {
  State& s = state();
  auto pair = [&](const char* what, const BlockVector& v, gcry_cipher_hd_t h) {
    check_block(
        checks, what, v, [&](unsigned char* b) { gcry_cipher_encrypt(h, b, 8, nullptr, 0); },
        [&](unsigned char* b) { gcry_cipher_decrypt(h, b, 8, nullptr, 0); });
  };
  pair("des", kDesVector, s.des);
  pair("3des", kDes3Vector, s.des3);
  pair("idea", kIdeaVector, s.idea);
  if (des_key(1) | des3_key(1) | idea_key(1)) checks.fail("gcry_cipher_setkey returned an error");
  pair("des key schedule", kDesVector, s.des_k);
  pair("3des key schedule", kDes3Vector, s.des3_k);
  pair("idea key schedule", kIdeaVector, s.idea_k);
  for (const DigestVector& v : kMd5Vectors) {
    char text[33];
    md5_hex(reinterpret_cast<const unsigned char*>(v.message), std::strlen(v.message), text);
    checks.text(std::string("md5 of \"") + v.message + "\"", text, v.hex);
  }
}

}  // namespace

Library gcrypt_library() {
  Library lib;
  lib.id = "gcrypt";
  lib.label = std::string("libgcrypt ") + gcry_check_version(nullptr);
  lib.verify = verify;
  lib.rows = {
      {"des key schedule", des_key},
      {"des encrypt, 4 KiB of blocks", des_e_buffer},
      {"des encrypt, chained", des_e_chained},
      {"des decrypt, 4 KiB of blocks", des_d_buffer},
      {"des decrypt, chained", des_d_chained},
      {"3des key schedule, three keys", des3_key},
      {"3des encrypt, 4 KiB of blocks", des3_e_buffer},
      {"3des encrypt, chained", des3_e_chained},
      {"3des decrypt, 4 KiB of blocks", des3_d_buffer},
      {"3des decrypt, chained", des3_d_chained},
      {"idea encryption key schedule", idea_key},
      {"idea encrypt, 4 KiB of blocks", idea_e_buffer},
      {"idea encrypt, chained", idea_e_chained},
      {"idea decrypt, 4 KiB of blocks", idea_d_buffer},
      {"idea decrypt, chained", idea_d_chained},
      {"md5 64 B", md5_row<kDigestSizes[0]>},
      {"md5 1 KiB", md5_row<kDigestSizes[1]>},
      {"md5 1 MiB", md5_row<kDigestSizes[2]>},
  };
  lib.md5_hex = md5_hex;
  lib.md5_file_hex = md5_file_hex;
  lib.file_method = "fread of 64 KiB + gcry_md_write";
  return lib;
}

}  // namespace bench
