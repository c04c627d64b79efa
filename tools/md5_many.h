// The MD5 (RFC 1321) digests of many files at once, for `cipherkit md5 FILE...` and `--check`:
// several files read and digested together in the lanes of the multi-lane core, a lane taking
// the next file as soon as its own ends, on a pool of threads, with the results handed back in
// the order of the names.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_TOOLS_MD5_MANY_H
#define CIPHERKIT_TOOLS_MD5_MANY_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace cipherkit_cli {

// What became of one name.
struct Md5FileResult {
  enum class Kind {
    kDigest,  // digest holds the MD5 of the file's bytes up to the end of file met while reading
    kError,   // error holds the errno of the open or read that failed
    kOther,   // "-", or not a regular file (a directory, a pipe, a device): not opened here, so
              // that the caller opens it once, its usual way
  };
  Kind kind = Kind::kOther;
  unsigned char digest[16] = {};
  int error = 0;
};

struct Md5ManyOptions {
  // The most threads, the calling thread included; 0: as many as there are CPUs the process
  // may run on. Fewer run for few names: one name to a thread while there are no more names
  // than threads, and past that at least 8 names to a thread (a thread's lanes cost nearly as
  // much time however few of them are busy).
  unsigned jobs = 0;
  // The most files each thread digests at once, at most kMd5LanesMax; 0: as many as the core
  // computes at once (md5_lanes_width()), but at most 16.
  unsigned lanes = 0;
  // Bytes read from a file at a time; each lane has a buffer of this size (and 64 bytes more).
  // 0: kMd5ManyBuffers shared out among the threads' lanes, at most 64 KiB each (and a thread
  // has fewer lanes when its share is less than 4 KiB a lane).
  std::size_t chunk = 0;
};

// The buffers of all threads together when the chunk size is left to md5_many: small enough to
// stay in the processor's caches while the threads copy files into them and digest them there.
// (With 16 lanes of 64 KiB on each of 15 threads, 15 MiB, the digests of many small files come
// at half the speed.)
constexpr std::size_t kMd5ManyBuffers = 4 << 20;

// The number of CPUs this process may run on (its affinity mask on Linux), at least 1.
unsigned md5_many_cpus();

// Digests the named files and calls deliver(i, result) for every name, i = 0, 1, ... in order,
// on the calling thread, each as soon as it and all before it are done. Regular files are
// opened once each and read to the end of file, however their size changes meanwhile (as
// md5sum reads them); other names are only looked at (stat), not opened.
// Memory: the threads x lanes buffers of chunk + 64 bytes (by default at most 4 MiB in all, or
// 4 KiB for each thread where there are more than 1024, and 1 MiB for each thread), the
// threads' stacks, and 32 bytes or so for each name. At most threads x lanes files are open at
// a time, planned within half of the descriptors the process has left under its limit on open
// files (RLIMIT_NOFILE). Running out of descriptors all the same (EMFILE, ENFILE) is not a
// file's error: its open waits for another of the run's files to close, and fails only when the
// run holds none open. Every file is closed before this returns, also when deliver throws: the
// exception then ends the run (the remaining names are not delivered) and is passed on. Fewer
// threads run when the system refuses to start more.
void md5_many(const std::vector<std::string>& names, const Md5ManyOptions& options,
              const std::function<void(std::size_t, const Md5FileResult&)>& deliver);

}  // namespace cipherkit_cli

#endif  // CIPHERKIT_TOOLS_MD5_MANY_H
