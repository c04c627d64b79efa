// The C interface (cipherkit_c.h) through the shared library: every known answer of every cipher
// and key size, the key rules and errors, n-block runs against CEncrypt's one-block operations,
// MD5 and HMAC-MD5 fed in every split, and many messages at once.
#include <cipherkit.h>
#include <cipherkit_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using cipherkit_client::Bytes;
using cipherkit_test::hex;
using cipherkit_test::Rng;

// A cipher context freed at the end of the scope.
struct Cipher {
  // Null until a cipherkit_cipher_new call fills it in; the destructor may then still run, because
  // cipherkit_cipher_free accepts null.
  cipherkit_cipher* p = nullptr;
  Cipher() = default;
  // A copy would hold the same pointer, and the two destructors would free one context twice.
  Cipher(const Cipher&) = delete;
  Cipher& operator=(const Cipher&) = delete;
  ~Cipher() { cipherkit_cipher_free(p); }
};

// The input has to be a whole number of 8-byte blocks, since the division drops a remainder and
// those output bytes would stay zero. The status check is an EXPECT because a gtest ASSERT can't
// be used in a function that returns a value.
Bytes crypt(const cipherkit_cipher* c, const Bytes& in, bool encrypt) {
  Bytes out(in.size());
  const int status = encrypt ? cipherkit_cipher_encrypt(c, in.data(), out.data(), in.size() / 8)
                             : cipherkit_cipher_decrypt(c, in.data(), out.data(), in.size() / 8);
  EXPECT_EQ(status, CIPHERKIT_OK);
  return out;
}

// Encrypts plaintext to ciphertext and back with a cipher made by name.
void check_known_answer(const char* name, const Bytes& key, int rounds, const Bytes& plain,
                        const Bytes& expected) {
  Cipher c;
  // A failed ASSERT returns from this helper alone, so the caller's loop goes on with the next
  // vector.
  ASSERT_EQ(cipherkit_cipher_new_by_name(&c.p, name, key.data(), key.size(), rounds), CIPHERKIT_OK);
  EXPECT_EQ(crypt(c.p, plain, true), expected);
  // Decryption starts from the published ciphertext and not from the output above, so a wrong
  // encryption cannot hide or cause a failure here.
  EXPECT_EQ(crypt(c.p, expected, false), plain);
}

// Every cipher line of every known-answer file, every key size the files hold among them.
TEST(CInterface, EveryKnownAnswerOfEveryKeySize) {
  // The 0 passed for rounds asks for the cipher's own count; the RC5 loop is the one that passes a
  // number from its file.
  for (const auto& v : cipherkit_test::read_vectors("des_sp800_17.txt")) {
    SCOPED_TRACE(v.where);
    check_known_answer("des", hex(v.fields[1]), 0, hex(v.fields[2]), hex(v.fields[3]));
  }
  for (const auto& v : cipherkit_test::read_vectors("tdes_sp800_67.txt")) {
    SCOPED_TRACE(v.where);
    // The file holds the three DES keys in separate fields; joining their hex text before decoding
    // gives the 24-byte key in the order first, second, third.
    const Bytes key = hex(v.fields[1] + v.fields[2] + v.fields[3]);
    check_known_answer("3des", key, 0, hex(v.fields[4]), hex(v.fields[5]));
    // When the third key repeats the first, the leading 16 bytes carry the whole key, so the short
    // form has to give the same ciphertext as the 24-byte one.
    if (v.fields[1] == v.fields[3]) {  // keying option 2 as a 16-byte key
      check_known_answer("tdes", Bytes(key.begin(), key.begin() + 16), 0, hex(v.fields[4]),
                         hex(v.fields[5]));
    }
  }
  for (const auto& v : cipherkit_test::read_vectors("rc5_32_12_16.txt")) {
    SCOPED_TRACE(v.where);
    check_known_answer("rc5", hex(v.fields[2]), std::stoi(v.fields[1]), hex(v.fields[3]),
                       hex(v.fields[4]));
  }
  for (const auto& v : cipherkit_test::read_vectors("idea.txt")) {
    SCOPED_TRACE(v.where);
    check_known_answer("idea", hex(v.fields[1]), 0, hex(v.fields[2]), hex(v.fields[3]));
  }
  for (const auto& v : cipherkit_test::read_vectors("cast128_rfc2144.txt")) {
    // Skipped before the other fields are read, because a maintenance row is not a single
    // encryption that check_known_answer could repeat.
    if (v.fields[0] == "maintenance") continue;
    SCOPED_TRACE(v.where);
    check_known_answer("cast5", hex(v.fields[1]), 0, hex(v.fields[2]), hex(v.fields[3]));
  }
}

