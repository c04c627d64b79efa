// MD5_FromFile: files against MD5_FromData of the same bytes, and the paths that give false,
// without ever waiting for another process.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <random>
#include <string>

#include "cipherkit.h"
#include "support/test_support.h"

#if defined(__linux__)
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "fuse_file.h"
#endif
#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;
using cipherkit_client::Bytes;

class Md5File : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("cipherkit_md5_" + std::to_string(std::random_device{}()) + "_" + info->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string write_file(const std::string& name, const Bytes& content) {
    const fs::path path = dir_ / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(content.data()),
              static_cast<std::streamsize>(content.size()));
    EXPECT_TRUE(out.good()) << path;
    return path.string();
  }

  static std::string digest_of(const Bytes& content) {
    CEncrypt md5;
    unsigned char out[33];
    EXPECT_TRUE(md5.MD5_FromData(content.data(), static_cast<unsigned>(content.size()), out));
    return std::string(reinterpret_cast<const char*>(out), 33);
  }

  // MD5_FromFile into a buffer pre-filled with 0xAA: the result, and the whole buffer.
  static bool from_file(const std::string& path, std::string* buffer) {
    unsigned char out[40];
    std::memset(out, 0xAA, sizeof out);
    CEncrypt md5;
    const bool ok = md5.MD5_FromFile(path.c_str(), out);
    buffer->assign(reinterpret_cast<const char*>(out), sizeof out);
    return ok;
  }

  fs::path dir_;
};

const std::string kUntouched(40, '\xAA');

// Sizes around the 4096-byte read chunk and the 64-byte block.
TEST_F(Md5File, SameDigestAsFromData) {
  cipherkit_test::Rng rng(4096);
  for (std::size_t size : {0, 1, 55, 56, 64, 65, 4095, 4096, 4097, 8191, 8192, 12289}) {
    SCOPED_TRACE("size " + std::to_string(size));
    const Bytes content = rng.bytes(size);
    std::string buffer;
    ASSERT_TRUE(from_file(write_file("f" + std::to_string(size), content), &buffer));
    EXPECT_EQ(buffer.substr(0, 33), digest_of(content));
    EXPECT_EQ(buffer.substr(33), kUntouched.substr(33)) << "written past the NUL";
  }
}

TEST_F(Md5File, KnownAnswers) {
  struct {
    std::size_t count;
    const char* digest;
  } const cases[] = {
      {0, "d41d8cd98f00b204e9800998ecf8427e"},     // RFC 1321 A.5, ""
      {4096, "21a199c53f422a380e20b162fb6ebe9c"},  // 4096 x "a"
      {4097, "8cfc1a0bd8cd76599e76e5e721c6e62e"},  // 4097 x "a"
  };
  for (const auto& c : cases) {
    std::string buffer;
    ASSERT_TRUE(from_file(write_file("a" + std::to_string(c.count), Bytes(c.count, 'a')), &buffer));
    EXPECT_EQ(buffer.substr(0, 32), c.digest);
  }
}

TEST_F(Md5File, MissingPathGivesFalse) {
  std::string buffer;
  EXPECT_FALSE(from_file((dir_ / "no such file").string(), &buffer));
  EXPECT_EQ(buffer, kUntouched);
}

// A directory holds no bytes to digest: that is a failure, not the digest of the empty message.
TEST_F(Md5File, DirectoryGivesFalse) {
  std::string buffer;
  EXPECT_FALSE(from_file(dir_.string(), &buffer));
  EXPECT_EQ(buffer, kUntouched);
}

#if defined(__linux__) || defined(_WIN32)
// What is not a regular file gives false, and deciding that never waits for another process.
// Each case makes a path (or says why it cannot here); a call still running after the deadline
// has waited, and unblock() then lets it go so that the test can end.
struct NotAFile {
  const char* name;
  std::function<std::string(const fs::path& dir, std::string* skip)> make;
  std::function<void(const std::string& path)> unblock;
};

// Generous: a call that decides without waiting returns in microseconds.
constexpr std::chrono::seconds kDeadline{20};

void expect_false_without_waiting(const NotAFile& c, const fs::path& dir) {
  SCOPED_TRACE(c.name);
  std::string skip;
  const std::string path = c.make(dir, &skip);
  if (path.empty()) {
    std::cout << "[  SKIPPED ] " << c.name << ": " << skip << std::endl;
    return;
  }
  auto call = std::async(std::launch::async, [path] {
    unsigned char out[40];
    std::memset(out, 0xAA, sizeof out);
    CEncrypt md5;
    const bool ok = md5.MD5_FromFile(path.c_str(), out);
    return std::make_pair(ok, std::string(reinterpret_cast<const char*>(out), sizeof out));
  });
  if (call.wait_for(kDeadline) == std::future_status::timeout) {
    ADD_FAILURE() << "MD5_FromFile(" << path << ") waits for another process";
    c.unblock(path);
  }
  const auto result = call.get();
  EXPECT_FALSE(result.first) << path;
  EXPECT_EQ(result.second, std::string(40, '\xAA')) << path;
}
#endif

