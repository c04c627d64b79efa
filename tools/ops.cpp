// The library's measurable operations. Every cipher call goes through IEncrypt&, as callers make
// it; the object is reached through a volatile pointer, so the compiler cannot know its dynamic
// type and every call stays virtual.
#include "ops.h"

#include <cstdint>

#include "cipherkit.h"
#include "ops_shared.h"

namespace cipherkit_ops {
namespace {

// Provides a table of operations, fetched by index, together with the keys, blocks and message
// they work on. Each runner takes a number of calls, fetches the cipher and the one shared State,
// and passes a lambda to over_buffer, chained or repeated, whose 64-bit result it returns. The
// key-schedule runners write to scratch records, so they can run before or after the block runners
// without changing their keys. Nothing here takes a lock around the shared buffers, so the runners
// must run one at a time.
CEncrypt g_object;
CEncrypt* volatile g_object_pointer = &g_object;

// The records and buffers of all operations, filled on first use.
struct State {
  DES_ks des;
  DES_ks des3[3];
  rc5_key_st rc5;
  idea_key_st idea_encrypt;
  idea_key_st idea_decrypt;
  cast_key_st cast;
  // Scratch records for the key-schedule rows, so that the records above stay valid.
  DES_ks des_scratch[3];
  rc5_key_st rc5_scratch;
  idea_key_st idea_scratch;
  cast_key_st cast_scratch;
  // Words, so that the IDEA operation may view them as its block pairs.
  alignas(64) std::uint32_t buffer[kBufferBytes / 4];
  // A single 8-byte block for the chained operations, kept as two words for the same reason as
  // buffer.
  alignas(64) std::uint32_t chain[2];
  // A digest row reads its first n bytes, so no entry of kDigestSizes may exceed this 1 MiB.
  alignas(64) unsigned char message[1024 * 1024];
  // The 16 digest bytes as 32 hex digits, and a terminating zero.
  unsigned char text[33];

  // Works on the members directly: the helpers buffer() and chain() call state(), whose static is
  // still being initialised while this runs, and entering it again would be undefined behaviour.
  State() {
    IEncrypt& cipher = *g_object_pointer;
    cipher.DES_set_key(kDesKey, &des);
    for (int k = 0; k < 3; ++k) cipher.DES_set_key(kDes3Keys[k], &des3[k]);
    cipher.RC5_32_set_key(&rc5, kRc5Key);
    cipher.idea_set_encrypt_key(kIdeaKey, &idea_encrypt);
    // Derived from the encryption schedule, so the line above has to run first.
    cipher.idea_set_decrypt_key(&idea_encrypt, &idea_decrypt);
    cipher.CAST_set_key(&cast, kCastKey);
    fill_pattern(reinterpret_cast<unsigned char*>(buffer), kBufferBytes, 1);
    fill_pattern(reinterpret_cast<unsigned char*>(chain), 8, 2);
    fill_pattern(message, sizeof message, 3);
  }
};

// The first call runs the constructor, which sets up the schedules and fills over 1 MiB, so the
// first runner used bears that cost once. The heap also keeps an object of this size off the
// stack.
State& state() {
  static State* const s = new State;  // never destroyed: callable from exit handlers
  return *s;
}

// Runners call this once, ahead of their loop, so the volatile load is not repeated for every
// block.
IEncrypt& cipher() { return *g_object_pointer; }

unsigned char* buffer() { return reinterpret_cast<unsigned char*>(state().buffer); }
unsigned char* chain() { return reinterpret_cast<unsigned char*>(state().chain); }
// The block must lie in State's buffer or chain at a multiple of 4 bytes; those are declared as
// 32-bit words, which is what makes this view valid.
std::uint32_t* words(unsigned char* block) { return reinterpret_cast<std::uint32_t*>(block); }

// Block operations: each is one call per block, over the buffer or chained.
#define CIPHERKIT_BLOCK_OPS(ident, call)                                  \
  std::uint64_t ident##_buffer(std::size_t calls) {                       \
    IEncrypt& c = cipher();                                               \
    State& s = state();                                                   \
    return over_buffer(buffer(), calls, [&](unsigned char* b) { call; }); \
  }                                                                       \
  std::uint64_t ident##_chained(std::size_t calls) {                      \
    IEncrypt& c = cipher();                                               \
    State& s = state();                                                   \
    return chained(chain(), calls, [&](unsigned char* b) { call; });      \
  }

