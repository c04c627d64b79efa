// cipherkit_bench_modes: our rows, a ModeCipher of cipherkit_modes.h over the library's cipher
// (the C interface's, which runs the multi-block routines), on a chosen processor path.
#include "modes_ours.h"

#include <algorithm>
#include <stdexcept>

namespace cipherkit_bench {

// The order of kCpuPaths is kept, and callers depend on it: check_rows takes the first path as its
// reference, process_jobs the last one's speed.
std::vector<cipherkit::CpuPath> runnable_paths() {
  std::vector<cipherkit::CpuPath> paths;
  for (cipherkit::CpuPath path : cipherkit::kCpuPaths) {
    if (cipherkit::cpu_can_run(path)) paths.push_back(path);
  }
  return paths;
}

Crypt ours_row(const CipherDescription& cipher, const ModeRow& row, cipherkit::CpuPath path) {
  // The cipher is held by reference, so the description must outlive the Crypt; row and path are
  // copies.
  return [&cipher, row, path](const Bytes& key, const unsigned char* iv, const unsigned char* in,
                              unsigned char* out, std::size_t n) {
    // Set on every call, since rows run interleaved and the previous one may have selected another
    // path.
    if (!cipherkit::cpu_use(path)) throw std::runtime_error("ours: the path cannot run here");
    const KeyedCipher keyed = make_library_cipher(cipher, key.data(), key.size(), 0);
    cipherkit::ModeCipher mode(*keyed, row.mode, row.direction, cipherkit::Padding::none, iv,
                               cipherkit::iv_size(row.mode));
    std::size_t done = 0;
    for (std::size_t at = 0; at < n; at += kOursPiece) {
      // 150000 bytes go in as 65536, 65536 and 18928.
      const std::size_t size = std::min(kOursPiece, n - at);
      const cipherkit::Result r = mode.update(in + at, size, out + done, size + 8);
      if (r.status != cipherkit::Status::ok) throw std::runtime_error("ours: update failed");
      // Output is counted apart from input, as update reports how much it wrote.
      done += r.size;
    }
    const cipherkit::Result last = mode.finish(out + done, 8);
    // Without padding the output must total exactly n bytes.
    if (last.status != cipherkit::Status::ok || done + last.size != n) {
      throw std::runtime_error("ours: finish failed");
    }
  };
}

}  // namespace cipherkit_bench
