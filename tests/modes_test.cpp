// The modes of operation of cipherkit_modes.h: the FIPS 81 examples and the other rows of
// tests/vectors/modes.txt fed every way a caller can feed them, PKCS#7 padding, every error a
// caller can see, and the CTR counter's carries.
#include <cipherkit_modes.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modes_support.h"
#include "support/cpu_path_test.h"
#include "support/test_support.h"

namespace {

using cipherkit::Direction;
using cipherkit::Mode;
using cipherkit::ModeCipher;
using cipherkit::Padding;
using cipherkit::Status;
using cipherkit_client::Bytes;
using cipherkit_client::to_hex;
using cipherkit_test::crypt_at_once;
using cipherkit_test::crypt_in_pieces;
using cipherkit_test::Crypted;
using cipherkit_test::hex;
using cipherkit_test::iv_for;
using cipherkit_test::make_cipher;
using cipherkit_test::mode_named;
using cipherkit_test::NamedMode;
using cipherkit_test::Rng;

// Lets a test run the same checks for both directions in one loop.
constexpr Direction kDirections[] = {Direction::encrypt, Direction::decrypt};
// Eight bytes, one block. iv_for() takes from it as many bytes as the mode needs, which is none
// for ECB.
const Bytes kIv = hex("1234567890ABCDEF");

// Cut offsets for crypt_in_pieces: the multiples of step strictly below size, so the last piece is
// never empty. every(8, 20) gives 8 and 16, hence pieces of 8, 8 and 4 bytes. An empty message
// gives no cuts and so one empty piece. The step must not be 0, or the loop would not advance.
std::vector<std::size_t> every(std::size_t step, std::size_t size) {
  std::vector<std::size_t> cuts;
  for (std::size_t at = step; at < size; at += step) cuts.push_back(at);
  return cuts;
}

// Every way of feeding `in` gives `expected`: at once, in one update, cut in two at every byte,
// byte by byte, block by block, and each of those in place.
void expect_every_feeding(const cipherkit::BlockCipher& cipher, const NamedMode& mode,
                          Direction direction, const Bytes& iv, const Bytes& in,
                          const std::string& expected) {
  // Compares as hex, so that a mismatch prints readable bytes; how names the feeding that gave
  // them.
  const auto check = [&](const Crypted& got, const std::string& how) {
    EXPECT_EQ(got.status, Status::ok) << how;
    EXPECT_EQ(to_hex(got.bytes), expected) << how;
  };
  check(crypt_at_once(cipher, mode, direction, iv, in), "at once");
  for (const bool in_place : {false, true}) {
    const std::string where = in_place ? " in place" : "";
    // With no cuts the loop in crypt_in_pieces runs once and its single piece is the whole
    // message. The finish that follows brings no input of its own.
    check(crypt_in_pieces(cipher, mode, direction, iv, in, {}, in_place), "one update" + where);
    check(crypt_in_pieces(cipher, mode, direction, iv, in, every(1, in.size()), in_place),
          "byte by byte" + where);
    check(crypt_in_pieces(cipher, mode, direction, iv, in, every(8, in.size()), in_place),
          "block by block" + where);
    // Both ends are included on purpose: cut 0 makes the first update empty and cut in.size() the
    // last one, so an update of zero bytes must change nothing.
    for (std::size_t cut = 0; cut <= in.size(); ++cut) {
      check(crypt_in_pieces(cipher, mode, direction, iv, in, {cut}, in_place),
            "cut at " + std::to_string(cut) + where);
    }
  }
}

// Takes from each row the cipher name in field 1, the mode in 2, then key, IV, plain text and
// encrypted text as hex in 3 to 6. Each row runs over two implementations of BlockCipher, and
// decryption starts from the row's own encrypted text, so an error that cancels out in a round
// trip still shows.
TEST(ModesKnownAnswers, EveryRowBothWaysEveryFeeding) {
  CEncrypt object;
  const auto rows = cipherkit_test::read_vectors("modes.txt");
  // A vector file that came back empty or cut short would otherwise let the loop below pass
  // without checking much.
  ASSERT_GE(rows.size(), 25u);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.where);
    // Fatal, because the lines below index the fields up to f[6] and must not run on a shorter
    // row.
    ASSERT_EQ(row.fields.size(), 7u);
    const auto& f = row.fields;
    const NamedMode& mode = mode_named(f[2]);
    const Bytes key = hex(f[3]), iv = hex(f[4]), plain = hex(f[5]), encrypted = hex(f[6]);
    // Over IEncrypt, and over the C interface.
    const auto cipher = make_cipher(object, f[1], key);
    // make_cipher reports an unknown name or key size and returns null, so the test has to stop
    // here before the pointer is dereferenced.
    ASSERT_NE(cipher, nullptr);
    const cipherkit::LibraryCipher library(f[1].c_str(), key.data(), key.size());
    ASSERT_TRUE(library.ok());
    const cipherkit::BlockCipher* both[] = {cipher.get(), &library};
    for (const cipherkit::BlockCipher* c : both) {
      // The expected value is the row's own text, not the decoded bytes, so the hex digits in the
      // vector file must be in the letter case that to_hex writes.
      expect_every_feeding(*c, mode, Direction::encrypt, iv, plain, f[6]);
      expect_every_feeding(*c, mode, Direction::decrypt, iv, encrypted, f[5]);
    }
  }
}

