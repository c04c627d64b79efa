// A parameterised test over every processor path (cpu/cpu.h): each test forces its path with
// cpu_use, is skipped where the machine cannot run it, and puts the default back afterwards.
//   class MyPathTest : public cipherkit_test::CpuPathTest {};
//   TEST_P(MyPathTest, ...) { ... }
//   CIPHERKIT_INSTANTIATE_CPU_PATHS(MyPathTest);
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TESTS_SUPPORT_CPU_PATH_TEST_H
#define CIPHERKIT_TESTS_SUPPORT_CPU_PATH_TEST_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "cpu/cpu.h"

namespace cipherkit {
// Paths by name in the test output.
inline void PrintTo(CpuPath path, std::ostream* out) { *out << cpu_path_name(path); }
}  // namespace cipherkit

namespace cipherkit_test {

class CpuPathTest : public ::testing::TestWithParam<cipherkit::CpuPath> {
 protected:
  void SetUp() override {
    default_path_ = cipherkit::cpu_path();
    if (!cipherkit::cpu_use(GetParam())) {
      GTEST_SKIP() << cipherkit::cpu_path_name(GetParam()) << " cannot run on this machine";
    }
  }
  void TearDown() override { cipherkit::cpu_use(default_path_); }

 private:
  cipherkit::CpuPath default_path_ = cipherkit::CpuPath::kPortable;
};

inline std::string cpu_path_test_name(const ::testing::TestParamInfo<cipherkit::CpuPath>& info) {
  return cipherkit::cpu_path_name(info.param);
}

}  // namespace cipherkit_test

#define CIPHERKIT_INSTANTIATE_CPU_PATHS(suite)                                      \
  INSTANTIATE_TEST_SUITE_P(Paths, suite, ::testing::ValuesIn(cipherkit::kCpuPaths), \
                           cipherkit_test::cpu_path_test_name)

#endif  // CIPHERKIT_TESTS_SUPPORT_CPU_PATH_TEST_H
