// cipherkit md5: its standard output, written in whole lines.
// SPDX-License-Identifier: MIT
#include "md5_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace cipherkit_cli {

namespace {

// Sends text straight to descriptor 1, past stdio's buffer, and remembers a failure in failed_,
// which stops all later writing. close() then combines that flag, stdio's own state and the
// outcome of closing the descriptor into one verdict.
constexpr int kStdout = 1;

#ifdef _WIN32
int write_some(const char* data, std::size_t size) {
  // _write returns an int, so one piece is capped at 1 GiB (0x40000000); the loop in write() sends
  // the rest.
  const unsigned piece = size < 0x40000000u ? static_cast<unsigned>(size) : 0x40000000u;
  return _write(kStdout, data, piece);
}
int close_stdout() { return _close(kStdout); }
#else
ssize_t write_some(const char* data, std::size_t size) { return ::write(kStdout, data, size); }
int close_stdout() { return ::close(kStdout); }
#endif

}  // namespace

void Md5Output::write(const std::string& lines) {
  const char* data = lines.data();
  std::size_t left = lines.size();
  while (left > 0 && !failed_) {
    const auto wrote = write_some(data, left);
    if (wrote > 0) {
      data += wrote;
      left -= static_cast<std::size_t>(wrote);
    } else if (wrote == 0 || errno != EINTR) {
      failed_ = true;
    }
  }
}

bool Md5Output::close() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) failed_ = true;
  std::clearerr(stdout);  // reported here, not once more by the caller
  errno = 0;
  const bool close_failed = close_stdout() != 0;
  const int close_error = errno;
  // EBADF means the descriptor was not open at all, which passes as success only when no write or
  // flush failed before.
  if (!failed_ && (!close_failed || close_error == EBADF)) return true;
  print_error(close_failed ? std::string("write error: ") + std::strerror(close_error)
                           : std::string("write error"));
  return false;
}

}  // namespace cipherkit_cli
