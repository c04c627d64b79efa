// MD5_FromFile: files against MD5_FromData of the same bytes, and the paths that give false.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "cipherkit.h"
#include "support/test_support.h"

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
  cipherkit_client::Rng rng(4096);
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

// A directory may open as a stream, with a reported size of zero or of nonsense, yet it holds
// no bytes to digest: that is a failure, not the digest of the empty message.
TEST_F(Md5File, DirectoryGivesFalse) {
  std::string buffer;
  EXPECT_FALSE(from_file(dir_.string(), &buffer));
  EXPECT_EQ(buffer, kUntouched);
}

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
