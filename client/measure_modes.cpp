// The mode operations of client/measure.h: a ModeCipher of cipherkit_modes.h over the library's
// cipher, one 64 KiB message per call. Each (cipher, direction) pair is its own instantiation, so
// that a row's function pointer needs no table look-up of its own.
// SPDX-License-Identifier: MIT
#include <memory>
#include <utility>

#include "client/measure.h"

namespace cipherkit_client {
namespace {

// Builds a table of timed rows, one per cipher and mode direction, on the first call of
// mode_operation_count or mode_operation. The keyed ciphers and buffers are made separately, when
// a row first runs, so that run also pays for keying every cipher. All rows share those ciphers
// and one output buffer without locking, so they must run one at a time.
constexpr std::size_t kCipherCount = sizeof kCiphers / sizeof kCiphers[0];
constexpr unsigned char kIv[cipherkit::kBlockSize] = {0x12, 0x34, 0x56, 0x78,
                                                      0x90, 0xab, 0xcd, 0xef};

// The keyed ciphers and the buffers, made on first use and never destroyed.
struct ModeState {
  std::unique_ptr<cipherkit::LibraryCipher> ciphers[kCipherCount];
  alignas(64) unsigned char in[kModeMessageBytes];
  // One block longer than the message, so that finish still has room after update has written up
  // to the whole message.
  alignas(64) unsigned char out[kModeMessageBytes + cipherkit::kBlockSize];
  ModeState() {
    for (std::size_t i = 0; i < kCipherCount; ++i) {
      const Bytes& key = measured_vector(kCiphers[i]).key;
      ciphers[i] = std::make_unique<cipherkit::LibraryCipher>(kCiphers[i].library_id, key.data(),
                                                              key.size());
    }
    fill_pattern(in, sizeof in, 4);
  }
};

ModeState& mode_state() {
  static ModeState* const s = new ModeState;
  return *s;
}

template <std::size_t I, std::size_t R>
std::uint64_t run_mode(std::size_t calls) {
  constexpr ModeRow row = kModeRows[R];
  ModeState& s = mode_state();
  return repeated(calls, [&]() -> std::uint64_t {
    // Each call starts again from kIv, so it repeats the same work and includes the mode's set-up.
    // Padding::none fits because 64 KiB is a whole number of blocks.
    cipherkit::ModeCipher mode(*s.ciphers[I], row.mode, row.direction, cipherkit::Padding::none,
                               kIv, cipherkit::iv_size(row.mode));
    const cipherkit::Result r = mode.update(s.in, sizeof s.in, s.out, sizeof s.out);
    const cipherkit::Result last = mode.finish(s.out + r.size, sizeof s.out - r.size);
    // A failure in either step adds 0 to the fold; otherwise the first output byte ties the
    // returned value to the work.
    return r.status == cipherkit::Status::ok && last.status == cipherkit::Status::ok ? s.out[0] : 0;
  });
}

// The comma fold runs left to right, so a cipher's rows keep the order of kModeRows.
template <std::size_t I, std::size_t... R>
void add_cipher(std::vector<Operation>& operations, std::index_sequence<R...>) {
  const std::string name = kCiphers[I].name;
  (operations.push_back({kCiphers[I].name, name + " " + mode_row_name(kModeRows[R]) + ", 64 KiB",
                         Kind::kMessage, kModeMessageBytes, run_mode<I, R>}),
   ...);
}

template <std::size_t... I>
std::vector<Operation> all_mode_operations(std::index_sequence<I...>) {
  std::vector<Operation> operations;
  (add_cipher<I>(operations, std::make_index_sequence<kModeRowCount>()), ...);
  return operations;
}

const std::vector<Operation>& mode_operations() {
  static const std::vector<Operation> table =
      all_mode_operations(std::make_index_sequence<kCipherCount>());
  return table;
}

}  // namespace

std::string mode_row_name(const ModeRow& row) {
  std::string name = cipherkit::mode_name(row.mode);
  // CBC alone has two entries in kModeRows, so it needs the suffix to keep names distinct for
  // find_mode_row.
  if (row.mode == cipherkit::Mode::cbc) {
    name += row.direction == cipherkit::Direction::encrypt ? "-encrypt" : "-decrypt";
  }
  return name;
}

bool operator==(const ModeRow& a, const ModeRow& b) {
  return a.mode == b.mode && a.direction == b.direction;
}

// The result points into this translation unit's own copy of kModeRows, so compare it with other
// rows through operator==, not by address.
const ModeRow* find_mode_row(const std::string& name) {
  for (const ModeRow& row : kModeRows) {
    if (mode_row_name(row) == name) return &row;
  }
  return nullptr;
}

std::size_t mode_operation_count() { return mode_operations().size(); }

// The index is not checked: it must be below mode_operation_count().
const Operation& mode_operation(std::size_t index) { return mode_operations()[index]; }

}  // namespace cipherkit_client
