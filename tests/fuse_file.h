// A file system holding one read-only regular file, served over /dev/fuse by a child of the test
// process (Linux, with the right to mount), whose reads the test can interrupt: the first read
// at or past a chosen offset is held, the reading thread is sent a signal, and once the kernel
// passes the interruption on, that read is answered with EINTR. Later reads are served. Only
// what opening, measuring and reading the file needs is implemented. The server is a process
// of its own so that no lock of the test process (valgrind's, for one) can stand between a
// request and its answer.
#ifndef CIPHERKIT_TESTS_FUSE_FILE_H
#define CIPHERKIT_TESTS_FUSE_FILE_H

#if defined(__linux__)

#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace cipherkit_test {

class FuseFile {
 public:
  // Mounts the file system on mountpoint (an existing empty directory) with the file "data"
  // holding content. The first read that starts at or past interrupt_at makes the server send
  // signal to the calling thread.
  FuseFile(const std::string& mountpoint, std::vector<unsigned char> content,
           std::uint64_t interrupt_at, int signal)
      : mountpoint_(mountpoint),
        content_(std::move(content)),
        interrupt_at_(interrupt_at),
        reader_pid_(getpid()),
        reader_tid_(static_cast<pid_t>(syscall(SYS_gettid))),
        signal_(signal) {
    fd_ = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
      unavailable_ = "cannot open /dev/fuse: " + std::string(std::strerror(errno));
      return;
    }
    const std::string options = "fd=" + std::to_string(fd_) +
                                ",rootmode=40000,user_id=" + std::to_string(getuid()) +
                                ",group_id=" + std::to_string(getgid());
    if (::mount("cipherkit", mountpoint_.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) !=
        0) {
      unavailable_ = "cannot mount a FUSE file system: " + std::string(std::strerror(errno));
      ::close(fd_);
      return;
    }
    mounted_ = true;
    int report[2];
    if (::pipe(report) != 0 || (server_ = ::fork()) < 0) {
      unavailable_ = "cannot start the server: " + std::string(std::strerror(errno));
      server_ = 0;
      ::close(fd_);
      return;
    }
    if (server_ == 0) {
      // The server: answers until the file system goes, then reports its count and leaves
      // without running the test process's exit handlers.
      ::close(report[0]);
      const int interrupted = serve();
      const bool reported = ::write(report[1], &interrupted, sizeof interrupted) > 0;
      ::_exit(reported ? 0 : 1);
    }
    ::close(report[1]);
    report_ = report[0];
    ::close(fd_);  // the connection is the server's alone: it ends when the server ends
    // The first look at the file completes the handshake; if the server could not follow the
    // kernel's messages (a byte order an emulator does not translate), it has given up.
    struct stat status;
    if (::stat(path().c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uint64_t>(status.st_size) != content_.size()) {
      unavailable_ = "the FUSE file system does not answer as expected (an emulator?)";
    }
  }

  ~FuseFile() { finish(); }

  FuseFile(const FuseFile&) = delete;
  FuseFile& operator=(const FuseFile&) = delete;

  // Empty when the file system works, else why it does not.
  const std::string& unavailable() const { return unavailable_; }
  std::string path() const { return mountpoint_ + "/data"; }

  // Unmounts the file system and ends the server: the number of reads it answered with EINTR
  // after the kernel passed on an interruption.
  int finish() {
    if (mounted_) ::umount2(mountpoint_.c_str(), MNT_DETACH);
    mounted_ = false;
    if (server_ > 0) {
      // A server that does not see the file system go within the time is stopped.
      pollfd p{report_, POLLIN, 0};
      int interrupted = 0;
      if (::poll(&p, 1, 10000) == 1 &&
          ::read(report_, &interrupted, sizeof interrupted) == sizeof interrupted) {
        interrupted_ = interrupted;
      } else {
        ::kill(server_, SIGKILL);
      }
      ::waitpid(server_, nullptr, 0);
      ::close(report_);
      server_ = 0;
    }
    return interrupted_;
  }

 private:
  static constexpr std::uint64_t kFileNode = 2;
  static constexpr std::size_t kBuffer = 64 * 1024;  // more than FUSE_MIN_READ_BUFFER + max_write

  fuse_attr attributes(std::uint64_t node) const {
    fuse_attr a{};
    a.ino = node;
    if (node == FUSE_ROOT_ID) {
      a.mode = S_IFDIR | 0755;
      a.nlink = 2;
    } else {
      a.mode = S_IFREG | 0444;
      a.nlink = 1;
      a.size = content_.size();
      a.blocks = (content_.size() + 511) / 512;
    }
    a.uid = getuid();
    a.gid = getgid();
    a.blksize = 4096;
    return a;
  }

  void reply(std::uint64_t unique, int error, const void* payload = nullptr, std::size_t n = 0) {
    fuse_out_header h{};
    h.len = static_cast<std::uint32_t>(sizeof h + n);
    h.error = error;
    h.unique = unique;
    iovec parts[2] = {{&h, sizeof h}, {const_cast<void*>(payload), n}};
    if (::writev(fd_, parts, n != 0 ? 2 : 1) < 0) {
      // The request was interrupted or the connection went away: nothing to answer.
    }
  }

  template <typename T>
  void reply_with(std::uint64_t unique, const T& payload) {
    reply(unique, 0, &payload, sizeof payload);
  }

  // A request of the kernel's: its header and its argument's bytes.
  struct Request {
    fuse_in_header header;
    const char* in;
    std::size_t in_size;

    // The argument, zero-extended when the kernel sends less than this header has.
    template <typename T>
    T argument() const {
      T out;
      std::memset(&out, 0, sizeof out);
      std::memcpy(&out, in, std::min(in_size, sizeof out));
      return out;
    }
  };

