// Nothing secret stays behind on the stack: after each set-key and digest operation the stack
// below the caller holds none of the key's bytes (or of the message's, for the digests), in any
// form the library holds them in.
//
// The method: paint a region of the stack, run the operation from the same frame (so its frames
// fall inside the painted region), then read the region back and search it. A control routine
// that deliberately leaves its key behind proves that the scan sees what an operation leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "cast/cast.h"
#include "cipherkit.h"
#include "rc5/rc5.h"
#include "support/test_support.h"

#if defined(__has_include)
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#endif
#endif
#if !defined(VALGRIND_MAKE_MEM_DEFINED)
#define VALGRIND_MAKE_MEM_DEFINED(address, size) ((void)(address), (void)(size))
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CIPHERKIT_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CIPHERKIT_TEST_ASAN 1
#endif

namespace {

using cipherkit_client::Bytes;

// More than the deepest operation needs (MD5_FromFile's 4 KiB buffer and its callers' frames).
constexpr std::size_t kDepth = 64 * 1024;
constexpr unsigned char kPaint = 0xA5;

// Tells the compiler that the bytes at p may be read and written behind its back, so that the
// painting is not dropped as dead and the read-back takes the bytes as they are.
inline void escape(void* p) { __asm__ volatile("" : : "r"(p) : "memory"); }

__attribute__((noinline)) void paint_stack() {
  unsigned char area[kDepth];
  std::memset(area, kPaint, sizeof area);
  escape(area);
}

// The same region read back into out (kDepth bytes, allocated beforehand).
__attribute__((noinline)) void read_stack(unsigned char* out) {
  unsigned char area[kDepth];
  escape(area);
  // Under valgrind the bytes of a frame that has returned count as undefined; they are what the
  // test is about.
  VALGRIND_MAKE_MEM_DEFINED(area, sizeof area);
  std::memcpy(out, area, sizeof area);
}

// The control: a routine that copies its key into a local array and returns.
__attribute__((noinline)) void leave_key_behind(const unsigned char* key, std::size_t n) {
  unsigned char copy[64];
  std::memcpy(copy, key, n);
  escape(copy);
}

// The forms in which key or message bytes could be left: every four consecutive bytes, as they
// are and reversed (a word loaded least or most significant byte first and stored in host
// order), and every two consecutive 16-bit words (bytes 2i, 2i + 1 most significant first) held
// each in a 32-bit word, as IDEA's subkeys hold the key.
struct Pattern {
  std::string form;
  Bytes bytes;
};

std::vector<Pattern> patterns_of(const Bytes& secret) {
  std::vector<Pattern> out;
  for (std::size_t i = 0; i + 4 <= secret.size(); ++i) {
    const Bytes forward(secret.begin() + i, secret.begin() + i + 4);
    out.push_back({"bytes " + std::to_string(i) + "..+3", forward});
    out.push_back(
        {"bytes " + std::to_string(i) + "..+3 reversed", Bytes(forward.rbegin(), forward.rend())});
  }
  for (std::size_t i = 0; i + 4 <= secret.size(); i += 2) {
    Bytes words(8);
    for (int w = 0; w < 2; ++w) {
      const std::uint32_t value = std::uint32_t{secret[i + 2 * w]} << 8 | secret[i + 2 * w + 1];
      std::memcpy(words.data() + 4 * w, &value, 4);  // the word as this host stores it
    }
    out.push_back({"16-bit words at bytes " + std::to_string(i) + ", +2 in 32-bit words", words});
  }
  return out;
}

// What the region holds of the secret: one line per pattern found, with its first offset.
std::string residue(const unsigned char* region, const Bytes& secret) {
  // Every pattern is at least four bytes long: find candidates by their first four.
  const std::vector<Pattern> patterns = patterns_of(secret);
  std::unordered_multimap<std::uint32_t, std::size_t> by_prefix;
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    std::uint32_t prefix;
    std::memcpy(&prefix, patterns[i].bytes.data(), 4);
    by_prefix.emplace(prefix, i);
  }
  std::vector<std::string> first(patterns.size());
  for (std::size_t at = 0; at + 4 <= kDepth; ++at) {
    std::uint32_t prefix;
    std::memcpy(&prefix, region + at, 4);
    const auto range = by_prefix.equal_range(prefix);
    for (auto it = range.first; it != range.second; ++it) {
      const Pattern& p = patterns[it->second];
      if (first[it->second].empty() && at + p.bytes.size() <= kDepth &&
          std::memcmp(region + at, p.bytes.data(), p.bytes.size()) == 0) {
        first[it->second] = "  " + p.form + " at offset " + std::to_string(at) + "\n";
      }
    }
  }
  std::string found;
  for (const std::string& line : first) found += line;
  return found;
}