// The table mixes upper and lower case on purpose: 3DES, Cast and CAST5 have to be found just as
// the lower-case names are.
TEST(CInterface, NamesAliasesAndIds) {
  const struct {
    const char* name;
    int id;
  } kNames[] = {{"des", CIPHERKIT_DES},         {"3DES", CIPHERKIT_TRIPLE_DES},
                {"tdes", CIPHERKIT_TRIPLE_DES}, {"des-ede3", CIPHERKIT_TRIPLE_DES},
                {"rc5", CIPHERKIT_RC5},         {"RC5-32/12/16", CIPHERKIT_RC5},
                {"idea", CIPHERKIT_IDEA},       {"Cast", CIPHERKIT_CAST128},
                {"cast128", CIPHERKIT_CAST128}, {"CAST5", CIPHERKIT_CAST128}};
  for (const auto& n : kNames) {
    // Starting from 0, which is no cipher's id, makes a lookup that reports success without
    // storing an id fail the comparison.
    int id = 0;
    EXPECT_EQ(cipherkit_cipher_id(n.name, &id), CIPHERKIT_OK) << n.name;
    EXPECT_EQ(id, n.id) << n.name;
  }
  int id = 0;
  // Several of these are near misses: des3x and cast55 begin with a known name, and rc5-32/12/17
  // differs from an alias in its last digit. A lookup that compared prefixes would accept them.
  for (const char* unknown : {"", "aes", "des3x", "cast55", "rc5-32/12/17"}) {
    EXPECT_EQ(cipherkit_cipher_id(unknown, &id), CIPHERKIT_ERROR_UNKNOWN_CIPHER) << unknown;
  }
  EXPECT_STREQ(cipherkit_cipher_name(CIPHERKIT_CAST128), "cast");
  EXPECT_STREQ(cipherkit_cipher_alias(CIPHERKIT_CAST128, 1), "cast5");
  // An index past the last alias gives null, so a caller can count upwards until null without
  // knowing how many aliases there are.
  EXPECT_EQ(cipherkit_cipher_alias(CIPHERKIT_CAST128, 2), nullptr);
  EXPECT_EQ(cipherkit_cipher_name(0), nullptr);
  EXPECT_EQ(cipherkit_cipher_name(6), nullptr);
}

