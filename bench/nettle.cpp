// nettle: des_encrypt & co. with a length of one block per call; MD5 through md5_update. nettle
// has no RC5 or IDEA, and no file reading of its own: its file row is an fread loop.
#include <nettle/cast128.h>
#include <nettle/des.h>
#include <nettle/md5.h>
#include <nettle/version.h>

#include "adapter.h"

namespace cipherkit_bench {
namespace {

// Holds two sets of contexts. The constructor keys the first for the block operations; the _k set
// belongs to the key schedule functions, which overwrite it on each call, so running them never
// disturbs the first set. The constructor leaves the _k contexts unset.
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
    // The 8 is the key length in bytes. CAST-128 runs 12 rounds instead of 16 for keys of up to 80
    // bits, so this length also decides the cost per block.
    cast5_set_key(&cast, 8, cast_key);
  }
};

// Built on the first call and kept until the process ends, so its contexts stay valid for every
// later caller.
State& state() {
  static State* const s = new State;
  return *s;
}

// One call of a nettle cipher function with a length of one block, in place.
template <auto Function, auto Context>
constexpr auto crypt = [](State& s, unsigned char* b) { Function(&(s.*Context), 8, b, b); };

// At namespace scope des_key is this function, while s.des_key is the key bytes inherited from
// RowData; the same holds for the two below.
constexpr auto des_key = [](State& s) { return des_set_key(&s.des_k, s.des_key); };
constexpr auto des3_key = [](State& s) { return des3_set_key(&s.des3_k, s.des3_key); };
constexpr auto cast_key = [](State& s) {
  cast5_set_key(&s.cast_k, 8, s.cast_key);
  // cast5_set_key returns nothing, so a constant stands in for the int that the two DES functions
  // pass on.
  return 1;
};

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
  // The digest is finished even after a failed read, but out is written only on success; on false
  // the caller must not use it.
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
  // The schedules must run before the next three checks, which encrypt and decrypt with the _k
  // contexts and so prove the timed key functions themselves.
  des_key(s);
  des3_key(s);
  cast_key(s);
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
  // Only the in-memory digest is checked here, not md5_file_hex.
  check_md5(checks, md5_hex);
}

}  // namespace

Library nettle_library() {
  return peer_library<state, md5_hex>(
      "nettle",
      "nettle " + std::to_string(nettle_version_major()) + "." +
          std::to_string(nettle_version_minor()),
      verify, md5_file_hex, "fread of 64 KiB + md5_update",
      {CIPHERKIT_PEER_FUNCTIONS("des", des_key, des_encrypt, des_decrypt, des),
       CIPHERKIT_PEER_FUNCTIONS("3des", des3_key, des3_encrypt, des3_decrypt, des3),
       CIPHERKIT_PEER_FUNCTIONS("cast", cast_key, cast128_encrypt, cast128_decrypt, cast)});
}

}  // namespace cipherkit_bench
