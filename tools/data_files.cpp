// Input and output files of `cipherkit encrypt|decrypt`; see data_files.h.
// SPDX-License-Identifier: MIT
#include "data_files.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli.h"
#include "out_target.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace cipherkit_cli {

namespace {

#ifdef _WIN32
constexpr int kReadFlags = O_RDONLY | O_BINARY;
#else
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY;
#endif

bool is_standard(const std::string& name) { return name.empty() || name == "-"; }

std::string reason(int error) { return std::strerror(error); }

}  // namespace

DataInput::DataInput(const std::string& command, const std::string& name)
    : command_(command), shown_(is_standard(name) ? "standard input" : quote_name(name)) {
  owned_ = !is_standard(name);
  fd_ = owned_ ? open(name.c_str(), kReadFlags) : 0;
  if (fd_ < 0) {
    throw Failure(command_ + ": cannot open " + shown_ + ": " + reason(errno) +
                  "; expected a readable file");
  }
#ifdef _WIN32
  if (!owned_) _setmode(0, _O_BINARY);
#endif
}

DataInput::~DataInput() {
  if (owned_) close(fd_);
}

std::size_t DataInput::read(unsigned char* buffer, std::size_t size) {
  for (;;) {
#ifdef _WIN32
    const long got = _read(fd_, buffer, static_cast<unsigned>(size));
#else
    const long got = static_cast<long>(::read(fd_, buffer, size));
#endif
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) {
      throw Failure(command_ + ": cannot read " + shown_ + ": " + reason(errno) +
                    "; expected a readable file");
    }
  }
}

DataOutput::DataOutput(const std::string& command, const std::string& name)
    : command_(command), name_(is_standard(name) ? "" : name) {
  std::fflush(stdout);  // what the tool printed before comes first, also through /dev/stdout
  if (name_.empty()) {
#ifdef _WIN32
    _setmode(1, _O_BINARY);
#endif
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
  fd_ = -1;
  if (const int error = file_.create(target.path)) {
    fail(error, "expected a folder where a new file can be made");
  }
  fd_ = file_.fd();
}

DataOutput::~DataOutput() { discard(); }

void DataOutput::discard() noexcept {
  if (owned_) close(fd_);
  owned_ = false;
  file_.discard();
  fd_ = -1;
}

void DataOutput::fail(int error, const char* expected) {
  const std::string shown = name_.empty() ? "standard output" : quote_name(name_);
  discard();
  throw Failure(command_ + ": cannot write " + shown + ": " + reason(error) + "; " + expected);
}

void DataOutput::write(const unsigned char* bytes, std::size_t size) {
  while (size > 0) {
#ifdef _WIN32
    const long wrote = _write(fd_, bytes, static_cast<unsigned>(size));
#else
    const long wrote = static_cast<long>(::write(fd_, bytes, size));
#endif
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) fail(wrote < 0 ? errno : ENOSPC, "expected room for the whole output");
    bytes += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
}

void DataOutput::commit() {
  if (name_.empty()) return;
  if (owned_) {
    owned_ = false;
    if (close(fd_) != 0) fail(errno, "expected room for the whole output");
    fd_ = -1;
    return;
  }
  fd_ = -1;
  if (const int error = file_.install(replaced_)) {
    fail(error, "expected a file that can be replaced");
  }
}

}  // namespace cipherkit_cli