TEST(CInterface, KeySizesAndRoundsEachStandardAllows) {
  const struct {
    int id;
    std::vector<std::size_t> sizes;  // allowed, all others up to 256 refused
  } kRules[] = {{CIPHERKIT_DES, {8}},
                {CIPHERKIT_TRIPLE_DES, {16, 24}},
                {CIPHERKIT_IDEA, {16}},
                {CIPHERKIT_CAST128, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}}};
  for (const auto& rule : kRules) {
    // The loop covers 0 and goes one past 255, the largest size that fits in a byte, so a size cut
    // down to eight bits would show: 256 would turn into 0.
    for (std::size_t size = 0; size <= 256; ++size) {
      const bool allowed =
          std::find(rule.sizes.begin(), rule.sizes.end(), size) != rule.sizes.end();
      EXPECT_EQ(cipherkit_cipher_check_key(rule.id, size, 0),
                allowed ? CIPHERKIT_OK : CIPHERKIT_ERROR_KEY_SIZE)
          << cipherkit_cipher_name(rule.id) << " " << size;
    }
    // The key size is an allowed one, so the rounds alone can be at fault. Even CAST-128 refuses
    // an explicit 12, although it runs 12 rounds by itself with the 5-byte key used here: its
    // count follows from the key size and isn't the caller's to set.
    EXPECT_EQ(cipherkit_cipher_check_key(rule.id, rule.sizes[0], 12), CIPHERKIT_ERROR_ROUNDS);
  }
  // RC5 is kept out of kRules because it takes any size from 0 to 255 and is the one cipher with a
  // choice of rounds, where 0 means the default.
  for (int rounds : {0, 8, 12, 16}) {
    EXPECT_EQ(cipherkit_cipher_check_key(CIPHERKIT_RC5, 0, rounds), CIPHERKIT_OK);
    EXPECT_EQ(cipherkit_cipher_check_key(CIPHERKIT_RC5, 255, rounds), CIPHERKIT_OK);
    EXPECT_EQ(cipherkit_cipher_check_key(CIPHERKIT_RC5, 256, rounds), CIPHERKIT_ERROR_KEY_SIZE);
  }
  for (int rounds : {-1, 1, 7, 11, 20}) {
    EXPECT_EQ(cipherkit_cipher_check_key(CIPHERKIT_RC5, 16, rounds), CIPHERKIT_ERROR_ROUNDS);
  }
  EXPECT_EQ(cipherkit_cipher_check_key(0, 8, 0), CIPHERKIT_ERROR_UNKNOWN_CIPHER);
}

TEST(CInterface, ErrorsLeaveNoContextAndNameTheirCause) {
  const Bytes key(32, 0x11);
  // Without a non-null start the check below would prove nothing, as a failing call that left c
  // alone would pass it too. The address is never dereferenced.
  cipherkit_cipher* c = reinterpret_cast<cipherkit_cipher*>(&c);  // must be reset to NULL
  EXPECT_EQ(cipherkit_cipher_new(&c, CIPHERKIT_DES, key.data(), 7, 0), CIPHERKIT_ERROR_KEY_SIZE);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(cipherkit_cipher_new_by_name(&c, "blowfish", key.data(), 8, 0),
            CIPHERKIT_ERROR_UNKNOWN_CIPHER);
  EXPECT_EQ(c, nullptr);
  // A null name counts as a null pointer and not as an unknown cipher, so the pointer check has to
  // come before the lookup.
  EXPECT_EQ(cipherkit_cipher_new_by_name(&c, nullptr, key.data(), 8, 0),
            CIPHERKIT_ERROR_NULL_POINTER);
  EXPECT_EQ(cipherkit_cipher_new(&c, CIPHERKIT_DES, nullptr, 8, 0), CIPHERKIT_ERROR_NULL_POINTER);
  EXPECT_EQ(cipherkit_cipher_new(nullptr, CIPHERKIT_DES, key.data(), 8, 0),
            CIPHERKIT_ERROR_NULL_POINTER);
  // An empty RC5 key needs no key bytes.
  Cipher empty;
  // The size decides whether a null key is an error: the DES call above is refused with null and
  // 8, while null and 0 describe an empty key.
  EXPECT_EQ(cipherkit_cipher_new(&empty.p, CIPHERKIT_RC5, nullptr, 0, 0), CIPHERKIT_OK);
  unsigned char block[8] = {0};
  EXPECT_EQ(cipherkit_cipher_encrypt(nullptr, block, block, 1), CIPHERKIT_ERROR_NULL_POINTER);
  EXPECT_EQ(cipherkit_cipher_encrypt(empty.p, nullptr, block, 1), CIPHERKIT_ERROR_NULL_POINTER);
  EXPECT_EQ(cipherkit_cipher_decrypt(empty.p, block, nullptr, 1), CIPHERKIT_ERROR_NULL_POINTER);
  // Zero blocks touch no memory, so null buffers are accepted here, whereas the calls above with a
  // count of 1 refuse them.
  EXPECT_EQ(cipherkit_cipher_encrypt(empty.p, nullptr, nullptr, 0), CIPHERKIT_OK);
  EXPECT_GE(cipherkit_cipher_parallel_blocks(empty.p), 1u);
  cipherkit_cipher_free(nullptr);
  // A status code added to the library needs its own message and a place in this list; the
  // fallback text is what an unlisted number such as 12345 gets.
  for (int status : {CIPHERKIT_ERROR_NULL_POINTER, CIPHERKIT_ERROR_UNKNOWN_CIPHER,
                     CIPHERKIT_ERROR_KEY_SIZE, CIPHERKIT_ERROR_ROUNDS, CIPHERKIT_ERROR_FINISHED,
                     CIPHERKIT_ERROR_NO_MEMORY, CIPHERKIT_ERROR_LANE}) {
    EXPECT_STRNE(cipherkit_status_message(status), "unknown status") << status;
  }
  EXPECT_STREQ(cipherkit_status_message(CIPHERKIT_ERROR_KEY_SIZE), "wrong key size");
  EXPECT_STREQ(cipherkit_status_message(12345), "unknown status");
  // This literal has to change together with the library's version.
  EXPECT_STREQ(cipherkit_version(), "1.1.0");
}

