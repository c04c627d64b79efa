// This library: the rows are the shared operations of tools/ops.cpp; the checks below run the
// same interface calls on published vectors.
#include <cipherkit.h>

#include "bench.h"
#include "ops.h"
#include "ops_shared.h"

namespace bench {
namespace {

using namespace cipherkit_ops;

CEncrypt g_object;
CEncrypt* volatile g_object_pointer = &g_object;

// IDEA and CAST-128 take each half of the standard's block as a big-endian word.
void to_pair(const unsigned char* standard, std::uint32_t pair[2]) {
  pair[0] = be32(standard);
  pair[1] = be32(standard + 4);
}
void from_pair(const std::uint32_t pair[2], unsigned char* standard) {
  store_be32(pair[0], standard);
  store_be32(pair[1], standard + 4);
}

void verify(Checks& checks) {
  IEncrypt& c = *g_object_pointer;

  DES_ks des;
  c.DES_set_key(kDesKey, &des);
  check_block(
      checks, "des", kDesVector, [&](unsigned char* b) { c.DES_encrypt1(b, &des, 1); },
      [&](unsigned char* b) { c.DES_encrypt1(b, &des, 0); });

  DES_ks des3[3];
  for (int k = 0; k < 3; ++k) c.DES_set_key(kDes3Keys[k], &des3[k]);
  check_block(
      checks, "3des", kDes3Vector,
      [&](unsigned char* b) { c.DES_encrypt3(b, &des3[0], &des3[1], &des3[2]); },
      [&](unsigned char* b) { c.DES_decrypt3(b, &des3[0], &des3[1], &des3[2]); });

  rc5_key_st rc5;
  c.RC5_32_set_key(&rc5, kRc5Key);
  check_block(
      checks, "rc5", kRc5Vector, [&](unsigned char* b) { c.RC5_32_encrypt(b, &rc5); },
      [&](unsigned char* b) { c.RC5_32_decrypt(b, &rc5); });

  idea_key_st idea_e, idea_d;
  c.idea_set_encrypt_key(kIdeaKey, &idea_e);
  c.idea_set_decrypt_key(&idea_e, &idea_d);
  check_block(
      checks, "idea", kIdeaVector,
      [&](unsigned char* b) {
        std::uint32_t pair[2];
        to_pair(b, pair);
        c.idea_encrypt(pair, &idea_e);
        from_pair(pair, b);
      },
      [&](unsigned char* b) {
        std::uint32_t pair[2];
        to_pair(b, pair);
        c.idea_encrypt(pair, &idea_d);
        from_pair(pair, b);
      });

  cast_key_st cast;
  c.CAST_set_key(&cast, kCastKey);
  check_block(
      checks, "cast", kCastVector,
      [&](unsigned char* b) {
        std::uint32_t pair[2];
        to_pair(b, pair);
        c.CAST_encrypt(reinterpret_cast<unsigned char*>(pair), &cast);
        from_pair(pair, b);
      },
      [&](unsigned char* b) {
        std::uint32_t pair[2];
        to_pair(b, pair);
        c.CAST_decrypt(reinterpret_cast<unsigned char*>(pair), &cast);
        from_pair(pair, b);
      });

  CEncrypt& object = *g_object_pointer;
  for (const DigestVector& v : kMd5Vectors) {
    unsigned char text[33] = {};
    object.MD5_FromData(v.message, static_cast<unsigned int>(std::strlen(v.message)), text);
    checks.text(std::string("md5 of \"") + v.message + "\"", reinterpret_cast<char*>(text), v.hex);
  }
}

bool md5_hex(const unsigned char* data, std::size_t n, char out[33]) {
  CEncrypt& object = *g_object_pointer;
  return object.MD5_FromData(data, static_cast<unsigned int>(n),
                             reinterpret_cast<unsigned char*>(out));
}

bool md5_file_hex(const char* path, char out[33]) {
  CEncrypt& object = *g_object_pointer;
  return object.MD5_FromFile(path, reinterpret_cast<unsigned char*>(out));
}

}  // namespace

Library ours_library() {
  Library lib = make_library("ours", "cipherkit", verify);
  for (std::size_t i = 0; i < operation_count(); ++i) {
    lib.rows.push_back({operation(i).name, operation(i).run});
  }
  lib.md5_hex = md5_hex;
  lib.md5_file_hex = md5_file_hex;
  lib.file_method = "MD5_FromFile";
  return lib;
}

}  // namespace bench
