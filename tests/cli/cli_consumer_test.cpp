// What `cipherkit encrypt` writes, a program built only against the library's public headers
// decrypts, and the reverse: for every cipher, a spread of the key sizes and round counts each
// standard allows, and every mode, from C (c_crypt, C99 over cipherkit_c.h) and from C++
// (cpp_crypt, over cipherkit_modes.h).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cli_support.h"

namespace cipherkit_cli_test {
namespace {

// Passes data between the tool and two small programs built on the library, in both directions,
// and expects identical bytes. For each key case and mode the tool's ciphertext is decrypted by
// each program, and each program's ciphertext is compared with the tool's and decrypted by it. The
// tool takes key and IV as hex arguments, while the programs read them as raw bytes from files;
// messages travel over standard input and output. A second test covers the errors the programs
// pass on from the library.
RunOptions fed(const std::string& input) {
  RunOptions options;
  options.input = input;
  return options;
}

struct KeyCase {
  // The name without a mode; the test appends "-cbc" and the like.
  const char* cipher;
  std::size_t key_size;
  int rounds;  // 0: the cipher's default
};
// The sizes sit at the limits: 0 and 255 bytes for rc5, 5 and 16 for cast. Cast also has 10 and
// 11, either side of the 80 bits past which it runs 16 rounds instead of 12. Aliases such as
// des-ede3 and cast128 are mixed in so that they are tried too.
const KeyCase kKeys[] = {
    {"des", 8, 0},    {"3des", 16, 0},  {"des-ede3", 24, 0}, {"rc5", 0, 8},  {"rc5", 1, 12},
    {"rc5", 16, 0},   {"rc5", 255, 16}, {"idea", 16, 0},     {"cast", 5, 0}, {"cast128", 8, 0},
    {"cast5", 10, 0}, {"cast", 11, 0},  {"cast5", 16, 0},
};
const char* const kModes[] = {"ecb", "cbc", "cfb", "ofb", "ctr"};

std::string hex_of(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a negative char would give a negative index. The byte 0xC3 gives digits 12
  // and 3, so "C3".
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string random_text(std::mt19937& rng, std::size_t n) {
  std::string out(n, '\0');
  // Takes the top 8 of the generator's 32 bits, so all byte values can occur, zero and newline
  // included.
  for (char& c : out) c = static_cast<char>(rng() >> 24);
  return out;
}

TEST(CliConsumers, DecryptWhatTheToolWritesAndTheReverse) {
  // The fixed seed gives the same keys and messages on every run, so a failure can be repeated.
  std::mt19937 rng(0xc0de);
  TempDir dir;
  for (const KeyCase& k : kKeys) {
    const std::string key = random_text(rng, k.key_size), iv = random_text(rng, 8);
    const std::string key_file = dir.write("key", key), iv_file = dir.write("iv", iv);
    for (const char* mode : kModes) {
      const std::string name = std::string(k.cipher) + "-" + mode;
      const bool ecb = std::string(mode) == "ecb";
      SCOPED_TRACE(name + " with a " + std::to_string(k.key_size) + "-byte key");
      // 77 is 9 blocks of 8 and 5 bytes more, so ecb and cbc have to pad and the other modes end
      // partway through a block.
      const std::string message = random_text(rng, 77);
      std::vector<std::string> tool_args = {"--key", hex_of(key)};
      if (!ecb) tool_args.insert(tool_args.end(), {"--iv", hex_of(iv)});
      if (k.rounds != 0) tool_args.insert(tool_args.end(), {"--rounds", std::to_string(k.rounds)});
      std::vector<std::string> tool_encrypt = {"encrypt", name}, tool_decrypt = {"decrypt", name};
      tool_encrypt.insert(tool_encrypt.end(), tool_args.begin(), tool_args.end());
      tool_decrypt.insert(tool_decrypt.end(), tool_args.begin(), tool_args.end());
      const Result written = run_tool(tool_encrypt, fed(message));
      ASSERT_EQ(written.status, 0) << written.err;
      for (const char* consumer : {CIPHERKIT_C_CRYPT, CIPHERKIT_CPP_CRYPT}) {
        SCOPED_TRACE(consumer);
        // The IV position is filled even for ecb, which keeps the round count as the fifth
        // argument.
        std::vector<std::string> args = {"decrypt", name, key_file, ecb ? "" : iv_file};
        if (k.rounds != 0) args.push_back(std::to_string(k.rounds));
        const Result read = run_target_program(consumer, args, fed(written.out));
        ASSERT_EQ(read.status, 0) << read.err;
        EXPECT_EQ(read.out, message);
        args[0] = "encrypt";
        const Result made = run_target_program(consumer, args, fed(message));
        ASSERT_EQ(made.status, 0) << made.err;
        // Stricter than a round trip: with the same key, IV and rounds, both sides must write the
        // same bytes.
        EXPECT_EQ(made.out, written.out);
        const Result back = run_tool(tool_decrypt, fed(made.out));
        ASSERT_EQ(back.status, 0) << back.err;
        EXPECT_EQ(back.out, message);
      }
    }
  }
}

// A wrong key size or bad padding is the library's message and status 1 in both programs.
TEST(CliConsumers, ReportTheLibrarysErrors) {
  TempDir dir;
  // One byte more than the longest cast key, 16.
  const std::string key17 = dir.write("key17", std::string(17, 'k'));
  const std::string key8 = dir.write("key8", std::string(8, 'k'));
  for (const char* consumer : {CIPHERKIT_C_CRYPT, CIPHERKIT_CPP_CRYPT}) {
    SCOPED_TRACE(consumer);
    Result r = run_target_program(consumer, {"encrypt", "cast-ecb", key17});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("wrong key size"), std::string::npos) << r.err;
    // Eight bytes are one whole block, so the length is acceptable and the error comes from the
    // padding found after decryption.
    r = run_target_program(consumer, {"decrypt", "des-ecb", key8}, fed(std::string(8, 'x')));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("bad padding"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace cipherkit_cli_test
