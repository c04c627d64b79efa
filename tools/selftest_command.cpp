// cipherkit selftest: the published known answers, run against the library.
// SPDX-License-Identifier: MIT
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cast/cast.h"
#include "cipherkit.h"
#include "cli.h"
#include "client/bytes.h"
#include "client/vectors.h"
#include "rc5/rc5.h"

namespace cipherkit_cli {

namespace {

using Bytes = std::vector<unsigned char>;
using Fields = std::vector<std::string>;

// The rows of one known-answer file whose label does not start with "computed": those are the
// published ones. Each row is its whitespace-separated fields.
class VectorFile {
 public:
  VectorFile(const std::string& name, const std::string& dir) : name_(name) {
    std::string text;
    if (dir.empty()) {
      if (const char* embedded = cipherkit_client::embedded_vectors(name)) text = embedded;
    } else {
      const std::string path = dir + "/" + name;
      const int error = cipherkit_client::read_text_file(path, text);
      if (error != 0) throw Failure("selftest: " + quote_name(path) + ": " + std::strerror(error));
    }
    for (const cipherkit_client::VectorRow& row : cipherkit_client::parse_vectors(text)) {
      if (row.published()) rows_.push_back(row.fields);
    }
  }

  const std::vector<Fields>& rows() const { return rows_; }

  // Hex field to bytes ("-" is empty).
  Bytes bytes(const Fields& row, std::size_t index) const {
    const std::string& text = field(row, index);
    if (text == "-") return {};
    cipherkit_client::HexParse parsed = cipherkit_client::from_hex(text);
    if (!parsed) malformed(row);
    return std::move(parsed.bytes);
  }
  Bytes bytes(const Fields& row, std::size_t index, std::size_t size) const {
    Bytes out = bytes(row, index);
    if (out.size() != size) malformed(row);
    return out;
  }
  unsigned long number(const Fields& row, std::size_t index) const {
    const std::string& text = field(row, index);
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') malformed(row);
    return value;
  }
  void expect_fields(const Fields& row, std::size_t count) const {
    if (row.size() != count) malformed(row);
  }
  [[noreturn]] void malformed(const Fields& row) const {
    std::string text;
    for (const std::string& f : row) text += (text.empty() ? "" : " ") + f;
    throw Failure("selftest: " + name_ + ": malformed vector line '" + text + "'");
  }

