// Shared by the fuzz targets of cipherkit_modes.h: how an input picks cipher, key, IV, the pieces
// a message is fed in and the message, and a driver that feeds it to a ModeCipher. Every call
// gets exactly the room it asks for, in a heap buffer of its own, so that AddressSanitizer sees a
// write or read past it.
//
// Input: 1 selector byte (cipher = selector % the number of cipher descriptions; the targets read
// the rest of it), 24 key bytes (each cipher takes the first of its default key size), 8 IV bytes,
// 1 byte n, n % 8 piece sizes (used in turn until the message is fed), then the message.
#ifndef CIPHERKIT_FUZZ_MODES_FUZZ_H
#define CIPHERKIT_FUZZ_MODES_FUZZ_H

#include <cipherkit_modes.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/ciphers.h"
#include "fuzz_common.h"

namespace cipherkit_fuzz {

// The fuzzers are clients of the client layer and use its names as their own.
using namespace cipherkit_client;

using cipherkit::Direction;
using cipherkit::Padding;
using cipherkit::Status;

struct ModesInput {
  CEncrypt object;
  unsigned selector;  // what the cipher's choice left of it, for the target's own choices
  std::unique_ptr<cipherkit::BlockCipher> cipher;  // over object
  const std::uint8_t* iv;
  Bytes pieces;  // piece sizes, 0 for an empty update; none for one update
  Bytes message;
};

// False when the input is too short to hold the fixed part.
inline bool read_input(const std::uint8_t* data, std::size_t size, ModesInput& input) {
  IEncrypt& object = input.object;
  constexpr std::size_t kFixed = 1 + 24 + 8 + 1;
  if (size < kFixed) return false;
  const std::uint8_t* key = data + 1;
  const std::size_t ciphers = sizeof kCiphers / sizeof kCiphers[0];
  const CipherDescription& cipher = kCiphers[data[0] % ciphers];
  input.cipher = cipher.make(object, key, cipher.default_key_size);
  input.selector = data[0] / static_cast<unsigned>(ciphers);
  input.iv = data + 25;
  const std::size_t count = std::min<std::size_t>(data[33] % 8, size - kFixed);
  input.pieces.assign(data + kFixed, data + kFixed + count);
  if (std::all_of(input.pieces.begin(), input.pieces.end(),
                  [](unsigned char n) { return n == 0; })) {
    input.pieces.clear();  // sizes of 0 alone would never feed the message
  }
  input.message.assign(data + kFixed + count, data + size);
  return true;
}

struct Crypted {
  cipherkit::Status status;
  Bytes bytes;
};

// One message through a new ModeCipher: in pieces of the given sizes (used in turn; none: one
// update) and finish, or all at once through finish(in, ...). In place, each piece is
// transformed in its own buffer. Checks that update writes exactly what update_size() said.
inline Crypted crypt(const cipherkit::BlockCipher& cipher, cipherkit::Mode mode,
                     cipherkit::Direction direction, cipherkit::Padding padding,
                     const std::uint8_t* iv, const Bytes& in, const Bytes* pieces,
                     bool in_place = false) {
  cipherkit::ModeCipher stream(cipher, mode, direction, padding, iv, cipherkit::iv_size(mode));
  Crypted out{cipherkit::Status::ok, {}};
  if (pieces == nullptr) {
    const std::size_t room = stream.update_size(in.size()) + stream.finish_size();
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[room]);
    const cipherkit::Result r = stream.finish(in.data(), in.size(), buffer.get(), room);
    check(r.status != cipherkit::Status::output_too_small, "exact room refused");
    out.status = r.status;
    out.bytes.assign(buffer.get(), buffer.get() + r.size);
    return out;
  }
  std::size_t at = 0;
  for (std::size_t i = 0; at < in.size() || i == 0; ++i) {
    const std::size_t wanted = pieces->empty() ? in.size() : (*pieces)[i % pieces->size()];
    const std::size_t n = std::min(wanted, in.size() - at);
    const std::size_t room = stream.update_size(n);
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[in_place ? std::max(n, room) : room]);
    std::unique_ptr<unsigned char[]> piece(new unsigned char[n]);
    std::copy(in.begin() + static_cast<std::ptrdiff_t>(at),
              in.begin() + static_cast<std::ptrdiff_t>(at + n),
              in_place ? buffer.get() : piece.get());
    const cipherkit::Result r =
        stream.update(in_place ? buffer.get() : piece.get(), n, buffer.get(), room);
    check(r.status == cipherkit::Status::ok, "update failed");
    check(r.size == room, "update wrote other than update_size()");
    out.bytes.insert(out.bytes.end(), buffer.get(), buffer.get() + r.size);
    at += n;
  }
  const std::size_t room = stream.finish_size();
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[room]);
  const cipherkit::Result r = stream.finish(buffer.get(), room);
  out.status = r.status;
  out.bytes.insert(out.bytes.end(), buffer.get(), buffer.get() + r.size);
  const cipherkit::Result again = stream.update(buffer.get(), 0, buffer.get(), room);
  check(again.status == cipherkit::Status::finished, "usable after finish");
  return out;
}

// At once and in pieces agree: the same status, and on success the same bytes. On failure, at
// once leaves nothing written, while in pieces what came before the last call is out already.
inline void check_agree(const Crypted& once, const Crypted& pieces, const char* what) {
  check(once.status == pieces.status, what);
  check(once.status == cipherkit::Status::ok ? once.bytes == pieces.bytes : once.bytes.empty(),
        what);
}

}  // namespace cipherkit_fuzz

#endif  // CIPHERKIT_FUZZ_MODES_FUZZ_H
