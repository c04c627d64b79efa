// nettle: des_encrypt & co. with a length of one block per call; MD5 through md5_update. nettle
// has no RC5 or IDEA, and no file reading of its own: its file row is an fread loop.
#include <nettle/cast128.h>
#include <nettle/des.h>
#include <nettle/md5.h>
#include <nettle/version.h>

#include <cstdio>

#include "bench.h"
#include "ops_shared.h"

namespace bench {
namespace {

using namespace cipherkit_ops;

struct State {
  des_ctx des;
  des3_ctx des3;
  cast128_ctx cast;
  des_ctx des_k;
  des3_ctx des3_k;
  cast128_ctx cast_k;
  unsigned char des3_key[24];
  alignas(64) unsigned char buffer[kBufferBytes];
  alignas(64) unsigned char chain[8];
  alignas(64) unsigned char message[1024 * 1024];

  State() {
    for (int k = 0; k < 3; ++k) std::memcpy(des3_key + 8 * k, kDes3Keys[k], 8);
    des_set_key(&des, kDesKey);
    des3_set_key(&des3, des3_key);
    cast5_set_key(&cast, 8, kCastKey);
    fill_pattern(buffer, kBufferBytes, 1);
    fill_pattern(chain, 8, 2);
    fill_pattern(message, sizeof message, 3);
  }
};

State& state() {
  static State* const s = new State;
  return *s;
}

#define BLOCK_ROWS(ident, function, context)                                                       \
  std::uint64_t ident##_buffer(std::size_t calls) {                                                \
    State& s = state();                                                                            \
    return over_buffer(s.buffer, calls, [&](unsigned char* b) { function(&s.context, 8, b, b); }); \
  }                                                                                                \
  std::uint64_t ident##_chained(std::size_t calls) {                                               \
    State& s = state();                                                                            \
    return chained(s.chain, calls, [&](unsigned char* b) { function(&s.context, 8, b, b); });      \
  }
BLOCK_ROWS(des_e, des_encrypt, des)
BLOCK_ROWS(des_d, des_decrypt, des)
BLOCK_ROWS(des3_e, des3_encrypt, des3)
BLOCK_ROWS(des3_d, des3_decrypt, des3)
BLOCK_ROWS(cast_e, cast128_encrypt, cast)
BLOCK_ROWS(cast_d, cast128_decrypt, cast)
#undef BLOCK_ROWS

std::uint64_t des_key(std::size_t calls) {
  State& s = state();
  return repeated(calls, [&] { return des_set_key(&s.des_k, kDesKey); });
}
std::uint64_t des3_key(std::size_t calls) {
  State& s = state();
  return repeated(calls, [&] { return des3_set_key(&s.des3_k, s.des3_key); });
}
std::uint64_t cast_key(std::size_t calls) {
  State& s = state();
  return repeated(calls, [&] {
    cast5_set_key(&s.cast_k, 8, kCastKey);
    return 1;
  });
}

bool md5_hex(const unsigned char* data, std::size_t n, char out[33]) {
  md5_ctx ctx;
  unsigned char digest[16];
  md5_init(&ctx);
  md5_update(&ctx, n, data);
  md5_digest(&ctx, 16, digest);
  digest_to_hex(digest, out);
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
  md5_ctx ctx;
  md5_init(&ctx);
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) != 0) md5_update(&ctx, got, chunk);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  unsigned char digest[16];
  md5_digest(&ctx, 16, digest);
  if (ok) digest_to_hex(digest, out);
  return ok;
}

void verify(Checks& checks) {
  State& s = state();
  check_block(
      checks, "des", kDesVector, [&](unsigned char* b) { des_encrypt(&s.des, 8, b, b); },
      [&](unsigned char* b) { des_decrypt(&s.des, 8, b, b); });
  check_block(
      checks, "3des", kDes3Vector, [&](unsigned char* b) { des3_encrypt(&s.des3, 8, b, b); },
      [&](unsigned char* b) { des3_decrypt(&s.des3, 8, b, b); });
  check_block(
      checks, "cast", kCastVector, [&](unsigned char* b) { cast128_encrypt(&s.cast, 8, b, b); },
      [&](unsigned char* b) { cast128_decrypt(&s.cast, 8, b, b); });
  des_key(1);
  des3_key(1);
  cast_key(1);
  check_block(
      checks, "des key schedule", kDesVector,
      [&](unsigned char* b) { des_encrypt(&s.des_k, 8, b, b); },
      [&](unsigned char* b) { des_decrypt(&s.des_k, 8, b, b); });
  check_block(
      checks, "3des key schedule", kDes3Vector,
      [&](unsigned char* b) { des3_encrypt(&s.des3_k, 8, b, b); },
      [&](unsigned char* b) { des3_decrypt(&s.des3_k, 8, b, b); });
  check_block(
      checks, "cast key schedule", kCastVector,
      [&](unsigned char* b) { cast128_encrypt(&s.cast_k, 8, b, b); },
      [&](unsigned char* b) { cast128_decrypt(&s.cast_k, 8, b, b); });
  for (const DigestVector& v : kMd5Vectors) {
    char text[33];
    md5_hex(reinterpret_cast<const unsigned char*>(v.message), std::strlen(v.message), text);
    checks.text(std::string("md5 of \"") + v.message + "\"", text, v.hex);
  }
}

}  // namespace

Library nettle_library() {
  Library lib;
  lib.id = "nettle";
  lib.label = "nettle " + std::to_string(nettle_version_major()) + "." +
              std::to_string(nettle_version_minor());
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
      {"cast key schedule", cast_key},
      {"cast encrypt, 4 KiB of blocks", cast_e_buffer},
      {"cast encrypt, chained", cast_e_chained},
      {"cast decrypt, 4 KiB of blocks", cast_d_buffer},
      {"cast decrypt, chained", cast_d_chained},
      {"md5 64 B", md5_row<kDigestSizes[0]>},
      {"md5 1 KiB", md5_row<kDigestSizes[1]>},
      {"md5 1 MiB", md5_row<kDigestSizes[2]>},
  };
  lib.md5_hex = md5_hex;
  lib.md5_file_hex = md5_file_hex;
  lib.file_method = "fread of 64 KiB + md5_update";
  return lib;
}

}  // namespace bench
