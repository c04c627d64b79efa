// Shared helpers of the benchmark's library adapters.
#include <cstdlib>
#include <string>

#include "bench.h"
#include "client/bytes.h"

namespace bench {

void Checks::bytes(const std::string& what, const void* got, const void* want, std::size_t n) {
  if (std::memcmp(got, want, n) != 0)
    fail(what + ": got " + to_hex(got, n) + ", expected " + to_hex(want, n));
}

void Checks::text(const std::string& what, const std::string& got, const std::string& want) {
  if (got != want) fail(what + ": got \"" + got + "\", expected \"" + want + "\"");
}

void Checks::fail(const std::string& what) { failures_.push_back(library_ + ": " + what); }

std::string to_hex(const void* data, std::size_t n) {
  return cipherkit_client::to_hex(static_cast<const unsigned char*>(data), n);
}

std::uint32_t be32(const unsigned char* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

void store_be32(std::uint32_t w, unsigned char* p) {
  p[0] = static_cast<unsigned char>(w >> 24);
  p[1] = static_cast<unsigned char>(w >> 16);
  p[2] = static_cast<unsigned char>(w >> 8);
  p[3] = static_cast<unsigned char>(w);
}

std::string temp_dir() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

}  // namespace bench