// Long messages cross the runs of blocks that the parallel directions (ECB, CBC and CFB
// decryption, CTR) hand to the cipher at once; a block at a time takes runs of one. All agree
// and decryption gives the message back, for every cipher and mode, over IEncrypt and over the
// C interface (whose runs follow the cipher's preferred size).
TEST(ModesLongMessages, EveryFeedingAgreesAndRoundTrips) {
  CEncrypt object;
  // One generator supplies the keys, messages and cuts in turn. Adding or removing a draw changes
  // the data of the ciphers and modes that follow it.
  Rng rng(0x3D0DE5);
  for (const cipherkit_client::CipherDescription& named : cipherkit_client::kCiphers) {
    const Bytes key = rng.bytes(named.default_key_size);
    const auto over_interface = named.make(object, key.data(), key.size());
    const auto over_library =
        cipherkit_client::make_library_cipher(named, key.data(), key.size(), 0);
    for (const NamedMode& mode : cipherkit_test::named_modes()) {
      // The list holds pointers to the two owning handles, so the handles themselves stay where
      // they are. That is why the calls below write **cipher: once to reach the handle, once to
      // reach the cipher.
      for (const auto* cipher : {&over_interface, &over_library}) {
        SCOPED_TRACE(std::string(named.name) + " " + mode.name +
                     (cipher == &over_library ? " library" : " IEncrypt"));
        // 1100 whole blocks, 8800 bytes, and 5 bytes more for the modes that may end inside a
        // block. ECB and CBC without padding would refuse the 8805 bytes as not_whole_blocks.
        const Bytes plain = rng.bytes(8 * 1100 + (cipherkit_test::whole_blocks_only(mode) ? 0 : 5));
        const Bytes iv = iv_for(mode, kIv);
        // The result of the single call is the reference. The loops below compare each split
        // encryption with it and also use it as the input of decryption.
        const Crypted encrypted = crypt_at_once(**cipher, mode, Direction::encrypt, iv, plain);
        ASSERT_EQ(encrypted.status, Status::ok);
        for (const Direction direction : kDirections) {
          const Bytes& in = direction == Direction::encrypt ? plain : encrypted.bytes;
          const Bytes& out = direction == Direction::encrypt ? encrypted.bytes : plain;
          std::vector<std::size_t> cuts;
          // The first cut falls at 0 to 39 and each later one 1 to 700 bytes further on. The
          // offsets therefore ascend, as crypt_in_pieces requires, and stay below the size. A
          // first cut at 0 makes an empty first piece.
          for (std::size_t at = rng.next() % 40; at < in.size(); at += 1 + rng.next() % 700) {
            cuts.push_back(at);
          }
          // Three ways to split: whole blocks, single bytes and the random cuts. Byte by byte, a
          // message of 8805 bytes becomes 8805 updates, so no call can see a run of blocks, while
          // the random pieces can hold many.
          for (const auto& pieces : {every(8, in.size()), every(1, in.size()), cuts}) {
            for (const bool in_place : {false, true}) {
              const Crypted got =
                  crypt_in_pieces(**cipher, mode, direction, iv, in, pieces, in_place);
              ASSERT_EQ(got.status, Status::ok);
              // Fatal, so that one disagreement does not repeat through the remaining feedings.
              // There is one piece more than there are cuts.
              ASSERT_EQ(got.bytes, out) << pieces.size() + 1 << " pieces, in place " << in_place;
            }
          }
        }
      }
    }
  }
}

// PKCS#7: 1 to 8 bytes of value n, a whole block when the message fills its last block.
TEST(ModesPadding, FillsToTheNextBlock) {
  CEncrypt object;
  const cipherkit::Des des(object, hex("0123456789ABCDEF").data());
  Rng rng(0x9AD);
  for (const char* name : {"ecb", "cbc"}) {
    const NamedMode& raw = mode_named(name);
    // The padded twin has the same Mode and differs in its Padding, so one IV serves both and raw
    // decryption can undo padded encryption.
    const NamedMode& padded = mode_named(std::string(name) + "-pkcs7");
    const Bytes iv = iv_for(raw, kIv);
    // 0 to 24 reaches each remainder modulo 8 at least three times, and includes the empty
    // message, which becomes a single block of padding.
    for (std::size_t size = 0; size <= 24; ++size) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(size) + " bytes");
      const Bytes plain = rng.bytes(size);
      const Crypted encrypted = crypt_at_once(des, padded, Direction::encrypt, iv, plain);
      ASSERT_EQ(encrypted.status, Status::ok);
      // Always 1 to 8: a size of 5 gives 3 and a total of 8, a size of 8 gives 8 and a total of
      // 16. Were n 0 for full blocks, decryption could not tell data from padding.
      const std::size_t n = 8 - size % 8;
      ASSERT_EQ(encrypted.bytes.size(), size + n);
      Bytes expected = plain;
      expected.insert(expected.end(), n, static_cast<unsigned char>(n));
      // Decrypting without padding leaves the fill bytes in the output, so their values are
      // checked directly and not just their removal.
      EXPECT_EQ(crypt_at_once(des, raw, Direction::decrypt, iv, encrypted.bytes).bytes, expected);
      const Crypted back = crypt_at_once(des, padded, Direction::decrypt, iv, encrypted.bytes);
      EXPECT_EQ(back.status, Status::ok);
      EXPECT_EQ(back.bytes, plain);
    }
  }
}

