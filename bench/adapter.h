// What the peers' adapters share around their own library calls: the data and keys their rows
// work on, the timed rows around each call, the in-memory digest rows, the digest checks, the
// fread loop of the libraries without file reading of their own, and the library's entry.
#ifndef CIPHERKIT_BENCH_ADAPTER_H
#define CIPHERKIT_BENCH_ADAPTER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "bench.h"
#include "client/ciphers.h"
#include "client/measure.h"

namespace cipherkit_bench {

// The benchmarks are clients of the client layer and use its names as their own.
using namespace cipherkit_client;

// The known answer, and with it the key, that a cipher's rows are timed and checked with (for
// triple DES: K1 K2 K3 as one 24-byte key).
inline const CipherVector& measured(const char* cipher) {
  return measured_vector(*cipherkit_client::find_cipher(cipher));
}
inline const unsigned char* key_of(const char* cipher) { return measured(cipher).key.data(); }

// The buffer of the throughput rows, the block of the chained rows and the message of the
// digest rows, filled the same way for every library. Each adapter's state derives from it.
struct RowData {
  alignas(64) unsigned char buffer[kBufferBytes];
  alignas(64) unsigned char chain[8];
  alignas(64) unsigned char message[kDigestSizes[2]];
  // The keys of the measured vectors, in the standard's byte order: DES 8 bytes, triple DES 24
  // (K1 K2 K3), RC5 16, IDEA 16, CAST-128 8.
  const unsigned char* const des_key = key_of("des");
  const unsigned char* const des3_key = key_of("3des");
  const unsigned char* const rc5_key = key_of("rc5");
  const unsigned char* const idea_key = key_of("idea");
  const unsigned char* const cast_key = key_of("cast");

  RowData() {
    fill_pattern(buffer, kBufferBytes, 1);
    fill_pattern(chain, 8, 2);
    fill_pattern(message, sizeof message, 3);
  }
};

using Md5Hex = bool (*)(const unsigned char* data, std::size_t n, char out[33]);

// The digest row of n bytes: `calls` digests of the state's message as hex text. `State` is
// the adapter's state() (a RowData), `Hex` its md5_hex.
template <auto State, Md5Hex Hex, std::size_t n>
std::uint64_t md5_row(std::size_t calls) {
  auto& s = State();
  char text[33];
  return repeated(calls, [&] {
    Hex(s.message, n, text);
    return static_cast<unsigned char>(text[0]);
  });
}

// Appends the three in-memory digest rows.
template <auto State, Md5Hex Hex>
void add_md5_rows(std::vector<RowRun>& rows) {
  rows.push_back({digest_row_name(kDigestSizes[0]), md5_row<State, Hex, kDigestSizes[0]>});
  rows.push_back({digest_row_name(kDigestSizes[1]), md5_row<State, Hex, kDigestSizes[1]>});
  rows.push_back({digest_row_name(kDigestSizes[2]), md5_row<State, Hex, kDigestSizes[2]>});
}

// Checks md5_hex on the RFC 1321 suite.
inline void check_md5(Checks& checks, Md5Hex md5_hex) {
  for (const DigestVector& v : md5_known_answers()) {
    char text[33];
    md5_hex(v.data(), v.message.size(), text);
    checks.text("md5 of \"" + std::string(v.message.begin(), v.message.end()) + "\"", text, v.hex);
  }
}

// Reads the file in chunks of 64 KiB with fread, handing each to update(data, n). False when
// the file cannot be opened or a read fails.
template <class Update>
bool fread_chunks(const char* path, Update&& update) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  static unsigned char chunk[64 * 1024];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) != 0) update(chunk, got);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

using RowFunction = std::uint64_t (*)(std::size_t calls);

