// Cipher names, modes and keys of `cipherkit encrypt|decrypt`; see cipher_choice.h.
// SPDX-License-Identifier: MIT
#include "cipher_choice.h"

#include <cstring>
#include <string_view>

#include "cli.h"

namespace cipherkit_cli {

using cipherkit::Mode;
using cipherkit_client::CipherDescription;

// The switch has no default, so a compiler with switch warnings on can point out an enumerator
// that was added without a line here. The return after it answers a value that matches no case.
const char* mode_summary(Mode mode) {
  switch (mode) {
    case Mode::ecb:
      return "electronic codebook (SP 800-38A); PKCS#7 padding by default";
    case Mode::cbc:
      return "cipher block chaining; PKCS#7 padding by default";
    case Mode::cfb64:
      return "cipher feedback, 64-bit feedback (FIPS 81); any length";
    case Mode::ofb:
      return "output feedback, 64-bit feedback (FIPS 81); any length";
    case Mode::ctr:
      return "counter, the IV a big-endian 64-bit first counter; any length";
  }
  return "";
}

namespace {

// A decimal number of one to three digits, or -1.
int small_number(std::string_view text) {
  // Three digits keep n at 999 or less, so the sum below cannot overflow. Refusing empty text
  // makes "rc5-32/" followed by nothing differ from a named 0, and a sign is refused because it is
  // no digit.
  if (text.empty() || text.size() > 3) return -1;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// A cipher name alone: for a cipher with a round parameter the RC5 paper's NAME-W/R and
// NAME-W/R/B, with the word size W = 32 the library has, else a description's name or alias. The
// paper's form is read first, so that an alias in that form (rc5-32/12/16) binds the key length
// it names as any other such name does.
bool parse_cipher(const std::string& command, const std::string& text, CipherChoice& choice) {
  // Both fields are set afresh on every call, since parse_choice may call this twice with the same
  // choice. npos rather than 0 stands for "no key length named", which keeps a named 0 distinct.
  choice.named_rounds = 0;
  choice.key_bytes = std::string::npos;
  for (const CipherDescription& cipher : cipherkit_client::kCiphers) {
    if (!cipher.has_round_count()) continue;
    const std::string prefix = std::string(cipher.name) + "-32/";
    // The <= demands at least one character after the prefix. For rc5 the prefix is the seven
    // characters "rc5-32/", and a text of just those is left to the lookup by name at the end.
    if (text.size() <= prefix.size() ||
        !cipherkit_client::same_name(text.substr(0, prefix.size()), prefix)) {
      continue;
    }
    const std::string_view rest = std::string_view(text).substr(prefix.size());
    // With "rc5-32/12/16", rest is "12/16" and slash is 2, so rounds is 12 and bytes is 16.
    // Without a slash the first substr takes all of rest, and bytes becomes 0 merely to pass the
    // checks below; key_bytes then stays npos.
    const std::size_t slash = rest.find('/');
    const int rounds = small_number(rest.substr(0, slash));
    const int bytes = slash == std::string_view::npos ? 0 : small_number(rest.substr(slash + 1));
    // A break, not an error: the text may still carry a mode. In "rc5-32/16/8-ofb" the part
    // "8-ofb" gives -1, the lookup by name is tried on the whole text, and parse_choice can then
    // call again with "rc5-32/16/8".
    if (rounds < 0 || bytes < 0) break;
    // Only the upper limit is checked here, where the name alone shows that no key can fit. The
    // full rule on key sizes is applied to the real key in make_keyed. The dereference counts on
    // prepared being set for a cipher with a round count.
    if (static_cast<std::size_t>(bytes) > cipher.prepared->max_size) {
      throw UsageError(command, "the cipher's name says " + bytes_text(bytes) + " of key",
                       "expected " + key_sizes_text(cipher) + " for " + cipher.name);
    }
    // The loop variable is a reference, so this points at the entry of kCiphers itself and stays
    // valid after the loop.
    choice.cipher = &cipher;
    choice.named_rounds = rounds;
    if (slash != std::string_view::npos) choice.key_bytes = static_cast<std::size_t>(bytes);
    return true;
  }
  // A null result is no error yet: the caller decides whether to try a shorter text or to throw.
  choice.cipher = cipherkit_client::find_cipher(text);
  return choice.cipher != nullptr;
}

std::string mode_names() {
  std::string modes;
  for (const cipherkit::ModeName& m : cipherkit::kModeNames) {
    modes += std::string(modes.empty() ? "" : ", ") + m.name;
  }
  return modes;
}

std::string names_and_modes() {
  return cipherkit_client::cipher_names() + ", each alone or with -MODE (" + mode_names() +
         "); 'cipherkit list' shows them all";
}

// The key sizes as numbers times scale: "8", "16 or 24", "5 to 16".
std::string sizes_list(const CipherDescription& cipher, std::size_t scale) {
  // A cipher with prepared set takes a range of sizes, the others a short list. The scale turns
  // bytes into hex digits: a range of 5 to 16 with scale 2 reads "10 to 32".
  if (cipher.prepared != nullptr) {
    return std::to_string(cipher.prepared->min_size * scale) + " to " +
           std::to_string(cipher.prepared->max_size * scale);
  }
  std::string text;
  const std::size_t count = cipher.key_sizes.count();
  for (std::size_t i = 0; i < count; ++i) {
    // The last separator is " or " and earlier ones are commas, so two sizes read "16 or 24" and
    // three would read "a, b or c".
    text += i == 0 ? "" : (i + 1 == count ? " or " : ", ");
    text += std::to_string(cipher.key_sizes.size[i] * scale);
  }
  return text;
}

}  // namespace

std::string bytes_text(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// No mode suffix is split off here, unlike in parse_choice, so a mode typed after the cipher makes
// the name unknown. The mode is still set to the default so that the returned choice is complete.
CipherChoice parse_cipher_name(const std::string& command, const std::string& text) {
  CipherChoice choice{};
  choice.mode = cipherkit::kDefaultMode;
  if (parse_cipher(command, text, choice)) return choice;
  throw UsageError(command, "unknown cipher name" + std::string(kMayBeAKey),
                   "expected one of " + cipherkit_client::cipher_names());
}

CipherChoice parse_choice(const std::string& command, const std::string& text) {
  CipherChoice choice{};
  choice.mode = cipherkit::kDefaultMode;
  // The whole text is tried before any split, because cipher names can contain a dash themselves:
  // cutting "des-ede3" or "rc5-32/16" at the dash would take part of the name for a mode.
  if (parse_cipher(command, text, choice)) return choice;
  // The last dash is the one that can precede a mode: "des-ede3-ctr" splits into "des-ede3" and
  // "ctr".
  const std::size_t dash = text.rfind('-');
  if (dash != std::string::npos) {
    const std::string suffix = text.substr(dash + 1);
    const cipherkit::ModeName* mode = cipherkit::find_mode(suffix.c_str(), suffix.size());
    // The cipher is judged before the mode. The message that quotes the suffix is thus reached
    // only when a known cipher stands before it; otherwise the text may be a key and falls through
    // to the message that does not repeat it.
    if (parse_cipher(command, text.substr(0, dash), choice)) {
      if (mode == nullptr) {
        throw UsageError(command, "unknown mode '" + suffix + "'", "expected " + mode_names());
      }
      choice.mode = mode->mode;
      return choice;
    }
  }
  throw UsageError(command, "unknown cipher name" + std::string(kMayBeAKey),
                   "expected " + names_and_modes());
}

std::string key_sizes_text(const CipherDescription& cipher) {
  const std::string list = sizes_list(cipher, 1);
  return list + (list == "1" ? " byte" : " bytes");
}

std::string key_digits_text(const CipherDescription& cipher) {
  return sizes_list(cipher, 2) + " hex digits (" + key_sizes_text(cipher) + ")";
}

std::string rounds_text(const CipherDescription& cipher) {
  if (cipher.prepared == nullptr || cipher.prepared->round_counts[0] == 0) return "";
  std::string text;
  // The counts end at the first 0 or after three entries. The test count < 3 has to come first, so
  // that no fourth entry is read.
  const int* counts = cipher.prepared->round_counts;
  std::size_t count = 0;
  while (count < 3 && counts[count] != 0) ++count;
  for (std::size_t i = 0; i < count; ++i) {
    text += i == 0 ? "" : (i + 1 == count ? " or " : ", ");
    text += std::to_string(counts[i]);
  }
  return text;
}

// Checks the key against the name, then against the cipher, and only then settles the round count:
// the caller's number first, the name's next, the cipher's default last. Each refusal is a
// UsageError that gives lengths and counts but no key digits.
cipherkit_client::KeyedCipher make_keyed(const std::string& command, const CipherChoice& choice,
                                         const cipherkit_client::Bytes& key, int rounds) {
  const CipherDescription& cipher = *choice.cipher;
  const std::string name = cipher.name;
  // A name with a key length (rc5-32/12/16) is a promise about the key: the key must keep it.
  if (choice.key_bytes != std::string::npos && choice.key_bytes != key.size()) {
    throw UsageError(command,
                     "the key is " + bytes_text(key.size()) + " but the cipher's name says " +
                         bytes_text(choice.key_bytes),
                     "expected a key of the length the name gives");
  }
  if (!cipher.takes_key_size(key.size())) {
    throw UsageError(command, "the key is " + bytes_text(key.size()),
                     name + " takes " + key_sizes_text(cipher) + " (twice as many hex digits)");
  }
  // Zero means "not given" on both sides, so only two stated counts can clash; stating the same
  // count twice is accepted.
  if (rounds != 0 && choice.named_rounds != 0 && rounds != choice.named_rounds) {
    throw UsageError(command,
                     "--rounds " + std::to_string(rounds) + " and the name's " +
                         std::to_string(choice.named_rounds) + " rounds differ",
                     "expected one round count");
  }
  if (rounds == 0) rounds = choice.named_rounds;
  // This test must come before the default is filled in. Up to here a non-zero rounds means that
  // the caller or the name asked for a count; afterwards it could just as well be the default.
  if (rounds != 0 && !cipher.has_round_count()) {
    throw UsageError(command, name + " has no round count to choose",
                     "expected no "
                     "--rounds");
  }
  if (rounds == 0) rounds = cipher.default_rounds;
  if (!cipher.takes(key.size(), rounds)) {
    throw UsageError(command, name + " does not run " + std::to_string(rounds) + " rounds",
                     "expected " + rounds_text(cipher));
  }
  // Both callers wipe the key as soon as this returns, so the keyed cipher must be able to work
  // without that buffer.
  return cipherkit_client::make_library_cipher(cipher, key.data(), key.size(), rounds);
}

}  // namespace cipherkit_cli