// Final blocks as decryption sees them: every valid padding, and every way one can be wrong.
std::vector<std::pair<Bytes, bool>> final_blocks() {
  // Each entry pairs the eight plain bytes of a last block with whether its padding is valid. The
  // loops below build 60 entries, 8 of them valid.
  std::vector<std::pair<Bytes, bool>> blocks;
  const Bytes text = hex("A1B2C3D4E5F60718");
  for (unsigned n = 1; n <= 8; ++n) {
    Bytes good = text;
    // Overwrites the last n bytes of the text with n. For n = 3 the block becomes
    // A1B2C3D4E5030303.
    for (unsigned i = 8 - n; i < 8; ++i) good[i] = static_cast<unsigned char>(n);
    blocks.push_back({good, true});
    // Stops before byte 7, which holds the length itself; changing that would test another length
    // and not a damaged fill. For n = 3 it damages bytes 5 and 6 in turn, each from 03 to 13. For
    // n = 1 there is nothing to damage.
    for (unsigned wrong = 8 - n; wrong < 7; ++wrong) {  // one padding byte off by one bit
      Bytes bad = good;
      bad[wrong] ^= 0x10;
      blocks.push_back({bad, false});
    }
    for (const unsigned char other : hex("00FF")) {  // all the padding bytes wrong
      Bytes bad = good;
      // Leaves byte 7 alone, so the block still claims n bytes of padding while the others
      // contradict it.
      for (unsigned i = 8 - n; i < 7; ++i) bad[i] = other;
      // With n = 1 the loop above changes nothing and the block is still valid, so it must not be
      // listed as a bad one.
      if (n > 1) blocks.push_back({bad, false});
    }
  }
  // Each value is used twice: in a block filled with it, where the bytes agree with one another
  // but the length is out of range, and as the last byte after ordinary text.
  for (const unsigned char last : hex("00091080FF")) {  // no length 1 to 8
    Bytes bad(8, last);
    blocks.push_back({bad, false});
    bad = text;
    bad[7] = last;
    blocks.push_back({bad, false});
  }
  return blocks;
}

// Encrypts two blocks without padding, so the test chooses the last plain block freely, then
// decrypts them in the padded mode of the same name. The verdict must match the flag from
// final_blocks(), both in one call and in pieces.
TEST(ModesPadding, EveryBadPaddingIsAnErrorAndWritesNothing) {
  CEncrypt object;
  const cipherkit::Idea idea(object, hex("000102030405060708090A0B0C0D0E0F").data());
  const Bytes first = hex("0011223344556677");
  for (const char* name : {"ecb", "cbc"}) {
    const NamedMode& raw = mode_named(name);
    const NamedMode& padded = mode_named(std::string(name) + "-pkcs7");
    const Bytes iv = iv_for(raw, kIv);
    for (const auto& [block, valid] : final_blocks()) {
      SCOPED_TRACE(std::string(name) + " final block " + to_hex(block));
      Bytes plain = first;
      plain.insert(plain.end(), block.begin(), block.end());
      const Bytes encrypted = crypt_at_once(idea, raw, Direction::encrypt, iv, plain).bytes;
      // What is left of the 16 bytes once the padding is gone: a last byte of 03 keeps 13, and 08
      // keeps 8, the first block alone. With bad padding nothing is kept.
      const std::size_t kept = valid ? 16u - block[7] : 0u;
      const Bytes expected(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(kept));
      const Status verdict = valid ? Status::ok : Status::bad_padding;

      const Crypted at_once = crypt_at_once(idea, padded, Direction::decrypt, iv, encrypted);
      EXPECT_EQ(at_once.status, verdict);
      EXPECT_EQ(at_once.bytes, expected);
      // At once, finish(in, ...) leaves nothing of the message in out when the padding is bad.
      ModeCipher stream(idea, padded.mode, Direction::decrypt, padded.padding, iv.data(),
                        iv.size());
      // The fill value makes a byte that was never written distinguishable from one that was set
      // to zero.
      Bytes out(16, 0xEE);
      const cipherkit::Result r = stream.finish(encrypted.data(), 16, out.data(), out.size());
      if (!valid) {
        EXPECT_EQ(r.size, 0u);
        // The first block's place in out holds zeros and not its plain text, and the second
        // block's place still has the fill. A caller who overlooks the status finds no plain text
        // here.
        EXPECT_EQ(to_hex(out), "0000000000000000EEEEEEEEEEEEEEEE");
      }
      // In pieces the first block comes out before the last is known; finish gives the verdict.
      const Crypted pieces =
          crypt_in_pieces(idea, padded, Direction::decrypt, iv, encrypted, {3, 8, 13});
      EXPECT_EQ(pieces.status, verdict);
      // With bad padding the first block is still in the result, because update had already handed
      // it out. A caller who decrypts in pieces must not rely on those bytes until finish has
      // returned ok.
      EXPECT_EQ(pieces.bytes, valid ? expected : first);
    }
  }
}

