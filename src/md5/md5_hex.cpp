// The hex-digest operations of CEncrypt: MD5 of memory, of a string and of a file.
// SPDX-License-Identifier: MIT
#include "cipherkit.h"
#include "md5/md5.h"

// Placeholder until the MD5 implementation lands.
bool CEncrypt::MD5_FromData(const void*, unsigned int, unsigned char*) { return false; }
bool CEncrypt::MD5_FromFile(const char*, unsigned char*) { return false; }
bool CEncrypt::MD5_FromString(const char*, unsigned char*) { return false; }
