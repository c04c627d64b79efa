// The data files of `cipherkit encrypt|decrypt`: an input read in pieces (a file or standard
// input) and an output that is either standard output or a file replaced only on success.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_DATA_FILES_H
#define CIPHERKIT_TOOLS_DATA_FILES_H

#include <cstddef>
#include <string>

#include "new_file.h"

namespace cipherkit_cli {

// A file opened for reading, or standard input for "-" or an empty name.
class DataInput {
 public:
  // Throws Failure "COMMAND: cannot open NAME: REASON; ..." when the file cannot be opened.
  DataInput(const std::string& command, const std::string& name);
  ~DataInput();
  DataInput(const DataInput&) = delete;
  DataInput& operator=(const DataInput&) = delete;
  // Up to size bytes; 0 at the end. Throws Failure on a read error.
  std::size_t read(unsigned char* buffer, std::size_t size);

 private:
  std::string command_;
  std::string shown_;  // the name as messages show it
  int fd_;
  bool owned_;
};

// Where the output goes. Without a name (or "-"), standard output. A name that is one of the
// process's open descriptors (/dev/stdout, /dev/fd/N) or not a regular file (a device, a pipe)
// is written through as it is, as a shell's redirection would: none of those can be taken back.
// A regular file, new or existing, is made anew (new_file.h) and put in place of the named one by
// commit(), once everything has gone well; if commit() is never reached (an error, an exception,
// a signal), the new file goes and whatever the name held is left as it was. An existing file is
// replaced only when the caller may write it, and keeps its owner, group and permissions. A
// symbolic link is followed to the file it names (out_target.h).
class DataOutput {
 public:
  // Throws Failure when the name cannot be written or the new file cannot be made.
  DataOutput(const std::string& command, const std::string& name);
  ~DataOutput();
  DataOutput(const DataOutput&) = delete;
  DataOutput& operator=(const DataOutput&) = delete;
  // Throws Failure on a write error.
  void write(const unsigned char* bytes, std::size_t size);
  // Puts the new file in place (for a stream, closes it). Throws Failure when that fails; the
  // new file then goes.
  void commit();

 private:
  void discard() noexcept;
  [[noreturn]] void fail(int error, const char* expected);

  std::string command_;
  std::string name_;    // as given; empty for standard output
  int fd_ = 1;          // where write() goes
  bool owned_ = false;  // fd_ is a stream of ours to close
  NewFile file_;
  ReplacedFile replaced_;
};

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_DATA_FILES_H