// Without padding, ECB and CBC need whole blocks; padded decryption needs at least one.
TEST(ModesErrors, MessageEndingInsideABlock) {
  CEncrypt object;
  const cipherkit::Rc5 rc5(object, hex("915F4619BE41B2516355A50110A9CE91").data());
  Rng rng(0xB10C);
  struct Case {
    const char* mode;
    Direction direction;
    std::size_t size;
    Status verdict;
  };
  // The sizes put the incomplete block first, as with 1 and 7 bytes, or after whole blocks, as
  // with 9, 15 and 23. An empty message is fine without padding, since zero blocks are whole
  // blocks.
  const Case cases[] = {
      {"ecb", Direction::encrypt, 1, Status::not_whole_blocks},
      {"ecb", Direction::decrypt, 7, Status::not_whole_blocks},
      {"cbc", Direction::encrypt, 9, Status::not_whole_blocks},
      {"cbc", Direction::decrypt, 23, Status::not_whole_blocks},
      {"cbc", Direction::encrypt, 0, Status::ok},
      {"ecb", Direction::decrypt, 0, Status::ok},
      {"cbc-pkcs7", Direction::decrypt, 1, Status::not_whole_blocks},
      {"ecb-pkcs7", Direction::decrypt, 15, Status::not_whole_blocks},
      {"cbc-pkcs7", Direction::decrypt, 0, Status::bad_padding},  // no block for the padding
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) +
                 (c.direction == Direction::encrypt ? " encrypt " : " decrypt ") +
                 std::to_string(c.size) + " bytes");
    const Bytes in = rng.bytes(c.size);
    const Bytes iv = iv_for(mode_named(c.mode), kIv);
    const Crypted at_once = crypt_at_once(rc5, mode_named(c.mode), c.direction, iv, in);
    EXPECT_EQ(at_once.status, c.verdict);
    // Holds for the long cases too: of 23 bytes, the two whole blocks are not given out when the
    // call as a whole fails.
    EXPECT_TRUE(at_once.bytes.empty());
    // Only the status is compared here. In pieces, 9 bytes arrive as 4, 4 and 1, and updates may
    // give out a whole block before finish finds the odd byte.
    const Crypted pieces =
        crypt_in_pieces(rc5, mode_named(c.mode), c.direction, iv, in, every(4, in.size()));
    EXPECT_EQ(pieces.status, c.verdict);
  }
}

// A wrong IV size, or padding for a stream mode, is the answer to every call, which writes nothing.
TEST(ModesErrors, WrongIvSizeAndPaddingForStreamsRefuseEveryCall) {
  CEncrypt object;
  const cipherkit::Cast128 cast(object, hex("0123456712345678").data());
  // Sixteen bytes, the largest size in the table, so that each iv_size below refers to bytes that
  // exist.
  const Bytes iv = hex("0123456789ABCDEF0123456789ABCDEF");
  struct Case {
    Mode mode;
    Padding padding;
    std::size_t iv_size;
    Status verdict;
  };
  // Each row has a single mistake: a wrong IV size with a padding the mode accepts, or padding on
  // a stream mode with the right IV size of 8. The test therefore does not fix which error wins
  // when both are present.
  const Case cases[] = {
      {Mode::ecb, Padding::none, 8, Status::bad_iv_size},
      {Mode::ecb, Padding::pkcs7, 1, Status::bad_iv_size},
      {Mode::cbc, Padding::pkcs7, 0, Status::bad_iv_size},
      {Mode::cbc, Padding::none, 7, Status::bad_iv_size},
      {Mode::cfb64, Padding::none, 9, Status::bad_iv_size},
      {Mode::ofb, Padding::none, 16, Status::bad_iv_size},
      {Mode::ctr, Padding::none, 0, Status::bad_iv_size},
      {Mode::cfb64, Padding::pkcs7, 8, Status::padding_not_supported},
      {Mode::ofb, Padding::pkcs7, 8, Status::padding_not_supported},
      {Mode::ctr, Padding::pkcs7, 8, Status::padding_not_supported},
  };
  for (const Case& c : cases) {
    for (const Direction direction : kDirections) {
      SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)) + " IV of " +
                   std::to_string(c.iv_size));
      ModeCipher stream(cast, c.mode, direction, c.padding, iv.data(), c.iv_size);
      EXPECT_EQ(stream.status(), c.verdict);
      // A refused object asks for no room, so a caller who sizes a buffer from these two gets an
      // empty one.
      EXPECT_EQ(stream.update_size(16), 0u);
      EXPECT_EQ(stream.finish_size(), 0u);
      const Bytes in(16, 0x41);
      Bytes out(64, 0xEE);
      // Called twice to show that reporting the error does not clear it.
      for (int call = 0; call < 2; ++call) {
        const cipherkit::Result r = stream.update(in.data(), in.size(), out.data(), out.size());
        EXPECT_EQ(r.status, c.verdict);
        EXPECT_EQ(r.size, 0u);
      }
      const cipherkit::Result r = stream.finish(out.data(), out.size());
      EXPECT_EQ(r.status, c.verdict);
      // Comes after another finish on purpose: a refused object keeps giving its first error and
      // does not change over to finished.
      const cipherkit::Result all = stream.finish(in.data(), in.size(), out.data(), out.size());
      EXPECT_EQ(all.status, c.verdict);
      EXPECT_EQ(out, Bytes(64, 0xEE));
    }
  }
  // The size 8 is right for CBC, so it is the null pointer alone that is refused. ECB, just below,
  // takes null together with size 0.
  ModeCipher null_iv(cast, Mode::cbc, Direction::encrypt, Padding::none, nullptr, 8);
  EXPECT_EQ(null_iv.status(), Status::bad_iv_size);
  ModeCipher ecb(cast, Mode::ecb, Direction::encrypt, Padding::none, nullptr, 0);
  EXPECT_EQ(ecb.status(), Status::ok);
}

