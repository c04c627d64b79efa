// cipherkit_bench_modes: CBC encryption and CTR (SP 800-38A) over a 64 MiB message in memory,
// this library through cipherkit_modes.h against the peers' own modes, and `cipherkit encrypt`
// streaming a 64 MiB file against the library's rate for the same cipher and mode.
//
// Ours is a ModeCipher over the cipher description's keyed cipher, fed in 64 KiB pieces; each
// peer makes its own mode object and encrypts the whole message in one call. Keys: DES, triple DES
// (three keys), RC5-32/12/16 and IDEA as in the block benchmark; CAST-128 with a 16-byte key
// (RFC 2144 B.1), the size every peer takes. Before anything is timed, every row must produce the
// same ciphertext as ours on the timed message (the tool's --out file too); then the rows run in a
// new random order in each round and each keeps its best time.
//
// Options: --smoke (a small message, every row once, checks only), --rounds=N (default 5),
// --markdown=PATH (also write the table there).
#include "modes_bench.h"

#include <cipherkit.h>
#include <cipherkit_modes.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench.h"
#include "client/bytes.h"
#include "client/ciphers.h"

namespace cipherkit_client {
namespace {

using cipherkit::Mode;

// The key each library is keyed with (hex), by Cipher.
const char* const kKeys[kCipherCount] = {
    "0123456789ABCDEF", "0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123",
    "915F4619BE41B2516355A50110A9CE91", "3A984E2000195DB32EE501C8C47CEA60",
    "0123456712345678234567893456789A"};
const char* const kIvHex = "1234567890ABCDEF";
constexpr std::size_t kPiece = 64 << 10;  // ours is fed in pieces of this size

using cipherkit::mode_name;

// The bytes of hex text written in this file.
Bytes hex_bytes(const char* text) { return from_hex(text).bytes; }

// Ours: the library's cipher (the C interface's, which takes every key size and runs the
// multi-block routines) in a ModeCipher, fed in 64 KiB pieces.
Encrypt ours_row(Cipher c, Mode mode) {
  return [c, mode](const Bytes& key, const unsigned char* iv, const unsigned char* in,
                   unsigned char* out, std::size_t n) {
    const KeyedCipher keyed = make_library_cipher(kCiphers[c], key.data(), key.size(), 0);
    cipherkit::ModeCipher cipher(*keyed, mode, cipherkit::Direction::encrypt,
                                 cipherkit::Padding::none, iv, cipherkit::kBlockSize);
    std::size_t done = 0;
    for (std::size_t at = 0; at < n; at += kPiece) {
      const std::size_t size = std::min(kPiece, n - at);
      const cipherkit::Result r = cipher.update(in + at, size, out + done, size + 8);
      if (r.status != cipherkit::Status::ok) throw std::runtime_error("ours: update failed");
      done += r.size;
    }
    const cipherkit::Result last = cipher.finish(out + done, 8);
    if (last.status != cipherkit::Status::ok || done + last.size != n) {
      throw std::runtime_error("ours: finish failed");
    }
  };
}

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Row {
  Cipher cipher;
  Mode mode;
  std::string library;  // "cipherkit", a peer's label, or "cipherkit encrypt"
  std::function<void()> run;
  std::function<void()> before;        // untimed, before each run (may be empty)
  std::function<bool()> same_as_ours;  // after run: the output is ours
  double best = 1e300;                 // seconds
};

int run(int argc, char** argv) {
  RoundOptions options;
  options.rounds = 5;
  if (!parse_round_options(argc, argv, "cipherkit_bench_modes", &options)) return 2;
  const bool smoke = options.smoke;
  int rounds = options.rounds;
  const std::string markdown = options.markdown;
  // The smoke message is not a whole number of pieces, so ours also takes a short last piece.
  const std::size_t size = smoke ? 3 * kPiece + 200 * 8 : std::size_t(64) << 20;
  if (smoke) rounds = 0;

  std::vector<unsigned char> plain(size);
  std::uint32_t x = 2463534242u;
  for (unsigned char& b : plain) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    b = static_cast<unsigned char>(x >> 24);
  }
  const Bytes iv = hex_bytes(kIvHex);
  // The tool's files go to a tmpfs where there is one, so that its fsync before the rename of
  // --out costs no disk write: the row is about the streaming, not the disk.
  const bool shm = access("/dev/shm", W_OK) == 0;
  std::string dir = (shm ? std::string("/dev/shm") : temp_dir()) + "/cipherkit-bench-modes-XXXXXX";
  if (mkdtemp(&dir[0]) == nullptr) throw std::runtime_error("mkdtemp failed");
  const std::string in_path = dir + "/plain", out_path = dir + "/out";
  struct Cleanup {
    std::string dir, a, b;
    ~Cleanup() {
      std::remove(a.c_str());
      std::remove(b.c_str());
      std::remove(dir.c_str());
    }
  } cleanup{dir, in_path, out_path};
  {
    std::ofstream file(in_path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(plain.data()), std::streamsize(size));
    if (!file) throw std::runtime_error("cannot write " + in_path);
  }

  // The peers that were built in, in the order of the block benchmark's columns; the list
  // ends in a null entry, so that it is never empty.
  std::vector<PeerModes> peers;
  using MakePeer = PeerModes (*)();
  for (MakePeer make : std::initializer_list<MakePeer>{CIPHERKIT_BENCH_PEER_MODES nullptr}) {
    if (make != nullptr) peers.push_back(make());
  }