#if defined(__linux__)
// A block device that reports a size of zero (one with no medium, or a loop device with nothing
// attached), if this process may open one: found by asking each block device in /dev its size.
std::string empty_block_device(std::string* skip) {
  DIR* dev = opendir("/dev");
  std::string found;
  for (dirent* e; dev != nullptr && found.empty() && (e = readdir(dev)) != nullptr;) {
    const std::string path = std::string("/dev/") + e->d_name;
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISBLK(status.st_mode)) continue;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    unsigned long long size = 1;
    if (ioctl(fd, BLKGETSIZE64, &size) == 0 && size == 0) found = path;
    close(fd);
  }
  if (dev != nullptr) closedir(dev);
  if (found.empty()) *skip = "no block device of size 0 that this process may open";
  return found;
}

TEST_F(Md5File, NotARegularFileGivesFalseWithoutWaiting) {
  const NotAFile cases[] = {
      // Today's classic hang: opening a FIFO that no process writes to waits for a writer.
      {"FIFO with no writer",
       [](const fs::path& dir, std::string* skip) {
         const std::string path = (dir / "fifo").string();
         if (mkfifo(path.c_str(), 0600) == 0) return path;
         *skip = std::strerror(errno);
         return std::string();
       },
       [](const std::string& path) {
         // A writer that comes and goes lets a waiting open return.
         const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
         if (fd >= 0) close(fd);
       }},
      {"socket",
       [](const fs::path& dir, std::string* skip) {
         const std::string path = (dir / "sock").string();
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         // The socket file stays after the descriptor is closed.
         const bool bound = fd >= 0 && path.size() < sizeof address.sun_path &&
                            bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         if (fd >= 0) close(fd);
         if (bound) return path;
         *skip = "cannot bind a socket in the test directory";
         return std::string();
       },
       [](const std::string&) {}},
      // A character device that reads as empty: not the digest of the empty message.
      {"/dev/null", [](const fs::path&, std::string*) { return std::string("/dev/null"); },
       [](const std::string&) {}},
      {"block device of size 0",
       [](const fs::path&, std::string* skip) { return empty_block_device(skip); },
       [](const std::string&) {}},
  };
  for (const NotAFile& c : cases) expect_false_without_waiting(c, dir_);
}

// A read interrupted by a signal (a handler installed without SA_RESTART) is retried: the file
// sits on a FUSE file system whose server holds the read of the second chunk until it has
// signalled the reading thread, then answers it with EINTR.
extern "C" void ignore_signal(int) {}

TEST_F(Md5File, InterruptedReadIsRetried) {
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = ignore_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

  const Bytes content = cipherkit_test::Rng(15).bytes(3 * 4096 + 100);
  const fs::path mountpoint = dir_ / "mnt";
  fs::create_directory(mountpoint);
  std::string buffer;
  bool ok = false;
  std::string unavailable;
  int interrupted = 0;
  {
    cipherkit_test::FuseFile fuse(mountpoint.string(), content, 4096, SIGUSR1);
    unavailable = fuse.unavailable();
    if (unavailable.empty()) ok = from_file(fuse.path(), &buffer);
    interrupted = fuse.finish();
  }
  sigaction(SIGUSR1, &previous, nullptr);
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  EXPECT_EQ(interrupted, 1) << "no read was interrupted";
  ASSERT_TRUE(ok);
  EXPECT_EQ(buffer.substr(0, 33), digest_of(content));
}
#endif  // __linux__

#if defined(_WIN32)
// The Windows names that are not files: the NUL and CON devices, and a named pipe whose server
// never writes (a read from it would wait for that server).
TEST_F(Md5File, DevicesAndPipesGiveFalseWithoutWaiting) {
  const std::string pipe_name =
      "\\\\.\\pipe\\cipherkit_md5_" + std::to_string(std::random_device{}());
  HANDLE server = CreateNamedPipeA(pipe_name.c_str(), PIPE_ACCESS_OUTBOUND,
                                   PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  const NotAFile cases[] = {
      {"NUL", [](const fs::path&, std::string*) { return std::string("NUL"); },
       [](const std::string&) {}},
      {"CON", [](const fs::path&, std::string*) { return std::string("CON"); },
       [](const std::string&) {}},
      {"named pipe", [&](const fs::path&, std::string*) { return pipe_name; },
       [&](const std::string&) { DisconnectNamedPipe(server); }},
  };
  for (const NotAFile& c : cases) expect_false_without_waiting(c, dir_);
  CloseHandle(server);
}
#endif  // _WIN32

#if defined(__linux__)
// A virtual file whose end position (zero) does not match what it delivers: its digest would be
// of some bytes the size does not cover, so the result is false rather than the empty digest.
TEST_F(Md5File, StreamLongerThanItsSizeGivesFalse) {
  std::string buffer;
  EXPECT_FALSE(from_file("/proc/self/status", &buffer));
  EXPECT_EQ(buffer, kUntouched);
}
#endif

}  // namespace