// After finish, whether it succeeded or not, every call says so and writes nothing.
TEST(ModesErrors, UseAfterFinish) {
  CEncrypt object;
  const cipherkit::TripleDes tdes(object, hex("0123456789ABCDEF").data(),
                                  hex("23456789ABCDEF01").data(), hex("456789ABCDEF0123").data());
  for (const auto& mode : cipherkit_test::named_modes()) {
    // 16 bytes are two whole blocks, which the unpadded modes accept. 5 bytes end inside a block,
    // which is an error for ECB and CBC and fine for the stream modes. Success and failure thus
    // both come before the later calls.
    for (const std::size_t size : {std::size_t{16}, std::size_t{5}}) {
      SCOPED_TRACE(std::string(mode.name) + " after " + std::to_string(size) + " bytes");
      ModeCipher stream(tdes, mode.mode, Direction::decrypt, mode.padding, kIv.data(),
                        cipherkit::iv_size(mode.mode));
      const Bytes in(size, 0x5A);
      Bytes out(64, 0xEE);
      const cipherkit::Result first = stream.finish(in.data(), in.size(), out.data(), out.size());
      (void)first;  // ok, bad padding or not whole blocks: either way the message is over
      EXPECT_EQ(stream.status(), Status::finished);
      // Taken after the first finish, which may have written its output, so the later calls are
      // compared with this copy and not with the 0xEE fill.
      Bytes untouched = out;
      const cipherkit::Result again = stream.update(in.data(), in.size(), out.data(), out.size());
      EXPECT_EQ(again.status, Status::finished);
      const cipherkit::Result end = stream.finish(out.data(), out.size());
      EXPECT_EQ(end.status, Status::finished);
      EXPECT_EQ(again.size + end.size, 0u);
      EXPECT_EQ(out, untouched);
    }
  }
}

// Too little room: an error, nothing consumed, and the same call with room goes on as if it had
// not happened.
TEST(ModesErrors, OutputTooSmallConsumesNothing) {
  CEncrypt object;
  const cipherkit::Des des(object, hex("0123456789ABCDEF").data());
  Rng rng(0x5E11);
  for (const auto& mode : cipherkit_test::named_modes()) {
    // Five blocks, with 5 bytes more where the mode allows it. The pieces below use up 32 bytes
    // and leave at least 8 for the final call.
    const Bytes plain = rng.bytes(cipherkit_test::whole_blocks_only(mode) ? 40 : 45);
    const Bytes iv = iv_for(mode, kIv);
    const Crypted encrypted = crypt_at_once(des, mode, Direction::encrypt, iv, plain);
    for (const Direction direction : kDirections) {
      SCOPED_TRACE(std::string(mode.name) +
                   (direction == Direction::encrypt ? " encrypt" : " decrypt"));
      const Bytes& in = direction == Direction::encrypt ? plain : encrypted.bytes;
      const Bytes& expected = direction == Direction::encrypt ? encrypted.bytes : plain;
      ModeCipher stream(des, mode.mode, direction, mode.padding, iv.data(), iv.size());
      Bytes got;
      std::size_t at = 0;
      for (const std::size_t n : {3u, 13u, 16u}) {
        if (at + n > in.size()) break;
        // Asked before the call, since the answer depends on what earlier pieces left waiting.
        // With no padding, 3 bytes in CBC complete no block and need no room; the next 13 bring
        // the total to 16 and complete two.
        const std::size_t need = stream.update_size(n);
        Bytes out(need + 8, 0xEE);
        // When no room is needed there is no smaller size to try, and need - 1 would wrap round to
        // the largest size_t.
        if (need != 0) {
          const cipherkit::Result small = stream.update(in.data() + at, n, out.data(), need - 1);
          EXPECT_EQ(small.status, Status::output_too_small);
          EXPECT_EQ(out, Bytes(need + 8, 0xEE));
          // The same answer as before the refused call shows that none of the n bytes were taken
          // into the object.
          EXPECT_EQ(stream.update_size(n), need);
        }
        const cipherkit::Result r = stream.update(in.data() + at, n, out.data(), out.size());
        ASSERT_EQ(r.status, Status::ok);
        got.insert(got.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(r.size));
        at += n;
      }
      // What the pieces of 3, 13 and 16 bytes leave over: 8 of 40 bytes, 13 of 45, or 16 of the 48
      // that padding makes of 45.
      const std::size_t rest = in.size() - at;
      const std::size_t need = stream.update_size(rest) + stream.finish_size();
      Bytes out(need, 0xEE);
      if (need != 0) {
        const cipherkit::Result small = stream.finish(in.data() + at, rest, out.data(), need - 1);
        EXPECT_EQ(small.status, Status::output_too_small);
        // The refused finish has not ended the message. Were the status finished by now, the
        // repeated call below could not succeed.
        EXPECT_EQ(stream.status(), Status::ok);
      }
      const cipherkit::Result r = stream.finish(in.data() + at, rest, out.data(), out.size());
      EXPECT_EQ(r.status, Status::ok);
      got.insert(got.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(r.size));
      // Holds only if none of the refused calls lost, repeated or advanced anything, since the
      // pieces are joined up across them.
      EXPECT_EQ(got, expected);
    }
  }
}