// Each line defines two functions, here des_encrypt_buffer and des_encrypt_chained. The call is
// pasted into a lambda, so its b, c and s are the names declared inside the macro. DES picks the
// direction by its last argument (1 or 0), while IDEA uses the same method both ways and differs
// only in the schedule passed.
CIPHERKIT_BLOCK_OPS(des_encrypt, c.DES_encrypt1(b, &s.des, 1))
CIPHERKIT_BLOCK_OPS(des_decrypt, c.DES_encrypt1(b, &s.des, 0))
CIPHERKIT_BLOCK_OPS(des3_encrypt, c.DES_encrypt3(b, &s.des3[0], &s.des3[1], &s.des3[2]))
CIPHERKIT_BLOCK_OPS(des3_decrypt, c.DES_decrypt3(b, &s.des3[0], &s.des3[1], &s.des3[2]))
CIPHERKIT_BLOCK_OPS(rc5_encrypt, c.RC5_32_encrypt(b, &s.rc5))
CIPHERKIT_BLOCK_OPS(rc5_decrypt, c.RC5_32_decrypt(b, &s.rc5))
CIPHERKIT_BLOCK_OPS(idea_encrypt, c.idea_encrypt(words(b), &s.idea_encrypt))
CIPHERKIT_BLOCK_OPS(idea_decrypt, c.idea_encrypt(words(b), &s.idea_decrypt))
CIPHERKIT_BLOCK_OPS(cast_encrypt, c.CAST_encrypt(b, &s.cast))
CIPHERKIT_BLOCK_OPS(cast_decrypt, c.CAST_decrypt(b, &s.cast))

#undef CIPHERKIT_BLOCK_OPS

// Key schedules.
std::uint64_t des_key(std::size_t calls) {
  IEncrypt& c = cipher();
  State& s = state();
  return repeated(calls, [&] {
    c.DES_set_key(kDesKey, &s.des_scratch[0]);
    // Returns a word of the sixteenth and last round, so the result depends on the schedule just
    // computed.
    return s.des_scratch[0].round_key[15][1];
  });
}

std::uint64_t des3_key(std::size_t calls) {
  IEncrypt& c = cipher();
  State& s = state();
  return repeated(calls, [&] {
    // One counted call covers all three schedules, so its cost is to be compared with three calls
    // of des_key.
    for (int k = 0; k < 3; ++k) c.DES_set_key(kDes3Keys[k], &s.des_scratch[k]);
    return s.des_scratch[2].round_key[15][1];
  });
}

std::uint64_t rc5_key(std::size_t calls) {
  IEncrypt& c = cipher();
  State& s = state();
  return repeated(calls, [&] {
    c.RC5_32_set_key(&s.rc5_scratch, kRc5Key);
    return s.rc5_scratch.expanded_key[25];
  });
}

std::uint64_t idea_encrypt_key(std::size_t calls) {
  IEncrypt& c = cipher();
  State& s = state();
  return repeated(calls, [&] {
    c.idea_set_encrypt_key(kIdeaKey, &s.idea_scratch);
    // IDEA has 8 rounds of 6 subkeys and 4 more for the output step, 52 in all; [8][3] is the last
    // of them, number 8 * 6 + 3 = 51 counting from 0.
    return s.idea_scratch.subkeys[8][3];
  });
}

std::uint64_t idea_decrypt_key(std::size_t calls) {
  IEncrypt& c = cipher();
  State& s = state();
  return repeated(calls, [&] {
    // Starts from the encryption schedule made in State's constructor, so the row covers only the
    // step from that to the decryption schedule, not the expansion of the key.
    c.idea_set_decrypt_key(&s.idea_encrypt, &s.idea_scratch);
    return s.idea_scratch.subkeys[8][3];
  });
}

std::uint64_t cast_key(std::size_t calls) {
  IEncrypt& c = cipher();
  State& s = state();
  return repeated(calls, [&] {
    c.CAST_set_key(&s.cast_scratch, kCastKey);
    return s.cast_scratch.round_keys[11].mask_key;
  });
}

