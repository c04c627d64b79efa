// cipherkit_modes.h: the keyed block ciphers of cipherkit_block.h in the modes of operation of
// SP 800-38A and FIPS 81 (ECB, CBC, CFB with 64-bit feedback, OFB, CTR), with PKCS#7 padding
// (RFC 5652 section 6.3) or none for ECB and CBC, over messages fed in pieces of any size.
// Header-only, like cipherkit_block.h; nothing here is exported.
// SPDX-License-Identifier: MIT
//
// Errors. Nothing here throws, allocates or aborts, so the header compiles the same for callers
// built with or without exceptions. Every operation that can fail returns a [[nodiscard]] Status
// or a Result holding one. A failed call writes nothing, and a wrong use is always an error,
// never a wrong result. A wrong IV or padding makes every call fail; too small an output buffer
// consumes nothing, so the call can be repeated; bad padding and a message that ends inside a
// block are reported by finish, which then ends the message.
//
// Use. One ModeCipher encrypts or decrypts one message: update() as often as needed, with any
// number of bytes, then finish() once. Output comes out as soon as whole blocks complete, and the
// stream modes pass every byte straight through, so a message of any length goes through a fixed
// amount of memory. update_size() and finish_size() give the room a call needs; in_size +
// kBlockSize is always enough for update.
//
//   CEncrypt object;
//   cipherkit::Des des(object, key);
//   cipherkit::ModeCipher cbc(des, cipherkit::Mode::cbc, cipherkit::Direction::decrypt,
//                             cipherkit::Padding::pkcs7, iv, sizeof iv);
//   while (/* read n bytes into in */) {
//     const cipherkit::Result r = cbc.update(in, n, out, sizeof out);  // sizeof out >= n + 8
//     if (r.status != cipherkit::Status::ok) /* report cipherkit::describe(r.status) */;
//     /* write r.size bytes of out */
//   }
//   const cipherkit::Result last = cbc.finish(out, sizeof out);  // bad padding is reported here
#ifndef CIPHERKIT_MODES_H
#define CIPHERKIT_MODES_H

#include <cipherkit_block.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace cipherkit {

enum class Mode {
  ecb,    // electronic codebook: each block on its own
  cbc,    // cipher block chaining
  cfb64,  // cipher feedback with 64-bit (whole-block) feedback; a stream mode
  ofb,    // output feedback (whole-block feedback); a stream mode
  ctr,    // counter: the IV is the first counter block, a big-endian 64-bit number incremented by
          // one per block and wrapping modulo 2^64; a stream mode
};

enum class Padding {
  none,   // ECB and CBC then need whole blocks; the only choice for the stream modes
  pkcs7,  // ECB and CBC: encryption appends 1 to 8 bytes of value n, decryption checks them
};

enum class [[nodiscard]] Status{
    ok,
    bad_iv_size,            // ECB takes no IV (size 0); the other modes take kBlockSize bytes
    padding_not_supported,  // PKCS#7 asked for CFB, OFB or CTR, which need no padding
    output_too_small,       // less room in out than the call writes; nothing was consumed
    not_whole_blocks,       // the message ended inside a block where the mode needs whole blocks
    bad_padding,            // decryption: the last block does not end in valid PKCS#7 padding
    finished,               // the message was already finished
    unknown_cipher,         // a name that no cipher has
    unknown_mode,           // a -MODE suffix that no mode has
    bad_key_size,           // a key size the cipher's standard does not allow
    bad_rounds,             // a round count the cipher does not take
};

// A short text such as "bad padding", for messages.
constexpr const char* describe(Status status) noexcept {
  constexpr const char* kText[] = {"ok",
                                   "wrong IV size",
                                   "padding is only for ECB and CBC",
                                   "output buffer too small",
                                   "input is not a whole number of blocks",
                                   "bad padding",
                                   "message already finished",
                                   "unknown cipher",
                                   "unknown mode",
                                   "wrong key size",
                                   "wrong number of rounds"};
  constexpr std::size_t kCount = sizeof kText / sizeof kText[0];
  static_assert(kCount == static_cast<std::size_t>(Status::bad_rounds) + 1, "a text per status");
  const auto i = static_cast<std::size_t>(status);
  return i < kCount ? kText[i] : "unknown status";
}