// The CTR counter block is the IV as one big-endian 64-bit number: the carry runs through all
// eight bytes and wraps to zero. Its keystream is the ECB encryption of the counter blocks.
TEST(ModesCounter, CarriesThroughAllSixtyFourBits) {
  CEncrypt object;
  const cipherkit::Cast128 cast(object, hex("0123456712345678").data());
  // Each row lists the IV and then the two counter values that follow it. In the third,
  // 12FFFFFFFFFFFFFE steps to 12FFFFFFFFFFFFFF and then to 1300000000000000, a carry through seven
  // bytes. In the last, the value after all ones is zero.
  const struct {
    const char* iv;
    const char* counters;
  } cases[] = {
      {"00000000000000FE", "00000000000000FE00000000000000FF0000000000000100"},
      {"00000000FFFFFFFF", "00000000FFFFFFFF00000001000000000000000100000001"},
      {"12FFFFFFFFFFFFFE", "12FFFFFFFFFFFFFE12FFFFFFFFFFFFFF1300000000000000"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF00000000000000000000000000000001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.iv);
    // CTR XORs its keystream into the message, so a message of zeros comes out as the keystream
    // itself. 24 bytes cover three counter blocks.
    const Bytes zeros(24, 0);
    const Crypted keystream =
        crypt_at_once(cast, mode_named("ctr"), Direction::encrypt, hex(c.iv), zeros);
    const Crypted expected =
        crypt_at_once(cast, mode_named("ecb"), Direction::encrypt, {}, hex(c.counters));
    EXPECT_EQ(to_hex(keystream.bytes), to_hex(expected.bytes));
  }
}

}  // namespace

namespace {

// A modes.txt mode name as a -MODE suffix and its padding: "cbc-pkcs7" is cbc padded.
struct Suffix {
  std::string mode;
  // One of the CIPHERKIT_PADDING_ constants of the C interface, not a cipherkit::Padding; the test
  // below converts it for ModeCipher.
  int padding;
};
Suffix suffix_of(const std::string& name) {
  // The length is tested first because for a short name such as "ecb" the subtraction would wrap
  // and compare would throw std::out_of_range. "cbc-pkcs7" has 9 characters, so the ending is
  // looked for at offset 3 and "cbc" remains.
  const bool padded = name.size() > 6 && name.compare(name.size() - 6, 6, "-pkcs7") == 0;
  return {padded ? name.substr(0, name.size() - 6) : name,
          padded ? CIPHERKIT_PADDING_PKCS7 : CIPHERKIT_PADDING_NONE};
}

// The whole message through the C interface's mode functions.
Crypted crypt_c(const std::string& name, int direction, const Bytes& key, const Bytes& iv,
                int padding, const Bytes& in) {
  cipherkit_mode* mode = nullptr;
  const int made = cipherkit_mode_new(&mode, name.c_str(), direction, key.data(), key.size(),
                                      iv.data(), iv.size(), padding, 0);
  // Any failure to create the object becomes the same status, whatever code came back; the caller
  // below compares with ok alone.
  if (made != CIPHERKIT_OK) return {Status::unknown_cipher, {}};
  // Both sizes are asked before any input goes in, so one buffer has room for what update and
  // finish write together.
  Bytes out(cipherkit_mode_update_size(mode, in.size()) + cipherkit_mode_finish_size(mode));
  std::size_t head = 0, tail = 0;
  // A non-fatal check: Google Test's fatal ones need a function returning void, and going on also
  // lets the mode object be freed below.
  EXPECT_EQ(cipherkit_mode_update(mode, in.data(), in.size(), out.data(), out.size(), &head),
            CIPHERKIT_OK);
  // Finish continues where update stopped, in the room that is left.
  const int finished = cipherkit_mode_finish(mode, out.data() + head, out.size() - head, &tail);
  cipherkit_mode_free(mode);
  // Cuts the buffer to the bytes reported, which can be fewer than the room asked for, as when
  // decryption removes padding.
  out.resize(head + tail);
  return {finished == CIPHERKIT_OK ? Status::ok : Status::bad_padding, out};
}

}  // namespace

// Every row through a ModeCipher made from a name, and through the C interface's modes.
TEST(ModesByName, EveryRowBothWays) {
  for (const auto& row : cipherkit_test::read_vectors("modes.txt")) {
    SCOPED_TRACE(row.where);
    const auto& f = row.fields;
    const Suffix suffix = suffix_of(f[2]);
    // Joins the row's cipher and mode into the form ModeCipher parses, so "des" and "cbc" become
    // "des-cbc". The padding is not part of this name and is passed separately.
    const std::string name = f[1] + "-" + suffix.mode;
    const Bytes key = hex(f[3]), iv = hex(f[4]), plain = hex(f[5]), encrypted = hex(f[6]);
    for (const Direction direction : kDirections) {
      const bool encrypt = direction == Direction::encrypt;
      const Bytes& in = encrypt ? plain : encrypted;
      ModeCipher named(name.c_str(), direction, key.data(), key.size(), iv.data(), iv.size(),
                       suffix.padding == CIPHERKIT_PADDING_PKCS7 ? Padding::pkcs7 : Padding::none);
      ASSERT_EQ(named.status(), Status::ok);
      Bytes out(named.update_size(in.size()) + named.finish_size());
      const cipherkit::Result r = named.finish(in.data(), in.size(), out.data(), out.size());
      ASSERT_EQ(r.status, Status::ok);
      out.resize(r.size);
      EXPECT_EQ(to_hex(out), encrypt ? f[6] : f[5]);
      // The same row with the same name and padding, now through the C functions. It must give the
      // same text, so the two interfaces cannot drift apart.
      const Crypted c = crypt_c(name, encrypt ? CIPHERKIT_ENCRYPT : CIPHERKIT_DECRYPT, key, iv,
                                suffix.padding, in);
      EXPECT_EQ(c.status, Status::ok);
      EXPECT_EQ(to_hex(c.bytes), encrypt ? f[6] : f[5]);
    }
  }
}

