// Input and output files of `cipherkit encrypt|decrypt`; see data_files.h.
// SPDX-License-Identifier: MIT
#include "data_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli.h"
#include "file_io.h"
#include "out_target.h"

namespace cipherkit_cli {

namespace {

// Opens, reads and writes the data of encrypt and decrypt, turning system errors into a Failure
// that names the command and the file. DataOutput settles its route in the constructor: standard
// output, a stream it owns, or a new file held by file_. After that write() only needs fd_,
// whichever route was taken. commit() must come after the last write, because the destructor
// discards a new file that was not installed.
bool is_standard(const std::string& name) { return name.empty() || name == "-"; }

std::string reason(int error) { return std::strerror(error); }

}  // namespace

DataInput::DataInput(const std::string& command, const std::string& name)
    : command_(command), shown_(is_standard(name) ? "standard input" : quote_name(name)) {
  owned_ = !is_standard(name);
  fd_ = owned_ ? open_for_reading(name.c_str()) : kStdin;
  if (fd_ < 0) {
    throw Failure(command_ + ": cannot open " + shown_ + ": " + reason(errno) +
                  "; expected a readable file");
  }
  if (!owned_) use_binary_mode(kStdin);
}

DataInput::~DataInput() {
  // Standard input was not opened here, so it stays open.
  if (owned_) close_descriptor(fd_);
}

std::size_t DataInput::read(unsigned char* buffer, std::size_t size) {
  const long got = read_some(fd_, buffer, size);
  if (got < 0) {
    throw Failure(command_ + ": cannot read " + shown_ + ": " + reason(errno) +
                  "; expected a readable file");
  }
  return static_cast<std::size_t>(got);
}

DataOutput::DataOutput(const std::string& command, const std::string& name)
    : command_(command), name_(is_standard(name) ? "" : name) {
  std::fflush(stdout);  // what the tool printed before comes first, also through /dev/stdout
  if (name_.empty()) {
    use_binary_mode(kStdout);
    return;
  }
  const OutTarget target = find_out_target(name_);
  if (target.error != 0) fail(target.error, "expected a file that may be written");
  if (target.kind == OutTarget::Kind::stream) {
    fd_ = target.fd;
    owned_ = true;
    return;
  }
  replaced_ = target.replaced;
  // Replaces the default of 1, so that fd_ does not name standard output while there is no new
  // file yet.
  fd_ = -1;
  if (const int error = file_.create(target.path)) {
    fail(error, "expected a folder where a new file can be made");
  }
  fd_ = file_.fd();
}

DataOutput::~DataOutput() { discard(); }

// May run twice, from fail() and then from the destructor: owned_ and fd_ are reset, so a stream
// is not closed again.
void DataOutput::discard() noexcept {
  if (owned_) close_descriptor(fd_);
  owned_ = false;
  file_.discard();
  fd_ = -1;
}

void DataOutput::fail(int error, const char* expected) {
  const std::string shown = name_.empty() ? "standard output" : quote_name(name_);
  // A throw from the constructor skips the destructor, so the cleanup has to happen here. The
  // error number arrives as an argument, so closing cannot change the reason reported.
  discard();
  throw Failure(command_ + ": cannot write " + shown + ": " + reason(error) + "; " + expected);
}

void DataOutput::write(const unsigned char* bytes, std::size_t size) {
  if (const int error = write_all(fd_, bytes, size)) {
    fail(error, "expected room for the whole output");
  }
}

void DataOutput::commit() {
  if (name_.empty()) return;
  if (owned_) {
    // Cleared before the close, so that discard(), reached through fail(), does not close the same
    // descriptor a second time.
    owned_ = false;
    if (close_descriptor(fd_) != 0) fail(errno, "expected room for the whole output");
    fd_ = -1;
    return;
  }
  fd_ = -1;
  if (const int error = file_.install(replaced_)) {
    fail(error, "expected a file that can be replaced");
  }
}

}  // namespace cipherkit_cli
