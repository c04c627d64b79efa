// `cipherkit encrypt|decrypt CIPHER[-MODE] --key ...`: data of any length through the modes of
// cipherkit_modes.h. The tool must give the bytes the library's modes layer gives, the published
// and peer-checked answers of tests/vectors/modes.txt, every key size the standards allow, fixed
// memory on long inputs, and on every wrong input a message, status 1 or 2, and an --out file
// that is either absent or untouched.
#include <cipherkit_modes.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "cli_support.h"
#include "client/ciphers.h"
#include "client/vectors.h"
#include "gtest/gtest.h"

namespace cipherkit_cli_test {
namespace {

using cipherkit::Mode;
using cipherkit_client::Bytes;
using cipherkit_client::to_hex;

struct ModeRow {
  const char* suffix;
  Mode mode;
};
const ModeRow kModes[] = {
    {"ecb", Mode::ecb}, {"cbc", Mode::cbc}, {"cfb", Mode::cfb64},
    {"ofb", Mode::ofb}, {"ctr", Mode::ctr},
};

// Seeded bytes for the sweeps.
Bytes random_bytes(std::mt19937& rng, std::size_t n) {
  Bytes out(n);
  for (unsigned char& b : out) b = static_cast<unsigned char>(rng() >> 24);
  return out;
}

std::string as_text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
Bytes as_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The library's own answer through cipherkit_modes.h.
Bytes library_answer(const cipherkit_client::CipherDescription& cipher, const Bytes& key, Mode mode,
                     cipherkit::Direction direction, bool pad, const Bytes& iv, const Bytes& in) {
  CEncrypt object;
  const auto keyed = cipher.make(object, key.data(), key.size());
  cipherkit::ModeCipher stream(*keyed, mode, direction,
                               pad ? cipherkit::Padding::pkcs7 : cipherkit::Padding::none,
                               iv.data(), cipherkit::iv_size(mode));
  Bytes out(stream.update_size(in.size()) + stream.finish_size());
  const cipherkit::Result r = stream.finish(in.data(), in.size(), out.data(), out.size());
  EXPECT_EQ(r.status, cipherkit::Status::ok);
  out.resize(r.size);
  return out;
}

std::vector<std::string> stream_args(const char* verb, const std::string& name, const Bytes& key,
                                     Mode mode, const Bytes& iv) {
  std::vector<std::string> args = {verb, name, "--key", to_hex(key)};
  if (mode != Mode::ecb) args.insert(args.end(), {"--iv", to_hex(iv)});
  return args;
}

// Every cipher in every mode, raw bytes through standard input and output, for lengths around
// the block and chunk sizes: the same bytes as the library's modes layer, and back.
TEST(CliModes, EveryCipherAndModeGivesTheLibrarysBytesAndRoundTrips) {
  std::mt19937 rng(0xC11D0DE5);
  for (const cipherkit_client::CipherDescription& cipher : cipherkit_client::kCiphers) {
    for (const ModeRow& mode : kModes) {
      for (std::size_t size : {0, 1, 7, 8, 9, 65536 + 13}) {
        SCOPED_TRACE(std::string(cipher.name) + "-" + mode.suffix + ", " + std::to_string(size) +
                     " bytes");
        const Bytes key = random_bytes(rng, cipher.default_key_size), iv = random_bytes(rng, 8);
        const Bytes plain = random_bytes(rng, size);
        const Bytes expected =
            library_answer(cipher, key, mode.mode, cipherkit::Direction::encrypt,
                           mode.mode == Mode::ecb || mode.mode == Mode::cbc, iv, plain);
        const std::string name = std::string(cipher.name) + "-" + mode.suffix;
        RunOptions options;
        options.input = as_text(plain);
        const Result enc = run_tool(stream_args("encrypt", name, key, mode.mode, iv), options);
        ASSERT_EQ(enc.status, 0) << enc.err;
        EXPECT_EQ(to_hex(as_bytes(enc.out)), to_hex(expected));
        options.input = enc.out;
        const Result dec = run_tool(stream_args("decrypt", name, key, mode.mode, iv), options);
        ASSERT_EQ(dec.status, 0) << dec.err;
        EXPECT_EQ(dec.out, as_text(plain));
      }
    }
  }
}

// tests/vectors/modes.txt (FIPS 81's DES examples, the other ciphers' peer-checked answers)
// through the tool in hex, in files, with the names in the file's and in other letter cases.
TEST(CliModes, KnownAnswersInHexFromFileToFile) {
  std::string text;
  ASSERT_EQ(
      cipherkit_client::read_text_file(std::string(CIPHERKIT_VECTORS_DIR) + "/modes.txt", text), 0);
  TempDir dir;
  int rows = 0;
  for (const cipherkit_client::VectorRow& row : cipherkit_client::parse_vectors(text)) {
    SCOPED_TRACE(row.text());
    const std::vector<std::string>& f = row.fields;
    ASSERT_EQ(f.size(), 7u);
    std::string mode = f[2];
    const bool pad = mode == "cbc-pkcs7";
    if (pad) mode = "cbc";
    if (mode == "cfb64" || mode == "ofb64") mode = mode.substr(0, 3);
    std::string cipher = f[1];
    for (char& c : cipher) {
      if (rows % 2 == 1 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    std::vector<std::string> args = {"encrypt", cipher + "-" + mode, "--key", f[3], "--hex"};
    if (f[4] != "-") args.insert(args.end(), {"--iv", f[4]});
    if (!pad && (mode == "ecb" || mode == "cbc")) args.push_back("--no-padding");
    const std::string in = dir.write("plain.hex", f[5] + "\n"), out = dir.path() + "/out.hex";
    args.insert(args.end(), {"--in", in, "--out", out});
    const Result r = run_tool(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    std::string expected;  // 64 digits a line
    for (std::size_t i = 0; i < f[6].size(); i += 64) expected += f[6].substr(i, 64) + "\n";
    EXPECT_EQ(read_file(out), expected);
    args[0] = "decrypt";
    args[args.size() - 3] = out;
    args.back() = dir.path() + "/back.hex";
    ASSERT_EQ(run_tool(args).status, 0);
    EXPECT_EQ(read_file(dir.path() + "/back.hex"),
              f[5].substr(0, 64) + "\n" + (f[5].size() > 64 ? f[5].substr(64) + "\n" : ""));
    ++rows;
  }
  EXPECT_GE(rows, 5);
}

// `cipherkit encrypt ARGS --no-padding --hex` of one block given in hex: the output (status 0).
std::string encrypt_block(std::vector<std::string> args, const std::string& block_hex) {
  args.insert(args.begin(), "encrypt");
  args.insert(args.end(), {"--no-padding", "--hex"});
  RunOptions options;
  options.input = block_hex;
  const Result r = run_tool(args, options);
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

// RC5-32/16 in CTR with a key of `key_hex` read from a file: decryption gives back the input.
void expect_rc5_key_file_round_trip(const std::string& key_hex) {
  SCOPED_TRACE(std::to_string(key_hex.size() / 2) + "-byte rc5 key");
  TempDir dir;
  const std::string key_file = dir.write("k", key_hex + "\n");
  const std::vector<std::string> args = {"rc5-32/16-ctr", "--key-file", key_file, "--iv",
                                         "0001020304050607"};
  RunOptions options;
  options.input = "seventeen bytes!!";
  std::vector<std::string> enc = {"encrypt"}, dec = {"decrypt"};
  enc.insert(enc.end(), args.begin(), args.end());
  dec.insert(dec.end(), args.begin(), args.end());
  const Result e = run_tool(enc, options);
  ASSERT_EQ(e.status, 0) << e.err;
  options.input = e.out;
  EXPECT_EQ(run_tool(dec, options).out, "seventeen bytes!!");
}

// Key sizes beyond IEncrypt's and the names people type. RFC 2144 B.1: the 128- and 80-bit keys
// (16 and 12 rounds); RC5-32 with 16 rounds and keys other than 16 bytes decrypts what it
// encrypts and differs from 12 rounds; aliases and rc5-32/R/B name the same ciphers.
TEST(CliModes, KeySizesRoundsAndAliases) {
  struct Case {
    std::vector<std::string> args;
    const char* plain;
    const char* out;
  };
  const char* block = "0123456789ABCDEF";
  const Case cases[] = {
      {{"cast5-ecb", "--key", "0123456712345678234567893456789A"}, block, "238B4FE5847E44B2"},
      {{"CAST128-ECB", "--key", "01234567123456782345"}, block, "EB6A711A2C02271B"},
      {{"cast-ecb", "--key", "0123456712"}, block, "7AC816D16E9B302E"},
      {{"rc5-32/12/16-ecb", "--key", "915F4619BE41B2516355A50110A9CE91"},
       "21A5DBEE154B8F6D",
       "F7C013AC5B2B8952"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    EXPECT_EQ(encrypt_block(c.args, c.plain), std::string(c.out) + "\n");
  }
  // Triple DES under its three spellings, RC5 under the rounds option and the name.
  const std::string k3 = "0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123";
  const std::string tdes = encrypt_block({"des-ede3-ecb", "--key", k3}, block);
  EXPECT_EQ(tdes, encrypt_block({"3DES-ECB", "--key", k3}, block));
  EXPECT_EQ(tdes, encrypt_block({"TDES-ecb", "--key", k3}, block));
  const std::string k5 = "00112233445566778899";  // 10 bytes
  const std::string r16 = encrypt_block({"rc5-32/16-ecb", "--key", k5}, block);
  EXPECT_EQ(r16, encrypt_block({"rc5-ecb", "--rounds", "16", "--key", k5}, block));
  EXPECT_EQ(r16, encrypt_block({"rc5-32/16/10-ecb", "--key", k5}, block));
  EXPECT_NE(r16, encrypt_block({"rc5-ecb", "--key", k5}, block));
  EXPECT_NE(r16, encrypt_block({"rc5-32/8-ecb", "--key", k5}, block));
  expect_rc5_key_file_round_trip("");                     // 0 bytes
  expect_rc5_key_file_round_trip(std::string(510, 'A'));  // 255 bytes
}

// 256 MiB through a pipe into a process whose address space is limited to 128 MiB, into a file,
// and back from that file under the same limit.
TEST(CliModesStreaming, LongInputIsStreamedInFixedMemory) {
  if (const char* why = address_limit_skip_reason()) GTEST_SKIP() << why;
  TempDir dir;
  const std::string encrypted = dir.path() + "/enc", decrypted = dir.path() + "/dec";
  const std::vector<std::string> key = {"--key", "0123456789ABCDEF", "--iv", "1234567890ABCDEF"};
  std::vector<std::string> enc = {"encrypt", "rc5-cbc", "--out", encrypted};
  std::vector<std::string> dec = {"decrypt", "rc5-cbc", "--in", encrypted, "--out", decrypted};
  enc.insert(enc.end(), key.begin(), key.end());
  dec.insert(dec.end(), key.begin(), key.end());
  RunOptions options;
  options.input = std::string(1 << 20, 'a');
  options.input_repeat = 256;
  options.address_limit = 128ul << 20;
  const Result e = run_tool(enc, RunOptions{options});
  ASSERT_EQ(e.status, 0) << e.err;
  options.input.clear();
  options.input_repeat = 1;
  const Result d = run_tool(dec, options);
  ASSERT_EQ(d.status, 0) << d.err;
  std::ifstream in(decrypted, std::ios::binary);
  std::string chunk(1 << 20, '\0');
  std::size_t total = 0;
  bool all_a = true;
  while (in.read(&chunk[0], static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) all_a = all_a && chunk[i] == 'a';
    total += static_cast<std::size_t>(in.gcount());
  }
  EXPECT_EQ(total, 256u << 20);
  EXPECT_TRUE(all_a);
}

// 3 GiB (past 2^31 and 2^32 bytes) through encryption and decryption in one pipeline, each
// process under a 128 MiB address-space limit: the bytes that come out are the bytes that went
// in (their MD5 digests agree). Label "slow".
TEST(CliModesSlow, ThreeGibibytesRoundTripInFixedMemory) {
  if (const char* why = address_limit_skip_reason()) GTEST_SKIP() << why;
  if (std::string(CIPHERKIT_MD5SUM).empty()) GTEST_SKIP() << "md5sum not found";
  const std::string tool = CIPHERKIT_TOOL, md5sum = CIPHERKIT_MD5SUM;
  const std::string keys = " rc5-cbc --key 915F4619BE41B2516355A50110A9CE91 --iv 21A5DBEE154B8F6D";
  const std::string pipeline =
      "'" + tool + "' encrypt" + keys + " | '" + tool + "' decrypt" + keys + " | '" + md5sum + "'";
  RunOptions options;
  options.input = std::string(1 << 20, '\0');
  for (std::size_t i = 0; i < options.input.size(); ++i) {
    options.input[i] = static_cast<char>(i * 131 % 251);
  }
  options.input_repeat = 3072;
  const Result expected = run_program(md5sum, {}, options);
  ASSERT_EQ(expected.status, 0);
  options.address_limit = 128ul << 20;
  const Result actual = run_program("/bin/sh", {"-c", pipeline}, options);
  EXPECT_EQ(actual.status, 0) << actual.err;
  EXPECT_EQ(actual.out, expected.out);
}

// A wrong input: the command's arguments, the message it must give, and its standard input.
struct WrongInput {
  std::vector<std::string> args;
  std::string message;
  std::string input = "x";
};
constexpr const char* kDesKey = "0123456789ABCDEF";
constexpr const char* kDesIv = "1234567890ABCDEF";

// Wrong command lines (status 2): keys, rounds, IVs, modes, names and options that do not fit.
std::vector<WrongInput> usage_errors() {
  const std::string des = kDesKey, iv = kDesIv;
  return {
      {{"encrypt", "des-cbc", "--key", "0123", "--iv", iv},
       "encrypt: the key is 2 bytes; des takes 8 bytes (twice as many hex digits)"},
      {{"encrypt", "cast-cbc", "--key", "01020304", "--iv", iv},
       "encrypt: the key is 4 bytes; cast takes 5 to 16 bytes (twice as many hex digits)"},
      {{"encrypt", "des-cbc", "--key", "0123456789ABCDEG", "--iv", iv},
       "encrypt: character 16 of the key is not a hex digit; expected two hex digits per byte"},
      {{"encrypt", "des-ecb", "--key", "0123456789ABCDE"},
       "encrypt: the key has 15 hex digits; expected two hex digits per byte"},
      {{"encrypt", "rc5-32/10-cbc", "--key", des, "--iv", iv},
       "encrypt: rc5 does not run 10 rounds; expected 8, 12 or 16"},
      {{"encrypt", "des-cbc", "--key", des, "--iv", "12345678"},
       "encrypt: the IV is 4 bytes; expected 8 bytes (16 hex digits)"},
      {{"encrypt", "des-ofb", "--key", des},
       "encrypt: ofb needs an IV; expected --iv with 16 hex digits (8 bytes)"},
      {{"encrypt", "des-ecb", "--key", des, "--iv", iv},
       "encrypt: ecb takes no IV; expected no --iv"},
      {{"encrypt", "des-xts", "--key", des},
       "encrypt: unknown mode 'xts'; expected ecb, cbc, cfb, ofb, ctr"},
      {{"encrypt", "desx-cbc", "--key", des},
       "encrypt: unknown cipher name (not shown: it may be a key); expected des, 3des, rc5, idea, "
       "cast, each alone or with -MODE (ecb, cbc, cfb, ofb, ctr); 'cipherkit list' shows them "
       "all"},
      {{"encrypt", "des-cbc", "--key", des, "--iv", "12"},
       "encrypt: the IV is 1 byte; expected 8 bytes (16 hex digits)"},
      {{"encrypt", "des-ctr", "--key", des, "--iv", iv, "--no-padding"},
       "encrypt: ctr does not pad; expected --no-padding with ecb or cbc only"},
      {{"decrypt", "cast-ofb", "--key", des, "--iv", iv, "--no-padding"},
       "decrypt: ofb does not pad; expected --no-padding with ecb or cbc only"},
      // A name with a key length binds the key, whichever way the two differ.
      {{"encrypt", "rc5-32/12/16-ctr", "--key", "01", "--iv", iv},
       "encrypt: the key is 1 byte but the cipher's name says 16 bytes; expected a key of the "
       "length the name gives"},
      {{"encrypt", "rc5-32/12/5-ctr", "--key", "0123456789ABCDEF0123456789ABCDEF", "--iv", iv},
       "encrypt: the key is 16 bytes but the cipher's name says 5 bytes; expected a key of the "
       "length the name gives"},
      {{"encrypt", "rc5-32/12/300-ctr", "--key", "01", "--iv", iv},
       "encrypt: the cipher's name says 300 bytes of key; expected 0 to 255 bytes for rc5"},
      {{"encrypt", "des-cbc", "--iv", iv},
       "encrypt: missing key; expected one of --key HEX and --key-file FILE"},
  };
}

// Wrong data and files (status 1): padding, lengths, hex and an input that cannot be opened.
std::vector<WrongInput> data_errors() {
  const std::string des = kDesKey, iv = kDesIv;
  return {
      {{"decrypt", "des-cbc", "--key", des, "--iv", iv},
       "decrypt: the last block does not end in PKCS#7 padding; expected data encrypted with "
       "this cipher, mode, key and IV (--no-padding if it was encrypted without)",
       std::string(16, 'x')},
      {{"decrypt", "des-cbc", "--key", des, "--iv", iv},
       "decrypt: the input is empty; expected the whole output of an encryption in this mode",
       ""},
      {{"decrypt", "des-ecb", "--key", des, "--hex"},
       "decrypt: the input is empty; expected the whole output of an encryption in this mode",
       " \n"},
      {{"decrypt", "des-ecb", "--key", des},
       "decrypt: the input is 13 bytes, not a whole number of 8-byte blocks; expected the whole "
       "output of an encryption in this mode",
       std::string(13, 'x')},
      {{"encrypt", "des-cbc", "--key", des, "--iv", iv, "--no-padding"},
       "encrypt: the input is 70001 bytes, not a whole number of 8-byte blocks; expected whole "
       "blocks with --no-padding",
       std::string(70001, 'x')},
      {{"encrypt", "des-ctr", "--key", des, "--iv", iv, "--hex"},
       "encrypt: byte 8 of the input is not a hex digit or white space; expected hex with --hex",
       "0123 45z"},
      {{"encrypt", "des-ctr", "--key", des, "--iv", iv, "--in", "/nonexistent/in"},
       "encrypt: cannot open /nonexistent/in: No such file or directory; expected a readable "
       "file",
       ""},
  };
}

// Runs one wrong input with --out naming an existing file: the status, the message (usage
// errors, status 2, point at the command's help; data and file errors do not), nothing on
// standard output, the file as it was and no new file beside it.
void expect_refused(const WrongInput& c, int status) {
  SCOPED_TRACE(c.args[1] + " " + c.message);
  TempDir dir;
  const std::string out = dir.write("out", "kept");
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"--out", out});
  RunOptions options;
  options.input = c.input;
  const Result r = run_tool(args, options);
  EXPECT_EQ(r.status, status);
  EXPECT_EQ(r.out, "");
  const std::string help = status == 2 ? " (see 'cipherkit " + c.args[0] + " --help')" : "";
  EXPECT_EQ(r.err, "cipherkit: " + c.message + help + "\n");
  EXPECT_EQ(read_file(out), "kept");
  EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"out"});
}

// Every wrong input: its message, status 1 (the data or a file) or 2 (the command line), nothing
// on standard output, no new file in the output's folder, and an existing --out as it was.
TEST(CliModesErrors, WrongInputsLeaveNoPartialOutput) {
  for (const WrongInput& c : usage_errors()) expect_refused(c, 2);
  for (const WrongInput& c : data_errors()) expect_refused(c, 1);
  // A folder that cannot be written: the message names the file; nothing appears.
  const Result r = run_tool(
      {"encrypt", "des-ctr", "--key", kDesKey, "--iv", kDesIv, "--out", "/nonexistent/dir/out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "cipherkit: encrypt: cannot write /nonexistent/dir/out: No such file or directory; "
            "expected a folder where a new file can be made\n");
}

// --out through a symbolic link replaces the file it names and keeps the link; a name that is
// not a regular file (here the pipe to this test, as /proc/self/fd/1) is written as it is,
// never renamed over.
TEST(CliModesOutput, LinksAreFollowedAndDevicesWrittenAsTheyAre) {
  TempDir dir;
  const std::string real = dir.write("real", "old"), link = dir.path() + "/link";
  ASSERT_EQ(symlink("real", link.c_str()), 0);
  const std::vector<std::string> args = {"encrypt", "des-ctr",          "--key", "0123456789ABCDEF",
                                         "--iv",    "0000000000000000", "--hex", "--out"};
  RunOptions options;
  options.input = "0011";
  std::vector<std::string> to_link = args;
  to_link.push_back(link);
  ASSERT_EQ(run_tool(to_link, options).status, 0);
  EXPECT_EQ(read_file(real), "D5C5\n");
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  std::vector<std::string> to_pipe = args;
  to_pipe.push_back("/proc/self/fd/1");
  const Result r = run_tool(to_pipe, options);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "D5C5\n");
}

// The key never appears in a message, whatever is wrong with it.
TEST(CliModesErrors, MessagesNeverShowTheKey) {
  for (const char* key : {"A1B2C3D4E5F6A7B8C9", "A1B2C3D4E5F6A7B", "A1B2C3D4E5F6A7BZ"}) {
    const Result r = run_tool({"encrypt", "des-ctr", "--key", key, "--iv", "1234567890ABCDEF"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.find("A1B2"), std::string::npos) << r.err;
  }
}

// A key typed as an operand, where the stream form takes none or in the cipher's place, is not
// repeated by the message that rejects it.
TEST(CliModesErrors, OperandsThatMayBeKeysAreNotShown) {
  const std::string key = "5EC12E75EC12E7AA";
  const UsageCase cases[] = {
      {{"encrypt", "des", key, "0123456789ABCDEF", "--hex"},
       "encrypt: unexpected operand after CIPHER[-MODE] (not shown: it may be a key); expected "
       "CIPHER[-MODE] alone, the data coming from --in or standard input"},
      {{"decrypt", key, "--key", "0123456789ABCDEF"},
       "decrypt: unknown cipher name (not shown: it may be a key); expected des, 3des, rc5, idea, "
       "cast, each alone or with -MODE (ecb, cbc, cfb, ofb, ctr); 'cipherkit list' shows them "
       "all"},
      {{"encrypt", key, "des", "0123456789ABCDEF"},
       "encrypt: unknown cipher name (not shown: it may be a key); expected one of des, 3des, "
       "rc5, idea, cast"},
  };
  for (const UsageCase& c : cases) expect_usage_error(c);
}

}  // namespace
}  // namespace cipherkit_cli_test