 private:
  const std::string& field(const Fields& row, std::size_t index) const {
    if (index >= row.size()) malformed(row);
    return row[index];
  }
  std::string name_;
  std::vector<Fields> rows_;
};

// One vector's checks; the mismatches are kept for the report.
struct Check {
  const char* algorithm;
  const Fields& row;
  std::vector<std::string> failures;
  void expect(const char* step, const Bytes& got, const Bytes& expected);
};

// Vectors run and passed for one algorithm. The first few failing vectors are reported on
// standard error, the rest only counted.
struct Tally {
  static constexpr std::size_t kShownFailures = 3;
  std::size_t run = 0;
  std::size_t passed = 0;
  void count(const Check& check) {
    ++run;
    if (check.failures.empty()) {
      ++passed;
      return;
    }
    if (run - passed > kShownFailures) return;
    for (const std::string& failure : check.failures) print_error(failure);
  }
  void report_hidden(const char* algorithm) const {
    if (run - passed > kShownFailures) {
      print_error(std::string("selftest: ") + algorithm + ": " +
                  std::to_string(run - passed - kShownFailures) + " more failing vectors");
    }
  }
};

std::string describe(const Fields& row) {
  std::string text;
  for (const std::string& f : row) text += " " + f;
  return text;
}

// Runs transform on the block given as the standard's bytes and returns the result as bytes.
template <typename Transform>
Bytes apply(const Bytes& block, bool big_endian_words, Transform transform) {
  BlockPair pair = to_block_pair(block.data(), big_endian_words);
  transform(pair);
  Bytes out(8);
  from_block_pair(pair, big_endian_words, out.data());
  return out;
}

void Check::expect(const char* step, const Bytes& got, const Bytes& expected) {
  if (got == expected) return;
  failures.push_back(std::string("selftest: ") + algorithm + describe(row) + ": " + step +
                     " gave " + cipherkit_client::to_hex(got) + ", expected " +
                     cipherkit_client::to_hex(expected));
}

Tally run_des(IEncrypt& library, const VectorFile& file) {
  Tally tally;
  for (const Fields& row : file.rows()) {
    file.expect_fields(row, 4);
    const Bytes key = file.bytes(row, 1, 8), plain = file.bytes(row, 2, 8),
                cipher = file.bytes(row, 3, 8);
    DES_ks ks;
    library.DES_set_key(key.data(), &ks);
    Check check{"des", row, {}};
    check.expect(
        "encryption",
        apply(plain, false, [&](BlockPair& p) { library.DES_encrypt1(p.bytes(), &ks, 1); }),
        cipher);
    check.expect(
        "decryption",
        apply(cipher, false, [&](BlockPair& p) { library.DES_encrypt1(p.bytes(), &ks, 0); }),
        plain);
    tally.count(check);
  }
  tally.report_hidden("des");
  return tally;
}

Tally run_triple_des(IEncrypt& library, const VectorFile& file) {
  Tally tally;
  for (const Fields& row : file.rows()) {
    file.expect_fields(row, 6);
    DES_ks ks[3];
    for (int k = 0; k < 3; ++k) {
      library.DES_set_key(file.bytes(row, 1 + static_cast<std::size_t>(k), 8).data(), &ks[k]);
    }
    const Bytes plain = file.bytes(row, 4, 8), cipher = file.bytes(row, 5, 8);
    Check check{"3des", row, {}};
    check.expect(
        "encryption",
        apply(plain, false,
              [&](BlockPair& p) { library.DES_encrypt3(p.bytes(), &ks[0], &ks[1], &ks[2]); }),
        cipher);
    check.expect(
        "decryption",
        apply(cipher, false,
              [&](BlockPair& p) { library.DES_decrypt3(p.bytes(), &ks[0], &ks[1], &ks[2]); }),
        plain);
    tally.count(check);
  }
  tally.report_hidden("3des");
  return tally;
}

Tally run_rc5(IEncrypt& library, const VectorFile& file) {
  Tally tally;
  for (const Fields& row : file.rows()) {
    file.expect_fields(row, 5);
    const unsigned long rounds = file.number(row, 1);
    const Bytes key = file.bytes(row, 2), plain = file.bytes(row, 3, 8),
                cipher = file.bytes(row, 4, 8);
    if (key.size() > 255) file.malformed(row);
    rc5_key_st ks;
    const bool exported = rounds == 12 && key.size() == 16;  // what RC5_32_set_key does
    if (exported) {
      library.RC5_32_set_key(&ks, key.data());
    } else {
      rc5_make_schedule(&ks, static_cast<int>(key.size()), key.data(), static_cast<int>(rounds));
    }
    Check check{"rc5", row, {}};
    check.expect("encryption",
                 apply(plain, false, [&](BlockPair& p) { library.RC5_32_encrypt(p.bytes(), &ks); }),
                 cipher);
    check.expect(
        "decryption",
        apply(cipher, false, [&](BlockPair& p) { library.RC5_32_decrypt(p.bytes(), &ks); }), plain);
    tally.count(check);
  }
  tally.report_hidden("rc5");
  return tally;
}

Tally run_idea(IEncrypt& library, const VectorFile& file) {
  Tally tally;
  for (const Fields& row : file.rows()) {
    file.expect_fields(row, 4);
    const Bytes key = file.bytes(row, 1, 16), plain = file.bytes(row, 2, 8),
                cipher = file.bytes(row, 3, 8);
    idea_key_st encrypt_ks, decrypt_ks;
    library.idea_set_encrypt_key(key.data(), &encrypt_ks);
    library.idea_set_decrypt_key(&encrypt_ks, &decrypt_ks);
    Check check{"idea", row, {}};
    check.expect(
        "encryption",
        apply(plain, true, [&](BlockPair& p) { library.idea_encrypt(p.word, &encrypt_ks); }),
        cipher);
    check.expect(
        "decryption",
        apply(cipher, true, [&](BlockPair& p) { library.idea_encrypt(p.word, &decrypt_ks); }),
        plain);
    tally.count(check);
  }
  tally.report_hidden("idea");
  return tally;
}

// RFC 2144 B.2: a and b start equal; each iteration encrypts both halves of a under key b, then
// both halves of b under key a (16-byte keys, 16 rounds).
void cast_maintenance(unsigned long iterations, Bytes& a, Bytes& b) {
  BlockPair al = to_block_pair(&a[0], true), ar = to_block_pair(&a[8], true);
  BlockPair bl = to_block_pair(&b[0], true), br = to_block_pair(&b[8], true);
  const auto key_of = [](const BlockPair& l, const BlockPair& r) {
    Bytes key(16);
    from_block_pair(l, true, &key[0]);
    from_block_pair(r, true, &key[8]);
    return key;
  };
  cast_key_st ks;
  for (unsigned long i = 0; i < iterations; ++i) {
    cast_make_schedule(&ks, 16, key_of(bl, br).data());
    cast_encrypt_block(al.bytes(), &ks);
    cast_encrypt_block(ar.bytes(), &ks);
    cast_make_schedule(&ks, 16, key_of(al, ar).data());
    cast_encrypt_block(bl.bytes(), &ks);
    cast_encrypt_block(br.bytes(), &ks);
  }
  a = key_of(al, ar);
  b = key_of(bl, br);
}

Tally run_cast(IEncrypt& library, const VectorFile& file, bool full) {
  Tally tally;
  for (const Fields& row : file.rows()) {
    if (row[0] == "maintenance") {
      file.expect_fields(row, 6);
      const unsigned long iterations = file.number(row, 1);
      if (iterations > 1000 && !full) continue;
      Bytes a = file.bytes(row, 2, 16), b = file.bytes(row, 3, 16);
      cast_maintenance(iterations, a, b);
      Check check{"cast", row, {}};
      check.expect("a", a, file.bytes(row, 4, 16));
      check.expect("b", b, file.bytes(row, 5, 16));
      tally.count(check);
      continue;
    }
    file.expect_fields(row, 4);
    const Bytes key = file.bytes(row, 1), plain = file.bytes(row, 2, 8),
                cipher = file.bytes(row, 3, 8);
    if (key.empty() || key.size() > 16) file.malformed(row);
    cast_key_st ks;
    if (key.size() == 8) {
      library.CAST_set_key(&ks, key.data());
    } else {  // RFC 2144's 80- and 128-bit keys: beyond what CAST_set_key takes
      cast_make_schedule(&ks, static_cast<int>(key.size()), key.data());
    }
    Check check{"cast", row, {}};
    check.expect("encryption",
                 apply(plain, true, [&](BlockPair& p) { library.CAST_encrypt(p.bytes(), &ks); }),
                 cipher);
    check.expect("decryption",
                 apply(cipher, true, [&](BlockPair& p) { library.CAST_decrypt(p.bytes(), &ks); }),
                 plain);
    tally.count(check);
  }
  tally.report_hidden("cast");
  return tally;
}

Tally run_md5(CEncrypt& library, const VectorFile& file) {
  Tally tally;
  for (const Fields& row : file.rows()) {
    file.expect_fields(row, 4);
    const Bytes piece = file.bytes(row, 1);
    Bytes message;
    for (unsigned long i = file.number(row, 2); i > 0; --i) {
      message.insert(message.end(), piece.begin(), piece.end());
    }
    const std::string& expected = row[3];
    unsigned char text[33] = {0};
    const bool ok =
        library.MD5_FromData(message.data(), static_cast<unsigned int>(message.size()), text);
    const std::string got = ok ? std::string(reinterpret_cast<char*>(text), 32) : "(false)";
    Check check{"md5", row, {}};
    if (got != expected) {
      check.failures.push_back("selftest: md5" + describe(row) + ": MD5_FromData gave " + got +
                               ", expected " + expected);
    }
    tally.count(check);
  }
  tally.report_hidden("md5");
  return tally;
}

}  // namespace

int selftest_command(const std::vector<std::string>& args) {
  enum { kHelp, kFull, kVectors };
  const ParsedArgs parsed = parse_args(
      "selftest", args,
      {{"help", 'h', false, kHelp}, {"full", 0, false, kFull}, {"vectors", 0, true, kVectors}});
  bool full = false;
  std::string dir;
  for (const ParsedOption& option : parsed.options) {
    if (option.id == kHelp) return print_text(kSelftestHelp);
    if (option.id == kFull) full = true;
    if (option.id == kVectors) {
      if (option.value.empty()) throw UsageError("selftest: --vectors needs a directory");
      dir = option.value;
    }
  }
  if (!parsed.operands.empty()) {
    throw UsageError("selftest: unexpected argument '" + parsed.operands[0] +
                     "'; selftest takes only options (see 'cipherkit selftest --help')");
  }

  CEncrypt object;
  IEncrypt& library = object;
  struct Result {
    const char* algorithm;
    const char* source;
    Tally tally;
  };
  const std::vector<Result> results = {
      {"des", "NIST SP 800-17, tables 1-4", run_des(library, VectorFile("des_sp800_17.txt", dir))},
      {"3des", "NIST SP 800-67, example",
       run_triple_des(library, VectorFile("tdes_sp800_67.txt", dir))},
      {"rc5", "RC5 paper, RC5-32/12/16 examples",
       run_rc5(library, VectorFile("rc5_32_12_16.txt", dir))},
      {"idea", "Lai and Massey, example", run_idea(library, VectorFile("idea.txt", dir))},
      {"cast", full ? "RFC 2144, B.1 and B.2 (full)" : "RFC 2144, B.1 and B.2 (checkpoints)",
       run_cast(library, VectorFile("cast128_rfc2144.txt", dir), full)},
      {"md5", "RFC 1321, A.5 test suite", run_md5(object, VectorFile("md5_rfc1321.txt", dir))},
  };

  std::size_t run = 0, passed = 0;
  bool ok = true;
  std::printf("%-10s %7s %7s  %s\n", "algorithm", "vectors", "passed", "source");
  for (const Result& result : results) {
    std::printf("%-10s %7lu %7lu  %s\n", result.algorithm,
                static_cast<unsigned long>(result.tally.run),
                static_cast<unsigned long>(result.tally.passed), result.source);
    run += result.tally.run;
    passed += result.tally.passed;
    if (result.tally.run == 0) {
      print_error(std::string("selftest: no published vectors found for ") + result.algorithm);
      ok = false;
    }
  }
  ok = ok && passed == run;
  std::printf("selftest %s: %lu of %lu vectors passed\n", ok ? "passed" : "FAILED",
              static_cast<unsigned long>(passed), static_cast<unsigned long>(run));
  return ok ? kExitOk : kExitFailure;
}

}  // namespace cipherkit_cli