  // The server's loop: answers requests until the file system goes, then returns the number of
  // reads it answered with EINTR. Messages that make no sense here end the connection, which
  // fails every request.
  int serve() {
    std::vector<char> buffer(kBuffer);
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) {
        release_a_stale_read();
        continue;
      }
      const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN || errno == ENOENT) continue;
        return interrupted_reads_;  // ENODEV: unmounted
      }
      Request request;
      if (static_cast<std::size_t>(n) < sizeof request.header) return interrupted_reads_;
      std::memcpy(&request.header, buffer.data(), sizeof request.header);
      if (request.header.len != static_cast<std::uint32_t>(n)) return interrupted_reads_;
      request.in = buffer.data() + sizeof request.header;
      request.in_size = static_cast<std::size_t>(n) - sizeof request.header;
      if (!answer(request)) return interrupted_reads_;
    }
  }

  // Should the kernel never pass the interruption on, the held read is failed rather than left
  // to hang.
  void release_a_stale_read() {
    if (held_ != 0 && std::chrono::steady_clock::now() - held_since_ > std::chrono::seconds(20)) {
      reply(held_, -EIO);
      held_ = 0;
    }
  }

  // Answers one request (or holds it, or lets it pass): false after the last, FUSE_DESTROY.
  bool answer(const Request& request) {
    const std::uint64_t unique = request.header.unique;
    switch (request.header.opcode) {
      case FUSE_INIT:
        answer_init(unique, request.argument<fuse_init_in>());
        return true;
      case FUSE_LOOKUP:
        answer_lookup(request);
        return true;
      case FUSE_GETATTR: {
        fuse_attr_out a{};
        a.attr_valid = 3600;
        a.attr = attributes(request.header.nodeid);
        reply_with(unique, a);
        return true;
      }
      case FUSE_OPEN:
      case FUSE_OPENDIR: {
        fuse_open_out o{};
        o.fh = 1;
        // Every read reaches the server, as issued, rather than the page cache.
        o.open_flags = request.header.opcode == FUSE_OPEN ? FOPEN_DIRECT_IO : 0;
        reply_with(unique, o);
        return true;
      }
      case FUSE_READ:
        answer_read(unique, request.argument<fuse_read_in>());
        return true;
      case FUSE_INTERRUPT:
        take_interruption(request.argument<fuse_interrupt_in>());
        return true;
      case FUSE_FORGET:
      case FUSE_BATCH_FORGET:
        return true;
      case FUSE_FLUSH:
      case FUSE_RELEASE:
      case FUSE_RELEASEDIR:
        reply(unique, 0);
        return true;
      case FUSE_DESTROY:
        reply(unique, 0);
        return false;
      default:
        reply(unique, -ENOSYS);
        return true;
    }
  }

  void answer_init(std::uint64_t unique, const fuse_init_in& init) {
    fuse_init_out out{};
    out.major = FUSE_KERNEL_VERSION;
    out.minor = std::min<std::uint32_t>(init.minor, FUSE_KERNEL_MINOR_VERSION);
    out.max_readahead = init.max_readahead;
    out.max_background = 1;
    out.congestion_threshold = 1;
    out.max_write = 4096;
    out.time_gran = 1;
    reply(unique, 0, &out, out.minor < 23 ? FUSE_COMPAT_22_INIT_OUT_SIZE : sizeof out);
  }

  // The root holds one name, "data".
  void answer_lookup(const Request& request) {
    if (request.header.nodeid != FUSE_ROOT_ID || std::strcmp(request.in, "data") != 0) {
      reply(request.header.unique, -ENOENT);
      return;
    }
    fuse_entry_out e{};
    e.nodeid = kFileNode;
    e.generation = 1;
    e.entry_valid = e.attr_valid = 3600;
    e.attr = attributes(kFileNode);
    reply_with(request.header.unique, e);
  }

  // The first read at or past interrupt_at is held and the reader signalled; it is answered when
  // the interruption arrives. Every other read is served.
  void answer_read(std::uint64_t unique, const fuse_read_in& r) {
    if (!signalled_ && r.offset >= interrupt_at_) {
      signalled_ = true;
      held_ = unique;
      held_since_ = std::chrono::steady_clock::now();
      ::syscall(SYS_tgkill, reader_pid_, reader_tid_, signal_);
      return;
    }
    const std::uint64_t start = std::min<std::uint64_t>(r.offset, content_.size());
    const std::uint64_t end = std::min<std::uint64_t>(start + r.size, content_.size());
    reply(unique, 0, content_.data() + start, static_cast<std::size_t>(end - start));
  }

  // The held read is answered with EINTR; an interruption itself is never answered.
  void take_interruption(const fuse_interrupt_in& i) {
    if (i.unique == held_ && held_ != 0) {
      reply(held_, -EINTR);
      held_ = 0;
      ++interrupted_reads_;
    }
  }

  std::string mountpoint_;
  std::vector<unsigned char> content_;
  std::uint64_t interrupt_at_;
  pid_t reader_pid_;
  pid_t reader_tid_;
  int signal_;
  int fd_ = -1;
  bool mounted_ = false;
  pid_t server_ = 0;
  int report_ = -1;
  // In the server: whether the reader was signalled, the unique of the read held for the
  // interruption (0 for none) and since when, and the reads answered with EINTR.
  bool signalled_ = false;
  std::uint64_t held_ = 0;
  std::chrono::steady_clock::time_point held_since_;
  int interrupted_reads_ = 0;
  int interrupted_ = 0;
  std::string unavailable_;
};

}  // namespace cipherkit_test

#endif  // __linux__

#endif  // CIPHERKIT_TESTS_FUSE_FILE_H
