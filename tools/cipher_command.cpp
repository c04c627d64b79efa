// cipherkit encrypt|decrypt CIPHER KEY BLOCK...: single blocks through IEncrypt, with each
// cipher's block mapping done here so that vectors can be typed as the standards print them.
// SPDX-License-Identifier: MIT
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cipherkit.h"
#include "cli.h"
#include "client/bytes.h"

namespace cipherkit_cli {

#define CIPHERKIT_CIPHER_HELP(verb, example_in, example_out)                                 \
  "Usage: cipherkit " verb                                                                   \
  " CIPHER KEY BLOCK...\n"                                                                   \
  "Transform each 8-byte BLOCK with CIPHER under KEY and print one line of upper-case hex\n" \
  "per block. KEY and BLOCK are hex digits (either case) in the byte order the cipher's\n"   \
  "standard prints them; the tool maps them onto the library's block words.\n"               \
  "\n"                                                                                       \
  "Ciphers and key sizes:\n"                                                                 \
  "  des    DES (FIPS 46-3): 8-byte key (parity bits are ignored)\n"                         \
  "  3des   triple DES, EDE (NIST SP 800-67): 24-byte key K1 K2 K3, or 16 bytes K1 K2\n"     \
  "         with K3 = K1\n"                                                                  \
  "  rc5    RC5-32/12/16: 16-byte key, 12 rounds\n"                                          \
  "  idea   IDEA: 16-byte key\n"                                                             \
  "  cast   CAST-128 (RFC 2144): 8-byte key, 12 rounds\n"                                    \
  "\n"                                                                                       \
  "Example (NIST SP 800-17, DES substitution table test):\n"                                 \
  "  $ cipherkit " verb " des 7CA110454A1A6E57 " example_in                                  \
  "\n"                                                                                       \
  "  " example_out                                                                           \
  "\n"                                                                                       \
  "\n"                                                                                       \
  "Options:\n"                                                                               \
  "  --help   show this help and exit\n"

const char* const kEncryptHelp =
    CIPHERKIT_CIPHER_HELP("encrypt", "01A1D6D039776742", "690F5B0D9A26939B");
const char* const kDecryptHelp =
    CIPHERKIT_CIPHER_HELP("decrypt", "690F5B0D9A26939B", "01A1D6D039776742");

#undef CIPHERKIT_CIPHER_HELP

namespace {

enum class Cipher { kDes, kTripleDes, kRc5, kIdea, kCast };

struct CipherInfo {
  const char* name;
  Cipher cipher;
  std::vector<std::size_t> key_bytes;
  bool big_endian_words;  // IDEA and CAST-128 build words most significant byte first
};

const CipherInfo kCiphers[] = {
    {"des", Cipher::kDes, {8}, false},  {"3des", Cipher::kTripleDes, {16, 24}, false},
    {"rc5", Cipher::kRc5, {16}, false}, {"idea", Cipher::kIdea, {16}, true},
    {"cast", Cipher::kCast, {8}, true},
};

const char kCipherList[] = "des, 3des, rc5, idea, cast";

}  // namespace

int cipher_command(bool encrypt, const std::vector<std::string>& args) {
  const std::string command = encrypt ? "encrypt" : "decrypt";
  enum { kHelp };
  const ParsedArgs parsed = parse_args(command, args, {{"help", 'h', false, kHelp}});
  if (!parsed.options.empty()) return print_text(encrypt ? kEncryptHelp : kDecryptHelp);
  const std::vector<std::string>& operands = parsed.operands;
  const std::string usage = " (usage: cipherkit " + command + " CIPHER KEY BLOCK...)";
  if (operands.empty()) {
    throw UsageError(command + ": missing CIPHER; expected one of " + kCipherList + usage);
  }
  const CipherInfo* info = nullptr;
  for (const CipherInfo& candidate : kCiphers) {
    if (operands[0] == candidate.name) info = &candidate;
  }
  if (info == nullptr) {
    throw UsageError(command + ": unknown cipher '" + operands[0] + "'; expected one of " +
                     kCipherList);
  }
  const std::string name = info->name;
  if (operands.size() < 2) {
    throw UsageError(command + ": missing KEY, " + describe_hex_lengths(info->key_bytes) + usage);
  }
  if (operands.size() < 3) {
    throw UsageError(command + ": missing BLOCK, 16 hex digits (8 bytes)" + usage);
  }
  // Check every argument before transforming anything, so bad input prints nothing on stdout.
  const std::vector<unsigned char> key = parse_hex(name + " key", operands[1], info->key_bytes);
  std::vector<BlockPair> blocks;
  for (std::size_t i = 2; i < operands.size(); ++i) {
    const std::string what = operands.size() > 3 ? "block " + std::to_string(i - 1) : "block";
    blocks.push_back(
        to_block_pair(parse_hex(what, operands[i], {8}).data(), info->big_endian_words));
  }

  CEncrypt object;
  IEncrypt& library = object;
  DES_ks des[3];
  rc5_key_st rc5;
  idea_key_st idea[2];
  cast_key_st cast;
  switch (info->cipher) {
    case Cipher::kDes:
      library.DES_set_key(key.data(), &des[0]);
      break;
    case Cipher::kTripleDes:
      library.DES_set_key(key.data(), &des[0]);
      library.DES_set_key(key.data() + 8, &des[1]);
      library.DES_set_key(key.size() == 24 ? key.data() + 16 : key.data(), &des[2]);
      break;
    case Cipher::kRc5:
      library.RC5_32_set_key(&rc5, key.data());
      break;
    case Cipher::kIdea:
      library.idea_set_encrypt_key(key.data(), &idea[0]);
      if (!encrypt) library.idea_set_decrypt_key(&idea[0], &idea[1]);
      break;
    case Cipher::kCast:
      library.CAST_set_key(&cast, key.data());
      break;
  }
  std::string out;
  for (BlockPair& block : blocks) {
    switch (info->cipher) {
      case Cipher::kDes:
        library.DES_encrypt1(block.bytes(), &des[0], encrypt ? 1 : 0);
        break;
      case Cipher::kTripleDes:
        if (encrypt) {
          library.DES_encrypt3(block.bytes(), &des[0], &des[1], &des[2]);
        } else {
          library.DES_decrypt3(block.bytes(), &des[0], &des[1], &des[2]);
        }
        break;
      case Cipher::kRc5:
        if (encrypt) {
          library.RC5_32_encrypt(block.bytes(), &rc5);
        } else {
          library.RC5_32_decrypt(block.bytes(), &rc5);
        }
        break;
      case Cipher::kIdea:
        library.idea_encrypt(block.word, &idea[encrypt ? 0 : 1]);
        break;
      case Cipher::kCast:
        if (encrypt) {
          library.CAST_encrypt(block.bytes(), &cast);
        } else {
          library.CAST_decrypt(block.bytes(), &cast);
        }
        break;
    }
    unsigned char result[8];
    from_block_pair(block, info->big_endian_words, result);
    out += cipherkit_client::to_hex(result, sizeof result) + "\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return kExitOk;
}

}  // namespace cipherkit_cli