// Goes through names the constructor must accept or refuse and the error that each mistake gives.
// Then it compares a bare cipher name with its -cbc form, and checks that the C interface reports
// the matching errors.
TEST(ModesByName, NamesKeysAndDefaults) {
  const Bytes key = hex("0123456789ABCDEF"), iv = hex("1234567890ABCDEF");
  const struct {
    const char* name;
    std::size_t key_size;
    int rounds;
    Status status;
  } kCases[] = {
      {"des", 8, 0, Status::ok},
      {"DES-CBC", 8, 0, Status::ok},
      {"des-ede3-ctr", 16, 0, Status::ok},
      {"cast5-cfb64", 5, 0, Status::ok},
      {"rc5-32/12/16-ofb", 0, 8, Status::ok},
      {"des-xts", 8, 0, Status::unknown_mode},
      {"aes-cbc", 16, 0, Status::unknown_cipher},
      {"", 8, 0, Status::unknown_cipher},
      {"des-", 8, 0, Status::unknown_mode},
      {"idea-ecb", 8, 0, Status::bad_key_size},
      {"rc5-ctr", 16, 10, Status::bad_rounds},
      {"cast-ctr", 8, 12, Status::bad_rounds},
  };
  // As long as the largest key_size in the table, so each row can use a prefix of it.
  Bytes long_key(16, 0x5A);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // ECB takes no IV. Passing one would add a second mistake to the idea-ecb row, which is there
    // for its key size.
    const bool ecb = std::string(c.name).find("ecb") != std::string::npos;
    // PKCS#7 is requested in every row, the stream modes included, and the valid ones still expect
    // ok. Made from a name, a stream mode ignores the request, whereas the constructor that takes
    // a BlockCipher and a Mode answers padding_not_supported.
    ModeCipher m(c.name, Direction::encrypt, long_key.data(), c.key_size, iv.data(),
                 ecb ? 0 : iv.size(), Padding::pkcs7, c.rounds);
    EXPECT_EQ(m.status(), c.status);
    unsigned char out[16];
    EXPECT_EQ(m.update(key.data(), 8, out, sizeof out).status, c.status);
  }
  // No mode named is CBC with PKCS#7, as the tool does it; a stream mode is never padded.
  ModeCipher des("des", Direction::encrypt, key.data(), 8, iv.data(), 8);
  ModeCipher cbc("des-cbc", Direction::encrypt, key.data(), 8, iv.data(), 8);
  ModeCipher ctr("des-ctr", Direction::encrypt, key.data(), 8, iv.data(), 8);
  unsigned char a[16], b[16], c[16];
  // Three bytes of input padded to one block. The equal outputs below show that "des" and
  // "des-cbc" choose the same mode and the same padding.
  EXPECT_EQ(des.finish(key.data(), 3, a, sizeof a).size, 8u);
  EXPECT_EQ(cbc.finish(key.data(), 3, b, sizeof b).size, 8u);
  EXPECT_EQ(Bytes(a, a + 8), Bytes(b, b + 8));
  EXPECT_EQ(ctr.finish(key.data(), 3, c, sizeof c).size, 3u);
  int id = 0;
  // This lookup knows ciphers only: a name with a mode suffix is unknown to it, although
  // ModeCipher accepts the same name.
  EXPECT_EQ(cipherkit_cipher_id("des-ctr", &id), CIPHERKIT_ERROR_UNKNOWN_CIPHER);
  cipherkit_mode* made = nullptr;
  EXPECT_EQ(cipherkit_mode_new(&made, "des-xts", CIPHERKIT_ENCRYPT, key.data(), 8, iv.data(), 8,
                               CIPHERKIT_PADDING_NONE, 0),
            CIPHERKIT_ERROR_UNKNOWN_MODE);
  // A failed creation leaves the caller's pointer null, so there is nothing to free.
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(cipherkit_mode_new(&made, "des-cbc", CIPHERKIT_ENCRYPT, key.data(), 8, iv.data(), 7,
                               CIPHERKIT_PADDING_NONE, 0),
            CIPHERKIT_ERROR_IV_SIZE);
}

