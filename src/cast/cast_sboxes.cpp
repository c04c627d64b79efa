// CAST-128 S-boxes S1..S8 (RFC 2144, Appendix A).
// SPDX-License-Identifier: MIT
#include "cast/cast.h"

// Placeholder until the CAST-128 implementation lands.
