// cipherkit encrypt|decrypt: the stream form (CIPHER[-MODE] --key HEX ..., cipher_stream.cpp) when
// any of its options is given, else the block form CIPHER KEY BLOCK...: single blocks through the
// library, typed as the standards print them, under a key of any size the cipher takes (the same
// rule as the stream form's). Every argument is checked before anything is transformed.
// SPDX-License-Identifier: MIT
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cipher_choice.h"
#include "cipher_stream.h"
#include "cipherkit.h"
#include "cli.h"
#include "client/bytes.h"
#include "client/ciphers.h"
#include "hex_argument.h"

namespace cipherkit_cli {

namespace {

using cipherkit_client::CipherDescription;
using cipherkit_client::KeySizes;

// "16 hex digits (8 bytes)" or "32 or 48 hex digits (16 or 24 bytes)".
std::string describe_hex_lengths(const KeySizes& sizes) {
  // Two lists grow in step from the same sizes, one in digits at two per byte and one in bytes, so
  // the two halves of the phrase cannot disagree.
  std::string digits, bytes;
  const std::size_t count = sizes.count();
  for (std::size_t i = 0; i < count; ++i) {
    const char* sep = i == 0 ? "" : (i + 1 == count ? " or " : ", ");
    digits += sep + std::to_string(sizes.size[i] * 2);
    bytes += sep + std::to_string(sizes.size[i]);
  }
  return digits + " hex digits (" + bytes +
         (count == 1 && sizes.size[0] == 1 ? " byte)" : " bytes)");
}

// A hex argument of a length takes accepts; wrong lengths are worded as hex_argument words an
// odd one, e.g. "encrypt: the des key has 14 hex digits; expected 16 hex digits (8 bytes)".
cipherkit_client::Bytes sized_hex(const std::string& command, const std::string& what,
                                  const std::string& text, const std::string& expected,
                                  const std::function<bool(std::size_t)>& takes) {
  // The length is judged on the decoded bytes while the message counts the digits as typed: 14
  // digits decode to 7 bytes, which a test for 8 refuses. The test is passed in because keys and
  // blocks follow different rules.
  cipherkit_client::Bytes bytes = hex_argument(command, what, text, expected);
  if (!takes(bytes.size())) {
    throw UsageError(command, what + " has " + std::to_string(text.size()) + " hex digits",
                     expected);
  }
  return bytes;
}

// Holding the block size in a KeySizes lets describe_hex_lengths word a block as it words a key.
constexpr KeySizes kBlockSize = {{cipherkit::kBlockSize}};

// Builds one text for both commands, with the words that depend on direction filled in. Some facts
// are typed into the text although the code takes them from elsewhere, such as the default mode
// (kDefaultMode) and the rc5 round counts (the cipher's description), so a change there has to be
// repeated here.
std::string cipher_help(cipherkit::Direction direction) {
  const bool encrypt = direction == cipherkit::Direction::encrypt;
  const std::string verb = encrypt ? "encrypt" : "decrypt";
  const std::string data = encrypt ? "plaintext" : "ciphertext";
  // NIST SP 800-17, the first row of the substitution table test (Table 4).
  const std::string plain = "01A1D6D039776742", cipher = "690F5B0D9A26939B";
  // The verb is joined to the literals around it: verb + "s data" gives "encrypts data" or
  // "decrypts data", so the "s" that opens that literal belongs there.
  std::string help =
      "Usage: cipherkit " + verb + " CIPHER[-MODE] (--key HEX | --key-file FILE) [--iv HEX]\n" +
      "           [--in FILE] [--out FILE] [--hex] [--no-padding] [--rounds N]\n" +
      "   or: cipherkit " + verb + " CIPHER KEY BLOCK...\n" + "The first form " + verb +
      "s data of any length in a mode of operation (default cbc),\n"
      "from FILE or standard input to FILE or standard output, in fixed memory. ecb and cbc\n"
      "pad with PKCS#7 unless --no-padding is given. 'cipherkit list' shows every cipher,\n"
      "mode, key size and round count. --out FILE is replaced only when everything went well;\n"
      "standard output cannot be taken back: after an error, part of it may be written.\n"
      "A --key on the command line can be seen by other users of the machine (ps);\n"
      "--key-file reads the key, in hex, from a file instead.\n"
      "\n"
      "The second form transforms each 8-byte BLOCK with CIPHER under KEY and prints one\n"
      "line of upper-case hex per block. KEY and BLOCK are hex digits (either case) in the\n"
      "byte order the cipher's standard prints them; the tool maps them onto the library's\n"
      "block words.\n"
      "\n"
      "Ciphers and key sizes (the same in both forms):\n";
  // The cipher list comes from kCiphers and key_sizes_text, the same source the key checks use, so
  // an added cipher appears here without an edit.
  for (const CipherDescription& each : cipherkit_client::kCiphers) {
    help += help_entry(each.name, std::string(each.summary) + "\nkeys of " + key_sizes_text(each));
  }
  // The decrypt help shows the encrypt example backwards: same key, with the ciphertext as the
  // BLOCK and the plaintext as the printed result.
  help += "\nExamples:\n  $ cipherkit " + verb +
          " des-cbc --key-file des.key --iv 1234567890ABCDEF --in " + data + " --out " +
          (encrypt ? "ciphertext" : "plaintext") +
          "\n"
          "  (NIST SP 800-17, DES substitution table test:)\n"
          "  $ cipherkit " +
          verb + " des 7CA110454A1A6E57 " + (encrypt ? plain : cipher) + "\n  " +
          (encrypt ? cipher : plain) +
          "\n"
          "\n"
          "Options:\n"
          "  -k, --key HEX        the key in hex (see 'cipherkit list' for the sizes)\n"
          "      --key-file FILE  read the key, in hex, from FILE\n"
          "      --iv HEX         the 8-byte IV, 16 hex digits (every mode but ecb)\n"
          "  -i, --in FILE        read FILE instead of standard input\n"
          "  -o, --out FILE       write FILE, replaced on success only, not standard output\n"
          "      --hex            read and write hex text instead of raw bytes\n"
          "      --no-padding     ecb, cbc: no PKCS#7 padding; the data is whole blocks\n"
          "      --rounds N       rc5: 8, 12 or 16 rounds (as rc5-32/N)\n"
          "  -h, --help           show this help and exit\n";
  return help;
}

// Handles the block form itself and passes everything else to stream_command. The steps run from
// names to bytes: find the cipher, decode the key and all blocks, key the cipher, transform, and
// print once at the end.
int cipher_command(cipherkit::Direction direction, const ParsedArgs& parsed) {
  const bool encrypt = direction == cipherkit::Direction::encrypt;
  const std::string command = encrypt ? "encrypt" : "decrypt";
  // A single option of either kind, even --hex alone, selects the stream form. Below this line
  // there are no options left to honour, which is why the block form can take its round count only
  // from the cipher name.
  if (!parsed.options.empty()) return stream_command(direction, parsed);
  const std::vector<std::string>& operands = parsed.operands;
  if (operands.empty()) {
    throw UsageError(command, "missing CIPHER",
                     "expected one of " + cipherkit_client::cipher_names());
  }
  // The name is read before a missing KEY is reported, because that message states the key sizes
  // of this cipher. choice.cipher is not null here, since parse_cipher_name throws when it finds
  // none.
  const CipherChoice choice = parse_cipher_name(command, operands[0]);
  const CipherDescription* cipher = choice.cipher;
  const std::string key_expected = "expected " + key_digits_text(*cipher);
  if (operands.size() < 2) {
    throw UsageError(command, "missing KEY", key_expected + " for " + cipher->name);
  }
  if (operands.size() < 3) {
    throw UsageError(command, "missing BLOCK", "expected " + describe_hex_lengths(kBlockSize));
  }
  // Check every argument before transforming anything, so bad input prints nothing on stdout.
  cipherkit_client::Bytes key =
      sized_hex(command, "the " + std::string(cipher->name) + " key", operands[1], key_expected,
                [cipher](std::size_t size) { return cipher->takes_key_size(size); });
  // All blocks are decoded into memory first, so a mistyped last block stops the command before
  // the first one is transformed.
  std::vector<cipherkit_client::Bytes> blocks;
  for (std::size_t i = 2; i < operands.size(); ++i) {
    // Blocks are numbered from 1 for the user: operands[2] is "block 1", hence i - 1. More than
    // three operands means at least two blocks; a lone one needs no number.
    const std::string what = operands.size() > 3 ? "block " + std::to_string(i - 1) : "the block";
    blocks.push_back(sized_hex(command, what, operands[i],
                               "expected " + describe_hex_lengths(kBlockSize),
                               [](std::size_t size) { return size == cipherkit::kBlockSize; }));
  }

  // The 0 leaves the round count to the name or to the cipher's default. This call can still
  // throw, for example when "rc5-32/12/16" comes with a key of 10 bytes, so it too has to precede
  // any output.
  const cipherkit_client::KeyedCipher transform = make_keyed(command, choice, key, 0);
  // The key bytes are needed no longer once the cipher is keyed. Wiping them any earlier would key
  // the cipher with the wrong bytes.
  cipherkit::detail::wipe(key.data(), key.size());
  std::string out;
  for (cipherkit_client::Bytes& block : blocks) {
    // Each block is transformed in place and on its own, with no IV and no chaining, so equal
    // blocks give equal lines.
    if (encrypt) {
      transform->encrypt(block.data(), block.data(), 1);
    } else {
      transform->decrypt(block.data(), block.data(), 1);
    }
    out += cipherkit_client::to_hex(block) + "\n";
  }
  // The lines were gathered in out and are written in one go, after the last block has been
  // transformed.
  std::fwrite(out.data(), 1, out.size(), stdout);
  return kExitOk;
}

// The row of encrypt or decrypt, which differ only in their direction.
template <cipherkit::Direction kDirection>
Command cipher_row(const char* name, const char* usage, const char* summary) {
  // The direction is a template parameter, not an argument, so the two lambdas use it without
  // capturing anything. The values are listed in the order of Command's fields. The help text is
  // built only when its lambda is called.
  return {name,
          usage,
          summary,
          cipher_options(),
          [] { return cipher_help(kDirection); },
          [](const ParsedArgs& args) { return cipher_command(kDirection, args); }};
}

}  // namespace

// This row and the next are built during static initialization and call cipher_options(), which
// lives in another source file. That works because the table there is created on first use.
const Command kEncryptCommand = cipher_row<cipherkit::Direction::encrypt>(
    "encrypt", "encrypt CIPHER[-MODE] --key HEX ...",
    "encrypt data, or 8-byte blocks in hex: CIPHER KEY BLOCK...");
const Command kDecryptCommand = cipher_row<cipherkit::Direction::decrypt>(
    "decrypt", "decrypt CIPHER[-MODE] --key HEX ...",
    "decrypt data, or 8-byte blocks in hex: CIPHER KEY BLOCK...");

}  // namespace cipherkit_cli
