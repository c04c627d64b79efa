// The C interface's modes of operation: a ModeCipher (cipherkit_modes.h) made from a name, over
// the library's own ciphers, in memory the context allocates.
// SPDX-License-Identifier: MIT
#include <cipherkit_modes.h>

#include <cstdlib>
#include <new>

#include "bits.h"
#include "cipherkit_c.h"

// Gives C callers a cipher context behind a pointer, with outcomes returned as int codes and byte
// counts passed back through an optional pointer. A context comes from cipherkit_mode_new, takes
// data through update and finish, can be given another IV by reset, and ends in
// cipherkit_mode_free. Each call checks its pointers here and leaves the cipher work to the
// ModeCipher inside, whose Status is translated on the way out.
struct cipherkit_mode {
  cipherkit::ModeCipher cipher;
};

#ifdef CIPHERKIT_MSVC_SHIM_CSTDDEF
// The MSVC-ABI DLL has no C++ runtime. The ciphers' virtual destructors bring in deleting
// destructors, which call operator delete; nothing here is ever deleted through them (contexts
// are destroyed in place and freed with free), but the linker needs the operator.
void operator delete(void* p) noexcept { std::free(p); }
// Compilers may call this sized form from C++14 on; free needs no size.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

// The switch has no default label, so a compiler's switch warning can point out an enumerator that
// lacks a case.
int status_code(cipherkit::Status status) {
  using cipherkit::Status;
  switch (status) {
    case Status::ok:
      return CIPHERKIT_OK;
    case Status::bad_iv_size:
      return CIPHERKIT_ERROR_IV_SIZE;
    case Status::output_too_small:
      return CIPHERKIT_ERROR_OUTPUT_SIZE;
    case Status::not_whole_blocks:
      return CIPHERKIT_ERROR_NOT_WHOLE_BLOCKS;
    case Status::bad_padding:
      return CIPHERKIT_ERROR_BAD_PADDING;
    case Status::finished:
      return CIPHERKIT_ERROR_FINISHED;
    case Status::unknown_cipher:
      return CIPHERKIT_ERROR_UNKNOWN_CIPHER;
    case Status::unknown_mode:
      return CIPHERKIT_ERROR_UNKNOWN_MODE;
    case Status::bad_key_size:
      return CIPHERKIT_ERROR_KEY_SIZE;
    case Status::bad_rounds:
      return CIPHERKIT_ERROR_ROUNDS;
    case Status::padding_not_supported:  // named modes never pad a stream mode
      break;
  }
  return CIPHERKIT_ERROR_UNKNOWN_MODE;
}

// The count is stored whatever the status, so on an error the caller sees the size the Result
// carries.
int written_status(cipherkit::Result result, size_t* written) {
  if (written != nullptr) *written = result.size;
  return status_code(result.status);
}

}  // namespace

extern "C" {

int cipherkit_mode_new(cipherkit_mode** mode, const char* name, int direction, const uint8_t* key,
                       size_t key_size, const uint8_t* iv, size_t iv_size, int padding,
                       int rounds) {
  if (mode == nullptr) return CIPHERKIT_ERROR_NULL_POINTER;
  *mode = nullptr;
  // *mode is already null here, so after any failure the caller holds a pointer that
  // cipherkit_mode_free accepts. A null key passes only with key_size 0, and the cipher then
  // judges that length.
  if (name == nullptr || (key == nullptr && key_size != 0)) return CIPHERKIT_ERROR_NULL_POINTER;
  void* memory = std::malloc(sizeof(cipherkit_mode));
  if (memory == nullptr) return CIPHERKIT_ERROR_NO_MEMORY;
  // Any direction but CIPHERKIT_ENCRYPT decrypts, and any padding but CIPHERKIT_PADDING_PKCS7
  // means none; neither gives an error here.
  auto* made = new (memory) cipherkit_mode{cipherkit::ModeCipher(
      name,
      direction == CIPHERKIT_ENCRYPT ? cipherkit::Direction::encrypt
                                     : cipherkit::Direction::decrypt,
      key, key_size, iv, iv_size,
      padding == CIPHERKIT_PADDING_PKCS7 ? cipherkit::Padding::pkcs7 : cipherkit::Padding::none,
      rounds)};
  // The constructor reports failure through status(), so a rejected cipher is still a live object
  // that must be destroyed.
  const int status = status_code(made->cipher.status());
  if (status != CIPHERKIT_OK) {
    cipherkit_mode_free(made);
    return status;
  }
  *mode = made;
  return CIPHERKIT_OK;
}

int cipherkit_mode_reset(cipherkit_mode* mode, const uint8_t* iv, size_t iv_size) {
  if (mode == nullptr) return CIPHERKIT_ERROR_NULL_POINTER;
  return status_code(mode->cipher.reset(iv, iv_size));
}

size_t cipherkit_mode_update_size(const cipherkit_mode* mode, size_t in_size) {
  // A size_t has no room for an error code, so a null mode reads as 0 bytes.
  return mode == nullptr ? 0 : mode->cipher.update_size(in_size);
}

size_t cipherkit_mode_finish_size(const cipherkit_mode* mode) {
  return mode == nullptr ? 0 : mode->cipher.finish_size();
}

int cipherkit_mode_update(cipherkit_mode* mode, const uint8_t* in, size_t in_size, uint8_t* out,
                          size_t out_capacity, size_t* written) {
  if (written != nullptr) *written = 0;
  // Null buffers pass only when in_size is 0; with in_size 5 a null out is refused, whatever
  // out_capacity says.
  if (mode == nullptr || (in_size != 0 && (in == nullptr || out == nullptr))) {
    return CIPHERKIT_ERROR_NULL_POINTER;
  }
  return written_status(mode->cipher.update(in, in_size, out, out_capacity), written);
}

int cipherkit_mode_finish(cipherkit_mode* mode, uint8_t* out, size_t out_capacity,
                          size_t* written) {
  if (written != nullptr) *written = 0;
  // With no input to go by, out is checked against its capacity: null with 0 reaches the cipher,
  // null with 16 is refused.
  if (mode == nullptr || (out == nullptr && out_capacity != 0)) {
    return CIPHERKIT_ERROR_NULL_POINTER;
  }
  return written_status(mode->cipher.finish(out, out_capacity), written);
}

void cipherkit_mode_free(cipherkit_mode* mode) {
  if (mode == nullptr) return;
  // The destructor needs the object intact, so it runs before the wipe, and the wipe must come
  // before free gives up the memory.
  mode->~cipherkit_mode();
  cipherkit::secure_wipe(mode, sizeof *mode);
  std::free(mode);
}

}  // extern "C"
