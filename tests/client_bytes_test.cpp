// The client layer's hex: both cases in, either case out, and errors as values that say where.
#include <gtest/gtest.h>

#include <algorithm>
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

// The streaming pair: the same bytes and lines whatever the pieces, white space skipped even
// inside a byte, and a bad character placed in the whole text, not in its piece.
TEST(ClientHex, StreamsGiveTheSameResultInAnyPieces) {
  const std::string text = "01 2\n3 45\r\n6\t789abcDEF 0";
  const Bytes expected = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  for (std::size_t piece = 1; piece <= text.size(); ++piece) {
    SCOPED_TRACE(piece);
    cipherkit_client::HexDecoder decoder;
    Bytes got;
    for (std::size_t at = 0; at < text.size(); at += piece) {
      const std::size_t n = std::min(piece, text.size() - at);
      unsigned char out[32];
      const std::size_t written =
          decoder.decode(reinterpret_cast<const unsigned char*>(text.data() + at), n, out);
      ASSERT_NE(written, cipherkit_client::HexDecoder::kBadCharacter);
      got.insert(got.end(), out, out + written);
    }
    EXPECT_TRUE(decoder.in_byte());  // "F0" is whole, the trailing "0" is not: 17 digits
    got.resize(expected.size());
    EXPECT_EQ(got, expected);

    cipherkit_client::HexEncoder encoder(3);
    std::string lines;
    for (std::size_t at = 0; at < expected.size(); at += piece) {
      const std::size_t n = std::min(piece, expected.size() - at);
      std::string room(encoder.room(n), '\0');
      auto* out = reinterpret_cast<unsigned char*>(&room[0]);
      lines.append(room, 0, encoder.encode(expected.data() + at, n, out));
    }
    unsigned char last[1];
    lines.append(reinterpret_cast<const char*>(last), encoder.finish(last));
    EXPECT_EQ(lines, "012345\n6789AB\nCDEF\n");
  }
  cipherkit_client::HexDecoder decoder;
  unsigned char out[8];
  EXPECT_EQ(decoder.decode(reinterpret_cast<const unsigned char*>("0 1"), 3, out), 1u);
  EXPECT_EQ(decoder.decode(reinterpret_cast<const unsigned char*>("2z"), 2, out),
            cipherkit_client::HexDecoder::kBadCharacter);
  EXPECT_EQ(decoder.offset(), 4u);
}
