"""cipherkit from Python: the library's five block ciphers in modes of operation, MD5 and
HMAC-MD5, and the MD5 digests of many files at once, over libcipherkit's C interface
(cipherkit_c.h) through ctypes.

    >>> import cipherkit
    >>> cipherkit.MD5(b"abc").hexdigest()
    '900150983cd24fb0d6963f7d28e17f72'

- Cipher("cast5-cbc", key, iv=...): DES, triple DES, RC5-32, IDEA and CAST-128 in ECB, CBC,
  CFB, OFB and CTR, by the cipherkit tool's names, with encrypt()/decrypt() of whole messages
  and encryptor()/decryptor() streams fed with update() and ended with finalize().
- MD5(data) and HMAC_MD5(key, data): objects like hashlib's and hmac's.
- md5_files(paths, jobs=None): hex digests (or an OSError per file) in the order of the paths.

These algorithms are for reading and writing existing data, not for new designs. Errors are
exceptions with the library's message: ValueError for a wrong key size, round count, IV or
padding, TypeError for an argument of the wrong type, OSError for files. The library is found
through the environment variable CIPHERKIT_LIBRARY, beside the package, or by the system's
library search; importing the package fails with ImportError, naming what was tried, when it
is not found.
"""

from ._lib import VERSION as library_version
from ._cipher import Cipher, CipherStream
from ._digest import HMAC_MD5, MD5
from ._files import md5_files

__version__ = "1.1.0"
__all__ = ["Cipher", "CipherStream", "HMAC_MD5", "MD5", "md5_files", "library_version",
           "cpu_path"]


def cpu_path() -> str:
    """The processor path the library's multi-block and multi-lane routines use: "portable",
    "sse2", "avx2" or "avx512"."""
    from ._lib import lib

    return lib.cipherkit_cpu_path().decode("ascii")
