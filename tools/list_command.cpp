// `cipherkit list`: every cipher with its names, key sizes and round counts, and every mode, as
// encrypt and decrypt take them.
// SPDX-License-Identifier: MIT
#include <cipherkit_c.h>
#include <cipherkit_modes.h>

#include "cipher_choice.h"
#include "cli.h"
#include "client/ciphers.h"
#include "options.h"

namespace cipherkit_cli {

namespace {

// Builds the whole listing as one string from the cipher table and then the mode table, and prints
// it with a single call at the end. A stray operand is therefore rejected before anything is
// written. kListCommand ties list_command and its help text to the command's name.
std::string list_help() {
  return "Usage: cipherkit list\n"
         "List every cipher with its names, key sizes and round counts, and every mode of\n"
         "operation, as 'cipherkit encrypt' and 'cipherkit decrypt' take them.\n"
         "\n"
         "Options:\n"
         "  --help   show this help and exit\n";
}

int list_command(const ParsedArgs& parsed) {
  if (!parsed.operands.empty()) {
    throw UsageError("list", "unexpected operand '" + parsed.operands[0] + "'", "expected none");
  }
  std::string out = "Ciphers (names in any letter case):\n";
  for (const cipherkit_client::CipherDescription& cipher : cipherkit_client::kCiphers) {
    std::string names = cipher.name;
    // The index climbs from 0 until the lookup returns null, which ends the loop; a cipher whose
    // first lookup is null is listed without aliases.
    for (std::size_t i = 0; const char* alias = cipherkit_cipher_alias(cipher.library_id, i); ++i) {
      names += std::string(", ") + alias;
    }
    if (cipher.has_round_count())
      names += ", " + std::string(cipher.name) + "-32/ROUNDS[/KEYBYTES]";
    out += "  " + names + "\n      keys of " + key_sizes_text(cipher);
    if (cipher.has_round_count()) {
      out += "; " + rounds_text(cipher) + " rounds, " + std::to_string(cipher.default_rounds) +
             " unless the name or --rounds says otherwise";
    }
    out += "\n";
  }
  out += "\nModes (CIPHER-MODE; CIPHER alone is CIPHER-" +
         std::string(cipherkit::mode_name(cipherkit::kDefaultMode)) + "):\n";
  for (const cipherkit::ModeName& m : cipherkit::kModeNames) {
    std::string names = m.name;
    if (m.alias != nullptr) names += std::string(", ") + m.alias;
    // Pads the names to 12 columns so that the summaries line up: 3 characters get 9 spaces. From
    // 12 characters on a single space is used, since the unsigned subtraction would give none or
    // wrap around.
    out += "  " + names + std::string(names.size() < 12 ? 12 - names.size() : 1, ' ') +
           mode_summary(m.mode) + "\n";
  }
  out +=
      "\nEvery mode but ecb takes an 8-byte IV (--iv). ecb and cbc pad with PKCS#7 unless\n"
      "--no-padding is given; the other modes take data of any length.\n";
  return print_text(out);
}

}  // namespace

const Command kListCommand = {
    "list",
    "list",
    "list the ciphers, modes, key sizes and defaults",
    {{"help", 'h', false, kHelpOption, true}},
    list_help,
    list_command,
};

}  // namespace cipherkit_cli
