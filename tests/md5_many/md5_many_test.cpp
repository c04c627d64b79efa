// The tool's many-files MD5 digester (tools/md5_many.h): results in the order of the names,
// each the scalar core's digest of the file or the errno a plain open of it gives; other kinds
// of names left to the caller; no descriptor left open; files that change while read.
#include "md5_many.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "md5/md5.h"
#include "support/test_support.h"

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using cipherkit_cli::md5_many;
using cipherkit_cli::Md5FileResult;
using cipherkit_cli::Md5ManyOptions;
using cipherkit_client::Bytes;
using cipherkit_test::Rng;
using Kind = Md5FileResult::Kind;

Bytes digest_of(const Bytes& data) {
  Md5Context ctx;
  md5_begin(&ctx);
  md5_absorb(&ctx, data.data(), static_cast<std::uint32_t>(data.size()));
  Bytes digest(16);
  md5_finish(&ctx, digest.data());
  return digest;
}

// The errno of a plain open of the name: what the digester must report for it.
int open_error(const std::string& name) {
  errno = 0;
  const int fd = open(name.c_str(), O_RDONLY);
  const int error = errno;
  if (fd >= 0) close(fd);
  return fd >= 0 ? 0 : error;
}

int process_id() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

// Open descriptors of this process, or -1 where they cannot be listed.
int open_descriptors() {
#ifdef __linux__
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
#else
  return -1;
#endif
}

// What a name should give.
struct Expected {
  Kind kind;
  Bytes digest;
  int error = 0;
};

// A temporary directory of files, and the names to digest with what each should give.
class Md5Many : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> serial{0};
    dir_ = fs::temp_directory_path() /
           ("cipherkit_md5_many_" + std::to_string(process_id()) + "_" + std::to_string(serial++));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string path(const std::string& leaf) const { return (dir_ / leaf).string(); }

  void write(const std::string& name, const Bytes& data) const {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    ASSERT_TRUE(out.good()) << name;
  }

  void add_file(const Bytes& data) {
    names.push_back(path("f" + std::to_string(names.size())));
    write(names.back(), data);
    expected.push_back({Kind::kDigest, digest_of(data)});
  }
  void add_error(const std::string& name) {
    names.push_back(name);
    expected.push_back({Kind::kError, {}, open_error(name)});
  }
  void add_other(const std::string& name) {
    names.push_back(name);
    expected.push_back({Kind::kOther, {}});
  }

  // Runs the digester and checks every result against expected, and that they come once each,
  // in order, on this thread.
  void run_and_check(const Md5ManyOptions& options) {
    std::size_t next = 0;
    const auto caller = std::this_thread::get_id();
    md5_many(names, options, [&](std::size_t index, const Md5FileResult& result) {
      ASSERT_EQ(index, next) << "out of order";
      ASSERT_EQ(std::this_thread::get_id(), caller);
      ++next;
      const Expected& e = expected[index];
      ASSERT_EQ(static_cast<int>(result.kind), static_cast<int>(e.kind)) << names[index];
      if (e.kind == Kind::kDigest) {
        EXPECT_EQ(Bytes(result.digest, result.digest + 16), e.digest) << names[index];
      } else if (e.kind == Kind::kError) {
        EXPECT_EQ(result.error, e.error) << names[index];
      }
    });
    EXPECT_EQ(next, names.size());
  }

  fs::path dir_;
  std::vector<std::string> names;
  std::vector<Expected> expected;
};

