// `cipherkit encrypt|decrypt`: published vectors typed as the standards print them, so a wrong
// block mapping for any cipher shows up as a wrong answer.
#include <string>
#include <vector>

#include "cli_support.h"
#include "gtest/gtest.h"

namespace cipherkit_cli_test {
namespace {

// Drives the tool's encrypt and decrypt commands with arguments alone and compares exit status and
// output text exactly. One table holds known answers, each checked in both directions; the other
// holds bad command lines with the message each must give. Both tests are plain loops over their
// table, so a new case is normally just a new row. Whatever a row holds goes to the tool as typed,
// which makes letter case and digit count part of the test.
struct Vector {
  // Used only in the failure trace, so its wording has no effect on the result.
  const char* source;
  const char* cipher;
  const char* key;
  // One string per block; each becomes its own command-line argument. Either letter case works
  // here, because the test raises it to upper case before comparing.
  std::vector<std::string> plain;
  // One entry per plain block, in the same order. These must be upper case: they are compared with
  // the tool's output unchanged.
  std::vector<std::string> cipher_text;
};

// Some rows check input forms as well as ciphers. The FIPS 81 row has a lower-case key and
// plaintext, and the two-key 3des row passes 32 digits where the three-key row passes 48. The CAST
// rows with keys 0123456712000000 and 0123456712 expect the same ciphertext, because a short key
// is padded with zero bytes and both lengths run 12 rounds.
const Vector kVectors[] = {
    {"SP 800-17 table 4, row 1",
     "des",
     "7CA110454A1A6E57",
     {"01A1D6D039776742"},
     {"690F5B0D9A26939B"}},
    {"FIPS 81 ECB example, block 1",
     "des",
     "0123456789abcdef",
     {"4e6f772069732074"},
     {"3FA40E8A984D4815"}},
    {"SP 800-67 example, three keys",
     "3des",
     "0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123",
     {"5468652071756663", "6B2062726F776E20", "666F78206A756D70"},
     {"A826FD8CE53B855F", "CCE21C8112256FE6", "68D5C05DD9B6B900"}},
    {"two keys (K3 = K1)",
     "3des",
     "0123456789ABCDEF23456789ABCDEF01",
     {"5468652071756663", "6B2062726F776E20", "666F78206A756D70"},
     {"C44862F70CF2FBDC", "9077D0909FA91B88", "4CABD61FC58E0CBB"}},
    {"RC5 paper example 1",
     "rc5",
     "00000000000000000000000000000000",
     {"0000000000000000"},
     {"21A5DBEE154B8F6D"}},
    {"RC5 paper example 2",
     "rc5",
     "915F4619BE41B2516355A50110A9CE91",
     {"21A5DBEE154B8F6D"},
     {"F7C013AC5B2B8952"}},
    {"RC5 paper example 5",
     "rc5",
     "5269F149D41BA0152497574D7F153125",
     {"65C178B284D197CC"},
     {"EB44E415DA319824"}},
    {"Lai-Massey example",
     "idea",
     "00010002000300040005000600070008",
     {"0000000100020003"},
     {"11FBED2B01986DE5"}},
    {"RFC 2144 B.1, 40-bit key padded to 8 bytes",
     "cast",
     "0123456712000000",
     {"0123456789ABCDEF"},
     {"7AC816D16E9B302E"}},
    // The block form takes every key the stream form takes: CAST-128's longer keys (16 rounds
    // past 80 bits), RC5's empty key and a name that fixes the rounds and the key length.
    {"RFC 2144 B.1, 128-bit key",
     "cast",
     "0123456712345678234567893456789A",
     {"0123456789ABCDEF"},
     {"238B4FE5847E44B2"}},
    {"RFC 2144 B.1, 40-bit key", "cast5", "0123456712", {"0123456789ABCDEF"}, {"7AC816D16E9B302E"}},
    {"RC5 paper example 1 by its full name",
     "rc5-32/12/16",
     "00000000000000000000000000000000",
     {"0000000000000000"},
     {"21A5DBEE154B8F6D"}},
};

// Ends every block with a newline, the last one included, so {"AB", "CD"} becomes "AB\nCD\n" and
// an empty list becomes an empty string.
std::string joined_lines(const std::vector<std::string>& blocks) {
  std::string text;
  for (const std::string& block : blocks) text += block + "\n";
  return text;
}

TEST(CliCipher, PublishedVectorsEncryptAndDecrypt) {
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(std::string(v.cipher) + ": " + v.source);
    std::vector<std::string> args = {"encrypt", v.cipher, v.key};
    // Blocks follow the key as separate arguments: the three-block 3des rows run with six
    // arguments in all.
    args.insert(args.end(), v.plain.begin(), v.plain.end());
    Result r = run_tool(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, joined_lines(v.cipher_text));
    EXPECT_EQ(r.err, "");

    // Decryption starts from the table's ciphertext, not from what the tool just printed. An error
    // that encryption and decryption share would survive a round trip but fails here.
    args = {"decrypt", v.cipher, v.key};
    args.insert(args.end(), v.cipher_text.begin(), v.cipher_text.end());
    r = run_tool(args);
    EXPECT_EQ(r.status, 0);
    // A copy, since the table is const. The tool prints upper-case digits, so a lower-case
    // plaintext has to be raised before it can match.
    std::vector<std::string> upper = v.plain;
    for (std::string& block : upper) {
      // Only a to f move, by the ASCII distance of 32 ('a' is 97, 'A' is 65); digits stay as they
      // are. 4e6f772069732074 is therefore expected back as 4E6F772069732074.
      for (char& c : block) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 32 : c);
    }
    EXPECT_EQ(r.out, joined_lines(upper));
  }
}