// The modes' names, as a cipher name's -MODE suffix takes them in any letter case.
struct ModeName {
  const char* name;
  const char* alias;  // nullptr when none
  Mode mode;
};
constexpr ModeName kModeNames[] = {{"ecb", nullptr, Mode::ecb},
                                   {"cbc", nullptr, Mode::cbc},
                                   {"cfb", "cfb64", Mode::cfb64},
                                   {"ofb", "ofb64", Mode::ofb},
                                   {"ctr", nullptr, Mode::ctr}};
// The mode a cipher name without a -MODE suffix runs.
constexpr Mode kDefaultMode = Mode::cbc;

constexpr const char* mode_name(Mode mode) noexcept {
  for (const ModeName& m : kModeNames) {
    if (m.mode == mode) return m.name;
  }
  return "?";
}

// size is the bytes written, 0 unless the status is ok.
struct [[nodiscard]] Result {
  Status status;
  std::size_t size;
};

constexpr std::size_t iv_size(Mode mode) noexcept { return mode == Mode::ecb ? 0 : kBlockSize; }

namespace detail {
inline void copy(unsigned char* to, const unsigned char* from, std::size_t n) noexcept {
  if (n != 0) std::memcpy(to, from, n);  // memcpy needs valid pointers even for n == 0
}
// out may equal in. The xor of two words is that of their bytes whatever the host's byte order,
// so this works eight bytes at a time.
inline void xor_into(unsigned char* out, const unsigned char* in, const unsigned char* key,
                     std::size_t n) noexcept {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t a, b;
    std::memcpy(&a, in + i, 8);
    std::memcpy(&b, key + i, 8);
    a ^= b;
    std::memcpy(out + i, &a, 8);
  }
  for (; i < n; ++i) out[i] = static_cast<unsigned char>(in[i] ^ key[i]);
}
inline std::uint64_t load_be64(const unsigned char* b) noexcept {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | b[i];
  return v;
}
inline void store_be64(unsigned char* b, std::uint64_t v) noexcept {
  for (int i = 7; i >= 0; --i, v >>= 8) b[i] = static_cast<unsigned char>(v);
}
// The most blocks the parallel directions hand the cipher per call, through a 4 KiB buffer on
// the stack: the widest multi-block routine's run.
constexpr std::size_t kMostRunBlocks = 512;
// Compares n bytes of a with the NUL-ended b; ASCII letters compare without regard to case.
inline bool same_name(const char* a, std::size_t n, const char* b) noexcept {
  for (std::size_t i = 0; i < n; ++i, ++b) {
    const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (c != *b) return false;
  }
  return *b == '\0';
}
}  // namespace detail

// Takes a name or alias in any letter case, n bytes long. Null when no mode has that name.
inline const ModeName* find_mode(const char* name, std::size_t n) noexcept {
  for (const ModeName& m : kModeNames) {
    if (detail::same_name(name, n, m.name) ||
        (m.alias != nullptr && detail::same_name(name, n, m.alias))) {
      return &m;
    }
  }
  return nullptr;
}

// A block cipher in a mode of operation, over one message at a time; reset() starts the next.
// It is made over a cipher that the caller keeps alive (a temporary is refused at compile time),
// or from a name such as "cast5-cbc", in which case it owns its cipher. It is not thread-safe,
// but different ModeCiphers may share one cipher.
class ModeCipher {
 public:
  // The IV, of iv_size(mode) bytes, is copied; null is fine for ECB. A wrong IV size, or PKCS#7
  // for a stream mode, becomes the status that every call returns.
  ModeCipher(const BlockCipher& cipher, Mode mode, Direction direction, Padding padding,
             const unsigned char* iv, std::size_t iv_bytes) noexcept
      : cipher_(&cipher), mode_(mode), direction_(direction), padding_(padding) {
    status_ = start(iv, iv_bytes);
  }
  ModeCipher(const BlockCipher&& cipher, Mode mode, Direction direction, Padding padding,
             const unsigned char* iv, std::size_t iv_bytes) = delete;

  // name is "CIPHER[-MODE]" in any letter case, such as "cast5-cbc", "des-ede3-ctr" or "idea",
  // with CBC when no mode is named. rounds is for RC5, 0 giving the default. PKCS#7 pads where
  // the mode takes padding (ECB, CBC) and is ignored for the stream modes, as in the command-line
  // tool. An unknown name, mode, key size or round count becomes the status every call returns.
  ModeCipher(const char* name, Direction direction, const unsigned char* key, std::size_t key_size,
             const unsigned char* iv, std::size_t iv_bytes, Padding padding = Padding::pkcs7,
             int rounds = 0) noexcept
      : owned_(named_cipher(name, key, key_size, rounds)),
        cipher_(&owned_),
        mode_(named_mode(name)),
        direction_(direction),
        padding_(stream_mode() ? Padding::none : padding) {
    status_ = name_status(name);
    if (status_ == Status::ok) status_ = start(iv, iv_bytes);
  }

