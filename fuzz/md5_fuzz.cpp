// MD5 (RFC 1321): the three digest operations against each other and against nettle, and the
// streaming core fed the same data in pieces of arbitrary sizes. Input: four bytes seeding the
// piece sizes, then the message.
#include <nettle/md5.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "cipherkit.h"
#include "client/bytes.h"
#include "fuzz_common.h"
#include "md5/md5.h"

using namespace cipherkit_client;
using namespace cipherkit_fuzz;

namespace {

std::string temp_path;

void peer_hex(const std::uint8_t* data, std::size_t size, char out[33]) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, size, data);
  std::uint8_t digest[16];
  md5_digest(&ctx, sizeof digest, digest);
  cipherkit_client::write_hex(digest, sizeof digest, out, cipherkit_client::HexCase::lower);
}

// An output buffer with guard bytes: the operations write exactly 33 bytes.
struct Output {
  unsigned char bytes[40];
  Output() { std::memset(bytes, 0xEE, sizeof bytes); }
  bool equals(const char* hex) const {
    for (int i = 33; i < 40; ++i)
      if (bytes[i] != 0xEE) return false;
    return std::memcmp(bytes, hex, 33) == 0;
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/cipherkit_md5_fuzz_XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) fail("cannot create a temporary file");
  close(fd);
  temp_path = pattern;
  std::atexit([] { std::remove(temp_path.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  // Xorshift never leaves zero, so the low bit is forced on.
  std::uint32_t seed = std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 |
                       std::uint32_t{data[2]} << 16 | std::uint32_t{data[3]} << 24 | 1u;
  const std::uint8_t* message = data + 4;
  const std::size_t length = size - 4;

  char expected[33];
  peer_hex(message, length, expected);
  CEncrypt object;

  Output from_data;
  check(object.MD5_FromData(message, static_cast<unsigned int>(length), from_data.bytes),
        "MD5_FromData returned false");
  check(from_data.equals(expected), "MD5_FromData differs from the peer");

  // The string operation digests the bytes before the first NUL.
  const std::string text(reinterpret_cast<const char*>(message), length);
  char expected_text[33];
  peer_hex(message, std::strlen(text.c_str()), expected_text);
  Output from_string;
  check(object.MD5_FromString(text.c_str(), from_string.bytes), "MD5_FromString returned false");
  check(from_string.equals(expected_text), "MD5_FromString differs from the peer");

  std::FILE* f = std::fopen(temp_path.c_str(), "wb");
  check(f != nullptr && std::fwrite(message, 1, length, f) == length && std::fclose(f) == 0,
        "cannot write the temporary file");
  Output from_file;
  check(object.MD5_FromFile(temp_path.c_str(), from_file.bytes), "MD5_FromFile returned false");
  check(from_file.equals(expected), "MD5_FromFile differs from the peer");

  // The core, fed in pieces of 0..199 bytes (so some pieces straddle 64-byte blocks).
  Md5Context ctx;
  md5_begin(&ctx);
  for (std::size_t at = 0; at < length;) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    const std::size_t piece = std::min<std::size_t>(seed % 200, length - at);
    md5_absorb(&ctx, message + at, static_cast<std::uint32_t>(piece));
    at += piece;
  }
  unsigned char digest[16];
  md5_finish(&ctx, digest);
  Output streamed;
  md5_to_hex(digest, streamed.bytes);
  check(streamed.equals(expected), "md5_absorb in pieces differs from the peer");
  return 0;
}
