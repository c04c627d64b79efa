// cipherkit_modes.h, the stream modes CFB-64, OFB and CTR: arbitrary cipher, key, IV (CTR
// counters that wrap included), message and pieces (see modes_fuzz.h). Fed whole or in pieces,
// in place or not, the message gives the same result of its own length, in both directions, and
// each direction inverts the other. PKCS#7 is refused.
#include "modes_fuzz.h"

using namespace cipherkit_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ModesInput input;
  if (!read_input(data, size, input)) return 0;
  const cipherkit::BlockCipher& cipher = *input.cipher;
  const cipherkit::Mode modes[] = {cipherkit::Mode::cfb64, cipherkit::Mode::ofb,
                                   cipherkit::Mode::ctr};
  const cipherkit::Mode mode = modes[input.selector % 3];
  const Bytes& message = input.message;

  for (const Direction direction : {Direction::encrypt, Direction::decrypt}) {
    const Direction inverse =
        direction == Direction::encrypt ? Direction::decrypt : Direction::encrypt;
    const Crypted once = crypt(cipher, mode, direction, Padding::none, input.iv, message, nullptr);
    check(once.status == Status::ok && once.bytes.size() == message.size(), "stream failed");
    check_agree(once,
                crypt(cipher, mode, direction, Padding::none, input.iv, message, &input.pieces),
                "stream in pieces differs");
    check_agree(
        once, crypt(cipher, mode, direction, Padding::none, input.iv, message, &input.pieces, true),
        "stream in place differs");
    const Crypted back =
        crypt(cipher, mode, inverse, Padding::none, input.iv, once.bytes, &input.pieces);
    check(back.status == Status::ok && back.bytes == message,
          "the other direction does not invert");
  }
  cipherkit::ModeCipher padded(cipher, mode, Direction::encrypt, Padding::pkcs7, input.iv, 8);
  check(padded.status() == Status::padding_not_supported, "padding taken for a stream mode");
  return 0;
}
