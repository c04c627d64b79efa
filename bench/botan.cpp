// Botan 2: one encrypt()/decrypt() call (encrypt_n of one block) per block; MD5 through
// HashFunction; files through a Pipe. Botan 2 has no RC5, and its CAST-128 takes 11 to 16 key
// bytes only, so it has no CAST row with an 8-byte key.
#include <botan/block_cipher.h>
#include <botan/data_src.h>
#include <botan/filters.h>
#include <botan/hash.h>
#include <botan/pipe.h>
#include <botan/version.h>

#include <memory>

#include "adapter.h"

namespace cipherkit_client {
namespace {

struct State : RowData {
  std::unique_ptr<Botan::BlockCipher> des = Botan::BlockCipher::create_or_throw("DES");
  std::unique_ptr<Botan::BlockCipher> des3 = Botan::BlockCipher::create_or_throw("TripleDES");
  std::unique_ptr<Botan::BlockCipher> idea = Botan::BlockCipher::create_or_throw("IDEA");
  std::unique_ptr<Botan::BlockCipher> des_k = Botan::BlockCipher::create_or_throw("DES");
  std::unique_ptr<Botan::BlockCipher> des3_k = Botan::BlockCipher::create_or_throw("TripleDES");
  std::unique_ptr<Botan::BlockCipher> idea_k = Botan::BlockCipher::create_or_throw("IDEA");
  std::unique_ptr<Botan::HashFunction> md5 = Botan::HashFunction::create_or_throw("MD5");

  State() {
    des->set_key(des_key, 8);
    des3->set_key(des3_key, 24);
    idea->set_key(idea_key, 16);
  }
};

State& state() {
  static State* const s = new State;
  return *s;
}

#define BLOCK_ROWS(ident, object, method)                                        \
  std::uint64_t ident##_buffer(std::size_t calls) {                              \
    State& s = state();                                                          \
    const Botan::BlockCipher& c = *s.object;                                     \
    return over_buffer(s.buffer, calls, [&](unsigned char* b) { c.method(b); }); \
  }                                                                              \
  std::uint64_t ident##_chained(std::size_t calls) {                             \
    State& s = state();                                                          \
    const Botan::BlockCipher& c = *s.object;                                     \
    return chained(s.chain, calls, [&](unsigned char* b) { c.method(b); });      \
  }
BLOCK_ROWS(des_e, des, encrypt)
BLOCK_ROWS(des_d, des, decrypt)
BLOCK_ROWS(des3_e, des3, encrypt)
BLOCK_ROWS(des3_d, des3, decrypt)
BLOCK_ROWS(idea_e, idea, encrypt)
BLOCK_ROWS(idea_d, idea, decrypt)
#undef BLOCK_ROWS

// Botan makes the encryption and decryption schedules together in set_key.
std::uint64_t des_key(std::size_t calls) {
  State& s = state();
  return repeated(calls, [&] {
    s.des_k->set_key(s.des_key, 8);
    return 1;
  });
}
std::uint64_t des3_key(std::size_t calls) {
  State& s = state();
  return repeated(calls, [&] {
    s.des3_k->set_key(s.des3_key, 24);
    return 1;
  });
}
std::uint64_t idea_key(std::size_t calls) {
  State& s = state();
  return repeated(calls, [&] {
    s.idea_k->set_key(s.idea_key, 16);
    return 1;
  });
}

bool md5_hex(const unsigned char* data, std::size_t n, char out[33]) {
  Botan::HashFunction& h = *state().md5;
  unsigned char digest[16];
  h.update(data, n);
  h.final(digest);
  digest_to_hex(digest, out);
  return true;
}

bool md5_file_hex(const char* path, char out[33]) {
  try {
    Botan::DataSource_Stream source(path, true);
    Botan::Pipe pipe(new Botan::Hash_Filter("MD5"),
                     new Botan::Hex_Encoder(Botan::Hex_Encoder::Lowercase));
    pipe.process_msg(source);
    const std::string hex = pipe.read_all_as_string();
    if (hex.size() != 32) return false;
    std::memcpy(out, hex.data(), 32);
    out[32] = '\0';
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void verify(Checks& checks) {
  State& s = state();
  auto pair = [&](const char* what, const CipherVector& v, const Botan::BlockCipher& c) {
    check_block(
        checks, what, v, [&](unsigned char* b) { c.encrypt(b); },
        [&](unsigned char* b) { c.decrypt(b); });
  };
  pair("des", measured("des"), *s.des);
  pair("3des", measured("3des"), *s.des3);
  pair("idea", measured("idea"), *s.idea);
  des_key(1);
  des3_key(1);
  idea_key(1);
  pair("des key schedule", measured("des"), *s.des_k);
  pair("3des key schedule", measured("3des"), *s.des3_k);
  pair("idea key schedules", measured("idea"), *s.idea_k);
  check_md5(checks, md5_hex);
}

}  // namespace

Library botan_library() {
  Library lib = make_library("botan",
                             "Botan " + std::to_string(Botan::version_major()) + "." +
                                 std::to_string(Botan::version_minor()) + "." +
                                 std::to_string(Botan::version_patch()),
                             verify);
  add_cipher_rows(lib.rows, "des", des_key, CIPHERKIT_BENCH_BLOCKS(des));
  add_cipher_rows(lib.rows, "3des", des3_key, CIPHERKIT_BENCH_BLOCKS(des3));
  // One set_key makes both IDEA schedules, so it stands in both key-schedule rows.
  add_cipher_rows(lib.rows, "idea", idea_key, CIPHERKIT_BENCH_BLOCKS(idea), idea_key);
  add_md5_rows<state, md5_hex>(lib.rows);
  lib.md5_hex = md5_hex;
  lib.md5_file_hex = md5_file_hex;
  lib.file_method = "Pipe(Hash_Filter, Hex_Encoder) from DataSource_Stream";
  return lib;
}

}  // namespace cipherkit_client
