// Which peer library checked which algorithm in this run of the peer runner. Each peer test
// records its comparison once it has passed, and the runner prints the record when it ends, so
// a run with few peers installed says what it checked instead of passing quietly.
#ifndef CIPHERKIT_TESTS_PEER_PEER_CHECKS_H
#define CIPHERKIT_TESTS_PEER_PEER_CHECKS_H

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace cipherkit_peer {

// The algorithms of the peer tests, in the order of the report.
inline const char* const kAlgorithms[] = {"des", "3des", "rc5", "idea", "cast", "md5"};

// algorithm -> the peers it agreed with, in the order the checks ran.
inline std::map<std::string, std::vector<std::string>>& record() {
  static std::map<std::string, std::vector<std::string>> checks;
  return checks;
}

// Records that the running test compared `algorithm` with `peer` and found no difference. Call
// it after the comparison; a test that has failed so far records nothing.
inline void checked(const std::string& algorithm, const std::string& peer) {
  if (::testing::Test::HasFailure()) return;
  std::vector<std::string>& peers = record()[algorithm];
  for (const std::string& p : peers) {
    if (p == peer) return;
  }
  peers.push_back(peer);
}

inline std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// Prints the record after the last test. A run of every test (no filter) also names the
// algorithms that no peer checked; a filtered run, such as ctest's one test per process, shows
// only what it checked.
class Report : public ::testing::Environment {
 public:
  void TearDown() override {
#if defined(GTEST_FLAG_GET)
    const bool whole_run = GTEST_FLAG_GET(filter) == "*";
#else
    const bool whole_run = ::testing::GTEST_FLAG(filter) == "*";
#endif
    std::printf("peer checks in this run (algorithm: the peers it agreed with):\n");
    std::map<std::string, std::vector<std::string>> rest = record();
    for (const char* algorithm : kAlgorithms) {
      const auto it = rest.find(algorithm);
      if (it != rest.end()) {
        std::printf("  %-5s %s\n", algorithm, joined(it->second).c_str());
        rest.erase(it);
      } else if (whole_run) {
        std::printf("  %-5s not checked against any peer\n", algorithm);
      }
    }
    for (const auto& [algorithm, peers] : rest) {
      std::printf("  %-5s %s\n", algorithm.c_str(), joined(peers).c_str());
    }
    std::fflush(stdout);
  }
};

inline ::testing::Environment* const report = ::testing::AddGlobalTestEnvironment(new Report);

}  // namespace cipherkit_peer

#endif  // CIPHERKIT_TESTS_PEER_PEER_CHECKS_H
