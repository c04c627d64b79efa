// The fixture of the DES and triple DES tests: an object reached through IEncrypt, and the
// schedule of a key made through it. Header-only, like everything the test files share besides
// test_support.cpp.
#ifndef CIPHERKIT_TESTS_SUPPORT_DES_FIXTURE_H
#define CIPHERKIT_TESTS_SUPPORT_DES_FIXTURE_H

#include <gtest/gtest.h>

#include "cipherkit.h"
#include "support/test_support.h"

namespace cipherkit_test {

class DesFixture : public ::testing::Test {
 protected:
  DES_ks schedule(const Bytes& key) {
    DES_ks record;
    cipher.DES_set_key(key.data(), &record);
    return record;
  }

  CEncrypt object;
  IEncrypt& cipher = object;
};

}  // namespace cipherkit_test

#endif  // CIPHERKIT_TESTS_SUPPORT_DES_FIXTURE_H
