// What the tests of cipherkit_modes.h share: the five keyed ciphers and the modes by the names
// that tests/vectors/modes.txt uses, and a driver that feeds a message through a ModeCipher in
// pieces. Header-only.
#ifndef CIPHERKIT_TESTS_MODES_SUPPORT_H
#define CIPHERKIT_TESTS_MODES_SUPPORT_H

#include <cipherkit_modes.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/ciphers.h"
#include "support/test_support.h"

namespace cipherkit_test {

// The tests are clients of the client layer and use its names as their own.
using namespace cipherkit_client;

// A cipher description by name or alias, keyed through the exported key operations with a key
// of one of the sizes IEncrypt takes (3des: K1 K2 K3 as 24 bytes). Fails the test (and returns
// null) for an unknown name or a key of another size.
inline KeyedCipher make_cipher(IEncrypt& object, const std::string& name, const Bytes& key) {
  const CipherDescription* cipher = find_cipher(name);
  if (cipher == nullptr) {
    ADD_FAILURE() << "no cipher named " << name;
    return nullptr;
  }
  if (!cipher->key_sizes.contains(key.size())) {
    ADD_FAILURE() << name << " takes no key of " << key.size() << " bytes";
    return nullptr;
  }
  return cipher->make(object, key.data(), key.size());
}

struct NamedMode {
  const char* name;
  cipherkit::Mode mode;
  cipherkit::Padding padding;
};

inline const std::vector<NamedMode>& named_modes() {
  using cipherkit::Mode;
  using cipherkit::Padding;
  static const std::vector<NamedMode> modes = {
      {"ecb", Mode::ecb, Padding::none},     {"ecb-pkcs7", Mode::ecb, Padding::pkcs7},
      {"cbc", Mode::cbc, Padding::none},     {"cbc-pkcs7", Mode::cbc, Padding::pkcs7},
      {"cfb64", Mode::cfb64, Padding::none}, {"ofb64", Mode::ofb, Padding::none},
      {"ctr", Mode::ctr, Padding::none},
  };
  return modes;
}

// ECB and CBC without padding take whole blocks only.
inline bool whole_blocks_only(const NamedMode& mode) {
  return mode.padding == cipherkit::Padding::none &&
         (mode.mode == cipherkit::Mode::ecb || mode.mode == cipherkit::Mode::cbc);
}

// Fails the test (and returns the first mode) for an unknown name.
inline const NamedMode& mode_named(const std::string& name) {
  for (const NamedMode& m : named_modes()) {
    if (name == m.name) return m;
  }
  ADD_FAILURE() << "no mode named " << name;
  return named_modes().front();
}

// The first iv_size(mode) bytes of iv: none for ECB.
inline Bytes iv_for(const NamedMode& mode, const Bytes& iv) {
  return Bytes(iv.begin(), iv.begin() + static_cast<std::ptrdiff_t>(cipherkit::iv_size(mode.mode)));
}

// What a message gave: the status of the first call that failed (or ok), and the bytes out.
struct Crypted {
  cipherkit::Status status;
  Bytes bytes;
};

// Feeds `in` to a new ModeCipher in pieces that end at `cuts` (ascending offsets into in), then
// finishes. Every call gets exactly the room update_size() or finish_size() asks for, in a
// buffer of its own, so that a write beyond it shows under the sanitizers; with in_place, each
// piece is transformed in that buffer. Checks that update wrote exactly update_size() bytes.
inline Crypted crypt_in_pieces(const cipherkit::BlockCipher& cipher, const NamedMode& mode,
                               cipherkit::Direction direction, const Bytes& iv, const Bytes& in,
                               const std::vector<std::size_t>& cuts, bool in_place = false) {
  cipherkit::ModeCipher stream(cipher, mode.mode, direction, mode.padding, iv.data(), iv.size());
  Crypted result{cipherkit::Status::ok, {}};
  std::size_t at = 0;
  for (std::size_t i = 0; i <= cuts.size(); ++i) {
    const std::size_t end = i < cuts.size() ? cuts[i] : in.size();
    const std::size_t n = end - at;
    const std::size_t expected = stream.update_size(n);
    Bytes piece(in.begin() + static_cast<std::ptrdiff_t>(at),
                in.begin() + static_cast<std::ptrdiff_t>(end));
    Bytes out(in_place ? std::max(n, expected) : expected);
    if (in_place) std::copy(piece.begin(), piece.end(), out.begin());
    const unsigned char* source = in_place ? out.data() : piece.data();
    const cipherkit::Result r = stream.update(source, n, out.data(), expected);
    if (r.status != cipherkit::Status::ok) return {r.status, result.bytes};
    EXPECT_EQ(r.size, expected) << "update of " << n << " bytes at " << at;
    result.bytes.insert(result.bytes.end(), out.begin(),
                        out.begin() + static_cast<std::ptrdiff_t>(r.size));
    at = end;
  }
  Bytes last(stream.finish_size());
  const cipherkit::Result r = stream.finish(last.data(), last.size());
  result.status = r.status;
  result.bytes.insert(result.bytes.end(), last.begin(),
                      last.begin() + static_cast<std::ptrdiff_t>(r.size));
  return result;
}

// The whole message in one call of finish(in, ...), with exactly the room it asks for.
inline Crypted crypt_at_once(const cipherkit::BlockCipher& cipher, const NamedMode& mode,
                             cipherkit::Direction direction, const Bytes& iv, const Bytes& in) {
  cipherkit::ModeCipher stream(cipher, mode.mode, direction, mode.padding, iv.data(), iv.size());
  Bytes out(stream.update_size(in.size()) + stream.finish_size());
  const cipherkit::Result r = stream.finish(in.data(), in.size(), out.data(), out.size());
  out.resize(r.size);
  return {r.status, out};
}

}  // namespace cipherkit_test

#endif  // CIPHERKIT_TESTS_MODES_SUPPORT_H