// CEncrypt's schedules of one key for each cipher (the first 8, 16 or 24 bytes of it).
struct OneBlockSchedules {
  // The key has to hold at least 24 bytes, because the third DES key is read from offset 16. The
  // schedules share their bytes: each cipher starts at the front of the same key, as the C
  // interface does when it is given key.data() and a shorter size.
  OneBlockSchedules(IEncrypt& e, const Bytes& key) {
    for (int i = 0; i < 3; ++i) e.DES_set_key(key.data() + 8 * i, &des[i]);
    e.RC5_32_set_key(&rc5, key.data());
    e.idea_set_encrypt_key(key.data(), &idea[0]);
    // The decryption schedule is derived from the encryption one, so the line above has to run
    // first.
    e.idea_set_decrypt_key(&idea[0], &idea[1]);
    e.CAST_set_key(&cast, key.data());
  }
  DES_ks des[3];
  rc5_key_st rc5;
  idea_key_st idea[2];  // encryption, decryption
  cast_key_st cast;
};

// A cipher of the C interface at its IEncrypt key size, and its one-block operation there.
struct OneBlockCipher {
  int id;
  std::size_t key_size;
  // How the cipher's bytes form its two words: most significant byte first for IDEA and CAST-128,
  // least significant first for DES, triple DES and RC5. A wrong value here would feed the
  // one-block operation a different block.
  bool big_endian;
  // A plain function pointer is enough because the lambdas in the table capture nothing; whatever
  // they need comes in as an argument.
  void (*one)(IEncrypt&, OneBlockSchedules&, cipherkit_test::Block&, bool encrypt);
};
const OneBlockCipher kOneBlockCiphers[] = {
    {CIPHERKIT_DES, 8, false,
     [](IEncrypt& x, OneBlockSchedules& s, cipherkit_test::Block& b, bool enc) {
       x.DES_encrypt1(b.bytes(), &s.des[0], enc ? 1 : 0);
     }},
    {CIPHERKIT_TRIPLE_DES, 24, false,
     [](IEncrypt& x, OneBlockSchedules& s, cipherkit_test::Block& b, bool enc) {
       // The three schedules go in first-to-third order for both directions; the caller doesn't
       // reverse them to decrypt.
       enc ? x.DES_encrypt3(b.bytes(), &s.des[0], &s.des[1], &s.des[2])
           : x.DES_decrypt3(b.bytes(), &s.des[0], &s.des[1], &s.des[2]);
     }},
    {CIPHERKIT_RC5, 16, false,
     [](IEncrypt& x, OneBlockSchedules& s, cipherkit_test::Block& b, bool enc) {
       enc ? x.RC5_32_encrypt(b.bytes(), &s.rc5) : x.RC5_32_decrypt(b.bytes(), &s.rc5);
     }},
    {CIPHERKIT_IDEA, 16, true,
     [](IEncrypt& x, OneBlockSchedules& s, cipherkit_test::Block& b, bool enc) {
       // IDEA has one operation for both directions, and the schedule alone decides which it is:
       // idea[0] encrypts and idea[1] decrypts.
       x.idea_encrypt(b.word, &s.idea[enc ? 0 : 1]);
     }},
    {CIPHERKIT_CAST128, 8, true,
     [](IEncrypt& x, OneBlockSchedules& s, cipherkit_test::Block& b, bool enc) {
       enc ? x.CAST_encrypt(b.bytes(), &s.cast) : x.CAST_decrypt(b.bytes(), &s.cast);
     }},
};