TEST_F(Md5Many, ResultsComeInTheOrderOfTheNamesWhateverTheThreadsAndLanes) {
  Rng rng(0x5e829u);
  // Sizes around the block and the reads, one file much larger than the rest, names that cannot
  // be opened, and names that are not regular files.
  const std::size_t sizes[] = {0,    1,    55,    56,    63,    64,     65,   127,     128,
                               4095, 4096, 4097,  65535, 65536, 65537,  1000, 3 << 20, 200,
                               17,   999,  12345, 70000, 5,     64 * 9, 300,  131072};
  for (std::size_t size : sizes) {
    add_file(rng.bytes(size));
    if (names.size() % 5 == 0) add_error(path("missing" + std::to_string(names.size())));
  }
  add_error(names[0] + "/not-a-directory");
  fs::create_directories(path("sub"));
  add_other(path("sub"));
  add_other("-");
  for (std::size_t size : sizes) add_file(rng.bytes(size % 5000));

  struct Row {
    const char* what;
    Md5ManyOptions options;
  };
  const Row rows[] = {
      {"defaults", {}},
      {"one thread, one lane", {1, 1, 64 * 1024}},
      {"one thread, the core's lanes", {1, 0, 0}},
      {"one thread, 16 lanes, reads of 100 bytes", {1, 16, 100}},
      {"3 threads, 5 lanes, reads of 128 bytes", {3, 5, 128}},
      {"8 threads, 16 lanes, reads of a block", {8, 16, 64}},
      {"2 threads, 32 lanes, reads of 200 bytes", {2, 32, 200}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    run_and_check(row.options);
  }
}

TEST_F(Md5Many, TenThousandNamesLeaveNoDescriptorOpen) {
  Rng rng(0x6f93au);
  for (int i = 0; i < 10000; ++i) {
    if (i % 10 == 3) {
      add_error(path("missing" + std::to_string(i)));
    } else {
      add_file(rng.bytes(rng.next() % 300));
    }
  }
  const int before = open_descriptors();
  run_and_check({});
  EXPECT_EQ(open_descriptors(), before);

  // A deliverer that throws ends the run; its files are closed all the same.
  std::size_t delivered = 0;
  EXPECT_THROW(md5_many(names, {4, 0, 0},
                        [&](std::size_t index, const Md5FileResult&) {
                          delivered = index + 1;
                          if (index == 5000) throw std::runtime_error("stop");
                        }),
               std::runtime_error);
  EXPECT_EQ(delivered, 5001u);
  EXPECT_EQ(open_descriptors(), before);
}

#ifdef __linux__
// Files whose size says nothing of their length: a virtual file that reports 0 bytes and holds
// more, read to its end, as md5sum reads it.
TEST_F(Md5Many, FilesAreReadToTheirEndWhateverTheirSize) {
  const std::string name = "/proc/self/cmdline";
  std::ifstream in(name, std::ios::binary);
  const Bytes content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(content.empty());
  ASSERT_EQ(fs::file_size(name), 0u);
  names = {name};
  expected = {{Kind::kDigest, digest_of(content)}};
  run_and_check({1, 1, 64 * 1024});
}
#endif

#ifndef _WIN32
// A file that grows or shrinks while it is read is digested up to the end of file the reads
// meet. With one thread, the deliverer runs between rounds of reading: here, after the small
// first file is done and the large second file has been partly read.
TEST_F(Md5Many, FilesThatChangeWhileReadAreDigestedToTheEndTheReadsMeet) {
  constexpr std::size_t kChunk = 4096;
  Rng rng(0x7a04bu);
  const Bytes original = rng.bytes(256 * 1024);
  const Bytes more = rng.bytes(10000);
  names = {path("small"), path("large")};
  write(names[0], rng.bytes(10));
  for (const bool grow : {true, false}) {
    SCOPED_TRACE(grow ? "growing" : "shrinking");
    write(names[1], original);
    Bytes digest;
    md5_many(names, {1, 1, kChunk}, [&](std::size_t index, const Md5FileResult& result) {
      if (index == 0) {
        if (grow) {
          std::ofstream(names[1], std::ios::binary | std::ios::app)
              .write(reinterpret_cast<const char*>(more.data()),
                     static_cast<std::streamsize>(more.size()));
        } else {
          fs::resize_file(names[1], 1000);
        }
        return;
      }
      ASSERT_EQ(static_cast<int>(result.kind), static_cast<int>(Kind::kDigest));
      digest.assign(result.digest, result.digest + 16);
    });
    if (grow) {
      Bytes whole(original);
      whole.insert(whole.end(), more.begin(), more.end());
      EXPECT_EQ(digest, digest_of(whole));
    } else {
      // What was read before the file was cut: whole reads, or the 1000 bytes left.
      bool found = digest == digest_of(Bytes(original.begin(), original.begin() + 1000));
      for (std::size_t n = kChunk; n < original.size() && !found; n += kChunk) {
        found = digest == digest_of(Bytes(original.begin(), original.begin() + n));
      }
      EXPECT_TRUE(found);
    }
  }
}
#endif

#ifndef _WIN32
// Descriptors that run out while files are open: a lane whose open fails for want of one waits
// for a file of the run to close and then opens its name; no file is reported for it. Under a
// limit of 64 open files, the deliverer takes every free descriptor when the first (small) file
// is delivered, while the other lanes of the one thread still hold the large files after it,
// and gives them back at the second. (With more threads, one that had not opened its file yet
// when the descriptors went could find the run holding none, and rightly report its file.)
TEST_F(Md5Many, RunningOutOfDescriptorsWaitsForAFileToClose) {
  Rng rng(0x8b15cu);
  add_file(rng.bytes(100));
  for (int i = 0; i < 40; ++i) add_file(rng.bytes(200 * 1024 + 64 * i));
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  int in_use = 0;
  for (int fd = 0; fd < 4096; ++fd) in_use += fcntl(fd, F_GETFD) != -1 ? 1 : 0;
  struct rlimit low = saved;
  low.rlim_cur = static_cast<rlim_t>(in_use + 64);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> taken;
  std::size_t next = 0;
  int errors = 0;
  md5_many(names, {1, 4, 4096}, [&](std::size_t index, const Md5FileResult& result) {
    EXPECT_EQ(index, next++);
    if (result.kind != Kind::kDigest) {
      ++errors;
    } else if (Bytes(result.digest, result.digest + 16) != expected[index].digest) {
      ADD_FAILURE() << names[index];
    }
    if (index == 0) {
      for (int fd; (fd = open("/dev/null", O_RDONLY)) >= 0;) taken.push_back(fd);
    } else if (index == 1) {
      for (int fd : taken) close(fd);
      taken.clear();
    }
  });
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(next, names.size());
  for (int fd : taken) close(fd);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
}
#endif

}  // namespace
