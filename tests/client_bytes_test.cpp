// The client layer's hex: both cases in, either case out, and errors as values that say where.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/bytes.h"

namespace {

using cipherkit_client::Bytes;
using cipherkit_client::from_hex;
using cipherkit_client::HexCase;
using cipherkit_client::HexParse;

TEST(ClientHex, ParsesEitherCaseAndReportsTheFirstBadCharacter) {
  struct Case {
    const char* text;
    HexParse::Error error;
    std::size_t position;
    Bytes bytes;
  };
  const Case cases[] = {
      {"", HexParse::Error::none, 0, {}},
      {"00fFa5C3", HexParse::Error::none, 0, {0x00, 0xFF, 0xA5, 0xC3}},
      {"ABC", HexParse::Error::odd_length, 0, {}},
      // A bad character is reported wherever it is, before any length question.
      {"AB G", HexParse::Error::not_hex, 2, {}},
      {"0x12", HexParse::Error::not_hex, 1, {}},
      {"123456789ABCDEFg", HexParse::Error::not_hex, 15, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const HexParse parsed = from_hex(c.text);
    EXPECT_EQ(parsed.error, c.error);
    EXPECT_EQ(static_cast<bool>(parsed), c.error == HexParse::Error::none);
    if (c.error == HexParse::Error::not_hex) {
      EXPECT_EQ(parsed.position, c.position);
    }
    EXPECT_EQ(parsed.bytes, c.bytes);
  }
}

TEST(ClientHex, EveryByteRoundTripsInBothCases) {
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
  const std::string upper = cipherkit_client::to_hex(all);
  const std::string lower = cipherkit_client::to_hex(all, HexCase::lower);
  EXPECT_EQ(upper.substr(0, 8), "00010203");
  EXPECT_EQ(upper.substr(upper.size() - 4), "FEFF");
  EXPECT_EQ(lower.substr(lower.size() - 4), "feff");
  EXPECT_EQ(from_hex(upper).bytes, all);
  EXPECT_EQ(from_hex(lower).bytes, all);

  char text[9];
  std::memset(text, 'x', sizeof text);
  cipherkit_client::write_hex(all.data() + 0xA0, 4, text, HexCase::lower);
  EXPECT_EQ(std::string(text), "a0a1a2a3");  // four bytes, eight digits and the NUL
}

}  // namespace