// The message through the one-block operation, block by block, as block pairs.
Bytes one_block_at_a_time(IEncrypt& e, OneBlockSchedules& s, const OneBlockCipher& c,
                          const Bytes& message, bool encrypt) {
  Bytes result;
  // The message length has to be a multiple of 8, or the last pass would build its block from
  // iterators beyond the end.
  for (std::size_t b = 0; b < message.size(); b += 8) {
    const Bytes in(message.begin() + b, message.begin() + b + 8);
    cipherkit_test::Block pair =
        c.big_endian ? cipherkit_test::block_be(in) : cipherkit_test::block_le(in);
    c.one(e, s, pair, encrypt);
    const Bytes out =
        c.big_endian ? cipherkit_test::bytes_be(pair) : cipherkit_test::bytes_le(pair);
    result.insert(result.end(), out.begin(), out.end());
  }
  return result;
}

// n-block runs give what CEncrypt's one-block operations give, block by block, in place or
// not, for every cipher at its IEncrypt key size.
TEST(CInterface, RunsMatchTheOneBlockOperations) {
  Rng rng(0xc1f7u);
  CEncrypt object;
  const Bytes key = rng.bytes(24);
  // 300 blocks are more than the RC5 vector routines take in one pass and no multiple of it: in
  // groups of 32 they make nine passes and leave 12 blocks over.
  const Bytes message = rng.bytes(8 * 300);
  OneBlockSchedules schedules(object, key);
  for (const OneBlockCipher& c : kOneBlockCiphers) {
    SCOPED_TRACE(cipherkit_cipher_name(c.id));
    Cipher cipher;
    // With 0 rounds the RC5 context has to use the same count as RC5_32_set_key, which takes no
    // round argument; otherwise the comparison below fails.
    ASSERT_EQ(cipherkit_cipher_new(&cipher.p, c.id, key.data(), c.key_size, 0), CIPHERKIT_OK);
    for (bool encrypt : {true, false}) {
      // The same random message serves as ciphertext when decrypting, which works because a block
      // cipher maps any 8 bytes to some block in both directions.
      const Bytes expected = one_block_at_a_time(object, schedules, c, message, encrypt);
      EXPECT_EQ(crypt(cipher.p, message, encrypt), expected);
      Bytes in_place = message;
      ASSERT_EQ(encrypt ? cipherkit_cipher_encrypt(cipher.p, in_place.data(), in_place.data(), 300)
                        : cipherkit_cipher_decrypt(cipher.p, in_place.data(), in_place.data(), 300),
                CIPHERKIT_OK);
      EXPECT_EQ(in_place, expected);
    }
  }
}

// The digest of message, fed to a context split at cut.
Bytes md5_split(const Bytes& message, std::size_t cut) {
  // The context still has to be freed after final, which ends the digest but not the object. A cut
  // of 0 makes the first update empty and a cut at the end makes the second one empty, and neither
  // may change the digest.
  cipherkit_md5* m = nullptr;
  EXPECT_EQ(cipherkit_md5_new(&m), CIPHERKIT_OK);
  EXPECT_EQ(cipherkit_md5_update(m, message.data(), cut), CIPHERKIT_OK);
  EXPECT_EQ(cipherkit_md5_update(m, message.data() + cut, message.size() - cut), CIPHERKIT_OK);
  Bytes digest(16);
  EXPECT_EQ(cipherkit_md5_final(m, digest.data()), CIPHERKIT_OK);
  cipherkit_md5_free(m);
  return digest;
}