  ModeCipher(const ModeCipher&) = delete;
  ModeCipher& operator=(const ModeCipher&) = delete;
  ~ModeCipher() { wipe_state(); }

  // ok while the message is open, and otherwise the error every call returns, or finished.
  Status status() const noexcept { return status_; }

  // Starts a new message with a new IV, whatever state the last message was left in. A wrong IV
  // size becomes the status; a cipher that could not be made stays an error.
  Status reset(const unsigned char* iv, std::size_t iv_bytes) noexcept {
    if (lasting(status_)) return status_;
    wipe_state();
    pending_size_ = 0;
    used_ = kBlockSize;
    status_ = start(iv, iv_bytes);
    return status_;
  }

  // The exact number of bytes the next update() of in_size bytes writes, 0 when it would fail.
  std::size_t update_size(std::size_t in_size) const noexcept {
    if (status_ != Status::ok) return 0;
    return stream_mode() ? in_size : block_output(pending_size_ + in_size);
  }
  // A block for padded encryption, 7 bytes for padded decryption, and none otherwise.
  std::size_t finish_size() const noexcept {
    if (status_ != Status::ok || !padded()) return 0;
    return encrypting() ? kBlockSize : kBlockSize - 1;
  }

  // out may equal in but must not otherwise overlap it.
  Result update(const unsigned char* in, std::size_t in_size, unsigned char* out,
                std::size_t out_capacity) noexcept {
    if (status_ != Status::ok) return {status_, 0};
    if (out_capacity < update_size(in_size)) return {Status::output_too_small, 0};
    return {Status::ok,
            stream_mode() ? update_stream(in, in_size, out) : update_blocks(in, in_size, out)};
  }

  // Writes the padded last block, or the last block without its padding, and checks that the
  // message ended where the mode needs it to. Any outcome but output_too_small ends the message.
  Result finish(unsigned char* out, std::size_t out_capacity) noexcept {
    if (status_ != Status::ok) return {status_, 0};
    if (out_capacity < finish_size()) return {Status::output_too_small, 0};
    const Result result = stream_mode() ? Result{Status::ok, 0} : finish_blocks(out);
    wipe_state();
    status_ = Status::finished;
    return result;
  }

  // update() and finish() in one call, for example for a whole message. On failure nothing of
  // out is left written.
  Result finish(const unsigned char* in, std::size_t in_size, unsigned char* out,
                std::size_t out_capacity) noexcept {
    if (status_ != Status::ok) return {status_, 0};
    const std::size_t first = update_size(in_size);
    if (out_capacity < first || out_capacity - first < finish_size()) {
      return {Status::output_too_small, 0};
    }
    const Result head = update(in, in_size, out, out_capacity);
    if (head.status != Status::ok) return head;
    const Result tail = finish(out + head.size, out_capacity - head.size);
    if (tail.status != Status::ok) {
      if (head.size != 0) std::memset(out, 0, head.size);
      return tail;
    }
    return {Status::ok, head.size + tail.size};
  }

