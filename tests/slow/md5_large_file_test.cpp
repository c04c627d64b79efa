// MD5_FromFile on a file just over 4 GiB: positions past 32 bits, and a bit count that carries
// into the high word, must still give the digest of the whole content.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "cipherkit.h"

namespace {

namespace fs = std::filesystem;

// 2^32 + 3 bytes, all zero except these. Bytes on both sides of the 4 GiB mark and the last byte
// catch a size or position cut to 32 bits (which would leave 3 bytes, or none, to digest).
constexpr std::uint64_t kSize = (std::uint64_t{1} << 32) + 3;
struct Mark {
  std::uint64_t offset;
  unsigned char value;
};
constexpr Mark kMarks[] = {
    {0, 'H'}, {4097, 0x80}, {0xffffffffu, 0x5a}, {0x100000000u, 0xa5}, {kSize - 1, 0xff}};

// Computed with coreutils md5sum on the file made by
//   truncate -s 4294967299 f
//   printf 'H'        | dd of=f bs=1 seek=0          conv=notrunc
//   printf '\x80'     | dd of=f bs=1 seek=4097       conv=notrunc
//   printf '\x5a\xa5' | dd of=f bs=1 seek=4294967295 conv=notrunc
//   printf '\xff'     | dd of=f bs=1 seek=4294967298 conv=notrunc
// and with nettle's md5 over the same bytes generated in memory; both agree.
constexpr char kDigest[] = "a1937d53fb97042038fb4ef084057e2c";

TEST(Md5LargeFile, SparseFileOverFourGiB) {
  const fs::path path = fs::temp_directory_path() /
                        ("cipherkit_md5_large_" + std::to_string(std::random_device{}()) + ".bin");
  std::error_code error;
  {
    std::ofstream create(path, std::ios::binary);
    if (!create) GTEST_SKIP() << "cannot create " << path;
  }
  // Where the file system keeps holes this takes no space; where it cannot hold the file, skip.
  fs::resize_file(path, kSize, error);
  if (error || fs::file_size(path, error) != kSize) {
    fs::remove(path, error);
    GTEST_SKIP() << "no room for a sparse file of " << kSize << " bytes: " << error.message();
  }
  {
    std::fstream marks(path, std::ios::binary | std::ios::in | std::ios::out);
    for (const Mark& mark : kMarks) {
      marks.seekp(static_cast<std::streamoff>(mark.offset));
      marks.put(static_cast<char>(mark.value));
    }
    marks.flush();
    if (!marks) {
      fs::remove(path, error);
      GTEST_SKIP() << "cannot write into the sparse file (no space?)";
    }
  }

  unsigned char out[40];
  std::memset(out, 0xAA, sizeof out);
  CEncrypt md5;
  const bool ok = md5.MD5_FromFile(path.string().c_str(), out);
  fs::remove(path, error);
  ASSERT_TRUE(ok);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), 32), kDigest);
  EXPECT_EQ(out[32], 0);
}

}  // namespace