TEST(CInterface, Md5KnownAnswersAndEverySplit) {
  for (const auto& v : cipherkit_test::read_vectors("md5_rfc1321.txt")) {
    SCOPED_TRACE(v.where);
    if (v.fields[2] != "1") continue;  // the repeated-message rows are the slow suite's
    const Bytes message = hex(v.fields[1]);
    Bytes digest(16);
    ASSERT_EQ(cipherkit_md5_compute(message.data(), message.size(), digest.data()), CIPHERKIT_OK);
    // The file prints its digests in lower case, so the case has to be asked for; the default is
    // upper case.
    EXPECT_EQ(cipherkit_client::to_hex(digest, cipherkit_client::HexCase::lower), v.fields[3]);
    for (std::size_t cut = 0; cut <= message.size(); ++cut) {
      EXPECT_EQ(md5_split(message, cut), digest) << "cut at " << cut;
    }
  }
  Rng rng(0x3d5u);
  // 300 bytes are four 64-byte MD5 blocks and 44 bytes more, so the cuts fall before, on and after
  // block edges, as at 63, 64 and 65.
  const Bytes long_message = rng.bytes(300);
  Bytes whole(16);
  ASSERT_EQ(cipherkit_md5_compute(long_message.data(), long_message.size(), whole.data()),
            CIPHERKIT_OK);
  for (std::size_t cut = 0; cut <= long_message.size(); ++cut) {
    ASSERT_EQ(md5_split(long_message, cut), whole) << "cut at " << cut;
  }
}

