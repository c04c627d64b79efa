// The hex-digest operations of CEncrypt: MD5 (RFC 1321) of memory, of a string and of a file.
// SPDX-License-Identifier: MIT

// File positions are 64-bit everywhere, so files of 4 GiB and more are digested whole. On 32-bit
// POSIX hosts this asks the C library for the 64-bit off_t; it must come before any include.
#if !defined(_WIN32) && !defined(_FILE_OFFSET_BITS)
#define _FILE_OFFSET_BITS 64
#endif

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "cipherkit.h"
#include "md5/md5.h"

namespace {

// The file is read through one fixed buffer of this size.
constexpr std::size_t kChunk = 4096;
// The largest piece of memory handed to the core at once: the largest 32-bit count that is a
// whole number of 64-byte blocks. Any range of 32-bit length goes in one piece.
constexpr std::size_t kPiece = 0xffffffc0u;

// 64-bit seek and tell.
#if defined(_WIN32)
using FilePos = long long;
int seek_file(std::FILE* file, FilePos offset, int origin) {
  return _fseeki64(file, offset, origin);
}
FilePos tell_file(std::FILE* file) { return _ftelli64(file); }
#else
using FilePos = off_t;
static_assert(sizeof(FilePos) >= 8, "64-bit file positions");
int seek_file(std::FILE* file, FilePos offset, int origin) { return fseeko(file, offset, origin); }
FilePos tell_file(std::FILE* file) { return ftello(file); }
#endif

// The size of the file from its end position, and the file rewound to its start. False when a
// position cannot be set or read.
bool measure_and_rewind(std::FILE* file, std::uint64_t* size) {
  if (seek_file(file, 0, SEEK_END) != 0) return false;
  const FilePos end = tell_file(file);
  if (end < 0 || seek_file(file, 0, SEEK_SET) != 0) return false;
  *size = static_cast<std::uint64_t>(end);
  return true;
}

// Called once the measured size has been read: true when the stream really is a file of at least
// that many bytes. A directory may open as a stream whose end position means nothing (zero, or a
// huge number) and which cannot be read; a device or a virtual file may report zero and yet
// deliver bytes. One more byte tells them apart: end of file is the normal case; a read error is
// not a readable file; a byte that the end position does not account for means the size was
// bogus. A file that has grown since it was measured is still digested up to the measured size.
bool ends_as_measured(std::FILE* file, std::uint64_t size) {
  if (std::fgetc(file) == EOF) return std::ferror(file) == 0;
  std::uint64_t new_size = 0;
  return measure_and_rewind(file, &new_size) && new_size > size;
}

// Digests the whole of an open file into digest. False when it cannot be read to its end.
bool digest_file(std::FILE* file, unsigned char digest[16]) {
  // With no stdio buffer, each read goes straight from the system into our buffer: one copy
  // fewer, and nothing for stdio to allocate. This must precede any other use of the stream.
  std::setvbuf(file, nullptr, _IONBF, 0);

  std::uint64_t remaining = 0;
  if (!measure_and_rewind(file, &remaining)) return false;
  const std::uint64_t size = remaining;

  unsigned char buffer[kChunk];
  Md5Context ctx;
  md5_begin(&ctx);
  bool ok = true;
  while (remaining != 0) {
    const std::size_t chunk = remaining < kChunk ? static_cast<std::size_t>(remaining) : kChunk;
    if (std::fread(buffer, chunk, 1, file) != 1) {
      ok = false;
      break;
    }
    md5_absorb(&ctx, buffer, static_cast<std::uint32_t>(chunk));
    remaining -= chunk;
  }
  ok = ok && ends_as_measured(file, size);
  // On failure this only wipes the context; the caller discards the digest.
  md5_finish(&ctx, digest);
  return ok;
}

// The digest of length bytes at data, as hex text. The core takes 32-bit counts; a longer range
// (a string may be one) is absorbed in pieces.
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
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  unsigned char digest[16];
  const bool ok = digest_file(file, digest);
  // Closing a stream that was only read loses nothing, whatever fclose reports.
  std::fclose(file);
  if (!ok) return false;
  md5_to_hex(digest, output);
  return true;
}
