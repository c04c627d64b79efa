/* cipherkit_c.h: the library's C interface, also for other languages' foreign function
 * interfaces: the five ciphers with every key size their standards allow, many blocks per call,
 * modes of operation, MD5, HMAC-MD5 (RFC 2104), and many messages digested at once.
 * SPDX-License-Identifier: MIT
 *
 * Every function that can fail returns CIPHERKIT_OK (0) or a negative CIPHERKIT_ERROR_* code.
 * Nothing here throws, aborts or keeps global state. Memory is allocated only by the *_new and
 * *_copy functions, with malloc, and released by the matching *_free, which first overwrites the
 * keys or message state with zeros. A context may be used by one thread at a time, except that a
 * cipher may serve many threads at once, since the block functions only read it.
 *
 * Blocks are the standard's 8 bytes in the standard's order, at any address, whatever the
 * block-pair mapping of the C++ interface in cipherkit.h. */
#ifndef CIPHERKIT_C_H
#define CIPHERKIT_C_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) || defined(__CYGWIN__)
#if defined(CIPHERKIT_STATIC)
#define CIPHERKIT_C_API
#elif defined(CIPHERKIT_BUILDING)
#define CIPHERKIT_C_API __declspec(dllexport)
#else
#define CIPHERKIT_C_API __declspec(dllimport)
#endif
#else
#define CIPHERKIT_C_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Statuses. */
#define CIPHERKIT_OK 0
#define CIPHERKIT_ERROR_NULL_POINTER (-1)   /* a pointer that must not be NULL was */
#define CIPHERKIT_ERROR_UNKNOWN_CIPHER (-2) /* no cipher has that id or name */
#define CIPHERKIT_ERROR_KEY_SIZE (-3)       /* the cipher's standard does not allow that key */
#define CIPHERKIT_ERROR_ROUNDS (-4)         /* a round count the cipher does not take */
#define CIPHERKIT_ERROR_FINISHED (-5)       /* the digest was already finished */
#define CIPHERKIT_ERROR_NO_MEMORY (-6)      /* allocation failed */
#define CIPHERKIT_ERROR_LANE (-7)           /* a lane index or count out of range */
#define CIPHERKIT_ERROR_UNKNOWN_MODE (-8)   /* a -MODE suffix that no mode has */
#define CIPHERKIT_ERROR_IV_SIZE (-9)        /* ECB takes no IV, the other modes 8 bytes */
#define CIPHERKIT_ERROR_OUTPUT_SIZE (-10)   /* less room than the call writes; nothing consumed */
#define CIPHERKIT_ERROR_NOT_WHOLE_BLOCKS (-11) /* ECB or CBC without padding ended mid-block */
#define CIPHERKIT_ERROR_BAD_PADDING (-12)      /* decryption: the last block's PKCS#7 padding */

/* The ciphers. */
#define CIPHERKIT_DES 1        /* FIPS 46-3: 8-byte keys, parity bits ignored */
#define CIPHERKIT_TRIPLE_DES 2 /* SP 800-67 EDE: K1 K2 K3 (24 bytes) or K1 K2, K3 = K1 (16) */
#define CIPHERKIT_RC5 3        /* RC5-32: 0 to 255 key bytes; 8, 12 (default) or 16 rounds */
#define CIPHERKIT_IDEA 4       /* 16-byte keys */
#define CIPHERKIT_CAST128 5    /* RFC 2144: 5 to 16 key bytes; 12 rounds up to 10 bytes, else 16 */

#define CIPHERKIT_BLOCK_SIZE 8
#define CIPHERKIT_MD5_DIGEST_SIZE 16
#define CIPHERKIT_MD5_BLOCK_SIZE 64
/* The most messages a lane set holds. */
#define CIPHERKIT_MD5_LANES_MAX 32

/* "MAJOR.MINOR.PATCH". */
CIPHERKIT_C_API const char* cipherkit_version(void);
/* A short text such as "wrong key size", or "unknown status" for other values. */
CIPHERKIT_C_API const char* cipherkit_status_message(int status);
/* The processor path in use: "portable", "sse2", "avx2" or "avx512". */
CIPHERKIT_C_API const char* cipherkit_cpu_path(void);

/* ---------------------------------------------------------------------------------------------
 * Ciphers. */

/* Takes a name or alias in any letter case: des; 3des, tdes, des-ede3; rc5, rc5-32/12/16; idea;
 * cast, cast128, cast5. */
CIPHERKIT_C_API int cipherkit_cipher_id(const char* name, int* id);
/* NULL for an unknown id. */
CIPHERKIT_C_API const char* cipherkit_cipher_name(int id);
/* The cipher's other names by index from 0; NULL past the last one or for an unknown id. */
CIPHERKIT_C_API const char* cipherkit_cipher_alias(int id, size_t index);
/* CIPHERKIT_OK when the cipher's standard allows the key size with that round count. Rounds 0
 * means the default, and is the only value for ciphers other than RC5. */
