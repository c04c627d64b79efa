// The tool's standard output, ended as coreutils tools end it.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_STANDARD_OUTPUT_H
#define CIPHERKIT_TOOLS_STANDARD_OUTPUT_H

#include <string>

namespace cipherkit_cli {

class StandardOutput {
 public:
  // Writes text, one or more whole lines each ending in its delimiter, straight to standard
  // output with one write() whenever the system takes it all at once. A line is never split by
  // buffering, so processes that share a pipe or file do not interleave inside a line; and each
  // line is out before the next file is read. After a failed write nothing more is written.
  void write(const std::string& lines);

  // Ends the output, once, when the command is over: folds in any failure of text that went through
  // stdio's stdout, closes standard output (a close can report a deferred write error) and, when a
  // write or the close failed, prints "write error", followed by the close's reason when it was the
  // close that failed. A standard output that was closed from the start is no error if nothing was
  // written. Returns false when it printed the message.
  bool close();

 private:
  bool failed_ = false;
};

// The process's one standard output.
StandardOutput& standard_output();

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_STANDARD_OUTPUT_H
