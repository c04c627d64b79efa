// cipherkit selftest: the published known answers, run against the library.
// SPDX-License-Identifier: MIT
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cipherkit.h"
#include "cli.h"
#include "client/bytes.h"
#include "client/ciphers.h"
#include "client/vectors.h"
#include "tool_folder.h"

namespace cipherkit_cli {

namespace {

using cipherkit_client::Bytes;
using cipherkit_client::CipherDescription;
using cipherkit_client::VectorRow;

// The published rows of one known-answer file (those whose label does not start with
// "computed"), from the copy built into the tool or from a directory.
class VectorFile {
 public:
  // An empty dir selects the built-in copy. If that copy has no file of this name, text stays
  // empty and no rows are kept, which selftest_command reports as a failure through its check for
  // a run count of zero.
  VectorFile(const std::string& name, const std::string& dir) : name_(name) {
    std::string text;
    if (dir.empty()) {
      if (const char* embedded = cipherkit_client::embedded_vectors(name)) text = embedded;
    } else {
      const std::string path = dir + "/" + name;
      const int error = cipherkit_client::read_text_file(path, text);
      if (error != 0) throw Failure("selftest: " + quote_name(path) + ": " + std::strerror(error));
    }
    for (VectorRow& row : cipherkit_client::parse_vectors(text)) {
      // Rows labelled "computed" are dropped here, so the runners below neither check nor count
      // them.
      if (row.published()) rows_.push_back(std::move(row));
    }
  }

  const std::vector<VectorRow>& rows() const { return rows_; }

  // A hex field ("-" is empty), of `size` bytes unless size is 0.
  Bytes bytes(const VectorRow& row, std::size_t index, std::size_t size = 0) const {
    // malformed() does not return, so the dereference after the check is reached only with a
    // value. A size of 0 means that any length will do, as for the MD5 message piece.
    const std::optional<Bytes> bytes = cipherkit_client::hex_field(field(row, index));
    if (!bytes || (size != 0 && bytes->size() != size)) malformed(row);
    return *bytes;
  }
  unsigned long number(const VectorRow& row, std::size_t index) const {
    const std::optional<unsigned long> value = cipherkit_client::number_field(field(row, index));
    if (!value) malformed(row);
    return *value;
  }
  // An exact count, so a row with surplus fields is rejected as well as a short one.
  void expect_fields(const VectorRow& row, std::size_t count) const {
    if (row.fields.size() != count) malformed(row);
  }
  // Throws rather than counting a failed vector: a row that cannot be read ends the whole
  // selftest, since nothing can be said about the library from it.
  [[noreturn]] void malformed(const VectorRow& row) const {
    throw Failure("selftest: " + name_ + ": malformed vector line '" + row.text() + "'");
  }

