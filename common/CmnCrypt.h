#pragma once

// Byte scrambling with a 16-byte key, shared by the TCP transport, the game-log files and the
// service client. The output has the input's length: no padding, header or check value, so a
// wrong key yields wrong bytes rather than an error. Every party must use the same mixing
// table, named by the scheme version.

// Enciphers n bytes of src into dst (which may be src). False, writing nothing, when n <= 0,
// a pointer is null or no scratch memory could be had.
bool CmnCrypt_Encrypt(const unsigned char* key, const void* src, void* dst, int n);
// The exact inverse of CmnCrypt_Encrypt under the same key; same failures.
bool CmnCrypt_Decrypt(const unsigned char* key, const void* src, void* dst, int n);
// Fills the 16 bytes of key from the calling thread's pseudo-random generator (CmnRand); the
// result is the last byte generated (0, generating nothing, for a null key).
unsigned char CmnCrypt_KeyGenerate(unsigned char* key);
// The scheme version: its bytes in memory are 00 01 00 00 (0x10000 in network byte order);
// compared as a 4-byte value.
int CmnCrypt_GetVersion();
// The 32-byte mixing table built at load; exposed so that tests can check the scheme's bytes.
const unsigned char* CmnCrypt_GetTable();