// Bad input: exit status 2, nothing on standard output, one line on standard error that says
// what was wrong and what was expected.
const UsageCase kBadInputs[] = {
    {{"encrypt"}, "encrypt: missing CIPHER; expected one of des, 3des, rc5, idea, cast"},
    {{"decrypt", "aes", "00", "00"},
     "decrypt: unknown cipher name (not shown: it may be a key); expected one of des, 3des, rc5, "
     "idea, cast"},
    {{"encrypt", "DESX", "0123456789ABCDEF", "0123456789ABCDEF"},
     "encrypt: unknown cipher name (not shown: it may be a key); expected one of des, 3des, rc5, "
     "idea, cast"},
    {{"encrypt", "des"}, "encrypt: missing KEY; expected 16 hex digits (8 bytes) for des"},
    {{"encrypt", "3des", "0123456789ABCDEF"},
     "encrypt: missing BLOCK; expected 16 hex digits (8 bytes)"},
    {{"encrypt", "des", "7CA110454A1A6E5", "01A1D6D039776742"},
     "encrypt: the des key has 15 hex digits; expected 16 hex digits (8 bytes)"},
    {{"encrypt", "des", "7CA110454A1A6E5G", "01A1D6D039776742"},
     "encrypt: character 16 of the des key is not a hex digit; expected 16 hex digits (8 "
     "bytes)"},
    {{"encrypt", "des", "", "01A1D6D039776742"},
     "encrypt: the des key has 0 hex digits; expected 16 hex digits (8 bytes)"},
    {{"encrypt", "3des", "0123456789ABCDEF0123456789ABCDEF01234567", "0000000000000000"},
     "encrypt: the 3des key has 40 hex digits; expected 32 or 48 hex digits (16 or 24 bytes)"},
    {{"encrypt", "3des", "0123456789ABCDEF", "0000000000000000"},
     "encrypt: the 3des key has 16 hex digits; expected 32 or 48 hex digits (16 or 24 bytes)"},
    {{"encrypt", "rc5", "0123456", "0000000000000000"},
     "encrypt: the rc5 key has 7 hex digits; expected 0 to 510 hex digits (0 to 255 bytes)"},
    {{"encrypt", "rc5-32/12/16", "01", "0000000000000000"},
     "encrypt: the key is 1 byte but the cipher's name says 16 bytes; expected a key of the "
     "length the name gives"},
    {{"encrypt", "rc5-32/12/300", "01", "0000000000000000"},
     "encrypt: the cipher's name says 300 bytes of key; expected 0 to 255 bytes for rc5"},
    {{"encrypt", "rc5-32/10", "01", "0000000000000000"},
     "encrypt: rc5 does not run 10 rounds; expected 8, 12 or 16"},
    {{"encrypt", "des-cbc", "0123456789ABCDEF", "0000000000000000"},
     "encrypt: unknown cipher name (not shown: it may be a key); expected one of des, 3des, rc5, "
     "idea, cast"},
    {{"decrypt", "idea", "0001000200030004000500060007000", "0000000000000000"},
     "decrypt: the idea key has 31 hex digits; expected 32 hex digits (16 bytes)"},
    {{"encrypt", "cast", "01234567", "0123456789ABCDEF"},
     "encrypt: the cast key has 8 hex digits; expected 10 to 32 hex digits (5 to 16 bytes)"},
    {{"encrypt", "cast"},
     "encrypt: missing KEY; expected 10 to 32 hex digits (5 to 16 bytes) for cast"},
    {{"encrypt", "des", "7CA110454A1A6E57", "01A1D6D0397767"},
     "encrypt: the block has 14 hex digits; expected 16 hex digits (8 bytes)"},
    {{"encrypt", "des", "7CA110454A1A6E57", "01A1D6D039776742", "01A1D6D03977674 "},
     "encrypt: character 16 of block 2 is not a hex digit; expected 16 hex digits (8 "
     "bytes)"},
    {{"encrypt", "des", "7CA110454A1A6E57", "0x01A1D6D0397767"},
     "encrypt: character 2 of the block is not a hex digit; expected 16 hex digits (8 "
     "bytes)"},
    {{"encrypt", "--bogus", "des"},
     "encrypt: unknown option '--bogus'; expected an option of encrypt"},
    {{"decrypt", "-q"}, "decrypt: unknown option '-q'; expected an option of decrypt"},
};

// The rows also fix which complaint comes first: a 16-digit 3des key with no block is reported as
// a missing BLOCK, and the same key with a block as a wrong key length. Character positions count
// from 1, so the x of 0x01... is character 2. A lone block is called "the block", while one among
// several is numbered, as in "block 2".
TEST(CliCipher, BadInputIsRejectedWithOneLine) {
  for (const UsageCase& bad : kBadInputs) expect_usage_error(bad);
}

}  // namespace
}  // namespace cipherkit_cli_test
