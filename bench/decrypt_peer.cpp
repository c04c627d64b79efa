// cipherkit_bench_decrypt_<peer>: one peer's own mode over a whole file, as a whole process, for
// the benchmark's rows that time `cipherkit decrypt` as a process (modes_process.cpp):
//   cipherkit_bench_decrypt_<peer> CIPHER ROW KEY-HEX IV-HEX IN OUT
// ROW is one of the benchmark's directions (cbc-decrypt, ctr, ...). The file is read whole,
// transformed in one call of the peer's mode and written out.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "modes_bench.h"

namespace cipherkit_bench {
namespace {

std::vector<unsigned char> read_file(const char* path) {
  const int fd = open(path, O_RDONLY);
  if (fd < 0) throw std::runtime_error(std::string("cannot open ") + path);
  const off_t size = lseek(fd, 0, SEEK_END);
  std::vector<unsigned char> data(size > 0 ? std::size_t(size) : 0);
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t got = pread(fd, data.data() + done, data.size() - done, off_t(done));
    if (got <= 0) throw std::runtime_error(std::string("cannot read ") + path);
    done += std::size_t(got);
  }
  close(fd);
  return data;
}

void write_file(const char* path, const std::vector<unsigned char>& data) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) throw std::runtime_error(std::string("cannot create ") + path);
  for (std::size_t done = 0; done < data.size();) {
    const ssize_t put = write(fd, data.data() + done, data.size() - done);
    if (put <= 0) throw std::runtime_error(std::string("cannot write ") + path);
    done += std::size_t(put);
  }
  if (close(fd) != 0) throw std::runtime_error(std::string("cannot write ") + path);
}

int run(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s CIPHER ROW KEY-HEX IV-HEX IN OUT\n", argv[0]);
    return 2;
  }
  const ModeRow* row = find_mode_row(argv[2]);
  const Crypt crypt = row ? CIPHERKIT_BENCH_PEER_MODES().row(argv[1], *row) : Crypt();
  if (!crypt) throw std::runtime_error("the peer has no such cipher or mode");
  const std::vector<unsigned char> in = read_file(argv[5]);
  std::vector<unsigned char> out(in.size());
  crypt(from_hex(argv[3]).bytes, from_hex(argv[4]).bytes.data(), in.data(), out.data(), in.size());
  write_file(argv[6], out);
  return 0;
}

}  // namespace
}  // namespace cipherkit_bench

int main(int argc, char** argv) {
  try {
    return cipherkit_bench::run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
}
