// What the name given to `--out` refers to, found before anything is written: one of the
// process's own open descriptors, a file that is written as it is (a device, a pipe), or a
// regular file to create or replace, with symbolic links followed to the file they name.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_OUT_TARGET_H
#define CIPHERKIT_TOOLS_OUT_TARGET_H

#include <string>

#include "new_file.h"

namespace cipherkit_cli {

struct OutTarget {
  enum class Kind {
    stream,  // written through fd: an open descriptor of the process, a device, a pipe
    file,    // a regular file at path, made anew and renamed into place
  };
  Kind kind = Kind::file;
  int fd = -1;       // stream: a descriptor of the caller's to write and close
  std::string path;  // file: where it goes, symbolic links followed
  ReplacedFile replaced;
  int error = 0;  // the errno when the name cannot be written; nothing else is then set
};

// The target of name:
// - /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N, or a link to one: the descriptor
//   itself, so that the output goes where a shell's redirection sent it, at its offset, in its
//   append mode (opening the name anew would truncate a redirected file, or start at its
//   beginning). The descriptor must be open for writing (else EBADF).
// - A symbolic link: the file it names, which need not exist yet. A link in a sticky folder that
//   others may write (/tmp) is followed only when it belongs to the caller or to the folder's
//   owner, as the kernel's protected_symlinks does, since anyone could have put it there (else
//   EACCES).
// - A regular file: only when the caller may open it for writing; its owner, group and mode are
//   returned to be kept.
// - Anything else (a device, a pipe): opened for writing as it is.
OutTarget find_out_target(const std::string& name);

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_OUT_TARGET_H