// Digests of the first n bytes of the message, hex text included.
template <std::size_t n>
std::uint64_t md5(std::size_t calls) {
  // Uses the concrete class where the other runners use IEncrypt&, but still reaches the object
  // through the volatile pointer.
  CEncrypt& object = *g_object_pointer;
  State& s = state();
  return repeated(calls, [&] {
    object.MD5_FromData(s.message, static_cast<unsigned int>(n), s.text);
    return s.text[0];
  });
}

constexpr Kind kBlock = Kind::kBlock;
constexpr Kind kKey = Kind::kKeySchedule;
constexpr Kind kDigest = Kind::kDigest;

// The fourth column is the bytes handled by one call: 8 for a block, 0 for a key schedule, the
// message length for a digest. The "4 KiB" labels are fixed text and hold only while kBufferBytes
// is 4096, that is 512 blocks. A row's position is its index for operation().
const Operation kOperations[] = {
    {"des", "des key schedule", kKey, 0, des_key},
    {"des", "des encrypt, 4 KiB of blocks", kBlock, 8, des_encrypt_buffer},
    {"des", "des encrypt, chained", kBlock, 8, des_encrypt_chained},
    {"des", "des decrypt, 4 KiB of blocks", kBlock, 8, des_decrypt_buffer},
    {"des", "des decrypt, chained", kBlock, 8, des_decrypt_chained},
    {"3des", "3des key schedule, three keys", kKey, 0, des3_key},
    {"3des", "3des encrypt, 4 KiB of blocks", kBlock, 8, des3_encrypt_buffer},
    {"3des", "3des encrypt, chained", kBlock, 8, des3_encrypt_chained},
    {"3des", "3des decrypt, 4 KiB of blocks", kBlock, 8, des3_decrypt_buffer},
    {"3des", "3des decrypt, chained", kBlock, 8, des3_decrypt_chained},
    {"rc5", "rc5 key schedule", kKey, 0, rc5_key},
    {"rc5", "rc5 encrypt, 4 KiB of blocks", kBlock, 8, rc5_encrypt_buffer},
    {"rc5", "rc5 encrypt, chained", kBlock, 8, rc5_encrypt_chained},
    {"rc5", "rc5 decrypt, 4 KiB of blocks", kBlock, 8, rc5_decrypt_buffer},
    {"rc5", "rc5 decrypt, chained", kBlock, 8, rc5_decrypt_chained},
    {"idea", "idea encryption key schedule", kKey, 0, idea_encrypt_key},
    {"idea", "idea decryption key schedule", kKey, 0, idea_decrypt_key},
    {"idea", "idea encrypt, 4 KiB of blocks", kBlock, 8, idea_encrypt_buffer},
    {"idea", "idea encrypt, chained", kBlock, 8, idea_encrypt_chained},
    {"idea", "idea decrypt, 4 KiB of blocks", kBlock, 8, idea_decrypt_buffer},
    {"idea", "idea decrypt, chained", kBlock, 8, idea_decrypt_chained},
    {"cast", "cast key schedule", kKey, 0, cast_key},
    {"cast", "cast encrypt, 4 KiB of blocks", kBlock, 8, cast_encrypt_buffer},
    {"cast", "cast encrypt, chained", kBlock, 8, cast_encrypt_chained},
    {"cast", "cast decrypt, 4 KiB of blocks", kBlock, 8, cast_decrypt_buffer},
    {"cast", "cast decrypt, chained", kBlock, 8, cast_decrypt_chained},
    {"md5", "md5 64 B", kDigest, kDigestSizes[0], md5<kDigestSizes[0]>},
    {"md5", "md5 1 KiB", kDigest, kDigestSizes[1], md5<kDigestSizes[1]>},
    {"md5", "md5 1 MiB", kDigest, kDigestSizes[2], md5<kDigestSizes[2]>},
};

}  // namespace

std::size_t operation_count() { return sizeof kOperations / sizeof kOperations[0]; }

// The index is not checked and must be below operation_count().
const Operation& operation(std::size_t index) { return kOperations[index]; }

}  // namespace cipherkit_ops