CIPHERKIT_C_API int cipherkit_cipher_check_key(int id, size_t key_size, int rounds);

typedef struct cipherkit_cipher cipherkit_cipher;

/* A keyed cipher, for both directions. On failure *cipher is NULL. */
CIPHERKIT_C_API int cipherkit_cipher_new(cipherkit_cipher** cipher, int id, const uint8_t* key,
                                         size_t key_size, int rounds);
CIPHERKIT_C_API int cipherkit_cipher_new_by_name(cipherkit_cipher** cipher, const char* name,
                                                 const uint8_t* key, size_t key_size, int rounds);
/* NULL is fine. */
CIPHERKIT_C_API void cipherkit_cipher_free(cipherkit_cipher* cipher);
CIPHERKIT_C_API int cipherkit_cipher_get_id(const cipherkit_cipher* cipher);

/* Transforms each block on its own, as in ECB. in may equal out but must not otherwise overlap
 * it. With blocks == 0 nothing is read or written, and in and out may be NULL. */
CIPHERKIT_C_API int cipherkit_cipher_encrypt(const cipherkit_cipher* cipher, const uint8_t* in,
                                             uint8_t* out, size_t blocks);
CIPHERKIT_C_API int cipherkit_cipher_decrypt(const cipherkit_cipher* cipher, const uint8_t* in,
                                             uint8_t* out, size_t blocks);
/* The blocks the processor path in use works on at once for this cipher, 1 for one at a time.
 * Calls with multiples of it use the path fully. */
CIPHERKIT_C_API size_t cipherkit_cipher_parallel_blocks(const cipherkit_cipher* cipher);

/* ---------------------------------------------------------------------------------------------
 * Modes of operation (SP 800-38A, FIPS 81): ECB, CBC, CFB with 64-bit feedback, OFB and CTR (the
 * IV the first counter block, a big-endian 64-bit number wrapping modulo 2^64), over messages fed
 * in pieces of any size. One context holds one message at a time; reset starts the next. */

#define CIPHERKIT_DECRYPT 0
#define CIPHERKIT_ENCRYPT 1
#define CIPHERKIT_PADDING_NONE 0
/* PKCS#7 (RFC 5652 section 6.3) where the mode takes padding (ECB, CBC); the stream modes take
 * data of any length and are never padded. */
#define CIPHERKIT_PADDING_PKCS7 1

typedef struct cipherkit_mode cipherkit_mode;

/* name is "CIPHER[-MODE]" in any letter case, such as "cast5-cbc" or "des-ede3-ctr", with CBC
 * when no mode is named. The key is as cipherkit_cipher_new takes it; the IV is empty for ECB
 * and 8 bytes otherwise. On failure *mode is NULL. */
CIPHERKIT_C_API int cipherkit_mode_new(cipherkit_mode** mode, const char* name, int direction,
                                       const uint8_t* key, size_t key_size, const uint8_t* iv,
                                       size_t iv_size, int padding, int rounds);
/* Starts a new message with a new IV, whatever state the last one was left in. */
CIPHERKIT_C_API int cipherkit_mode_reset(cipherkit_mode* mode, const uint8_t* iv, size_t iv_size);
/* The exact number of bytes the next update of in_size bytes writes, and the room finish needs
 * (a block for padded encryption, 7 bytes for padded decryption, else 0). */
CIPHERKIT_C_API size_t cipherkit_mode_update_size(const cipherkit_mode* mode, size_t in_size);
CIPHERKIT_C_API size_t cipherkit_mode_finish_size(const cipherkit_mode* mode);
/* in may equal out but must not otherwise overlap it. *written is set to the bytes written. */
CIPHERKIT_C_API int cipherkit_mode_update(cipherkit_mode* mode, const uint8_t* in, size_t in_size,
                                          uint8_t* out, size_t out_capacity, size_t* written);
/* Writes the last padded block, or the last block without its padding. Bad padding and a
 * message that ends inside a block are reported here. Any outcome but CIPHERKIT_ERROR_OUTPUT_SIZE
 * ends the message, after which calls give CIPHERKIT_ERROR_FINISHED until a reset. */
CIPHERKIT_C_API int cipherkit_mode_finish(cipherkit_mode* mode, uint8_t* out, size_t out_capacity,
                                          size_t* written);
/* NULL is fine. */
CIPHERKIT_C_API void cipherkit_mode_free(cipherkit_mode* mode);

/* ---------------------------------------------------------------------------------------------
 * MD5 (RFC 1321). */

/* data may be NULL when size is 0. */
CIPHERKIT_C_API int cipherkit_md5_compute(const void* data, size_t size, uint8_t digest[16]);

