// The internal schedule routines handed to the cipher descriptions, for clients linked with the
// library's internals: the tool and the fuzzers through the cipherkit_internal library, the
// tests through the core objects. Nothing that links only the exported surface includes this.
// SPDX-License-Identifier: MIT
#ifndef CIPHERKIT_CLIENT_INTERNAL_H
#define CIPHERKIT_CLIENT_INTERNAL_H

#include "cast/cast.h"
#include "client/ciphers.h"
#include "rc5/rc5.h"

namespace cipherkit_client {

inline constexpr InternalRoutines kInternalRoutines = {cast_make_schedule, rc5_make_schedule};

}  // namespace cipherkit_client

#endif  // CIPHERKIT_CLIENT_INTERNAL_H
