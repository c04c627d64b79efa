// Triple DES (EDE) through IEncrypt: the NIST SP 800-67 example and the keying options, and its
// equality with three single-DES calls. Its memory behaviour is in the cipher contract test.
#include <gtest/gtest.h>

#include "cipherkit.h"
#include "support/des_fixture.h"
#include "support/test_support.h"

namespace {

using namespace cipherkit_client;
using namespace cipherkit_test;

class Tdes : public DesFixture {
 protected:
  // E_K3(D_K2(E_K1(x))) or its inverse, by three single-DES calls.
  Bytes by_single_des(Bytes in, DES_ks* k1, DES_ks* k2, DES_ks* k3, bool encrypt) {
    Block block = block_le(in);
    if (encrypt) {
      cipher.DES_encrypt1(block.bytes(), k1, 1);
      cipher.DES_encrypt1(block.bytes(), k2, 0);
      cipher.DES_encrypt1(block.bytes(), k3, 1);
    } else {
      cipher.DES_encrypt1(block.bytes(), k3, 0);
      cipher.DES_encrypt1(block.bytes(), k2, 1);
      cipher.DES_encrypt1(block.bytes(), k1, 0);
    }
    return bytes_le(block);
  }
  Bytes ede(const Bytes& in, DES_ks* k1, DES_ks* k2, DES_ks* k3, bool encrypt) {
    Block block = block_le(in);
    if (encrypt)
      cipher.DES_encrypt3(block.bytes(), k1, k2, k3);
    else
      cipher.DES_decrypt3(block.bytes(), k1, k2, k3);
    return bytes_le(block);
  }
};

// The published three-key example, and the two-key, one-key and mixed forms, block by block.
TEST_F(Tdes, KnownAnswersOfSp80067AndTheKeyingOptions) {
  const auto rows = read_vectors("tdes_sp800_67.txt", 6);
  ASSERT_EQ(rows.size(), 15u);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.where);
    DES_ks k1 = schedule(hex(row.fields[1])), k2 = schedule(hex(row.fields[2])),
           k3 = schedule(hex(row.fields[3]));
    EXPECT_EQ(to_hex(ede(hex(row.fields[4]), &k1, &k2, &k3, true)), row.fields[5]);
    EXPECT_EQ(to_hex(ede(hex(row.fields[5]), &k1, &k2, &k3, false)), row.fields[4]);
  }
}

TEST_F(Tdes, EqualsThreeSingleDesCallsForAnyRecords) {
  Rng rng(7);
  for (int i = 0; i < 200; ++i) {
    DES_ks k1 = schedule(rng.bytes(8)), k2 = schedule(rng.bytes(8)), k3 = schedule(rng.bytes(8));
    const Bytes plain = rng.bytes(8);
    const Bytes encrypted = ede(plain, &k1, &k2, &k3, true);
    EXPECT_EQ(encrypted, by_single_des(plain, &k1, &k2, &k3, true));
    EXPECT_EQ(ede(plain, &k1, &k2, &k3, false), by_single_des(plain, &k1, &k2, &k3, false));
    EXPECT_EQ(ede(encrypted, &k1, &k2, &k3, false), plain);
    // Keying option 2 (K3 = K1) and its inverse.
    const Bytes two_key = ede(plain, &k1, &k2, &k1, true);
    EXPECT_EQ(two_key, by_single_des(plain, &k1, &k2, &k1, true));
    EXPECT_EQ(ede(two_key, &k1, &k2, &k1, false), plain);
  }
}

TEST_F(Tdes, OneRecordInAllThreePlacesIsSingleDes) {
  Rng rng(8);
  for (int i = 0; i < 50; ++i) {
    DES_ks k = schedule(rng.bytes(8));
    const Bytes plain = rng.bytes(8);
    Block single = block_le(plain);
    cipher.DES_encrypt1(single.bytes(), &k, 1);
    EXPECT_EQ(ede(plain, &k, &k, &k, true), bytes_le(single));
    single = block_le(plain);
    cipher.DES_encrypt1(single.bytes(), &k, 0);
    EXPECT_EQ(ede(plain, &k, &k, &k, false), bytes_le(single));
  }
}

}  // namespace
