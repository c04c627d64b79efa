// The stream form of `cipherkit encrypt|decrypt`; see cipher_stream.h.
// SPDX-License-Identifier: MIT
#include "cipher_stream.h"

#include <cipherkit_modes.h>

#include <cstdio>
#include <string>

#include "cipher_choice.h"
#include "cli.h"
#include "client/vectors.h"
#include "data_files.h"
#include "hex_argument.h"

namespace cipherkit_cli {

using cipherkit::Mode;
using cipherkit::Status;
using cipherkit_client::Bytes;

// Both command rows share this one table. As a function-local static it is built by the first
// call, whichever source file is initialized first. An id added here also needs a case in
// read_options, whose default passes over ids it does not know.
const std::vector<OptionRule>& cipher_options() {
  static const std::vector<OptionRule> options = {
      {"help", 'h', false, kHelpOption, true},
      {"key", 'k', true, kKey},
      {"key-file", 0, true, kKeyFile},
      {"iv", 0, true, kIv},
      {"in", 'i', true, kIn},
      {"out", 'o', true, kOut},
      {"hex", 0, false, kHex},
      {"no-padding", 0, false, kNoPadding},
      {"rounds", 0, true, kRounds},
  };
  return options;
}

namespace {

// Bytes are read and written this many at a time: the memory the command needs, whatever the
// length of the data.
constexpr std::size_t kChunk = 64 * 1024;

// A key or IV typed in hex.
Bytes hex_value(const std::string& command, const std::string& what, const std::string& text) {
  // Only the digits are dealt with here, not the length: read_iv checks the size of an IV and
  // make_keyed that of a key.
  return hex_argument(command, what, text, "expected two hex digits per byte");
}

// The key in a file: hex digits, with white space around them (a final newline) ignored.
Bytes key_from_file(const std::string& command, const std::string& name) {
  DataInput file(command, name);
  std::string text;
  unsigned char buffer[1024];
  for (std::size_t got; (got = file.read(buffer, sizeof buffer)) != 0;) {
    text.append(reinterpret_cast<const char*>(buffer), got);
    // Tested after every read, so a huge or endless file is given up once the text passes 4096
    // characters, with at most one more buffer of 1024 read. White space counts towards the limit.
    if (text.size() > 4096) {
      throw UsageError(command, "the key file " + quote_name(name) + " is longer than any key",
                       "expected the key in hex");
    }
  }
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  // Without the test for npos, a file that is empty or all white space would make substr throw
  // std::out_of_range. For "7C\n", first is 0 and last is 1, so two characters are kept. White
  // space between digits is not removed.
  text = first == std::string::npos ? "" : text.substr(first, last - first + 1);
  Bytes key = hex_value(command, "the key in " + quote_name(name), text);
  cipherkit::detail::wipe(&text[0], text.size());
  return key;
}

// The input's hex decoded, or the command's message at a character that is not hex.
std::size_t decode_hex(const std::string& command, cipherkit_client::HexDecoder& decoder,
                       const unsigned char* text, std::size_t n, unsigned char* out) {
  // The decoder keeps its state from one chunk to the next, so its offset counts from the start of
  // the input, and the message adds 1 to count from one. kBadCharacter comes back in place of a
  // length and must be tested before the value is used as one.
  const std::size_t written = decoder.decode(text, n, out);
  if (written == cipherkit_client::HexDecoder::kBadCharacter) {
    throw Failure(command + ": byte " + std::to_string(decoder.offset() + 1) +
                  " of the input is not a hex digit or white space; expected hex with --hex");
  }
  return written;
}

// These are the two modes that pad by default and the only ones for which --no-padding is
// accepted; read_options relies on this for both.
bool block_mode(Mode mode) { return mode == Mode::ecb || mode == Mode::cbc; }

// The message for a status that ends the command, in the shape "COMMAND: what; expected".
std::string status_message(const std::string& command, Status status, bool encrypt,
                           unsigned long long total) {
  // An empty input would otherwise be reported as a bad last block, which it does not have.
  if (!encrypt && total == 0) {
    return command +
           ": the input is empty; expected the whole output of an encryption in this mode";
  }
  // The total is the number of bytes given to the cipher, after any hex decoding: 40 hex digits
  // are reported as 20 bytes, not as 40.
  switch (status) {
    case Status::not_whole_blocks:
      return command + ": the input is " + std::to_string(total) +
             " bytes, not a whole number of 8-byte blocks; expected " +
             (encrypt ? "whole blocks with --no-padding"
                      : "the whole output of an encryption in this mode");
    case Status::bad_padding:
      return command +
             ": the last block does not end in PKCS#7 padding; expected data encrypted with "
             "this cipher, mode, key and IV (--no-padding if it was encrypted without)";
    default:
      return command + ": " + cipherkit::describe(status) + "; expected a valid message";
  }
}

}  // namespace

namespace {

// The stream form's options, read once in command-line order; the last of each kind wins.
struct StreamOptions {
  // The three pointers refer to values inside the ParsedArgs, which must therefore outlive this
  // struct. Null means the option was not given, which is different from an empty value.
  const std::string* key = nullptr;  // --key HEX
  const std::string* key_file = nullptr;
  const std::string* iv = nullptr;
  // These stay empty without --in or --out, and run_stream passes them on as they are to DataInput
  // and DataOutput.
  std::string in, out;
  bool hex = false;
  bool padding = false;
  int rounds = 0;  // --rounds N; 0 when not given
};

// The mode has to be known beforehand, as it decides the default padding and whether --no-padding
// is allowed. Conditions that span several options are checked after the loop, when all have been
// seen.
StreamOptions read_options(const std::string& command, const ParsedArgs& parsed, Mode mode) {
  StreamOptions o;
  // Set before the loop so that --no-padding can switch it off.
  o.padding = block_mode(mode);
  const std::string* rounds = nullptr;
  for (const ParsedOption& option : parsed.options) {
    switch (option.id) {
      case kKey:
        o.key = &option.value;
        break;
      case kKeyFile:
        o.key_file = &option.value;
        break;
      case kIv:
        o.iv = &option.value;
        break;
      case kIn:
        o.in = option.value;
        break;
      case kOut:
        o.out = option.value;
        break;
      case kHex:
        o.hex = true;
        break;
      case kNoPadding:
        if (!block_mode(mode)) {
          throw UsageError(command, std::string(cipherkit::mode_name(mode)) + " does not pad",
                           "expected --no-padding with ecb or cbc only");
        }
        o.padding = false;
        break;
      case kRounds:
        rounds = &option.value;
        break;
      default:
        break;
    }
  }
  // The two sides are equal when both options are missing and also when both are given, so one
  // test catches both mistakes; whether key is set then picks the message.
  if ((o.key == nullptr) == (o.key_file == nullptr)) {
    throw UsageError(command, o.key != nullptr ? "both --key and --key-file given" : "missing key",
                     "expected one of --key HEX and --key-file FILE");
  }
  if (rounds != nullptr) {
    // Only the last --rounds is examined, since the loop kept just a pointer to it. The range 1 to
    // 255 fits an int and leaves 0 free for "not given". Whether the cipher runs that many rounds
    // is decided in make_keyed.
    const auto number = cipherkit_client::number_field(*rounds);
    if (!number || *number == 0 || *number > 255) {
      throw UsageError(command, "--rounds '" + *rounds + "' is not a round count",
                       "expected a number such as 12");
    }
    o.rounds = static_cast<int>(*number);
  }
  return o;
}

// The IV the mode needs (none for ecb), checked against the mode.
Bytes read_iv(const std::string& command, Mode mode, const std::string* text) {
  const std::string name = cipherkit::mode_name(mode);
  // An IV given with ecb is refused rather than ignored, and a missing one in the other modes is
  // an error, not a default. For ecb the empty result reaches ModeCipher as an IV of size 0.
  if (mode == Mode::ecb) {
    if (text != nullptr) throw UsageError(command, "ecb takes no IV", "expected no --iv");
    return {};
  }
  if (text == nullptr) {
    throw UsageError(command, name + " needs an IV", "expected --iv with 16 hex digits (8 bytes)");
  }
  Bytes iv = hex_value(command, "the IV", *text);
  if (iv.size() != cipherkit::iv_size(mode)) {
    throw UsageError(command, "the IV is " + bytes_text(iv.size()),
                     "expected 8 bytes (16 hex digits)");
  }
  return iv;
}

// Runs the whole input through the stream into the output, chunk by chunk, in or out of hex.
void run_stream(const std::string& command, bool encrypt, cipherkit::ModeCipher& stream,
                const StreamOptions& o) {
  // The input is constructed first, so if that throws, the output is never constructed.
  DataInput input(command, o.in);
  DataOutput output(command, o.out);
  cipherkit_client::HexDecoder decoder;
  cipherkit_client::HexEncoder encoder(32);  // 64 digits a line
  // The result buffer is one block larger than a chunk, which leaves room for more to come out
  // than went in, such as the padding block PKCS#7 can add.
  std::vector<unsigned char> raw(kChunk), data(kChunk), result(kChunk + cipherkit::kBlockSize);
  // Needed only with --hex, and sized for a full result buffer, so the text of any single emit
  // fits.
  std::vector<unsigned char> text(o.hex ? encoder.room(result.size()) : 0);
  const auto emit = [&](std::size_t n) {
    if (!o.hex) return output.write(result.data(), n);
    output.write(text.data(), encoder.encode(result.data(), n, text.data()));
  };
  unsigned long long total = 0;
  for (;;) {
    // With --hex the characters go to raw and are decoded into data; otherwise the bytes are read
    // straight into data. The end of the input is judged by this count, before decoding, so a
    // chunk of nothing but white space, which decodes to 0 bytes, does not end the loop.
    std::size_t got = input.read(o.hex ? raw.data() : data.data(), kChunk);
    if (got == 0) break;
    if (o.hex) got = decode_hex(command, decoder, raw.data(), got, data.data());
    // Added before the update, so that a failure message counts the current chunk as well.
    total += got;
    const cipherkit::Result r = stream.update(data.data(), got, result.data(), result.size());
    if (r.status != Status::ok) throw Failure(status_message(command, r.status, encrypt, total));
    emit(r.size);
  }
  // A pair of digits may be split between two chunks, so half a byte is an error only once the
  // input has ended. Checking it before finish() reports the odd digit itself and not a block or
  // padding error that follows from it.
  if (o.hex && decoder.in_byte()) {
    throw Failure(command +
                  ": the input ends in half a byte (an odd number of hex digits); expected two "
                  "hex digits per byte");
  }
  // The end of the data is judged only here, so bad padding comes to light after the earlier
  // chunks have already been written.
  const cipherkit::Result last = stream.finish(result.data(), result.size());
  if (last.status != Status::ok) {
    throw Failure(status_message(command, last.status, encrypt, total));
  }
  emit(last.size);
  // Closes the hex text, so it must come after the last emit.
  if (o.hex) output.write(text.data(), encoder.finish(text.data()));
  // Reached only when nothing above has thrown. This is what keeps the promise that --out FILE is
  // replaced on success only, so nothing that can fail on account of the data belongs after it.
  output.commit();
}

}  // namespace

// Settles cipher, mode, options, IV, key and round count before run_stream constructs the output,
// so a usage error leaves the output untouched.
int stream_command(cipherkit::Direction direction, const ParsedArgs& parsed) {
  const bool encrypt = direction == cipherkit::Direction::encrypt;
  const std::string command = encrypt ? "encrypt" : "decrypt";
  if (parsed.operands.empty()) {
    throw UsageError(command, "missing CIPHER[-MODE]",
                     "expected one of " + cipherkit_client::cipher_names());
  }
  if (parsed.operands.size() > 1) {
    throw UsageError(command, "unexpected operand after CIPHER[-MODE]" + std::string(kMayBeAKey),
                     "expected CIPHER[-MODE] alone, the data coming from --in or standard "
                     "input");
  }
  // Comes first because the options and the IV are both checked against the mode it yields.
  const CipherChoice choice = parse_choice(command, parsed.operands[0]);
  const StreamOptions options = read_options(command, parsed, choice.mode);
  const Bytes iv = read_iv(command, choice.mode, options.iv);
  // read_options has made sure that exactly one of the two pointers is set, so the other branch
  // can dereference key without a test.
  Bytes key = options.key_file != nullptr ? key_from_file(command, *options.key_file)
                                          : hex_value(command, "the key", *options.key);
  const cipherkit_client::KeyedCipher cipher = make_keyed(command, choice, key, options.rounds);
  cipherkit::detail::wipe(key.data(), key.size());

  // The stream is given the cipher and the IV bytes declared above it. Locals are destroyed in
  // reverse order, so both outlive the stream; keep them declared before it.
  cipherkit::ModeCipher stream(
      *cipher, choice.mode, direction,
      options.padding ? cipherkit::Padding::pkcs7 : cipherkit::Padding::none, iv.data(), iv.size());
  run_stream(command, encrypt, stream, options);
  return kExitOk;
}

}  // namespace cipherkit_cli
