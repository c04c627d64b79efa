// The C interface's descriptions: the version, the statuses' texts and the processor path.
// SPDX-License-Identifier: MIT
#include "cipherkit_c.h"
#include "cpu/cpu.h"

extern "C" {

// Answers queries that need no context: the version, a text for a status code, and the name of the
// processor path in use.
const char* cipherkit_version(void) { return CIPHERKIT_VERSION; }

// The texts are string literals, so the caller must not free them and they stay valid. An unlisted
// value gets "unknown status", so the result is never null.
const char* cipherkit_status_message(int status) {
  switch (status) {
    case CIPHERKIT_OK:
      return "ok";
    case CIPHERKIT_ERROR_NULL_POINTER:
      return "null pointer";
    case CIPHERKIT_ERROR_UNKNOWN_CIPHER:
      return "unknown cipher";
    case CIPHERKIT_ERROR_KEY_SIZE:
      return "wrong key size";
    case CIPHERKIT_ERROR_ROUNDS:
      return "wrong number of rounds";
    case CIPHERKIT_ERROR_FINISHED:
      return "digest already finished";
    case CIPHERKIT_ERROR_NO_MEMORY:
      return "out of memory";
    // One code covers two cases: a lane index or count beyond the maximum, and finishing a lane
    // that still has blocks waiting.
    case CIPHERKIT_ERROR_LANE:
      return "lane out of range or not empty";
    case CIPHERKIT_ERROR_UNKNOWN_MODE:
      return "unknown mode";
    case CIPHERKIT_ERROR_IV_SIZE:
      return "wrong IV size";
    case CIPHERKIT_ERROR_OUTPUT_SIZE:
      return "output buffer too small";
    case CIPHERKIT_ERROR_NOT_WHOLE_BLOCKS:
      return "input is not a whole number of blocks";
    case CIPHERKIT_ERROR_BAD_PADDING:
      return "bad padding";
    default:
      return "unknown status";
  }
}

const char* cipherkit_cpu_path(void) { return cipherkit::cpu_path_name(cipherkit::cpu_path()); }

}  // extern "C"
