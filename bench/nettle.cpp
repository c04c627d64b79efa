// nettle: des_encrypt & co. with a length of one block per call; MD5 through md5_update. nettle
// has no RC5 or IDEA, and no file reading of its own: its file row is an fread loop.
#include <nettle/cast128.h>
#include <nettle/des.h>
#include <nettle/md5.h>
#include <nettle/version.h>

#include "adapter.h"

namespace cipherkit_client {
namespace {

struct State : RowData {
  des_ctx des;
  des3_ctx des3;
  cast128_ctx cast;
  des_ctx des_k;
  des3_ctx des3_k;
  cast128_ctx cast_k;

  State() {
    des_set_key(&des, des_key);
    des3_set_key(&des3, des3_key);
    cast5_set_key(&cast, 8, cast_key);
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
  return repeated(calls, [&] { return des_set_key(&s.des_k, s.des_key); });
}
std::uint64_t des3_key(std::size_t calls) {
  State& s = state();
  return repeated(calls, [&] { return des3_set_key(&s.des3_k, s.des3_key); });
}
std::uint64_t cast_key(std::size_t calls) {
  State& s = state();
  return repeated(calls, [&] {
    cast5_set_key(&s.cast_k, 8, s.cast_key);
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

bool md5_file_hex(const char* path, char out[33]) {
  md5_ctx ctx;
  md5_init(&ctx);
  const bool ok = fread_chunks(
      path, [&](const unsigned char* data, std::size_t n) { md5_update(&ctx, n, data); });
  unsigned char digest[16];
  md5_digest(&ctx, 16, digest);
  if (ok) digest_to_hex(digest, out);
  return ok;
}

void verify(Checks& checks) {
  State& s = state();
  check_block(
      checks, "des", measured("des"), [&](unsigned char* b) { des_encrypt(&s.des, 8, b, b); },
      [&](unsigned char* b) { des_decrypt(&s.des, 8, b, b); });
  check_block(
      checks, "3des", measured("3des"), [&](unsigned char* b) { des3_encrypt(&s.des3, 8, b, b); },
      [&](unsigned char* b) { des3_decrypt(&s.des3, 8, b, b); });
  check_block(
      checks, "cast", measured("cast"),
      [&](unsigned char* b) { cast128_encrypt(&s.cast, 8, b, b); },
      [&](unsigned char* b) { cast128_decrypt(&s.cast, 8, b, b); });
  des_key(1);
  des3_key(1);
  cast_key(1);
  check_block(
      checks, "des key schedule", measured("des"),
      [&](unsigned char* b) { des_encrypt(&s.des_k, 8, b, b); },
      [&](unsigned char* b) { des_decrypt(&s.des_k, 8, b, b); });
  check_block(
      checks, "3des key schedule", measured("3des"),
      [&](unsigned char* b) { des3_encrypt(&s.des3_k, 8, b, b); },
      [&](unsigned char* b) { des3_decrypt(&s.des3_k, 8, b, b); });
  check_block(
      checks, "cast key schedule", measured("cast"),
      [&](unsigned char* b) { cast128_encrypt(&s.cast_k, 8, b, b); },
      [&](unsigned char* b) { cast128_decrypt(&s.cast_k, 8, b, b); });
  check_md5(checks, md5_hex);
}

}  // namespace

Library nettle_library() {
  Library lib = make_library("nettle",
                             "nettle " + std::to_string(nettle_version_major()) + "." +
                                 std::to_string(nettle_version_minor()),
                             verify);
  add_cipher_rows(lib.rows, "des", des_key, CIPHERKIT_BENCH_BLOCKS(des));
  add_cipher_rows(lib.rows, "3des", des3_key, CIPHERKIT_BENCH_BLOCKS(des3));
  add_cipher_rows(lib.rows, "cast", cast_key, CIPHERKIT_BENCH_BLOCKS(cast));
  add_md5_rows<state, md5_hex>(lib.rows);
  lib.md5_hex = md5_hex;
  lib.md5_file_hex = md5_file_hex;
  lib.file_method = "fread of 64 KiB + md5_update";
  return lib;
}

}  // namespace cipherkit_client