TEST(CInterface, Md5CopyResetAndUseAfterFinal) {
  cipherkit_md5* m = nullptr;
  ASSERT_EQ(cipherkit_md5_new(&m), CIPHERKIT_OK);
  ASSERT_EQ(cipherkit_md5_update(m, "ab", 2), CIPHERKIT_OK);
  cipherkit_md5* copy = nullptr;
  // The copy is taken with two bytes waiting in an unfinished block. The different third bytes
  // then show that the two contexts share no buffer: one must end as abc and the other as abd.
  ASSERT_EQ(cipherkit_md5_copy(m, &copy), CIPHERKIT_OK);
  ASSERT_EQ(cipherkit_md5_update(m, "c", 1), CIPHERKIT_OK);
  ASSERT_EQ(cipherkit_md5_update(copy, "d", 1), CIPHERKIT_OK);
  Bytes abc(16), abd(16);
  ASSERT_EQ(cipherkit_md5_final(m, abc.data()), CIPHERKIT_OK);
  ASSERT_EQ(cipherkit_md5_final(copy, abd.data()), CIPHERKIT_OK);
  EXPECT_EQ(cipherkit_client::to_hex(abc, cipherkit_client::HexCase::lower),
            "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(abd, md5_split(Bytes{'a', 'b', 'd'}, 1));
  Bytes again(16);
  // After final a context refuses data and a second final until it is reset.
  EXPECT_EQ(cipherkit_md5_update(m, "x", 1), CIPHERKIT_ERROR_FINISHED);
  EXPECT_EQ(cipherkit_md5_final(m, again.data()), CIPHERKIT_ERROR_FINISHED);
  ASSERT_EQ(cipherkit_md5_reset(m), CIPHERKIT_OK);
  // Nothing is fed between reset and final, so this is the digest of the empty message; bytes left
  // over from abc would change it.
  ASSERT_EQ(cipherkit_md5_final(m, again.data()), CIPHERKIT_OK);
  EXPECT_EQ(cipherkit_client::to_hex(again, cipherkit_client::HexCase::lower),
            "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(cipherkit_md5_update(nullptr, "x", 1), CIPHERKIT_ERROR_NULL_POINTER);
  // m was finished just above, yet the expected error is the null pointer, so arguments are
  // checked before the finished state.
  EXPECT_EQ(cipherkit_md5_update(m, nullptr, 1), CIPHERKIT_ERROR_NULL_POINTER);
  EXPECT_EQ(cipherkit_md5_final(m, nullptr), CIPHERKIT_ERROR_NULL_POINTER);
  EXPECT_EQ(cipherkit_md5_compute(nullptr, 0, again.data()), CIPHERKIT_OK);
  cipherkit_md5_free(m);
  cipherkit_md5_free(copy);
  cipherkit_md5_free(nullptr);
}

TEST(CInterface, HmacMd5Rfc2202InEverySplit) {
  for (const auto& v : cipherkit_test::read_vectors("hmac_md5_rfc2202.txt")) {
    SCOPED_TRACE(v.where);
    const Bytes key = hex(v.fields[1]), message = hex(v.fields[2]);
    Bytes mac(16);
    ASSERT_EQ(cipherkit_hmac_md5_compute(key.data(), key.size(), message.data(), message.size(),
                                         mac.data()),
              CIPHERKIT_OK);
    EXPECT_EQ(cipherkit_client::to_hex(mac, cipherkit_client::HexCase::lower), v.fields[3]);
    cipherkit_hmac_md5* h = nullptr;
    // One context serves all cuts of a vector, so reset has to bring back the keyed starting state
    // without being given the key again. From the second cut on it also has to revive a finished
    // context.
    ASSERT_EQ(cipherkit_hmac_md5_new(&h, key.data(), key.size()), CIPHERKIT_OK);
    for (std::size_t cut = 0; cut <= message.size(); ++cut) {
      ASSERT_EQ(cipherkit_hmac_md5_reset(h), CIPHERKIT_OK);
      ASSERT_EQ(cipherkit_hmac_md5_update(h, message.data(), cut), CIPHERKIT_OK);
      cipherkit_hmac_md5* copy = nullptr;
      ASSERT_EQ(cipherkit_hmac_md5_copy(h, &copy), CIPHERKIT_OK);
      // Both contexts get the same tail one after the other. Finishing h first must not disturb
      // the copy, which has to reach the same code from the state it took at the cut.
      for (cipherkit_hmac_md5* ctx : {h, copy}) {
        ASSERT_EQ(cipherkit_hmac_md5_update(ctx, message.data() + cut, message.size() - cut),
                  CIPHERKIT_OK);
        Bytes split(16);
        ASSERT_EQ(cipherkit_hmac_md5_final(ctx, split.data()), CIPHERKIT_OK);
        EXPECT_EQ(split, mac) << "cut at " << cut;
        EXPECT_EQ(cipherkit_hmac_md5_final(ctx, split.data()), CIPHERKIT_ERROR_FINISHED);
        EXPECT_EQ(cipherkit_hmac_md5_update(ctx, "x", 1), CIPHERKIT_ERROR_FINISHED);
      }
      cipherkit_hmac_md5_free(copy);
    }
    cipherkit_hmac_md5_free(h);
  }
  cipherkit_hmac_md5* h = nullptr;
  EXPECT_EQ(cipherkit_hmac_md5_new(&h, nullptr, 3), CIPHERKIT_ERROR_NULL_POINTER);
  EXPECT_EQ(h, nullptr);
}

// Messages of every length around the block edges, more of them than lanes, through
// cipherkit_md5_many and through a lane set fed in pieces.
TEST(CInterface, ManyMessagesMatchOneAtATime) {
  Rng rng(0x3a9e5u);
  std::vector<Bytes> messages;
  // 7 and 300 share no factor, so the 200 lengths are all different: 0, 7, 14 up to 294, then 1, 8
  // and so on. Messages that lie side by side in the lanes therefore often differ in their number
  // of blocks.
  for (std::size_t n = 0; n < 200; ++n) messages.push_back(rng.bytes(n * 7 % 300));
  std::vector<const void*> data;
  std::vector<std::size_t> sizes;
  for (const Bytes& m : messages) {
    // These pointers refer to the buffers inside messages, which must not be changed while data is
    // in use.
    data.push_back(m.data());
    sizes.push_back(m.size());
  }
  Bytes digests(16 * messages.size());
  ASSERT_EQ(cipherkit_md5_many(messages.size(), data.data(), sizes.data(), digests.data()),
            CIPHERKIT_OK);
  cipherkit_md5_lanes* set = nullptr;
  ASSERT_EQ(cipherkit_md5_lanes_new(&set), CIPHERKIT_OK);
  const unsigned width = cipherkit_md5_lanes_width();
  ASSERT_GE(width, 1u);
  ASSERT_LE(width, unsigned{CIPHERKIT_MD5_LANES_MAX});
  for (std::size_t first = 0; first < messages.size(); first += width) {
    // The last batch may be short: with a width of 16, twelve batches take 192 messages and the
    // thirteenth has 8.
    const unsigned lanes =
        static_cast<unsigned>(std::min<std::size_t>(width, messages.size() - first));
    for (unsigned lane = 0; lane < lanes; ++lane) {
      const Bytes& m = messages[first + lane];
      ASSERT_EQ(cipherkit_md5_lanes_start(set, lane), CIPHERKIT_OK);
      // Lanes are fed in whole 64-byte blocks, and the division leaves the tail for finish. A
      // message of 150 bytes feeds 2 blocks here and passes its last 22 bytes later.
      ASSERT_EQ(cipherkit_md5_lanes_feed(set, lane, m.data(), m.size() / 64), CIPHERKIT_OK);
    }
    // done starts at 1 just to enter the loop. The lanes hold different numbers of blocks, so
    // compress is called again until it reports that nothing was left to do.
    for (std::size_t done = 1; done != 0;) {
      ASSERT_EQ(cipherkit_md5_lanes_compress(set, lanes, &done), CIPHERKIT_OK);
    }
    for (unsigned lane = 0; lane < lanes; ++lane) {
      const Bytes& m = messages[first + lane];
      // Finish refuses a lane that still has blocks waiting, so all of them must be used up before
      // the tail is handed over.
      ASSERT_EQ(cipherkit_md5_lanes_ready(set, lane), 0u);
      Bytes digest(16);
      // Dividing and multiplying by 64 rounds the size down to the start of the tail: 150 gives
      // offset 128 and 22 bytes.
      ASSERT_EQ(cipherkit_md5_lanes_finish(set, lane, m.data() + m.size() / 64 * 64, m.size() % 64,
                                           digest.data()),
                CIPHERKIT_OK);
      EXPECT_EQ(digest, Bytes(digests.begin() + 16 * (first + lane),
                              digests.begin() + 16 * (first + lane + 1)));
    }
  }
  // The lanes were compared with cipherkit_md5_many alone, and both could be wrong in the same
  // way; the one-message function gives an independent value.
  for (std::size_t i = 0; i < messages.size(); ++i) {
    Bytes one(16);
    ASSERT_EQ(cipherkit_md5_compute(messages[i].data(), messages[i].size(), one.data()),
              CIPHERKIT_OK);
    EXPECT_EQ(one, Bytes(digests.begin() + 16 * i, digests.begin() + 16 * (i + 1))) << i;
  }
  // A lane with blocks left cannot be finished; lanes past the set's end do not exist.
  Bytes digest(16);
  // Message 100 is 100 bytes long (700 modulo 300), so it does hold the one block fed here, and
  // that block is left uncompressed.
  ASSERT_EQ(cipherkit_md5_lanes_feed(set, 0, messages[100].data(), 1), CIPHERKIT_OK);
  EXPECT_EQ(cipherkit_md5_lanes_finish(set, 0, nullptr, 0, digest.data()), CIPHERKIT_ERROR_LANE);
  EXPECT_EQ(cipherkit_md5_lanes_start(set, CIPHERKIT_MD5_LANES_MAX), CIPHERKIT_ERROR_LANE);
  // Start takes a lane index, where the maximum is already one too far; compress takes a number of
  // lanes, where the maximum itself is valid and the first bad value is one more.
  EXPECT_EQ(cipherkit_md5_lanes_compress(set, CIPHERKIT_MD5_LANES_MAX + 1, nullptr),
            CIPHERKIT_ERROR_LANE);
  cipherkit_md5_lanes_free(set);
  EXPECT_EQ(cipherkit_md5_many(1, nullptr, sizes.data(), digests.data()),
            CIPHERKIT_ERROR_NULL_POINTER);
  // With no messages there is nothing to read or write, so all three arrays may be null.
  EXPECT_EQ(cipherkit_md5_many(0, nullptr, nullptr, nullptr), CIPHERKIT_OK);
}

}  // namespace
