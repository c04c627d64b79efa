/* A C99 program built only against the installed library and its C header: encrypts or decrypts
 * standard input to standard output in a mode of operation, as `cipherkit encrypt|decrypt` does.
 *   c_crypt encrypt|decrypt NAME KEY_FILE [IV_FILE] [ROUNDS]
 * NAME is "CIPHER[-MODE]" ("cast5-cbc"); the key and the IV are raw bytes in files; ECB and CBC
 * are padded with PKCS#7. Exit status 0 on success, 1 with the library's message otherwise. */
#include <cipherkit_c.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Reads at most capacity bytes of a whole file into buffer; the count, or -1. */
static long read_file(const char* path, uint8_t* buffer, size_t capacity) {
  FILE* f = fopen(path, "rb");
  size_t n;
  if (f == NULL) return -1;
  n = fread(buffer, 1, capacity, f);
  fclose(f);
  return (long)n;
}

static int fail(const char* what, int status) {
  fprintf(stderr, "c_crypt: %s: %s\n", what, cipherkit_status_message(status));
  return 1;
}

int main(int argc, char** argv) {
  uint8_t key[256], iv[8], in[4096], out[4096 + CIPHERKIT_BLOCK_SIZE];
  long key_size, iv_size = 0;
  int direction, status, rounds = 0;
  size_t got, written;
  cipherkit_mode* mode = NULL;
  if (argc < 4 || argc > 6) {
    fprintf(stderr, "usage: c_crypt encrypt|decrypt NAME KEY_FILE [IV_FILE] [ROUNDS]\n");
    return 2;
  }
  direction = strcmp(argv[1], "encrypt") == 0 ? CIPHERKIT_ENCRYPT : CIPHERKIT_DECRYPT;
  key_size = read_file(argv[3], key, sizeof key);
  if (argc >= 5 && argv[4][0] != '\0') iv_size = read_file(argv[4], iv, sizeof iv);
  if (argc == 6) rounds = atoi(argv[5]);
  if (key_size < 0 || iv_size < 0) {
    fprintf(stderr, "c_crypt: cannot read the key or the IV\n");
    return 1;
  }
  status = cipherkit_mode_new(&mode, argv[2], direction, key, (size_t)key_size, iv,
                              (size_t)iv_size, CIPHERKIT_PADDING_PKCS7, rounds);
  if (status != CIPHERKIT_OK) return fail(argv[2], status);
  while ((got = fread(in, 1, sizeof in, stdin)) != 0) {
    status = cipherkit_mode_update(mode, in, got, out, sizeof out, &written);
    if (status != CIPHERKIT_OK) break;
    fwrite(out, 1, written, stdout);
  }
  if (status == CIPHERKIT_OK) {
    status = cipherkit_mode_finish(mode, out, sizeof out, &written);
    if (status == CIPHERKIT_OK) fwrite(out, 1, written, stdout);
  }
  cipherkit_mode_free(mode);
  if (status != CIPHERKIT_OK) return fail(argv[2], status);
  return fflush(stdout) == 0 ? 0 : 1;
}