typedef struct cipherkit_md5 cipherkit_md5;

CIPHERKIT_C_API int cipherkit_md5_new(cipherkit_md5** md5);
/* The copy continues the same prefix apart from the original. */
CIPHERKIT_C_API int cipherkit_md5_copy(const cipherkit_md5* md5, cipherkit_md5** copy);
/* Starts a new message, whatever state the context was in. */
CIPHERKIT_C_API int cipherkit_md5_reset(cipherkit_md5* md5);
CIPHERKIT_C_API int cipherkit_md5_update(cipherkit_md5* md5, const void* data, size_t size);
/* Afterwards update and final give CIPHERKIT_ERROR_FINISHED until cipherkit_md5_reset. */
CIPHERKIT_C_API int cipherkit_md5_final(cipherkit_md5* md5, uint8_t digest[16]);
CIPHERKIT_C_API void cipherkit_md5_free(cipherkit_md5* md5);

/* HMAC-MD5 (RFC 2104) takes keys of any length; a key longer than 64 bytes is replaced by its
 * MD5. */
CIPHERKIT_C_API int cipherkit_hmac_md5_compute(const uint8_t* key, size_t key_size,
                                               const void* data, size_t size, uint8_t mac[16]);

typedef struct cipherkit_hmac_md5 cipherkit_hmac_md5;

CIPHERKIT_C_API int cipherkit_hmac_md5_new(cipherkit_hmac_md5** hmac, const uint8_t* key,
                                           size_t key_size);
CIPHERKIT_C_API int cipherkit_hmac_md5_copy(const cipherkit_hmac_md5* hmac,
                                            cipherkit_hmac_md5** copy);
/* Starts a new message with the same key. */
CIPHERKIT_C_API int cipherkit_hmac_md5_reset(cipherkit_hmac_md5* hmac);
CIPHERKIT_C_API int cipherkit_hmac_md5_update(cipherkit_hmac_md5* hmac, const void* data,
                                              size_t size);
CIPHERKIT_C_API int cipherkit_hmac_md5_final(cipherkit_hmac_md5* hmac, uint8_t mac[16]);
/* NULL is fine. */
CIPHERKIT_C_API void cipherkit_hmac_md5_free(cipherkit_hmac_md5* hmac);

/* ---------------------------------------------------------------------------------------------
 * Many messages at once, in SIMD lanes where the processor has them. */

/* Message i is sizes[i] bytes at data[i], and its digest goes to digests + 16 * i. */
CIPHERKIT_C_API int cipherkit_md5_many(size_t count, const void* const* data, const size_t* sizes,
                                       uint8_t* digests);

/* Up to CIPHERKIT_MD5_LANES_MAX messages in progress, each fed whole 64-byte blocks as its
 * caller reads them and finished with its last bytes, so that messages of any length share the
 * lanes and a lane is refilled as its message ends. */
typedef struct cipherkit_md5_lanes cipherkit_md5_lanes;

/* The lanes the processor path in use computes at once; keep that many busy. */
CIPHERKIT_C_API unsigned cipherkit_md5_lanes_width(void);
/* Every lane starts with an empty message. */
CIPHERKIT_C_API int cipherkit_md5_lanes_new(cipherkit_md5_lanes** set);
CIPHERKIT_C_API void cipherkit_md5_lanes_free(cipherkit_md5_lanes* set);
CIPHERKIT_C_API int cipherkit_md5_lanes_start(cipherkit_md5_lanes* set, unsigned lane);
/* Replaces any blocks the lane still had. The caller must keep the blocks in place until
 * cipherkit_md5_lanes_ready says the lane has none left. */
CIPHERKIT_C_API int cipherkit_md5_lanes_feed(cipherkit_md5_lanes* set, unsigned lane,
                                             const void* data, size_t blocks);
CIPHERKIT_C_API size_t cipherkit_md5_lanes_ready(const cipherkit_md5_lanes* set, unsigned lane);
/* Compresses, in each of lanes 0 .. lanes-1 that has blocks, the smallest number of blocks any
 * of them has, so that at least one has none left. *compressed, which may be NULL, receives that
 * number, 0 when no lane had any. */
CIPHERKIT_C_API int cipherkit_md5_lanes_compress(cipherkit_md5_lanes* set, unsigned lanes,
                                                 size_t* compressed);
/* For a lane with no blocks left: absorbs the last size bytes at tail and writes the digest. The
 * lane must be started again for a new message. */
CIPHERKIT_C_API int cipherkit_md5_lanes_finish(cipherkit_md5_lanes* set, unsigned lane,
                                               const void* tail, size_t size, uint8_t digest[16]);

#ifdef __cplusplus
}
#endif

#endif /* CIPHERKIT_C_H */