// The timed rows of a peer's operations. StateOf is the adapter's state() (a RowData); an
// operation is a constexpr lambda at namespace scope, given the state and, for a block operation,
// the block: each row calls it inline, so every library does exactly the same work around its own
// call.
template <auto StateOf, const auto& Crypt>
std::uint64_t buffer_row(std::size_t calls) {
  auto& s = StateOf();
  return over_buffer(s.buffer, calls, [&](unsigned char* b) { Crypt(s, b); });
}
template <auto StateOf, const auto& Crypt>
std::uint64_t chained_row(std::size_t calls) {
  auto& s = StateOf();
  return chained(s.chain, calls, [&](unsigned char* b) { Crypt(s, b); });
}
// A key-schedule row: Key(state) makes one schedule and returns a value to fold.
template <auto StateOf, const auto& Key>
std::uint64_t key_row(std::size_t calls) {
  auto& s = StateOf();
  return repeated(calls, [&] { return Key(s); });
}

// The rows of one cipher in a peer, named as in our table (client/measure.h): its key schedule,
// for IDEA also its decryption schedule when the library has that row, and its block operations.
struct PeerCipher {
  const char* cipher;
  RowFunction key;
  RowFunction decrypt_key;  // nullptr when the library has no separate row
  RowFunction encrypt_buffer;
  RowFunction encrypt_chained;
  RowFunction decrypt_buffer;
  RowFunction decrypt_chained;
};
template <auto StateOf, const auto& Key, const auto& Encrypt, const auto& Decrypt>
PeerCipher peer_cipher(const char* cipher, RowFunction decrypt_key = nullptr) {
  return {cipher,
          key_row<StateOf, Key>,
          decrypt_key,
          buffer_row<StateOf, Encrypt>,
          chained_row<StateOf, Encrypt>,
          buffer_row<StateOf, Decrypt>,
          chained_row<StateOf, Decrypt>};
}

// peer_cipher for a cipher whose encryption and decryption are two functions of the library on
// one keyed object of the adapter's State, each called through the adapter's
// crypt<Function, Object> (a constexpr lambda template), with the key-schedule operation key.
#define CIPHERKIT_PEER_FUNCTIONS(cipher, key, encrypt, decrypt, object) \
  peer_cipher<state, key, crypt<encrypt, &State::object>, crypt<decrypt, &State::object>>(cipher)

using Md5FileHex = bool (*)(const char* path, char out[33]);

// A peer library: its id, column heading and checks, its digests (the in-memory rows come from
// Hex) with the way it reads files, and its cipher rows.
template <auto StateOf, Md5Hex Hex>
Library peer_library(std::string id, std::string label, void (*verify)(Checks&),
                     Md5FileHex file_hex, std::string file_method,
                     std::initializer_list<PeerCipher> ciphers) {
  Library lib = make_library(std::move(id), std::move(label), verify);
  for (const PeerCipher& c : ciphers) {
    const CipherRowNames names = row_names(*cipherkit_client::find_cipher(c.cipher));
    lib.rows.push_back({names.key, c.key});
    if (c.decrypt_key != nullptr) lib.rows.push_back({names.decrypt_key, c.decrypt_key});
    lib.rows.push_back({names.encrypt_buffer, c.encrypt_buffer});
    lib.rows.push_back({names.encrypt_chained, c.encrypt_chained});
    lib.rows.push_back({names.decrypt_buffer, c.decrypt_buffer});
    lib.rows.push_back({names.decrypt_chained, c.decrypt_chained});
  }
  add_md5_rows<StateOf, Hex>(lib.rows);
  lib.md5_hex = Hex;
  lib.md5_file_hex = file_hex;
  lib.file_method = std::move(file_method);
  return lib;
}

// A digest text that a library produced as a string: copied with its NUL; false unless it is
// 32 digits long.
inline bool copy_digest_text(const std::string& hex, char out[33]) {
  if (hex.size() != 32) return false;
  std::memcpy(out, hex.c_str(), 33);
  return true;
}

}  // namespace cipherkit_bench

#endif  // CIPHERKIT_BENCH_ADAPTER_H
