// CAST-128: the full maintenance test of RFC 2144 Appendix B.2 (one million iterations).
#include "client/cast_maintenance.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

using namespace cipherkit_client;
using namespace cipherkit_test;

TEST(CastVectors, MaintenanceMillionIterations) {
  int rows = 0;
  for (const auto& line : cipherkit_test::read_vectors("cast128_rfc2144.txt")) {
    if (line.fields[0] != "maintenance" || std::stol(line.fields[1]) != 1000000) continue;
    SCOPED_TRACE(line.where);
    ASSERT_EQ(line.fields.size(), 6u);
    Bytes a = hex(line.fields[2]), b = hex(line.fields[3]);
    cipherkit_client::cast_maintenance_forward(1000000, a, b);
    EXPECT_EQ(to_hex(a), line.fields[4]);
    EXPECT_EQ(to_hex(b), line.fields[5]);
    // And back to the start with decryption.
    cipherkit_client::cast_maintenance_backward(1000000, a, b);
    EXPECT_EQ(to_hex(a), line.fields[2]);
    EXPECT_EQ(to_hex(b), line.fields[3]);
    ++rows;
  }
  EXPECT_EQ(rows, 1);
}

}  // namespace
