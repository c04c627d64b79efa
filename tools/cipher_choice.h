// What `cipherkit encrypt|decrypt` and `cipherkit list` know of cipher names, modes and keys: a
// name CIPHER[-MODE] read against the cipher descriptions (client/ciphers.h), and a key of any
// size the cipher's standard allows, made into a keyed cipher of cipherkit_block.h.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_CIPHER_CHOICE_H
#define CIPHERKIT_TOOLS_CIPHER_CHOICE_H

#include <cipherkit_modes.h>

#include <cstddef>
#include <string>

#include "client/bytes.h"
#include "client/ciphers.h"

namespace cipherkit_cli {

// A line on each mode, for `list` (the names are cipherkit_modes.h's kModeNames).
const char* mode_summary(cipherkit::Mode mode);

struct CipherChoice {
  const cipherkit_client::CipherDescription* cipher;
  cipherkit::Mode mode;
  int named_rounds;  // from the name (rc5-32/16), 0 when it names none
  // rc5-32/R/B names the key length B; npos when the name says nothing of it.
  std::size_t key_bytes;
};

// Reads "CIPHER[-MODE]" in any letter case: "des", "DES-CBC", "des-ede3-ctr", "cast5-cfb",
// "rc5-32/16/8-ofb". Throws UsageError naming the command when the name is unknown; the message
// does not repeat the name, which may be a key typed in its place.
CipherChoice parse_choice(const std::string& command, const std::string& text);
// Reads a CIPHER without a mode, for the block form: "des", "rc5-32/16/10".
CipherChoice parse_cipher_name(const std::string& command, const std::string& text);

// "1 byte", "8 bytes": a count of bytes for messages.
std::string bytes_text(std::size_t n);

// The key sizes a cipher takes, for messages and `list`: "8 bytes", "16 or 24 bytes",
// "5 to 16 bytes"; and the same in hex digits, "10 to 32 hex digits (5 to 16 bytes)".
std::string key_sizes_text(const cipherkit_client::CipherDescription& cipher);
std::string key_digits_text(const cipherkit_client::CipherDescription& cipher);
// The round counts that can be chosen, "8, 12 or 16", or "" when the cipher has no round
// parameter.
std::string rounds_text(const cipherkit_client::CipherDescription& cipher);

// A keyed cipher of the library's C interface for the choice, the key and the round count (0:
// the cipher's default, or the one the name gave). Throws UsageError, without the key in the
// message, when the cipher does not take a key of that size or that round count.
cipherkit_client::KeyedCipher make_keyed(const std::string& command, const CipherChoice& choice,
                                         const cipherkit_client::Bytes& key, int rounds);

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_CIPHER_CHOICE_H
