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
#include "ops_shared.h"

namespace bench {

// The buffer of the throughput rows, the block of the chained rows and the message of the
// digest rows, filled the same way for every library. Each adapter's state derives from it.
struct RowData {
  alignas(64) unsigned char buffer[cipherkit_ops::kBufferBytes];
  alignas(64) unsigned char chain[8];
  alignas(64) unsigned char message[1024 * 1024];

  RowData() {
    cipherkit_ops::fill_pattern(buffer, cipherkit_ops::kBufferBytes, 1);
    cipherkit_ops::fill_pattern(chain, 8, 2);
    cipherkit_ops::fill_pattern(message, sizeof message, 3);
  }
};

// The three triple DES keys as one 24-byte key, K1 first.
inline void des3_key_bytes(unsigned char out[24]) {
  for (int k = 0; k < 3; ++k) std::memcpy(out + 8 * k, cipherkit_ops::kDes3Keys[k], 8);
}

using Md5Hex = bool (*)(const unsigned char* data, std::size_t n, char out[33]);

// The digest row of n bytes: `calls` digests of the state's message as hex text. `State` is
// the adapter's state() (a RowData), `Hex` its md5_hex.
template <auto State, Md5Hex Hex, std::size_t n>
std::uint64_t md5_row(std::size_t calls) {
  auto& s = State();
  char text[33];
  return cipherkit_ops::repeated(calls, [&] {
    Hex(s.message, n, text);
    return static_cast<unsigned char>(text[0]);
  });
}

// Appends the three in-memory digest rows.
template <auto State, Md5Hex Hex>
void add_md5_rows(std::vector<RowRun>& rows) {
  using cipherkit_ops::kDigestSizes;
  rows.push_back({"md5 64 B", md5_row<State, Hex, kDigestSizes[0]>});
  rows.push_back({"md5 1 KiB", md5_row<State, Hex, kDigestSizes[1]>});
  rows.push_back({"md5 1 MiB", md5_row<State, Hex, kDigestSizes[2]>});
}

// Checks md5_hex on the RFC 1321 suite.
inline void check_md5(Checks& checks, Md5Hex md5_hex) {
  for (const DigestVector& v : kMd5Vectors) {
    char text[33];
    md5_hex(reinterpret_cast<const unsigned char*>(v.message), std::strlen(v.message), text);
    checks.text(std::string("md5 of \"") + v.message + "\"", text, v.hex);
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

// The names of one cipher's rows, in the table's order: its key schedule (IDEA: encryption,
// then decryption), then its block operations.
struct CipherRowNames {
  const char* key;
  const char* decrypt_key;  // nullptr when the cipher has one key-schedule row
  const char* encrypt_buffer;
  const char* encrypt_chained;
  const char* decrypt_buffer;
  const char* decrypt_chained;
};
constexpr CipherRowNames kDesRows = {"des key schedule",
                                     nullptr,
                                     "des encrypt, 4 KiB of blocks",
                                     "des encrypt, chained",
                                     "des decrypt, 4 KiB of blocks",
                                     "des decrypt, chained"};
constexpr CipherRowNames kDes3Rows = {"3des key schedule, three keys", nullptr,
                                      "3des encrypt, 4 KiB of blocks", "3des encrypt, chained",
                                      "3des decrypt, 4 KiB of blocks", "3des decrypt, chained"};
constexpr CipherRowNames kRc5Rows = {"rc5 key schedule",
                                     nullptr,
                                     "rc5 encrypt, 4 KiB of blocks",
                                     "rc5 encrypt, chained",
                                     "rc5 decrypt, 4 KiB of blocks",
                                     "rc5 decrypt, chained"};
constexpr CipherRowNames kIdeaRows = {
    "idea encryption key schedule",  "idea decryption key schedule",
    "idea encrypt, 4 KiB of blocks", "idea encrypt, chained",
    "idea decrypt, 4 KiB of blocks", "idea decrypt, chained"};
constexpr CipherRowNames kCastRows = {"cast key schedule",
                                      nullptr,
                                      "cast encrypt, 4 KiB of blocks",
                                      "cast encrypt, chained",
                                      "cast decrypt, 4 KiB of blocks",
                                      "cast decrypt, chained"};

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
  ::bench::BlockRowFunctions {                                               \
    ident##_e_buffer, ident##_e_chained, ident##_d_buffer, ident##_d_chained \
  }

// Appends the rows of one cipher: its key schedule (for IDEA also its decryption schedule,
// when the library has that row) and its block operations.
inline void add_cipher_rows(std::vector<RowRun>& rows, const CipherRowNames& names, RowFunction key,
                            const BlockRowFunctions& blocks, RowFunction decrypt_key = nullptr) {
  rows.push_back({names.key, key});
  if (decrypt_key != nullptr) rows.push_back({names.decrypt_key, decrypt_key});
  rows.push_back({names.encrypt_buffer, blocks.encrypt_buffer});
  rows.push_back({names.encrypt_chained, blocks.encrypt_chained});
  rows.push_back({names.decrypt_buffer, blocks.decrypt_buffer});
  rows.push_back({names.decrypt_chained, blocks.decrypt_chained});
}

}  // namespace bench

#endif  // CIPHERKIT_BENCH_ADAPTER_H
