"""MD5 (RFC 1321) and HMAC-MD5 (RFC 2104) objects, shaped like the standard library's hash
objects: update(), digest(), hexdigest(), copy(), digest_size, block_size and name."""

from __future__ import annotations

import ctypes

from ._lib import Context, check, lib, new_context
from ._types import Buffer, as_bytes, secret_buffer

DIGEST_SIZE = 16
BLOCK_SIZE = 64


class _Digest(Context):
    """What MD5 and HMAC_MD5 share: the C functions of one kind of context."""

    __slots__ = ()
    digest_size = DIGEST_SIZE
    block_size = BLOCK_SIZE
    name = ""
    _update = staticmethod(lib.cipherkit_md5_update)
    _final = staticmethod(lib.cipherkit_md5_final)
    _copy = staticmethod(lib.cipherkit_md5_copy)
    _free = staticmethod(lib.cipherkit_md5_free)

    def update(self, data: Buffer) -> None:
        """Adds data (bytes, bytearray, memoryview, ...) to the message."""
        data = as_bytes(data, "data")
        with self._lock:
            check(self._update(self._use(), data, len(data)))

    def _clone(self) -> int:
        with self._lock:
            handle = self._use()
            return new_context(lambda out: self._copy(handle, out))

    def copy(self):  # type: ignore[no-untyped-def]
        """An independent object in the same state: the digest of the same prefix, to be
        continued apart."""
        twin = object.__new__(type(self))
        Context.__init__(twin, self._clone(), self._free)
        return twin

    def __copy__(self):  # type: ignore[no-untyped-def]
        return self.copy()

    def __deepcopy__(self, memo: dict):  # type: ignore[no-untyped-def]
        return self.copy()

    def digest(self) -> bytes:
        """The 16-byte digest of the message so far; the object can go on taking data."""
        handle = self._clone()
        out = ctypes.create_string_buffer(DIGEST_SIZE)
        try:
            check(self._final(handle, out))
        finally:
            self._free(handle)
        return out.raw

    def hexdigest(self) -> str:
        """The digest as 32 lowercase hex digits."""
        return self.digest().hex()

    def __repr__(self) -> str:
        state = "closed" if self.closed else "open"
        return "<cipherkit.%s object, %s>" % (type(self).__name__, state)


class MD5(_Digest):
    """An MD5 (RFC 1321) digest of a message fed in pieces, like hashlib's md5 objects.

    >>> MD5(b"abc").hexdigest()
    '900150983cd24fb0d6963f7d28e17f72'
    """

    __slots__ = ()
    name = "md5"

    def __init__(self, data: Buffer = b"") -> None:
        Context.__init__(self, new_context(lib.cipherkit_md5_new), lib.cipherkit_md5_free)
        self.update(data)


class HMAC_MD5(_Digest):
    """An HMAC-MD5 (RFC 2104) message authentication code, with a key of any length, like the
    standard library's hmac objects. The key is kept only as the library's keyed state, which
    close() (or collection) wipes.

    >>> HMAC_MD5(b"Jefe", b"what do ya want for nothing?").hexdigest()
    '750c783e6ab0b503eaa86e310a5db738'
    """

    __slots__ = ()
    name = "hmac-md5"
    _update = staticmethod(lib.cipherkit_hmac_md5_update)
    _final = staticmethod(lib.cipherkit_hmac_md5_final)
    _copy = staticmethod(lib.cipherkit_hmac_md5_copy)
    _free = staticmethod(lib.cipherkit_hmac_md5_free)

    def __init__(self, key: Buffer, data: Buffer = b"") -> None:
        key_copy = secret_buffer(key, "key")
        try:
            handle = new_context(
                lambda out: lib.cipherkit_hmac_md5_new(out, key_copy, len(key_copy)))
        finally:
            ctypes.memset(key_copy, 0, len(key_copy))
        Context.__init__(self, handle, lib.cipherkit_hmac_md5_free)
        self.update(data)