// reset() starts the next message with a new IV: the same bytes as a new object, after a
// finished message, a bad one, or one left half done.
TEST(ModesReset, NextMessageAsFromANewObject) {
  const Bytes key = hex("0123456789ABCDEF"), iv1 = hex("1234567890ABCDEF"),
              iv2 = hex("FEDCBA0987654321");
  Rng rng(0x5e5e7);
  const Bytes message = rng.bytes(100);
  for (const char* name : {"des-cbc", "des-cfb", "des-ofb", "des-ctr"}) {
    SCOPED_TRACE(name);
    // The reference: an object that has only ever seen the second IV and the whole message.
    ModeCipher fresh(name, Direction::encrypt, key.data(), 8, iv2.data(), 8);
    Bytes expected(fresh.update_size(message.size()) + fresh.finish_size());
    // The argument is evaluated first, so finish fills the buffer and only then is it cut to the
    // size returned. CBC pads the 100 bytes to 104; the stream modes give 100.
    expected.resize(
        fresh.finish(message.data(), message.size(), expected.data(), expected.size()).size);
    ModeCipher reused(name, Direction::encrypt, key.data(), 8, iv1.data(), 8);
    Bytes out(200);
    // 13 bytes are one block and 5 bytes over, so there is chaining state as well as a partial
    // block that reset must discard.
    ASSERT_EQ(reused.update(message.data(), 13, out.data(), out.size()).status, Status::ok);
    // A refused reset does not leave the old message running: the next update gives the same
    // error, until a reset with a valid IV makes the object usable again.
    EXPECT_EQ(reused.reset(iv2.data(), 7), Status::bad_iv_size);
    EXPECT_EQ(reused.update(message.data(), 8, out.data(), out.size()).status, Status::bad_iv_size);
    ASSERT_EQ(reused.reset(iv2.data(), 8), Status::ok);
    const cipherkit::Result r =
        reused.finish(message.data(), message.size(), out.data(), out.size());
    ASSERT_EQ(r.status, Status::ok);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(r.size)), expected);
    ASSERT_EQ(reused.reset(iv1.data(), 8), Status::ok);  // after finish
  }
  // After bad padding, and a cipher that could not be made stays an error.
  ModeCipher cbc("des-cbc", Direction::decrypt, key.data(), 8, iv1.data(), 8);
  unsigned char out[16];
  // Relies on the generator's fixed seed: these 8 bytes are random, and about one block in 256
  // would happen to decrypt to valid padding.
  EXPECT_EQ(cbc.finish(message.data(), 8, out, sizeof out).status, Status::bad_padding);
  EXPECT_EQ(cbc.reset(iv1.data(), 8), Status::ok);
  ModeCipher bad("des-cbc", Direction::decrypt, key.data(), 7, iv1.data(), 8);
  // The IV is valid here, yet reset returns the error of the 7-byte key, because a new IV cannot
  // supply the missing cipher.
  EXPECT_EQ(bad.reset(iv1.data(), 8), Status::bad_key_size);
}

// The modes over the library's ciphers, whose parallel directions reach the multi-block routines,
// on every processor path: every row of the mode vectors, and long messages in pieces that cut
// runs anywhere, both ways.
class ModesPathTest : public cipherkit_test::CpuPathTest {};

// First the vector rows in single calls, both ways. Then for each cipher and mode the library's
// encryption is compared with the one over IEncrypt, and its result is decrypted in random pieces.
TEST_P(ModesPathTest, VectorsAndLongMessagesOverTheLibrary) {
  for (const auto& row : cipherkit_test::read_vectors("modes.txt")) {
    SCOPED_TRACE(row.where);
    const auto& f = row.fields;
    const Bytes key = hex(f[3]), iv = hex(f[4]);
    const cipherkit::LibraryCipher cipher(f[1].c_str(), key.data(), key.size());
    const NamedMode& mode = mode_named(f[2]);
    // The status is not looked at, but a call that failed would give other bytes than the row
    // expects.
    EXPECT_EQ(to_hex(crypt_at_once(cipher, mode, Direction::encrypt, iv, hex(f[5])).bytes), f[6]);
    EXPECT_EQ(to_hex(crypt_at_once(cipher, mode, Direction::decrypt, iv, hex(f[6])).bytes), f[5]);
  }
  Rng rng(0x9a7e5);
  CEncrypt object;
  for (const cipherkit_client::CipherDescription& named : cipherkit_client::kCiphers) {
    const Bytes key = rng.bytes(named.default_key_size);
    const auto cipher = cipherkit_client::make_library_cipher(named, key.data(), key.size(), 0);
    // The independent reference. Without it, an error made alike in the library's encryption and
    // decryption would cancel out in the round trip.
    const auto one_at_a_time = named.make(object, key.data(), key.size());
    for (const NamedMode& mode : cipherkit_test::named_modes()) {
      SCOPED_TRACE(std::string(named.name) + " " + mode.name);
      // 12000 bytes are 1500 blocks; the 3 bytes more make the modes that allow it end inside a
      // block.
      const Bytes plain = rng.bytes(8 * 1500 + (cipherkit_test::whole_blocks_only(mode) ? 0 : 3));
      const Bytes iv = iv_for(mode, kIv);
      const Crypted encrypted = crypt_at_once(*cipher, mode, Direction::encrypt, iv, plain);
      ASSERT_EQ(encrypted.status, Status::ok);
      EXPECT_EQ(encrypted.bytes,
                crypt_at_once(*one_at_a_time, mode, Direction::encrypt, iv, plain).bytes);
      std::vector<std::size_t> cuts;
      // Pieces of up to 3000 bytes hold as many as 375 blocks and start at any offset within a
      // block. The cuts stay below the plain size, so they also fit the encrypted message, which
      // is never shorter and with padding grows from 12003 to 12008 bytes.
      for (std::size_t at = rng.next() % 100; at < plain.size(); at += 1 + rng.next() % 3000) {
        cuts.push_back(at);
      }
      // Decrypts in place, where each piece's output overwrites its own input, so a routine
      // working on several blocks must not read an encrypted block after replacing it.
      const Crypted decrypted =
          crypt_in_pieces(*cipher, mode, Direction::decrypt, iv, encrypted.bytes, cuts, true);
      ASSERT_EQ(decrypted.status, Status::ok);
      EXPECT_EQ(decrypted.bytes, plain);
    }
  }
}

// A TEST_P suite runs only for the parameters an instantiation gives it, so without this line the
// test above would not run at all.
CIPHERKIT_INSTANTIATE_CPU_PATHS(ModesPathTest);
