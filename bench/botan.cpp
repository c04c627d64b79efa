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

namespace cipherkit_bench {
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

// One encrypt() or decrypt() of one block, in place.
template <auto Object>
constexpr auto encrypt = [](State& s, unsigned char* b) { (s.*Object)->encrypt(b); };
template <auto Object>
constexpr auto decrypt = [](State& s, unsigned char* b) { (s.*Object)->decrypt(b); };

// Botan makes the encryption and decryption schedules together in set_key.
template <auto Object, auto Key, std::size_t n>
constexpr auto set_key = [](State& s) {
  (s.*Object)->set_key(s.*Key, n);
  return 1;
};
constexpr auto& des_key = set_key<&State::des_k, &State::des_key, 8>;
constexpr auto& des3_key = set_key<&State::des3_k, &State::des3_key, 24>;
constexpr auto& idea_key = set_key<&State::idea_k, &State::idea_key, 16>;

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
    return copy_digest_text(pipe.read_all_as_string(), out);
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
  des_key(s);
  des3_key(s);
  idea_key(s);
  pair("des key schedule", measured("des"), *s.des_k);
  pair("3des key schedule", measured("3des"), *s.des3_k);
  pair("idea key schedules", measured("idea"), *s.idea_k);
  check_md5(checks, md5_hex);
}

}  // namespace

Library botan_library() {
  return peer_library<state, md5_hex>(
      "botan",
      "Botan " + std::to_string(Botan::version_major()) + "." +
          std::to_string(Botan::version_minor()) + "." + std::to_string(Botan::version_patch()),
      verify, md5_file_hex, "Pipe(Hash_Filter, Hex_Encoder) from DataSource_Stream",
      {peer_cipher<state, des_key, encrypt<&State::des>, decrypt<&State::des>>("des"),
       peer_cipher<state, des3_key, encrypt<&State::des3>, decrypt<&State::des3>>("3des"),
       // One set_key makes both IDEA schedules, so it stands in both key-schedule rows.
       peer_cipher<state, idea_key, encrypt<&State::idea>, decrypt<&State::idea>>(
           "idea", key_row<state, idea_key>)});
}

}  // namespace cipherkit_bench
