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

namespace cipherkit_bench {
namespace {
namespace cp = CryptoPP;

// Presents Crypto++'s ciphers and MD5 as one benchmark library. State holds a keyed object for
// each cipher and direction, since the direction is part of the type here, and separate objects
// that the key-schedule rows rekey, so timing a schedule leaves the block rows' objects alone. The
// lambda templates below turn member pointers into operations, which peer_cipher wraps in timed
// rows. verify works on the same State, and cryptopp_library joins rows, checks and digests.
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

  // The base RowData is complete before this body runs, so its key pointers are ready. In here
  // des_key means that pointer, not the operation of the same name at namespace scope.
  State() {
    des_e.SetKey(des_key, 8);
    des_d.SetKey(des_key, 8);
    des3_e.SetKey(des3_key, 24);
    des3_d.SetKey(des3_key, 24);
    // The round count, 12, must agree with the one in the rc5_key operation, because verify pairs
    // rc5_k with rc5_d.
    rc5_e.SetKeyWithRounds(rc5_key, 16, 12);
    rc5_d.SetKeyWithRounds(rc5_key, 16, 12);
    idea_e.SetKey(idea_key, 16);
    idea_d.SetKey(idea_key, 16);
    cast_e.SetKey(cast_key, 8);
    cast_d.SetKey(cast_key, 8);
  }
};

State& state() {
  // Built on first use and never deleted, so no destructor runs at exit.
  static State* const s = new State;
  return *s;
}

// One ProcessBlock call, in place.
template <auto Object>
constexpr auto process = [](State& s, unsigned char* b) { (s.*Object).ProcessBlock(b); };

// One SetKey call of n key bytes.
template <auto Object, auto Key, std::size_t n>
constexpr auto set_key = [](State& s) {
  (s.*Object).SetKey(s.*Key, n);
  // key_row needs a value to fold; SetKey returns none, so a constant stands in.
  return 1;
};
// RC5 needs its own operation because set_key has no place for the round count.
constexpr auto rc5_key = [](State& s) {
  s.rc5_k.SetKeyWithRounds(s.rc5_key, 16, 12);
  return 1;
};
// These are references to the template's instances, giving each operation a plain name that can be
// passed as a const auto& template argument.
constexpr auto& des_key = set_key<&State::des_k, &State::des_key, 8>;
constexpr auto& des3_key = set_key<&State::des3_k, &State::des3_key, 24>;
constexpr auto& idea_ekey = set_key<&State::idea_ek, &State::idea_key, 16>;
constexpr auto& idea_dkey = set_key<&State::idea_dk, &State::idea_key, 16>;
constexpr auto& cast_key = set_key<&State::cast_k, &State::cast_key, 8>;

bool md5_hex(const unsigned char* data, std::size_t n, char out[33]) {
  unsigned char digest[16];
  // CalculateDigest also restarts the object, so it can be reused for the next message without a
  // reset.
  state().md5.CalculateDigest(digest, data, n);
  digest_to_hex(digest, out);
  return true;
}

bool md5_file_hex(const char* path, char out[33]) {
  try {
    cp::Weak::MD5 md5;
    std::string hex;
    // With true, the constructor pumps the whole file through the chain, so hex is complete on the
    // next line. The source owns the filters made with new, but md5 and hex are held by reference
    // and must outlive it, hence their earlier declaration. The false asks for lowercase digits.
    cp::FileSource source(
        path, true, new cp::HashFilter(md5, new cp::HexEncoder(new cp::StringSink(hex), false)));
    return copy_digest_text(hex, out);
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
  des_key(s);
  des3_key(s);
  rc5_key(s);
  idea_ekey(s);
  idea_dkey(s);
  cast_key(s);
  // The scratch encryptors are paired with the decryptors keyed in the constructor. IDEA has
  // scratch objects for both directions, so its pair tests both new schedules.
  pair("des key schedule", measured("des"), s.des_k, s.des_d);
  pair("3des key schedule", measured("3des"), s.des3_k, s.des3_d);
  pair("rc5 key schedule", measured("rc5"), s.rc5_k, s.rc5_d);
  pair("idea key schedules", measured("idea"), s.idea_ek, s.idea_dk);
  pair("cast key schedule", measured("cast"), s.cast_k, s.cast_d);
  check_md5(checks, md5_hex);
}

}  // namespace

Library cryptopp_library() {
  // The version is packed as three decimal digits: 870 gives 870 / 100 = 8, 870 / 10 % 10 = 7 and
  // 870 % 10 = 0, hence "8.7.0".
  const int v = cp::LibraryVersion();
  return peer_library<state, md5_hex>(
      "cryptopp",
      "Crypto++ " + std::to_string(v / 100) + "." + std::to_string(v / 10 % 10) + "." +
          std::to_string(v % 10),
      verify, md5_file_hex, "FileSource + HashFilter",
      {peer_cipher<state, des_key, process<&State::des_e>, process<&State::des_d>>("des"),
       peer_cipher<state, des3_key, process<&State::des3_e>, process<&State::des3_d>>("3des"),
       peer_cipher<state, rc5_key, process<&State::rc5_e>, process<&State::rc5_d>>("rc5"),
       peer_cipher<state, idea_ekey, process<&State::idea_e>, process<&State::idea_d>>(
           "idea", key_row<state, idea_dkey>),
       peer_cipher<state, cast_key, process<&State::cast_e>, process<&State::cast_d>>("cast")});
}

}  // namespace cipherkit_bench
