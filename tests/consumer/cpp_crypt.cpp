// A C++ program built only against the installed library and its headers: c_crypt.c's job
// through cipherkit_modes.h's ModeCipher made from a name.
//   cpp_crypt encrypt|decrypt NAME KEY_FILE [IV_FILE] [ROUNDS]
#include <cipherkit_modes.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<unsigned char> read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  // Stream-buffer iterators take raw bytes without skipping whitespace; the {} is the
  // end-of-stream iterator.
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

int fail(const char* name, cipherkit::Status status) {
  std::cerr << "cpp_crypt: " << name << ": " << cipherkit::describe(status) << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 6) {
    std::cerr << "usage: cpp_crypt encrypt|decrypt NAME KEY_FILE [IV_FILE] [ROUNDS]\n";
    return 2;
  }
  const auto direction = std::string(argv[1]) == "encrypt" ? cipherkit::Direction::encrypt
                                                           : cipherkit::Direction::decrypt;
  const std::vector<unsigned char> key = read_file(argv[3]);
  // An empty IV_FILE argument means no IV, which lets ROUNDS be given without one: NAME KEY_FILE
  // "" 12.
  const std::vector<unsigned char> iv =
      argc >= 5 && argv[4][0] != '\0' ? read_file(argv[4]) : std::vector<unsigned char>();
  cipherkit::ModeCipher mode(argv[2], direction, key.data(), key.size(), iv.data(), iv.size(),
                             cipherkit::Padding::pkcs7, argc == 6 ? std::atoi(argv[5]) : 0);
  if (mode.status() != cipherkit::Status::ok) return fail(argv[2], mode.status());
  // The extra block leaves room for a call that returns more than it was given, from bytes held
  // over or padding.
  std::vector<unsigned char> in(4096), out(4096 + cipherkit::kBlockSize);
  for (;;) {
    const std::size_t got = std::fread(in.data(), 1, in.size(), stdin);
    if (got == 0) break;
    const cipherkit::Result r = mode.update(in.data(), got, out.data(), out.size());
    // Output of earlier chunks is already written by now, so only the exit status tells a caller
    // that it is incomplete.
    if (r.status != cipherkit::Status::ok) return fail(argv[2], r.status);
    std::fwrite(out.data(), 1, r.size, stdout);
  }
  // Must follow the last update: PKCS#7 adds a whole block even when the input ends on a block
  // boundary.
  const cipherkit::Result last = mode.finish(out.data(), out.size());
  if (last.status != cipherkit::Status::ok) return fail(argv[2], last.status);
  std::fwrite(out.data(), 1, last.size, stdout);
  // Buffered output may fail only when flushed, so the flush decides the exit status.
  return std::fflush(stdout) == 0 ? 0 : 1;
}
