// The hex-digest operations of CEncrypt: MD5 (RFC 1321) of memory, of a string and of a file.
// SPDX-License-Identifier: MIT
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bits.h"
#include "cipherkit.h"
#include "md5/md5.h"
#include "md5/regular_file.h"

namespace {

using cipherkit::RegularFile;

constexpr std::size_t kChunk = 4096;
// The largest 32-bit count that is a whole number of blocks, so that any range of 32-bit length
// goes to the core in one piece.
constexpr std::size_t kPiece = 0xffffffc0u;

// Returns false when a read fails or the file has shrunk since it was measured.
bool read_exactly(RegularFile& file, unsigned char* buffer, std::size_t n) {
  while (n != 0) {
    const std::ptrdiff_t got = file.read(buffer, n);
    if (got <= 0) return false;
    buffer += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

// Called once the measured size has been read. A virtual file (as under /proc) may report a size
// of zero and yet deliver bytes, so one more byte is read: a byte the size does not account for
// means the size was bogus, unless the file has grown since it was measured, in which case it is
// digested up to the measured size.
bool ends_as_measured(RegularFile& file, std::uint64_t size, unsigned char* scratch) {
  const std::ptrdiff_t got = file.read(scratch, 1);
  if (got <= 0) return got == 0;
  std::uint64_t new_size = 0;
  return file.size(&new_size) && new_size > size;
}

bool digest_file(RegularFile& file, unsigned char digest[16]) {
  std::uint64_t remaining = 0;
  if (!file.size(&remaining)) return false;
  const std::uint64_t size = remaining;

  unsigned char buffer[kChunk];
  Md5Context ctx;
  md5_begin(&ctx);
  bool ok = true;
  while (remaining != 0) {
    const std::size_t chunk = remaining < kChunk ? static_cast<std::size_t>(remaining) : kChunk;
    if (!read_exactly(file, buffer, chunk)) {
      ok = false;
      break;
    }
    md5_absorb(&ctx, buffer, static_cast<std::uint32_t>(chunk));
    remaining -= chunk;
  }
  ok = ok && ends_as_measured(file, size, buffer);
  // On failure this only wipes the context; the caller discards the digest.
  md5_finish(&ctx, digest);
  // The buffer still holds the file's last bytes, and the file may be a key file.
  cipherkit::secure_wipe(buffer, sizeof buffer);
  return ok;
}

// The core takes 32-bit counts, so a longer range (a string may be one) is absorbed in pieces.
void digest_to_hex(const void* data, std::size_t length, unsigned char* output) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  Md5Context ctx;
  unsigned char digest[16];
  md5_begin(&ctx);
  while (length != 0) {
    const std::size_t piece = length < kPiece ? length : kPiece;
    md5_absorb(&ctx, bytes, static_cast<std::uint32_t>(piece));
    bytes += piece;
    length -= piece;
  }
  md5_finish(&ctx, digest);
  md5_to_hex(digest, output);
}

}  // namespace

bool CEncrypt::MD5_FromData(const void* data, unsigned int length, unsigned char* output) {
  digest_to_hex(data, length, output);
  return true;
}

bool CEncrypt::MD5_FromString(const char* text, unsigned char* output) {
  digest_to_hex(text, std::strlen(text), output);
  return true;
}

bool CEncrypt::MD5_FromFile(const char* path, unsigned char* output) {
  RegularFile file;
  if (!file.open(path)) return false;
  unsigned char digest[16];
  if (!digest_file(file, digest)) return false;
  md5_to_hex(digest, output);
  return true;
}
