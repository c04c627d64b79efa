// Published known answers for the keys in ops_shared.h, in each standard's byte form.
#ifndef CIPHERKIT_BENCH_VECTORS_H
#define CIPHERKIT_BENCH_VECTORS_H

namespace bench {

struct BlockVector {
  unsigned char plaintext[8];
  unsigned char ciphertext[8];
};

// DES, the FIPS 46 worked example: key 133457799BBCDFF1.
constexpr BlockVector kDesVector = {{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF},
                                    {0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05}};
// Triple DES, NIST SP 800-67 example, first block ("The qufc").
constexpr BlockVector kDes3Vector = {{0x54, 0x68, 0x65, 0x20, 0x71, 0x75, 0x66, 0x63},
                                     {0xA8, 0x26, 0xFD, 0x8C, 0xE5, 0x3B, 0x85, 0x5F}};
// RC5-32/12/16, second example of Rivest's paper (A B = EEDBA521 6D8F4B15 -> AC13C0F7 52892B5B).
constexpr BlockVector kRc5Vector = {{0x21, 0xA5, 0xDB, 0xEE, 0x15, 0x4B, 0x8F, 0x6D},
                                    {0xF7, 0xC0, 0x13, 0xAC, 0x5B, 0x2B, 0x89, 0x52}};
// IDEA, from the validation data that Crypto++ ships (TestData/ideaval.dat): key
// 3A984E2000195DB32EE501C8C47CEA60.
constexpr BlockVector kIdeaVector = {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
                                     {0x97, 0xBC, 0xD8, 0x20, 0x07, 0x80, 0xDA, 0x86}};
// CAST-128, RFC 2144 B.1 with the 40-bit key.
constexpr BlockVector kCastVector = {{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF},
                                     {0x7A, 0xC8, 0x16, 0xD1, 0x6E, 0x9B, 0x30, 0x2E}};

// MD5, from the RFC 1321 test suite.
struct DigestVector {
  const char* message;
  const char* hex;
};
constexpr DigestVector kMd5Vectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

}  // namespace bench

#endif  // CIPHERKIT_BENCH_VECTORS_H
