// Crypto++: one ProcessBlock call per block; MD5 through Weak::MD5; files through FileSource.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/cast.h>
#include <cryptopp/config_ver.h>
#include <cryptopp/cryptlib.h>
#include <cryptopp/des.h>
#include <cryptopp/files.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/idea.h>
#include <cryptopp/md5.h>
#include <cryptopp/rc5.h>

#include "adapter.h"

namespace cipherkit_client {
namespace {
namespace cp = CryptoPP;

struct State : RowData {
  cp::DES::Encryption des_e;
  cp::DES::Decryption des_d;
  cp::DES_EDE3::Encryption des3_e;
  cp::DES_EDE3::Decryption des3_d;
  cp::RC5::Encryption rc5_e;
  cp::RC5::Decryption rc5_d;
  cp::IDEA::Encryption idea_e;
  cp::IDEA::Decryption idea_d;
  cp::CAST128::Encryption cast_e;
  cp::CAST128::Decryption cast_d;
  // Scratch objects for the key-schedule rows.
  cp::DES::Encryption des_k;
  cp::DES_EDE3::Encryption des3_k;
  cp::RC5::Encryption rc5_k;
  cp::IDEA::Encryption idea_ek;
  cp::IDEA::Decryption idea_dk;
  cp::CAST128::Encryption cast_k;
  cp::Weak::MD5 md5;

  State() {
    des_e.SetKey(des_key, 8);
    des_d.SetKey(des_key, 8);
    des3_e.SetKey(des3_key, 24);
    des3_d.SetKey(des3_key, 24);
    rc5_e.SetKeyWithRounds(rc5_key, 16, 12);
    rc5_d.SetKeyWithRounds(rc5_key, 16, 12);
    idea_e.SetKey(idea_key, 16);
    idea_d.SetKey(idea_key, 16);
    cast_e.SetKey(cast_key, 8);
    cast_d.SetKey(cast_key, 8);
  }
};

State& state() {
  static State* const s = new State;
  return *s;
}

#define BLOCK_ROWS(ident, object)                                                             \
  std::uint64_t ident##_buffer(std::size_t calls) {                                           \
    State& s = state();                                                                       \
    return over_buffer(s.buffer, calls, [&](unsigned char* b) { s.object.ProcessBlock(b); }); \
  }                                                                                           \
  std::uint64_t ident##_chained(std::size_t calls) {                                          \
    State& s = state();                                                                       \
    return chained(s.chain, calls, [&](unsigned char* b) { s.object.ProcessBlock(b); });      \
  }
BLOCK_ROWS(des_e, des_e)
BLOCK_ROWS(des_d, des_d)
BLOCK_ROWS(des3_e, des3_e)
BLOCK_ROWS(des3_d, des3_d)
BLOCK_ROWS(rc5_e, rc5_e)
BLOCK_ROWS(rc5_d, rc5_d)
BLOCK_ROWS(idea_e, idea_e)
BLOCK_ROWS(idea_d, idea_d)
BLOCK_ROWS(cast_e, cast_e)
BLOCK_ROWS(cast_d, cast_d)
#undef BLOCK_ROWS

std::uint64_t des_key(std::size_t calls) {
  State& s = state();
  return repeated(calls, [&] {
    s.des_k.SetKey(s.des_key, 8);
    return 1;
  });
}
std::uint64_t des3_key(std::size_t calls) {
  State& s = state();
  return repeated(calls, [&] {
    s.des3_k.SetKey(s.des3_key, 24);
    return 1;
  });
}
std::uint64_t rc5_key(std::size_t calls) {
  State& s = state();
  return repeated(calls, [&] {
    s.rc5_k.SetKeyWithRounds(s.rc5_key, 16, 12);
    return 1;
  });
}
std::uint64_t idea_ekey(std::size_t calls) {
  State& s = state();
  return repeated(calls, [&] {
    s.idea_ek.SetKey(s.idea_key, 16);
    return 1;
  });
}
std::uint64_t idea_dkey(std::size_t calls) {
  State& s = state();
  return repeated(calls, [&] {
    s.idea_dk.SetKey(s.idea_key, 16);
    return 1;
  });
}
std::uint64_t cast_key(std::size_t calls) {
  State& s = state();
  return repeated(calls, [&] {
    s.cast_k.SetKey(s.cast_key, 8);
    return 1;
  });
}

bool md5_hex(const unsigned char* data, std::size_t n, char out[33]) {
  unsigned char digest[16];
  state().md5.CalculateDigest(digest, data, n);
  digest_to_hex(digest, out);
  return true;
}

bool md5_file_hex(const char* path, char out[33]) {
  try {
    cp::Weak::MD5 md5;
    std::string hex;
    cp::FileSource source(
        path, true, new cp::HashFilter(md5, new cp::HexEncoder(new cp::StringSink(hex), false)));
    if (hex.size() != 32) return false;
    std::memcpy(out, hex.data(), 32);
    out[32] = '\0';
    return true;
  } catch (const cp::Exception&) {
    return false;
  }
}

void verify(Checks& checks) {
  State& s = state();
  auto pair = [&](const char* what, const CipherVector& v, cp::BlockTransformation& e,
                  cp::BlockTransformation& d) {
    check_block(
        checks, what, v, [&](unsigned char* b) { e.ProcessBlock(b); },
        [&](unsigned char* b) { d.ProcessBlock(b); });
  };
  pair("des", measured("des"), s.des_e, s.des_d);
  pair("3des", measured("3des"), s.des3_e, s.des3_d);
  pair("rc5", measured("rc5"), s.rc5_e, s.rc5_d);
  pair("idea", measured("idea"), s.idea_e, s.idea_d);
  pair("cast", measured("cast"), s.cast_e, s.cast_d);
  // The key-schedule rows' objects, after one schedule each.
  des_key(1);
  des3_key(1);
  rc5_key(1);
  idea_ekey(1);
  idea_dkey(1);
  cast_key(1);
  pair("des key schedule", measured("des"), s.des_k, s.des_d);
  pair("3des key schedule", measured("3des"), s.des3_k, s.des3_d);
  pair("rc5 key schedule", measured("rc5"), s.rc5_k, s.rc5_d);
  pair("idea key schedules", measured("idea"), s.idea_ek, s.idea_dk);
  pair("cast key schedule", measured("cast"), s.cast_k, s.cast_d);
  check_md5(checks, md5_hex);
}

}  // namespace

Library cryptopp_library() {
  const int v = cp::LibraryVersion();
  Library lib = make_library("cryptopp",
                             "Crypto++ " + std::to_string(v / 100) + "." +
                                 std::to_string(v / 10 % 10) + "." + std::to_string(v % 10),
                             verify);
  add_cipher_rows(lib.rows, "des", des_key, CIPHERKIT_BENCH_BLOCKS(des));
  add_cipher_rows(lib.rows, "3des", des3_key, CIPHERKIT_BENCH_BLOCKS(des3));
  add_cipher_rows(lib.rows, "rc5", rc5_key, CIPHERKIT_BENCH_BLOCKS(rc5));
  add_cipher_rows(lib.rows, "idea", idea_ekey, CIPHERKIT_BENCH_BLOCKS(idea), idea_dkey);
  add_cipher_rows(lib.rows, "cast", cast_key, CIPHERKIT_BENCH_BLOCKS(cast));
  add_md5_rows<state, md5_hex>(lib.rows);
  lib.md5_hex = md5_hex;
  lib.md5_file_hex = md5_file_hex;
  lib.file_method = "FileSource + HashFilter";
  return lib;
}

}  // namespace cipherkit_client
