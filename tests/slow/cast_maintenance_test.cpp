// CAST-128: the full maintenance test of RFC 2144 Appendix B.2 (one million iterations).
#include <gtest/gtest.h>

#include <string>

#include "cast/cast.h"
#include "support/test_support.h"

namespace {

using cipherkit_test::Block;
using cipherkit_test::block_be;
using cipherkit_test::Bytes;
using cipherkit_test::bytes_be;
using cipherkit_test::hex;
using cipherkit_test::to_hex;

// a and b are each two blocks; the 16 bytes of one keys the encryption of the other's halves.
struct Pair {
  Block half[2];
  explicit Pair(const Bytes& bytes)
      : half{block_be(Bytes(bytes.begin(), bytes.begin() + 8)),
             block_be(Bytes(bytes.begin() + 8, bytes.end()))} {}
  Bytes bytes() const {
    Bytes out = bytes_be(half[0]);
    const Bytes right = bytes_be(half[1]);
    out.insert(out.end(), right.begin(), right.end());
    return out;
  }
  void encrypt_under(const Pair& key) {
    cast_key_st ks;
    cast_make_schedule(&ks, 16, key.bytes().data());
    cast_encrypt_block(half[0].bytes(), &ks);
    cast_encrypt_block(half[1].bytes(), &ks);
  }
  void decrypt_under(const Pair& key) {
    cast_key_st ks;
    cast_make_schedule(&ks, 16, key.bytes().data());
    cast_decrypt_block(half[1].bytes(), &ks);
    cast_decrypt_block(half[0].bytes(), &ks);
  }
};

TEST(CastVectors, MaintenanceMillionIterations) {
  int rows = 0;
  for (const auto& line : cipherkit_test::read_vectors("cast128_rfc2144.txt")) {
    if (line.fields[0] != "maintenance" || std::stol(line.fields[1]) != 1000000) continue;
    SCOPED_TRACE(line.where);
    ASSERT_EQ(line.fields.size(), 6u);
    Pair a(hex(line.fields[2])), b(hex(line.fields[3]));
    for (long i = 0; i < 1000000; ++i) {
      a.encrypt_under(b);
      b.encrypt_under(a);
    }
    EXPECT_EQ(to_hex(a.bytes()), to_hex(hex(line.fields[4])));
    EXPECT_EQ(to_hex(b.bytes()), to_hex(hex(line.fields[5])));
    // And back to the start with decryption.
    for (long i = 0; i < 1000000; ++i) {
      b.decrypt_under(a);
      a.decrypt_under(b);
    }
    EXPECT_EQ(to_hex(a.bytes()), to_hex(hex(line.fields[2])));
    EXPECT_EQ(to_hex(b.bytes()), to_hex(hex(line.fields[3])));
    ++rows;
  }
  EXPECT_EQ(rows, 1);
}

}  // namespace
