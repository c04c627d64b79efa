// Byte-order, unaligned-access and rotation helpers, the only place where the library turns
// bytes into words and back, and the compiler directives the algorithms share.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_SRC_BITS_H
#define CIPHERKIT_SRC_BITS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

// For the steps of the key schedules and block transforms, whose speed depends on being laid out
// together with their callers.
#if defined(__GNUC__)
#define CIPHERKIT_FORCE_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define CIPHERKIT_FORCE_INLINE __forceinline
#else
#define CIPHERKIT_FORCE_INLINE inline
#endif

// For code that needs a stack frame of its own.
#if defined(__GNUC__)
#define CIPHERKIT_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define CIPHERKIT_NOINLINE __declspec(noinline)
#else
#define CIPHERKIT_NOINLINE
#endif

namespace cipherkit {

// Blocks are host-order word pairs at any address. memcpy keeps the access defined for any
// alignment, and compilers emit a single move for it.
inline std::uint32_t load_u32_host(const unsigned char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void store_u32_host(unsigned char* p, std::uint32_t v) { std::memcpy(p, &v, sizeof v); }

// Lets a caller-owned record or a table be read and written through load_u32_host and
// store_u32_host, whatever its alignment.
template <typename T>
inline const unsigned char* bytes_of(const T* p) {
  return static_cast<const unsigned char*>(static_cast<const void*>(p));
}

template <typename T>
inline unsigned char* bytes_of(T* p) {
  return static_cast<unsigned char*>(static_cast<void*>(p));
}

constexpr std::uint32_t load_u32_le(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

constexpr std::uint32_t load_u32_be(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
         std::uint32_t{p[3]};
}

constexpr std::uint16_t load_u16_be(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

inline void store_u32_le(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

inline void store_u32_be(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

// The (-n & 31) form keeps n == 0 defined and compiles to one rotate.
constexpr std::uint32_t rotl32(std::uint32_t x, unsigned n) {
  return (x << (n & 31)) | (x >> (-n & 31));
}

constexpr std::uint32_t rotr32(std::uint32_t x, unsigned n) {
  return (x >> (n & 31)) | (x << (-n & 31));
}

// The optimiser barrier, the library's one empty asm statement. It emits no instruction; its
// operands say what the compiler must assume of it. Without GNU asm it is nothing.
#if defined(__GNUC__)
#define CIPHERKIT_BARRIER(...) __asm__("" __VA_ARGS__)
#else
#define CIPHERKIT_BARRIER(...)
#endif

// Returns x unchanged, but the compiler no longer knows how x was computed, so it cannot regroup,
// re-associate or recompute the expression that gave it. On a pointer, it hides which memory the
// pointer reaches.
template <typename T>
CIPHERKIT_FORCE_INLINE T opaque(T x) {
  CIPHERKIT_BARRIER( : "+r"(x));
  return x;
}

// The compiler's instruction scheduler moves no instruction across this point, since the barrier
// with no operands is volatile.
CIPHERKIT_FORCE_INLINE void order_point() { CIPHERKIT_BARRIER(); }

// Zeros n bytes at p in a way the compiler may not drop as dead stores, for key material and file
// content. Up to 64 bytes, the compiler's own memset is followed by the barrier, which as far as
// the compiler can tell reads the memory, so a routine that wipes a small array stays free of
// calls. More goes to the C library's memset through a volatile pointer that the compiler cannot
// see through, since an inlined fill of that size would be a slow string instruction.
inline void* (*const volatile wipe_memset)(void*, int, std::size_t) = std::memset;

inline void secure_wipe(void* p, std::size_t n) {
#if defined(__GNUC__)
  if (n <= 64) {
    std::memset(p, 0, n);
    CIPHERKIT_BARRIER( : : "r"(p) : "memory");
    return;
  }
#endif
  wipe_memset(p, 0, n);
}

// Runs work(), the body of a key schedule, so that none of its working values stays on the stack.
// Where registers are few (32-bit x86) the compiler keeps some of the key's words in stack slots
// that no wipe of a local array reaches, so the body runs in a frame of its own and that stretch
// of stack is overwritten once it has returned. Elsewhere the working values stay in registers.
// The stack scan among the tests checks both.
#if defined(__i386__) || defined(_M_IX86)
template <typename Work>
CIPHERKIT_NOINLINE void run_in_own_frame(const Work& work) {
  work();
}

// The depth is that of the deepest key schedule's frames.
CIPHERKIT_NOINLINE inline void clear_stack_below() {
  unsigned char area[1024];
  secure_wipe(area, sizeof area);
}

template <typename Work>
CIPHERKIT_FORCE_INLINE void without_stack_residue(const Work& work) {
  run_in_own_frame(work);
  clear_stack_below();
}
#else
template <typename Work>
CIPHERKIT_FORCE_INLINE void without_stack_residue(const Work& work) {
  work();
}
#endif

}  // namespace cipherkit

#endif  // CIPHERKIT_SRC_BITS_H