  // Ours writes its own buffer, the reference; the peers share one.
  std::vector<std::vector<unsigned char>> ours(2 * kCipherCount);
  std::vector<unsigned char> theirs(size);
  std::vector<Row> rows;
  for (int c = 0; c < kCipherCount; ++c) {
    const Cipher cipher = static_cast<Cipher>(c);
    const Bytes key = hex_bytes(kKeys[c]);
    for (Mode mode : {Mode::cbc, Mode::ctr}) {
      std::vector<unsigned char>& reference = ours[2 * c + (mode == Mode::ctr)];
      reference.resize(size);
      const Encrypt mine = ours_row(cipher, mode);
      rows.push_back(
          {cipher,
           mode,
           "cipherkit",
           [&, mine, key] { mine(key, iv.data(), plain.data(), reference.data(), size); },
           {},
           [] { return true; }});
      for (const PeerModes& peer : peers) {
        const Encrypt f = peer.row(cipher, mode);
        if (!f) continue;
        rows.push_back({cipher,
                        mode,
                        peer.label,
                        [&, f, key] { f(key, iv.data(), plain.data(), theirs.data(), size); },
                        {},
                        [&] { return theirs == reference; }});
      }
      std::vector<std::string> tool = {CIPHERKIT_BENCH_TOOL,
                                       "encrypt",
                                       std::string(kCiphers[c].name) + "-" + mode_name(mode),
                                       "--key",
                                       kKeys[c],
                                       "--iv",
                                       kIvHex,
                                       "--no-padding",
                                       "--in",
                                       in_path,
                                       "--out",
                                       out_path};
      // The tool refuses --no-padding for the modes that never pad.
      if (mode != Mode::ecb && mode != Mode::cbc) tool.erase(tool.begin() + 7);
      rows.push_back({cipher, mode, "cipherkit encrypt",
                      [tool] {
                        std::string ignored;
                        if (!run_for_output(tool, &ignored)) {
                          throw std::runtime_error("cipherkit encrypt failed");
                        }
                      },
                      // The last run's --out goes first: freeing its pages is not the
                      // tool's work.
                      [out_path] { std::remove(out_path.c_str()); },
                      [&, out_path] {
                        std::ifstream file(out_path, std::ios::binary);
                        std::vector<unsigned char> got(size + 1);
                        file.read(reinterpret_cast<char*>(got.data()), std::streamsize(size + 1));
                        return std::size_t(file.gcount()) == size &&
                               std::equal(reference.begin(), reference.end(), got.begin());
                      }});
    }
  }

  // The checks: rows run in table order, so each cipher and mode's reference is made first.
  int failures = 0;
  for (Row& row : rows) {
    row.run();
    if (!row.same_as_ours()) {
      std::cerr << row.library << " " << kCiphers[row.cipher].name << "-" << mode_name(row.mode)
                << ": not the same ciphertext as cipherkit's\n";
      ++failures;
    }
  }
  if (failures != 0) return 1;
  std::cerr << rows.size() << " rows: every library gives cipherkit's ciphertext\n";
  if (smoke) return 0;

  std::mt19937 shuffle(12345);
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (int round = 0; round < rounds; ++round) {
    std::shuffle(order.begin(), order.end(), shuffle);
    for (std::size_t i : order) {
      if (rows[i].before) rows[i].before();
      const double start = now();
      rows[i].run();
      rows[i].best = std::min(rows[i].best, now() - start);
    }
    std::cerr << "round " << round + 1 << " of " << rounds << "\n";
  }

  // One line per cipher and mode: MB/s of each library, ours / fastest peer, CLI / library.
  std::ostringstream table;
  table << "MB/s (10^6 bytes) over " << (size >> 20) << " MiB, best of " << rounds
        << " interleaved rounds.\n\n| Cipher, mode | cipherkit";
  for (const PeerModes& peer : peers) table << " | " << peer.label;
  table << " | cipherkit encrypt | Fastest peer | Ours / fastest | CLI / library |\n|---|";
  for (std::size_t i = 0; i < peers.size() + 5; ++i) table << "---:|";
  table << "\n";
  for (int c = 0; c < kCipherCount; ++c) {
    for (Mode mode : {Mode::cbc, Mode::ctr}) {
      auto rate = [&](const std::string& library) {
        for (const Row& row : rows) {
          if (row.cipher == c && row.mode == mode && row.library == library) {
            return double(size) / row.best / 1e6;
          }
        }
        return 0.0;
      };
      const double mine = rate("cipherkit"), cli = rate("cipherkit encrypt");
      double fastest = 0;
      std::string fastest_label;
      char cell[64];
      table << "| " << kCiphers[c].name << "-" << mode_name(mode);
      std::snprintf(cell, sizeof cell, " | %.1f", mine);
      table << cell;
      for (const PeerModes& peer : peers) {
        const double r = rate(peer.label);
        if (r > fastest) fastest = r, fastest_label = peer.label;
        if (r > 0) std::snprintf(cell, sizeof cell, " | %.1f", r);
        table << (r > 0 ? cell : " | ");
      }
      std::snprintf(cell, sizeof cell, " | %.1f | ", cli);
      table << cell << fastest_label;
      std::snprintf(cell, sizeof cell, " | %.2f× | %.2f× |\n", fastest > 0 ? mine / fastest : 0.0,
                    cli / mine);
      table << cell;
    }
  }
  write_table(table.str(), markdown);
  return 0;
}

}  // namespace
}  // namespace cipherkit_client

int main(int argc, char** argv) {
  return cipherkit_client::round_main("cipherkit_bench_modes", cipherkit_client::run, argc, argv);
}
