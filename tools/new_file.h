// The file that `--out` writes until the output is complete, and its placing over the target.
// Where the system offers unnamed files (Linux O_TMPFILE) it has no name at all until it is
// complete, so that nothing can be left behind, whatever ends the process (SIGKILL included);
// elsewhere it is a hidden file ".cipherkit-XXXXXXXXXXXX" in the target's folder, which a signal
// that ends the process removes on the way.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_NEW_FILE_H
#define CIPHERKIT_TOOLS_NEW_FILE_H

#include <string>

namespace cipherkit_cli {

// What the file replaced had: the new one takes its owner, group and permissions.
struct ReplacedFile {
  bool exists = false;
  unsigned long owner = 0;
  unsigned long group = 0;
  unsigned mode = 0;  // the permission bits, set-ID and sticky bits included
};

// The folder part of a path with its separator ("dir/", "/"), or "" for a bare name.
std::string folder_of(const std::string& path);

class NewFile {
 public:
  NewFile() = default;
  ~NewFile() { discard(); }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Makes the file in the folder of target, readable and writable by the owner only; unnamed
  // where that can be done and unnamed is true. Returns 0, or the errno of the failure.
  int create(const std::string& target, bool unnamed = true);
  int fd() const { return fd_; }
  // True while the file is unnamed.
  bool unnamed() const { return unnamed_; }
  // Gives the file the owner, group and permissions of the file it replaces (a new name gets
  // 0666 less the umask), flushes it to its device and puts it in place of the target, in one
  // rename. When the owner or group cannot be kept, no set-user-ID or set-group-ID bit is.
  // Returns 0, or the errno of the failure; the file is then gone.
  int install(const ReplacedFile& replaced);
  // Closes and removes the file, if it is still there.
  void discard() noexcept;

 private:
  std::string target_;
  std::string name_;  // the hidden name while there is one
  int fd_ = -1;
  bool unnamed_ = false;
};

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_NEW_FILE_H
