// cipherkit_modes.h, ECB and CBC with PKCS#7 or no padding: arbitrary cipher, key, IV, message
// and pieces (see modes_fuzz.h). Fed whole or in pieces, in place or not, the message gives the
// same result, and decryption gives it back; without padding, a message that ends inside a block
// is refused. The message is also decrypted as it stands, padding and all: the verdict and the
// bytes must be those of the unpadded decryption with PKCS#7 checked on its last block.
#include "modes_fuzz.h"

using namespace cipherkit_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ModesInput input;
  if (!read_input(data, size, input)) return 0;
  const cipherkit::BlockCipher& cipher = *input.cipher;
  const cipherkit::Mode mode = input.selector % 2 ? cipherkit::Mode::cbc : cipherkit::Mode::ecb;
  const Padding padding = input.selector / 2 % 2 ? Padding::pkcs7 : Padding::none;
  const Bytes& message = input.message;
  const bool whole = message.size() % 8 == 0;

  const Crypted once = crypt(cipher, mode, Direction::encrypt, padding, input.iv, message, nullptr);
  check_agree(once,
              crypt(cipher, mode, Direction::encrypt, padding, input.iv, message, &input.pieces),
              "encryption in pieces differs");
  check_agree(
      once,
      crypt(cipher, mode, Direction::encrypt, padding, input.iv, message, &input.pieces, true),
      "encryption in place differs");
  if (padding == Padding::none && !whole) {
    check(once.status == Status::not_whole_blocks && once.bytes.empty(), "partial block taken");
  } else {
    check(once.status == Status::ok, "encryption failed");
    check(once.bytes.size() ==
              (padding == Padding::none ? message.size() : message.size() / 8 * 8 + 8),
          "encryption has the wrong size");
    const Crypted back =
        crypt(cipher, mode, Direction::decrypt, padding, input.iv, once.bytes, &input.pieces, true);
    check(back.status == Status::ok && back.bytes == message, "decryption does not invert");
  }

  // The message as ciphertext, with padding: what the unpadded decryption and PKCS#7 say.
  const Crypted padded =
      crypt(cipher, mode, Direction::decrypt, Padding::pkcs7, input.iv, message, &input.pieces);
  check_agree(crypt(cipher, mode, Direction::decrypt, Padding::pkcs7, input.iv, message, nullptr),
              padded, "padded decryption in pieces differs");
  if (!whole) {
    check(padded.status == Status::not_whole_blocks, "partial block taken");
    return 0;
  }
  const Crypted raw =
      crypt(cipher, mode, Direction::decrypt, Padding::none, input.iv, message, nullptr);
  const std::size_t n = raw.bytes.empty() ? 0 : raw.bytes.back();
  bool valid = n >= 1 && n <= 8;
  for (std::size_t i = 0; valid && i < n; ++i) valid = raw.bytes[raw.bytes.size() - 1 - i] == n;
  if (!valid) {
    check(padded.status == Status::bad_padding, "bad padding accepted");
    // What came out before finish is every block but the last.
    check(padded.bytes.size() + (message.empty() ? 0 : 8) == message.size(),
          "output after bad padding");
  } else {
    check(padded.status == Status::ok, "good padding refused");
    check(
        padded.bytes == Bytes(raw.bytes.begin(), raw.bytes.end() - static_cast<std::ptrdiff_t>(n)),
        "padding removed wrongly");
  }
  return 0;
}
