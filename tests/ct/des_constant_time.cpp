// The constant-time check of the bitsliced DES and triple DES paths, run under valgrind's
// memcheck: the key records and the blocks are marked undefined (memcheck's client requests), the
// n-block calls run on every path the machine runs under valgrind, and memcheck must report no
// conditional jump, move or address that depends on them. As a control, the one-block table
// routines are checked the same way and must be reported, so that the check can fail.
//
// Exit status 0 when both hold, 1 when either fails, 77 (skipped) when not run under valgrind or
// built without <valgrind/memcheck.h>. `--table` checks the one-block routines as if they were a
// path under test, to show the failure: it exits 1.
// SPDX-License-Identifier: MIT
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cpu/cpu.h"
#include "des/des.h"

#if defined(__has_include)
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define CIPHERKIT_HAVE_MEMCHECK 1
#endif
#endif

#ifdef CIPHERKIT_HAVE_MEMCHECK
namespace {

struct Case {
  const char* name;
  bool triple;
  bool encrypt;
};

const Case kCases[] = {
    {"des encrypt", false, true},
    {"des decrypt", false, false},
    {"3des encrypt", true, true},
    {"3des decrypt", true, false},
};

// Runs work() on undefined records and blocks; returns the errors memcheck reported meanwhile.
template <class Work>
unsigned long errors_of(DES_ks* ks, std::vector<unsigned char>& data, const Work& work) {
  VALGRIND_MAKE_MEM_UNDEFINED(ks, 3 * sizeof(DES_ks));
  VALGRIND_MAKE_MEM_UNDEFINED(data.data(), data.size());
  const unsigned long before = VALGRIND_COUNT_ERRORS;
  work();
  const unsigned long after = VALGRIND_COUNT_ERRORS;
  VALGRIND_MAKE_MEM_DEFINED(ks, 3 * sizeof(DES_ks));
  VALGRIND_MAKE_MEM_DEFINED(data.data(), data.size());
  return after - before;
}

// The n-block call of a case, in place over the n blocks of data.
void run_blocks(const DES_ks* ks, const Case& c, unsigned char* data, std::size_t n) {
  if (c.triple) {
    des_ede3_crypt_blocks(&ks[0], &ks[1], &ks[2], data, data, n, c.encrypt);
  } else {
    des_crypt_blocks(&ks[0], data, data, n, c.encrypt);
  }
}

// The one-block table routine of a case, on one block.
void run_one_block(const DES_ks* ks, const Case& c, unsigned char* block) {
  if (!c.triple) {
    des_crypt_block(block, &ks[0], des_sp_table, c.encrypt ? 1 : 0);
  } else if (c.encrypt) {
    des_ede3_encrypt_block(block, &ks[0], &ks[1], &ks[2], des_sp_table);
  } else {
    des_ede3_decrypt_block(block, &ks[0], &ks[1], &ks[2], des_sp_table);
  }
}

// Every case on every path the machine runs under valgrind: false if memcheck reported any.
// `checked` counts the paths that ran.
bool check_paths(DES_ks* ks, unsigned& checked) {
  bool ok = true;
  for (cipherkit::CpuPath path : cipherkit::kCpuPaths) {
    const char* name = cipherkit::cpu_path_name(path);
    if (!cipherkit::cpu_use(path)) {
      std::printf("%-8s not run: the machine (as valgrind shows it) lacks it\n", name);
      continue;
    }
    // Two full batches of the path's widest kernel and one padded: no block is left to the
    // one-block routine.
    const std::size_t width = des_parallel_blocks(), n = 3 * width - 1;
    for (const Case& c : kCases) {
      std::vector<unsigned char> data(8 * n, 0x5A);
      const unsigned long errors = errors_of(ks, data, [&] { run_blocks(ks, c, data.data(), n); });
      std::printf("%-8s %-13s %5zu blocks: %lu memcheck errors%s\n", name, c.name, n, errors,
                  errors == 0 ? "" : "  FAILED");
      if (errors != 0) ok = false;
    }
    ++checked;
  }
  return ok;
}

// The control: one block at a time through the table routines, which memcheck must catch (or,
// with table_as_path, must not, to show the failure). Adds the errors to table_errors.
bool check_control(DES_ks* ks, bool table_as_path, unsigned long& table_errors) {
  bool ok = true;
  for (const Case& c : kCases) {
    std::vector<unsigned char> block(8, 0x5A);
    const unsigned long errors = errors_of(ks, block, [&] { run_one_block(ks, c, block.data()); });
    std::printf("table    %-13s     1 block:  %lu memcheck errors (%s)\n", c.name, errors,
                table_as_path ? (errors == 0 ? "ok" : "FAILED")
                              : (errors != 0 ? "the control, caught as it must be"
                                             : "the control NOT caught: FAILED"));
    table_errors += errors;
    if (table_as_path ? errors != 0 : errors == 0) ok = false;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const bool table_as_path = argc > 1 && std::strcmp(argv[1], "--table") == 0;
  if (!RUNNING_ON_VALGRIND) {
    std::puts("skipped: not running under valgrind");
    return 77;
  }
  DES_ks ks[3];
  const unsigned char keys[24] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                  0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10,
                                  0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67};
  for (int i = 0; i < 3; ++i) des_make_schedule(keys + 8 * i, &ks[i]);
  unsigned checked = 0;
  unsigned long table_errors = 0;
  bool ok = check_paths(ks, checked);
  ok = check_control(ks, table_as_path, table_errors) && ok;
  if (checked == 0) {
    std::puts("no bitsliced path could run");
    ok = false;
  }
  std::printf("%s: %u paths checked, table routines reported %lu times\n",
              ok ? "constant-time check passed" : "constant-time check FAILED", checked,
              table_errors);
  return ok ? 0 : 1;
}
#else
int main() {
  std::puts("skipped: built without <valgrind/memcheck.h>");
  return 77;
}
#endif
