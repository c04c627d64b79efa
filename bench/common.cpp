// Shared helpers of the benchmark's library adapters.
#include <cstdlib>
#include <string>

#include "bench.h"
#include "client/bytes.h"

namespace cipherkit_client {
namespace {

std::string hex(const void* data, std::size_t n) {
  return cipherkit_client::to_hex(static_cast<const unsigned char*>(data), n);
}

}  // namespace

void Checks::bytes(const std::string& what, const void* got, const void* want, std::size_t n) {
  if (std::memcmp(got, want, n) != 0)
    fail(what + ": got " + hex(got, n) + ", expected " + hex(want, n));
}

void Checks::text(const std::string& what, const std::string& got, const std::string& want) {
  if (got != want) fail(what + ": got \"" + got + "\", expected \"" + want + "\"");
}

void Checks::fail(const std::string& what) { failures_.push_back(library_ + ": " + what); }

std::string temp_dir() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

}  // namespace cipherkit_client