// Records and the object live on the heap, outside the scanned region.
struct State {
  CEncrypt object;
  IEncrypt& cipher = object;
  DES_ks des;
  rc5_key_st rc5;
  idea_key_st idea_encrypt, idea_decrypt;
  cast_key_st cast;
  std::string file;  // a file holding the secret
};

struct Case {
  const char* name;
  std::size_t size;  // of the key or message
  void (*run)(State&, const Bytes& secret);
  void (*prepare)(State&, const Bytes& secret) = nullptr;  // before the painting
};

const Case kCases[] = {
    {"control", 16, [](State&, const Bytes& k) { leave_key_behind(k.data(), k.size()); }},
    {"DES_set_key", 8, [](State& s, const Bytes& k) { s.cipher.DES_set_key(k.data(), &s.des); }},
    {"RC5_32_set_key", 16,
     [](State& s, const Bytes& k) { s.cipher.RC5_32_set_key(&s.rc5, k.data()); }},
    {"rc5_make_schedule, 10 bytes, 16 rounds", 10,
     [](State& s, const Bytes& k) { rc5_make_schedule(&s.rc5, 10, k.data(), 16); }},
    {"rc5_make_schedule, 120 bytes, 8 rounds", 120,
     [](State& s, const Bytes& k) { rc5_make_schedule(&s.rc5, 120, k.data(), 8); }},
    {"idea_set_encrypt_key", 16,
     [](State& s, const Bytes& k) { s.cipher.idea_set_encrypt_key(k.data(), &s.idea_encrypt); }},
    // The encryption schedule is made before the painting; the derivation alone is scanned.
    {"idea_set_decrypt_key", 16,
     [](State& s, const Bytes&) {
       s.cipher.idea_set_decrypt_key(&s.idea_encrypt, &s.idea_decrypt);
     },
     [](State& s, const Bytes& k) { s.cipher.idea_set_encrypt_key(k.data(), &s.idea_encrypt); }},
    {"CAST_set_key", 8, [](State& s, const Bytes& k) { s.cipher.CAST_set_key(&s.cast, k.data()); }},
    {"cast_make_schedule, 5 bytes", 5,
     [](State& s, const Bytes& k) { cast_make_schedule(&s.cast, 5, k.data()); }},
    {"cast_make_schedule, 16 bytes", 16,
     [](State& s, const Bytes& k) { cast_make_schedule(&s.cast, 16, k.data()); }},
    {"MD5_FromData", 200,
     [](State& s, const Bytes& m) {
       unsigned char out[33];
       s.object.MD5_FromData(m.data(), static_cast<unsigned>(m.size()), out);
     }},
    {"MD5_FromString", 200,
     [](State& s, const Bytes& m) {
       const std::string text(m.begin(), m.end());
       unsigned char out[33];
       s.object.MD5_FromString(text.c_str(), out);
     }},
    {"MD5_FromFile", 200,
     [](State& s, const Bytes&) {
       unsigned char out[33];
       EXPECT_TRUE(s.object.MD5_FromFile(s.file.c_str(), out));
     }},
};

// Runs the case from its own frame, below the caller's, as the painting and the read-back run.
__attribute__((noinline)) void run_case(const Case& c, State& state, const Bytes& secret) {
  c.run(state, secret);
  escape(&state);
}

TEST(StackResidue, NoKeyOrMessageBytesLeftAfterSetKeyAndDigest) {
#if defined(CIPHERKIT_TEST_ASAN)
  GTEST_SKIP() << "AddressSanitizer moves locals off the stack, out of the scanned region";
#endif
  auto state = std::make_unique<State>();
  std::vector<unsigned char> region(kDepth);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("cipherkit_residue_" + std::to_string(std::random_device{}()) + ".bin");
  state->file = file.string();

  cipherkit_test::Rng rng(2144);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes secret = rng.bytes(c.size);
    for (auto& b : secret) b = b == 0 ? 1 : b;  // MD5_FromString stops at a NUL
    {
      std::ofstream out(file, std::ios::binary);
      out.write(reinterpret_cast<const char*>(secret.data()),
                static_cast<std::streamsize>(secret.size()));
    }
    if (c.prepare != nullptr) c.prepare(*state, secret);
    // A first run binds the routines the case calls: the dynamic linker's lazy binding saves all
    // vector registers on the stack, and they may still hold the secret from the lines above.
    c.run(*state, secret);

    paint_stack();
    run_case(c, *state, secret);
    read_stack(region.data());

    const std::string found = residue(region.data(), secret);
    if (std::strcmp(c.name, "control") == 0) {
      ASSERT_NE(found, "") << "the scan does not see what a routine leaves on the stack";
    } else {
      EXPECT_EQ(found, "") << c.name << " left secret bytes on the stack:\n" << found;
    }
  }
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}

}  // namespace
