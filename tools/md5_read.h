// cipherkit md5: reading the files it digests.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_MD5_READ_H
#define CIPHERKIT_TOOLS_MD5_READ_H

#include <string>

namespace cipherkit_cli {

// Reads an opened descriptor from where it stands to its end through the MD5 core (RFC 1321),
// in fixed-size pieces: memory use does not depend on the input's size. Writes the 16-byte
// digest and returns 0, or returns the errno value of the read that failed (the digest is then
// meaningless). The descriptor stays open.
int md5_digest_descriptor(int fd, unsigned char digest[16]);

// What reading one named file gave: its digest as 32 lower-case hex digits, or the errno value
// (never 0) of the open, read or close that failed.
struct Md5Reading {
  int error = 0;
  std::string hex;
};

// Digests the named file, opening it once; "-" is standard input, which is read from where it
// stands and left open.
Md5Reading md5_read_file(const std::string& name);

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_MD5_READ_H
