// What the peers' adapters share around their own library calls: the data their rows work on,
// the in-memory digest rows, the digest checks, the fread loop of the libraries without file
// reading of their own and the row names of the table.
#ifndef CIPHERKIT_BENCH_ADAPTER_H
#define CIPHERKIT_BENCH_ADAPTER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench.h"
#include "client/ciphers.h"
#include "client/measure.h"

namespace cipherkit_client {

// The known answer, and with it the key, that a cipher's rows are timed and checked with (for
// triple DES: K1 K2 K3 as one 24-byte key).
inline const cipherkit_client::CipherVector& measured(const char* cipher) {
  return cipherkit_client::measured_vector(*cipherkit_client::find_cipher(cipher));
}
inline const unsigned char* key_of(const char* cipher) { return measured(cipher).key.data(); }

// The buffer of the throughput rows, the block of the chained rows and the message of the
// digest rows, filled the same way for every library. Each adapter's state derives from it.
struct RowData {
  alignas(64) unsigned char buffer[cipherkit_client::kBufferBytes];
  alignas(64) unsigned char chain[8];
  alignas(64) unsigned char message[cipherkit_client::kDigestSizes[2]];
  // The keys of the measured vectors, in the standard's byte order: DES 8 bytes, triple DES 24
  // (K1 K2 K3), RC5 16, IDEA 16, CAST-128 8.
  const unsigned char* const des_key = key_of("des");
  const unsigned char* const des3_key = key_of("3des");
  const unsigned char* const rc5_key = key_of("rc5");
  const unsigned char* const idea_key = key_of("idea");
  const unsigned char* const cast_key = key_of("cast");

  RowData() {
    cipherkit_client::fill_pattern(buffer, cipherkit_client::kBufferBytes, 1);
    cipherkit_client::fill_pattern(chain, 8, 2);
    cipherkit_client::fill_pattern(message, sizeof message, 3);
  }
};

using Md5Hex = bool (*)(const unsigned char* data, std::size_t n, char out[33]);

// The digest row of n bytes: `calls` digests of the state's message as hex text. `State` is
// the adapter's state() (a RowData), `Hex` its md5_hex.
template <auto State, Md5Hex Hex, std::size_t n>
std::uint64_t md5_row(std::size_t calls) {
  auto& s = State();
  char text[33];
  return cipherkit_client::repeated(calls, [&] {
    Hex(s.message, n, text);
    return static_cast<unsigned char>(text[0]);
  });
}

// Appends the three in-memory digest rows.
template <auto State, Md5Hex Hex>
void add_md5_rows(std::vector<RowRun>& rows) {
  using cipherkit_client::digest_row_name;
  using cipherkit_client::kDigestSizes;
  rows.push_back({digest_row_name(kDigestSizes[0]), md5_row<State, Hex, kDigestSizes[0]>});
  rows.push_back({digest_row_name(kDigestSizes[1]), md5_row<State, Hex, kDigestSizes[1]>});
  rows.push_back({digest_row_name(kDigestSizes[2]), md5_row<State, Hex, kDigestSizes[2]>});
}

// Checks md5_hex on the RFC 1321 suite.
inline void check_md5(Checks& checks, Md5Hex md5_hex) {
  for (const cipherkit_client::DigestVector& v : cipherkit_client::md5_known_answers()) {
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

// The four block rows of one cipher.
struct BlockRowFunctions {
  RowFunction encrypt_buffer;
  RowFunction encrypt_chained;
  RowFunction decrypt_buffer;
  RowFunction decrypt_chained;
};
// The block rows <ident>_e_buffer, <ident>_e_chained, <ident>_d_buffer and <ident>_d_chained of
// an adapter.
#define CIPHERKIT_BENCH_BLOCKS(ident)                                        \
  ::cipherkit_client::BlockRowFunctions {                                    \
    ident##_e_buffer, ident##_e_chained, ident##_d_buffer, ident##_d_chained \
  }

// Appends the rows of one cipher, named as in our table (client/measure.h): its key schedule
// (for IDEA also its decryption schedule, when the library has that row) and its block
// operations.
inline void add_cipher_rows(std::vector<RowRun>& rows, const char* cipher, RowFunction key,
                            const BlockRowFunctions& blocks, RowFunction decrypt_key = nullptr) {
  const cipherkit_client::CipherRowNames names =
      cipherkit_client::row_names(*cipherkit_client::find_cipher(cipher));
  rows.push_back({names.key, key});
  if (decrypt_key != nullptr) rows.push_back({names.decrypt_key, decrypt_key});
  rows.push_back({names.encrypt_buffer, blocks.encrypt_buffer});
  rows.push_back({names.encrypt_chained, blocks.encrypt_chained});
  rows.push_back({names.decrypt_buffer, blocks.decrypt_buffer});
  rows.push_back({names.decrypt_chained, blocks.decrypt_chained});
}

}  // namespace cipherkit_client

#endif  // CIPHERKIT_BENCH_ADAPTER_H