 private:
  const std::string& field(const VectorRow& row, std::size_t index) const {
    if (index >= row.fields.size()) malformed(row);
    return row.fields[index];
  }
  std::string name_;
  std::vector<VectorRow> rows_;
};

// One vector's checks; the mismatches are kept for the report.
struct Check {
  const char* algorithm;
  // Refers to a row owned by the VectorFile, so a Check must not outlive that file's rows.
  const VectorRow& row;
  std::vector<std::string> failures;
  void expect(const std::string& step, const Bytes& got, const Bytes& expected);
  // "selftest: des varpt 0101... 8000... 95F8...: "
  std::string prefix() const {
    return std::string("selftest: ") + algorithm + " " + row.text() + ": ";
  }
};

// Vectors run and passed for one algorithm. The first few failing vectors are reported on
// standard error, the rest only counted.
struct Tally {
  // Counts failing vectors, not messages. A cipher vector checked both ways through two interfaces
  // can add four messages, so three shown vectors may print up to twelve lines.
  static constexpr std::size_t kShownFailures = 3;
  std::size_t run = 0;
  std::size_t passed = 0;
  void count(const Check& check) {
    ++run;
    if (check.failures.empty()) {
      ++passed;
      return;
    }
    // run already includes this vector, so run - passed is its place among the failures: the third
    // gives 3 and is printed, the fourth gives 4 and is only counted.
    if (run - passed > kShownFailures) return;
    for (const std::string& failure : check.failures) print_error(failure);
  }
  // Called once after the last row. With 5 failures it reports 2 more; with 3 or fewer it prints
  // nothing.
  void report_hidden(const char* algorithm) const {
    if (run - passed > kShownFailures) {
      print_error(std::string("selftest: ") + algorithm + ": " +
                  std::to_string(run - passed - kShownFailures) + " more failing vectors");
    }
  }
};

void Check::expect(const std::string& step, const Bytes& got, const Bytes& expected) {
  if (got == expected) return;
  failures.push_back(prefix() + step + " gave " + cipherkit_client::to_hex(got) + ", expected " +
                     cipherkit_client::to_hex(expected));
}

// The cipher's published rows, through the C interface and also through IEncrypt where the key
// and rounds are what it takes; rows labelled "maintenance" run the cipher's maintenance test,
// the long ones only with --full.
Tally run_cipher(const CipherDescription& cipher, IEncrypt& library, const VectorFile& file,
                 bool full) {
  Tally tally;
  for (const VectorRow& row : file.rows()) {
    Check check{cipher.name, row, {}};
    // The fields are the label, the iteration count, the two 16-byte starting values and the two
    // expected results. A row with this label for a cipher that has no maintenance test goes on to
    // be read as an ordinary vector.
    if (row.fields[0] == "maintenance" && cipher.known_answers.maintenance != nullptr) {
      file.expect_fields(row, 6);
      const unsigned long iterations = file.number(row, 1);
      // A skipped row is left out of run as well as passed, so it cannot make the selftest fail. A
      // count of exactly 1000 still runs without --full; 1001 does not.
      if (iterations > 1000 && !full) continue;
      Bytes a = file.bytes(row, 2, 16), b = file.bytes(row, 3, 16);
      // a and b go in as the starting values and are compared afterwards as the results, so the
      // test works on them in place.
      cipher.known_answers.maintenance(iterations, a, b);
      check.expect("a", a, file.bytes(row, 4, 16));
      check.expect("b", b, file.bytes(row, 5, 16));
      tally.count(check);
      continue;
    }
    const std::optional<cipherkit_client::CipherVector> vector =
        cipherkit_client::cipher_vector(cipher, row.fields);
    if (!vector) file.malformed(row);
    // Checked before any transform is made: a key length or round count that the cipher does not
    // take is a fault of the row, not a failed answer.
    if (!cipher.takes(vector->key.size(), vector->rounds)) file.malformed(row);
    const bool through_interface = cipher.records_take(vector->key.size(), vector->rounds);
    // Both doors users have: IEncrypt where it takes the key, and the C interface always.
    std::unique_ptr<cipherkit::BlockCipher> transforms[2] = {
        cipherkit_client::make_library_cipher(cipher, vector->key.data(), vector->key.size(),
                                              vector->rounds),
        through_interface ? cipher.make(library, vector->key.data(), vector->key.size()) : nullptr};
    const char* const doors[2] = {" (C interface)", " (IEncrypt)"};
    for (int door = 0; door < 2; ++door) {
      if (transforms[door] == nullptr) continue;
      Bytes out(cipherkit::kBlockSize);
      // The last argument is the number of blocks: each vector is a single block.
      transforms[door]->encrypt(vector->plain.data(), out.data(), 1);
      check.expect(std::string("encryption") + doors[door], out, vector->cipher);
      // Decrypts the published ciphertext rather than the output just computed, so a wrong
      // encryption does not also show up as a decryption failure.
      transforms[door]->decrypt(vector->cipher.data(), out.data(), 1);
      check.expect(std::string("decryption") + doors[door], out, vector->plain);
    }
    tally.count(check);
  }
  tally.report_hidden(cipher.name);
  return tally;
}

Tally run_md5(CEncrypt& library, const VectorFile& file) {
  Tally tally;
  for (const VectorRow& row : file.rows()) {
    file.expect_fields(row, 4);
    const Bytes piece = file.bytes(row, 1);
    Bytes message;
    // The message is the piece repeated: a 10-byte piece with a count of 8 makes 80 bytes, and a
    // count of 0 leaves it empty.
    for (unsigned long i = file.number(row, 2); i > 0; --i) {
      message.insert(message.end(), piece.begin(), piece.end());
    }
    const std::string& expected = row.fields[3];
    unsigned char text[33] = {0};
    const bool ok =
        library.MD5_FromData(message.data(), static_cast<unsigned int>(message.size()), text);
    // A call that returns false is reported as "(false)" in place of a digest. Otherwise the 32
    // digits are compared as text, so their letter case must match too.
    const std::string got = ok ? std::string(reinterpret_cast<char*>(text), 32) : "(false)";
    Check check{"md5", row, {}};
    if (got != expected) {
      check.failures.push_back(check.prefix() + "MD5_FromData gave " + got + ", expected " +
                               expected);
    }
    tally.count(check);
  }
  tally.report_hidden("md5");
  return tally;
}

// The folder of the known-answer files installed with the tool, found from the tool's own folder.
std::string installed_vectors() {
  const std::string folder = tool_folder();
  if (folder.empty()) {
    throw Failure("selftest: this system does not say where the tool is; expected --vectors DIR");
  }
  // The macro is joined to "/" as a string literal, so it must expand to one.
  return folder + "/" CIPHERKIT_TOOL_TO_VECTORS;
}

std::string selftest_help() {
  std::string help =
      "Usage: cipherkit selftest [--full] [--vectors DIR | --installed-vectors]\n"
      "Run the published known answers against the library and print, per algorithm, how many\n"
      "vectors ran and passed:\n";
  for (const CipherDescription& cipher : cipherkit_client::kCiphers) {
    help += help_entry(cipher.name, cipher.known_answers.summary);
  }
  return help + help_entry("md5", "the RFC 1321 test suite") +
         "Every cipher vector is also decrypted back. Exit status 0 only when every vector "
         "passes;\n"
         "each failure is reported on standard error.\n"
         "\n"
         "Options:\n"
         "  --full          also run the long maintenance tests\n"
         "  --vectors DIR   read the vectors from the known-answer files in DIR instead of the\n"
         "                  copy built into the tool\n"
         "  --installed-vectors\n"
         "                  read them from the files installed with the tool, in\n"
         "                  " CIPHERKIT_TOOL_TO_VECTORS
         " from the tool's folder\n"
         "  --help          show this help and exit\n";
}

// These ids start at 0 and so stay clear of the negative ids shared by the commands. The option
// table in kSelftestCommand uses them.
enum SelftestOption { kFull, kVectors, kInstalledVectors };

int selftest_command(const ParsedArgs& parsed) {
  bool full = false;
  std::string dir;
  // Options act in command-line order, so when --vectors and --installed-vectors are both given,
  // the later one decides dir.
  for (const ParsedOption& option : parsed.options) {
    if (option.id == kFull) full = true;
    if (option.id == kVectors) {
      // An empty value has to be refused, because an empty dir means the built-in copy: the run
      // would quietly test other files than the user asked for.
      if (option.value.empty()) {
        throw UsageError("selftest", option.name + " is empty", "expected a directory");
      }
      dir = option.value;
    }
    if (option.id == kInstalledVectors) dir = installed_vectors();
  }
  if (!parsed.operands.empty()) {
    throw UsageError("selftest", "unexpected argument '" + parsed.operands[0] + "'",
                     "expected options only");
  }

  // One object serves every cipher and MD5 in turn. The ciphers reach it through the interface,
  // while run_md5 needs the concrete class.
  CEncrypt object;
  IEncrypt& library = object;
  struct Result {
    std::string algorithm;
    std::string source;
    Tally tally;
  };
  // Results are gathered before the table is printed, so failure messages come out first and a
  // Failure thrown midway leaves no partial table.
  std::vector<Result> results;
  for (const CipherDescription& cipher : cipherkit_client::kCiphers) {
    std::string source = cipher.known_answers.source;
    if (cipher.known_answers.maintenance != nullptr) source += full ? " (full)" : " (checkpoints)";
    // The VectorFile is a temporary that lives until run_cipher has returned. The Tally holds only
    // counts, so nothing refers to its rows afterwards.
    results.push_back(
        {cipher.name, source,
         run_cipher(cipher, library, VectorFile(cipher.known_answers.file, dir), full)});
  }
  results.push_back(
      {"md5", "RFC 1321, A.5 test suite", run_md5(object, VectorFile("md5_rfc1321.txt", dir))});

  std::size_t run = 0, passed = 0;
  bool ok = true;
  std::printf("%-10s %7s %7s  %s\n", "algorithm", "vectors", "passed", "source");
  for (const Result& result : results) {
    std::printf("%-10s %7lu %7lu  %s\n", result.algorithm.c_str(),
                static_cast<unsigned long>(result.tally.run),
                static_cast<unsigned long>(result.tally.passed), result.source.c_str());
    run += result.tally.run;
    passed += result.tally.passed;
    // Without this, an algorithm with no rows would pass, since 0 of 0 counts as equal in the
    // comparison below.
    if (result.tally.run == 0) {
      print_error("selftest: no published vectors found for " + result.algorithm);
      ok = false;
    }
  }
  ok = ok && passed == run;
  std::printf("selftest %s: %lu of %lu vectors passed\n", ok ? "passed" : "FAILED",
              static_cast<unsigned long>(passed), static_cast<unsigned long>(run));
  return ok ? kExitOk : kExitFailure;
}

}  // namespace

// Only help acts at once, so arguments after it are not parsed. The other rules leave that member
// at its default of false.
const Command kSelftestCommand = {
    "selftest",
    "selftest",
    "run the published known-answer tests",
    {{"help", 'h', false, kHelpOption, true},
     {"full", 0, false, kFull},
     {"vectors", 0, true, kVectors},
     {"installed-vectors", 0, false, kInstalledVectors}},
    selftest_help,
    selftest_command,
};

}  // namespace cipherkit_cli
