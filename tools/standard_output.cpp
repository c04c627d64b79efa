// The tool's standard output; see standard_output.h.
// SPDX-License-Identifier: MIT
#include "standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli.h"
#include "file_io.h"

namespace cipherkit_cli {

// Created on the first call and then shared, so a failed write seen by one caller is remembered
// for close().
StandardOutput& standard_output() {
  static StandardOutput output;
  return output;
}

void StandardOutput::write(const std::string& lines) {
  if (failed_) return;
  failed_ =
      write_all(kStdout, reinterpret_cast<const unsigned char*>(lines.data()), lines.size()) != 0;
}

bool StandardOutput::close() {
  // Buffered text must be flushed before the descriptor is closed.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) failed_ = true;
  std::clearerr(stdout);  // reported here, not once more by the caller
  errno = 0;
  const bool close_failed = close_descriptor(kStdout) != 0;
  const int close_error = errno;
  // EBADF alone is accepted, since failed_ already records any write that failed on a closed
  // descriptor.
  if (!failed_ && (!close_failed || close_error == EBADF)) return true;
  print_error(close_failed ? std::string("write error: ") + std::strerror(close_error)
                           : std::string("write error"));
  return false;
}

}  // namespace cipherkit_cli
