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

namespace cipherkit_client {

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

  int serve() {
    int interrupted_reads = 0;
    std::vector<char> buffer(kBuffer);
    std::uint64_t held = 0;  // the unique of the read held for the interruption, or 0
    auto held_since = std::chrono::steady_clock::now();
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) {
        // Should the kernel never pass the interruption on, serve the read rather than hang.
        if (held != 0 && std::chrono::steady_clock::now() - held_since > std::chrono::seconds(20)) {
          reply(held, -EIO);
          held = 0;
        }
        continue;
      }
      const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN || errno == ENOENT) continue;
        return interrupted_reads;  // ENODEV: unmounted
      }
      // Messages that make no sense here end the connection, which fails every request.
      fuse_in_header h;
      if (static_cast<std::size_t>(n) < sizeof h) return interrupted_reads;
      std::memcpy(&h, buffer.data(), sizeof h);
      if (h.len != static_cast<std::uint32_t>(n)) return interrupted_reads;
      const char* in = buffer.data() + sizeof h;
      const std::size_t in_size = static_cast<std::size_t>(n) - sizeof h;
      // The request's argument, zero-extended when the kernel sends less than this header has.
      const auto argument = [in, in_size](auto& out) {
        std::memset(&out, 0, sizeof out);
        std::memcpy(&out, in, std::min(in_size, sizeof out));
      };
      switch (h.opcode) {
        case FUSE_INIT: {
          fuse_init_in init;
          argument(init);
          fuse_init_out out{};
          out.major = FUSE_KERNEL_VERSION;
          out.minor = std::min<std::uint32_t>(init.minor, FUSE_KERNEL_MINOR_VERSION);
          out.max_readahead = init.max_readahead;
          out.max_background = 1;
          out.congestion_threshold = 1;
          out.max_write = 4096;
          out.time_gran = 1;
          reply(h.unique, 0, &out, out.minor < 23 ? FUSE_COMPAT_22_INIT_OUT_SIZE : sizeof out);
          break;
        }
        case FUSE_LOOKUP: {
          if (h.nodeid != FUSE_ROOT_ID || std::strcmp(in, "data") != 0) {
            reply(h.unique, -ENOENT);
            break;
          }
          fuse_entry_out e{};
          e.nodeid = kFileNode;
          e.generation = 1;
          e.entry_valid = e.attr_valid = 3600;
          e.attr = attributes(kFileNode);
          reply_with(h.unique, e);
          break;
        }
        case FUSE_GETATTR: {
          fuse_attr_out a{};
          a.attr_valid = 3600;
          a.attr = attributes(h.nodeid);
          reply_with(h.unique, a);
          break;
        }
        case FUSE_OPEN:
        case FUSE_OPENDIR: {
          fuse_open_out o{};
          o.fh = 1;
          // Every read reaches the server, as issued, rather than the page cache.
          o.open_flags = h.opcode == FUSE_OPEN ? FOPEN_DIRECT_IO : 0;
          reply_with(h.unique, o);
          break;
        }
        case FUSE_READ: {
          fuse_read_in r;
          argument(r);
          if (!signalled_ && r.offset >= interrupt_at_) {
            signalled_ = true;
            held = h.unique;
            held_since = std::chrono::steady_clock::now();
            ::syscall(SYS_tgkill, reader_pid_, reader_tid_, signal_);
            break;  // answered when the interruption arrives
          }
          const std::uint64_t start = std::min<std::uint64_t>(r.offset, content_.size());
          const std::uint64_t end = std::min<std::uint64_t>(start + r.size, content_.size());
          reply(h.unique, 0, content_.data() + start, static_cast<std::size_t>(end - start));
          break;
        }
        case FUSE_INTERRUPT: {
          fuse_interrupt_in i;
          argument(i);
          if (i.unique == held && held != 0) {
            reply(held, -EINTR);
            held = 0;
            ++interrupted_reads;
          }
          break;  // an interruption itself is never answered
        }
        case FUSE_FORGET:
        case FUSE_BATCH_FORGET:
          break;
        case FUSE_FLUSH:
        case FUSE_RELEASE:
        case FUSE_RELEASEDIR:
          reply(h.unique, 0);
          break;
        case FUSE_DESTROY:
          reply(h.unique, 0);
          return interrupted_reads;
        default:
          reply(h.unique, -ENOSYS);
          break;
      }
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
  bool signalled_ = false;  // in the server
  int interrupted_ = 0;
  std::string unavailable_;
};

}  // namespace cipherkit_client

#endif  // __linux__

#endif  // CIPHERKIT_TESTS_FUSE_FILE_H
