// libtomcrypt in the peer tests, where it is found. Include it after any Crypto++ header:
// libtomcrypt defines a macro `byte`, which would rename Crypto++'s type of that name.
#ifndef CIPHERKIT_TESTS_PEER_PEER_TOMCRYPT_H
#define CIPHERKIT_TESTS_PEER_PEER_TOMCRYPT_H

#if defined(CIPHERKIT_HAVE_TOMCRYPT)
#include <tomcrypt.h>
#undef byte
#endif

#endif  // CIPHERKIT_TESTS_PEER_PEER_TOMCRYPT_H