 private:
  // The length of the part before a mode suffix.
  static std::size_t cipher_part(const char* name) noexcept {
    if (name == nullptr) return 0;
    const std::size_t n = std::strlen(name);
    const char* dash = nullptr;
    for (const char* p = name; *p != '\0'; ++p) {
      if (*p == '-') dash = p;
    }
    if (dash == nullptr) return n;
    return find_mode(dash + 1, n - static_cast<std::size_t>(dash + 1 - name)) != nullptr
               ? static_cast<std::size_t>(dash - name)
               : n;
  }
  static LibraryCipher named_cipher(const char* name, const unsigned char* key,
                                    std::size_t key_size, int rounds) noexcept {
    char cipher[32] = {0};
    const std::size_t n = cipher_part(name);
    if (n < sizeof cipher)
      detail::copy(reinterpret_cast<unsigned char*>(cipher),
                   reinterpret_cast<const unsigned char*>(name), n);
    return LibraryCipher(cipher, key, key_size, rounds);
  }
  static Mode named_mode(const char* name) noexcept {
    const std::size_t n = cipher_part(name);
    if (name == nullptr || name[n] == '\0') return kDefaultMode;
    return find_mode(name + n + 1, std::strlen(name + n + 1))->mode;
  }
  Status name_status(const char* name) const noexcept {
    switch (owned_.status()) {
      case CIPHERKIT_OK:
        return Status::ok;
      case CIPHERKIT_ERROR_KEY_SIZE:
        return Status::bad_key_size;
      case CIPHERKIT_ERROR_ROUNDS:
        return Status::bad_rounds;
      default: {
        // A name with a dash whose last part is no mode and whose whole is no cipher is most
        // likely a mistyped mode.
        const char* dash = name == nullptr ? nullptr : std::strrchr(name, '-');
        int id = 0;
        if (dash != nullptr && cipherkit_cipher_id(name, &id) != CIPHERKIT_OK) {
          char before[32] = {0};
          const std::size_t n = static_cast<std::size_t>(dash - name);
          if (n < sizeof before) {
            detail::copy(reinterpret_cast<unsigned char*>(before),
                         reinterpret_cast<const unsigned char*>(name), n);
            if (cipherkit_cipher_id(before, &id) == CIPHERKIT_OK) return Status::unknown_mode;
          }
        }
        return Status::unknown_cipher;
      }
    }
  }
  // The errors that no new IV mends.
  static bool lasting(Status s) noexcept {
    return s == Status::padding_not_supported || s == Status::unknown_cipher ||
           s == Status::unknown_mode || s == Status::bad_key_size || s == Status::bad_rounds;
  }

  bool encrypting() const noexcept { return direction_ == Direction::encrypt; }
  bool padded() const noexcept { return padding_ == Padding::pkcs7; }
  bool stream_mode() const noexcept {
    return mode_ == Mode::cfb64 || mode_ == Mode::ofb || mode_ == Mode::ctr;
  }

  Status start(const unsigned char* iv, std::size_t iv_bytes) noexcept {
    if (iv_bytes != iv_size(mode_) || (iv_bytes != 0 && iv == nullptr)) return Status::bad_iv_size;
    if (padded() && stream_mode()) return Status::padding_not_supported;
    detail::copy(stream_mode() ? keystream_ : chain_, iv, iv_bytes);
    if (mode_ == Mode::ctr) counter_ = detail::load_be64(iv);
    return Status::ok;
  }

  // The stack buffer's capacity, cut to a multiple of the cipher's preferred run where that is
  // smaller.
  std::size_t run_blocks(std::size_t blocks) const noexcept {
    std::size_t run = detail::kMostRunBlocks;
    const std::size_t preferred = cipher_->preferred_blocks();
    if (preferred > 1 && preferred < run) run = run / preferred * preferred;
    return blocks < run ? blocks : run;
  }

  // Padded decryption holds the last block back, as only finish() knows it is the last.
  std::size_t block_output(std::size_t total) const noexcept {
    if (encrypting() || !padded()) return total / kBlockSize * kBlockSize;
    return total == 0 ? 0 : (total - 1) / kBlockSize * kBlockSize;
  }

  // The bytes after the last whole block that goes out wait in pending_.
  std::size_t update_blocks(const unsigned char* in, std::size_t n, unsigned char* out) noexcept {
    const std::size_t total = pending_size_ + n;
    const std::size_t out_size = block_output(total);
    if (out_size == 0) {
      detail::copy(pending_ + pending_size_, in, n);
      pending_size_ = total;
      return 0;
    }
    // All the bytes kept come from the end of in, since at least one block goes out. They are
    // saved first, because in place the output below may run over them.
    const std::size_t keep = total - out_size;
    unsigned char tail[kBlockSize];
    detail::copy(tail, in + (n - keep), keep);
    std::size_t blocks = out_size / kBlockSize;
    if (pending_size_ != 0) {
      const std::size_t fill = kBlockSize - pending_size_;
      const bool in_place = in == out;
      detail::copy(pending_ + pending_size_, in, fill);
      in += fill;
      --blocks;
      // The output now runs pending_size_ bytes ahead of the input, so in place the input moves
      // along first and no block is written over input not yet read.
      if (in_place) {
        if (blocks != 0) std::memmove(out + kBlockSize, in, blocks * kBlockSize);
        in = out + kBlockSize;
      }
      crypt_blocks(pending_, out, 1);
      out += kBlockSize;
    }
    crypt_blocks(in, out, blocks);
    detail::copy(pending_, tail, keep);
    pending_size_ = keep;
    detail::wipe(tail, sizeof tail);
    return out_size;
  }

