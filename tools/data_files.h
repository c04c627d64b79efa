// The data files of `cipherkit encrypt|decrypt`: an input read in pieces (a file or standard
// input) and an output that is either standard output or a file replaced only on success.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_DATA_FILES_H
#define CIPHERKIT_TOOLS_DATA_FILES_H

#include <cstddef>
#include <string>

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

// Where the output goes. With a file name, the bytes go to a new file of an unguessable name in
// the same folder, which commit() renames over the named file once everything has gone well; if
// commit() is never reached (an error, an exception), the new file is removed and whatever the
// name held before is left as it was. A symbolic link is followed (the file it names is
// replaced). A name that is not a regular file (a device such as /dev/null, a pipe) cannot be
// replaced and is written directly. Without a name (or "-"), the bytes go to standard output;
// neither can be taken back.
class DataOutput {
 public:
  // Throws Failure when the new file cannot be made.
  DataOutput(const std::string& command, const std::string& name);
  ~DataOutput();
  DataOutput(const DataOutput&) = delete;
  DataOutput& operator=(const DataOutput&) = delete;
  // Throws Failure on a write error.
  void write(const unsigned char* bytes, std::size_t size);
  // Flushes the new file to its device and renames it over the named one (nothing to do for
  // standard output but to flush it). Throws Failure when that fails; the new file then goes.
  void commit();

 private:
  void discard() noexcept;

  std::string command_;
  std::string name_;       // as given; empty for standard output
  std::string replaced_;   // the regular file the new one is renamed over
  std::string temporary_;  // the new file while it is being written
  int fd_;
  bool direct_ = false;  // name_ is not a regular file and is written as it is
};

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_DATA_FILES_H
