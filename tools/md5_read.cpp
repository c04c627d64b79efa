// cipherkit md5: reading the files it digests. Every file is opened once, read to its end and
// closed; nothing is measured first, so pipes, devices, growing files and files of any size go
// the same way.
// SPDX-License-Identifier: MIT

#include "md5_read.h"

#include <cipherkit_c.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "client/bytes.h"
#include "file_io.h"
#include "md5_many.h"

namespace cipherkit_cli {

namespace {

// Each read asks for this much: large enough that the system calls cost little beside the
// digest, small enough for the stack.
constexpr unsigned kChunk = 1u << 16;

std::string to_hex(const unsigned char digest[16]) {
  return cipherkit_client::to_hex(digest, 16, cipherkit_client::HexCase::lower);
}

// errno after a failed call, never 0, so that callers can tell it from success.
int last_error() { return errno != 0 ? errno : EIO; }

}  // namespace

int md5_digest_descriptor(int fd, unsigned char digest[16]) {
  unsigned char buffer[kChunk];
  cipherkit_md5* context = nullptr;
  if (cipherkit_md5_new(&context) != CIPHERKIT_OK) return ENOMEM;
  int error = 0;
  for (;;) {
    errno = 0;
    const long got = read_some(fd, buffer, kChunk);
    if (got <= 0) {
      if (got < 0) error = last_error();
      break;
    }
    static_cast<void>(cipherkit_md5_update(context, buffer, static_cast<std::size_t>(got)));
  }
  static_cast<void>(cipherkit_md5_final(context, digest));
  cipherkit_md5_free(context);
  return error;
}

Md5Reading md5_read_file(const std::string& name) {
  Md5Reading reading;
  unsigned char digest[16];
  if (name == "-") {
    reading.error = md5_digest_descriptor(kStdin, digest);
  } else {
    errno = 0;
    ReadingOpen how;
    how.sequential = true;  // one file, read whole: worth the read-ahead
    const int fd = open_for_reading(name.c_str(), how);
    if (fd < 0) {
      reading.error = last_error();
      return reading;
    }
    reading.error = md5_digest_descriptor(fd, digest);
    errno = 0;
    if (close_descriptor(fd) != 0 && reading.error == 0) reading.error = last_error();
  }
  if (reading.error == 0) reading.hex = to_hex(digest);
  return reading;
}

void md5_read_files(const std::vector<std::string>& names, unsigned jobs,
                    const std::function<void(std::size_t, const Md5Reading&)>& deliver) {
  if (names.size() == 1) {
    deliver(0, md5_read_file(names[0]));
    return;
  }
  Md5ManyOptions options;
  options.jobs = jobs;
  md5_many(names, options, [&](std::size_t i, const Md5FileResult& result) {
    Md5Reading reading;
    switch (result.kind) {
      case Md5FileResult::Kind::kDigest:
        reading.hex = to_hex(result.digest);
        break;
      case Md5FileResult::Kind::kError:
        reading.error = result.error != 0 ? result.error : EIO;
        break;
      case Md5FileResult::Kind::kOther:
        reading = md5_read_file(names[i]);
        break;
    }
    deliver(i, reading);
  });
}

}  // namespace cipherkit_cli