  Result finish_blocks(unsigned char* out) noexcept {
    if (encrypting()) {
      if (!padded()) return {pending_size_ == 0 ? Status::ok : Status::not_whole_blocks, 0};
      const std::size_t n = kBlockSize - pending_size_;  // 1..8, a whole block when none pend
      std::memset(pending_ + pending_size_, static_cast<int>(n), n);
      crypt_blocks(pending_, out, 1);
      return {Status::ok, kBlockSize};
    }
    if (pending_size_ % kBlockSize != 0) return {Status::not_whole_blocks, 0};
    if (!padded()) return {Status::ok, 0};
    if (pending_size_ == 0) return {Status::bad_padding, 0};  // no block to hold the padding
    unsigned char last[kBlockSize];
    crypt_blocks(pending_, last, 1);
    const unsigned n = last[kBlockSize - 1];
    const bool good = padding_is_valid(last, n);
    if (good) detail::copy(out, last, kBlockSize - n);
    detail::wipe(last, sizeof last);
    if (!good) return {Status::bad_padding, 0};
    return {Status::ok, kBlockSize - n};
  }

  // PKCS#7: the last n bytes of the block all hold n, 1 <= n <= 8. Every byte is looked at and
  // no branch or index depends on the bytes, so the time taken does not show where it failed.
  static bool padding_is_valid(const unsigned char* block, unsigned n) noexcept {
    unsigned bad = (n - 1) >> 8;             // n == 0 wraps to all ones
    bad |= (unsigned{kBlockSize} - n) >> 8;  // n > 8 wraps likewise
    for (unsigned i = 0; i < kBlockSize; ++i) {
      // All ones when byte i is inside the padding, i.e. kBlockSize - i <= n.
      const unsigned inside = 0u - (((unsigned{kBlockSize} - i) - n - 1) >> 8 & 1);
      bad |= (block[i] ^ n) & inside;
    }
    return bad == 0;
  }

  // ECB and CBC; in and out are the same buffer or apart.
  void crypt_blocks(const unsigned char* in, unsigned char* out, std::size_t blocks) noexcept {
    if (blocks == 0) return;
    if (mode_ == Mode::ecb) {
      if (encrypting()) {
        cipher_->encrypt(in, out, blocks);
      } else {
        cipher_->decrypt(in, out, blocks);
      }
    } else if (encrypting()) {
      // CBC encryption: C_i = E(P_i xor C_(i-1)), each block waiting for the one before.
      for (std::size_t i = 0; i < blocks; ++i, in += kBlockSize, out += kBlockSize) {
        detail::xor_into(chain_, chain_, in, kBlockSize);
        cipher_->encrypt(chain_, chain_, 1);
        detail::copy(out, chain_, kBlockSize);
      }
    } else if (in != out) {
      // CBC decryption, P_i = D(C_i) xor C_(i-1), goes straight into out, since the ciphertext
      // stays in place for the xor.
      cipher_->decrypt(in, out, blocks);
      detail::xor_into(out, out, chain_, kBlockSize);
      detail::xor_into(out + kBlockSize, out + kBlockSize, in, (blocks - 1) * kBlockSize);
      detail::copy(chain_, in + (blocks - 1) * kBlockSize, kBlockSize);
    } else {
      // In place, each run's ciphertext is copied first, as the output overwrites it.
      unsigned char saved[detail::kMostRunBlocks * kBlockSize];
      while (blocks != 0) {
        const std::size_t run = run_blocks(blocks);
        const std::size_t bytes = run * kBlockSize;
        detail::copy(saved, in, bytes);
        cipher_->decrypt(saved, out, run);
        detail::xor_into(out, out, chain_, kBlockSize);
        detail::xor_into(out + kBlockSize, out + kBlockSize, saved, bytes - kBlockSize);
        detail::copy(chain_, saved + bytes - kBlockSize, kBlockSize);
        in += bytes;
        out += bytes;
        blocks -= run;
      }
    }
  }

  std::size_t update_stream(const unsigned char* in, std::size_t n, unsigned char* out) noexcept {
    std::size_t done = use_keystream(in, out, n);
    const std::size_t blocks = (n - done) / kBlockSize;
    if (blocks != 0) {
      crypt_stream_blocks(in + done, out + done, blocks);
      done += blocks * kBlockSize;
    }
    if (done < n) {
      next_keystream();
      done += use_keystream(in + done, out + done, n - done);
    }
    return n;
  }

  // In CFB the keystream bytes are replaced by the ciphertext bytes, which make the next block's
  // feedback.
  std::size_t use_keystream(const unsigned char* in, unsigned char* out, std::size_t n) noexcept {
    std::size_t i = 0;
    for (; i < n && used_ < kBlockSize; ++i, ++used_) {
      const unsigned char c = in[i];
      const unsigned char x = static_cast<unsigned char>(c ^ keystream_[used_]);
      out[i] = x;
      if (mode_ == Mode::cfb64) keystream_[used_] = encrypting() ? x : c;
    }
    return i;
  }

  // With the keystream block spent, keystream_ holds the feedback.
  void next_keystream() noexcept {
    if (mode_ == Mode::ctr) detail::store_be64(keystream_, counter_++);
    cipher_->encrypt(keystream_, keystream_, 1);
    used_ = 0;
  }

  // Starts with the keystream block spent.
  void crypt_stream_blocks(const unsigned char* in, unsigned char* out,
                           std::size_t blocks) noexcept {
    if (mode_ == Mode::ofb || (mode_ == Mode::cfb64 && encrypting())) {
      // Each keystream block needs the one before (OFB) or the ciphertext before (CFB).
      for (std::size_t i = 0; i < blocks; ++i, in += kBlockSize, out += kBlockSize) {
        cipher_->encrypt(keystream_, keystream_, 1);
        if (mode_ == Mode::cfb64) {
          detail::xor_into(keystream_, keystream_, in, kBlockSize);
          detail::copy(out, keystream_, kBlockSize);
        } else {
          detail::xor_into(out, in, keystream_, kBlockSize);
        }
      }
      return;
    }
    // CTR and CFB decryption can hand the cipher many blocks per call.
    unsigned char keystream_run[detail::kMostRunBlocks * kBlockSize];
    const std::size_t used = run_blocks(blocks) * kBlockSize;
    while (blocks != 0) {
      const std::size_t run = run_blocks(blocks);
      const std::size_t bytes = run * kBlockSize;
      if (mode_ == Mode::ctr) {
        for (std::size_t i = 0; i < run; ++i) {
          detail::store_be64(keystream_run + i * kBlockSize, counter_++);
        }
      } else {
        detail::copy(keystream_run, keystream_, kBlockSize);
        detail::copy(keystream_run + kBlockSize, in, bytes - kBlockSize);
        // The next feedback is saved before out is written, since out may be in.
        detail::copy(keystream_, in + bytes - kBlockSize, kBlockSize);
      }
      cipher_->encrypt(keystream_run, keystream_run, run);
      detail::xor_into(out, in, keystream_run, bytes);
      in += bytes;
      out += bytes;
      blocks -= run;
    }
    detail::wipe(keystream_run, used);
  }

  void wipe_state() noexcept {
    detail::wipe(chain_, sizeof chain_);
    detail::wipe(keystream_, sizeof keystream_);
    detail::wipe(pending_, sizeof pending_);
    detail::wipe(&counter_, sizeof counter_);
  }

  // The cipher made from a name; otherwise it stays unmade (id 0) and unused.
  LibraryCipher owned_{0, nullptr, 0};
  const BlockCipher* cipher_;
  Mode mode_;
  Direction direction_;
  Padding padding_;
  Status status_ = Status::ok;
  // CBC's last ciphertext block, first the IV.
  unsigned char chain_[kBlockSize] = {};
  // The stream modes' keystream block, whose bytes CFB replaces with the ciphertext; in CFB and
  // OFB it starts as the IV.
  unsigned char keystream_[kBlockSize] = {};
  // Input not yet transformed; in padded decryption, up to a whole block.
  unsigned char pending_[kBlockSize] = {};
  std::size_t pending_size_ = 0;
  // The bytes of keystream_ spent; the IV itself is no keystream.
  std::size_t used_ = kBlockSize;
  // CTR's next counter block.
  std::uint64_t counter_ = 0;
};

}  // namespace cipherkit

#endif  // CIPHERKIT_MODES_H
