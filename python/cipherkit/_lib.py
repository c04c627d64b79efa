"""Loading libcipherkit and declaring the C functions of cipherkit_c.h that the package calls.

The library is looked for, in this order: the file named by the environment variable
CIPHERKIT_LIBRARY (and only that file, when it is set); a copy beside this package; the
system's library search (the dynamic loader's paths, then ctypes.util.find_library).
"""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import sys
import threading
import weakref
from ctypes import POINTER, c_char_p, c_int, c_size_t, c_uint, c_void_p
from typing import Callable, List, Optional

ENVIRONMENT_VARIABLE = "CIPHERKIT_LIBRARY"
MAJOR_VERSION = 1
# The first release with the C interface.
MINIMUM_VERSION = (1, 1)

if sys.platform == "win32":
    _FILE_NAMES = ["cipherkit.dll", "libcipherkit.dll"]
elif sys.platform == "darwin":
    _FILE_NAMES = ["libcipherkit.%d.dylib" % MAJOR_VERSION]
else:
    _FILE_NAMES = ["libcipherkit.so.%d" % MAJOR_VERSION]

# Opaque contexts are handled as void pointers; out-parameters as pointers to them.
_ctx = c_void_p
_out = POINTER(c_void_p)

# name: (result type, argument types). Data pointers are c_void_p, which takes bytes objects
# and ctypes buffers alike.
_PROTOTYPES = {
    "cipherkit_version": (c_char_p, []),
    "cipherkit_status_message": (c_char_p, [c_int]),
    "cipherkit_cpu_path": (c_char_p, []),
    "cipherkit_cipher_id": (c_int, [c_char_p, POINTER(c_int)]),
    "cipherkit_cipher_name": (c_char_p, [c_int]),
    "cipherkit_cipher_alias": (c_char_p, [c_int, c_size_t]),
    "cipherkit_cipher_check_key": (c_int, [c_int, c_size_t, c_int]),
    "cipherkit_mode_new": (c_int, [_out, c_char_p, c_int, c_void_p, c_size_t, c_void_p,
                                   c_size_t, c_int, c_int]),
    "cipherkit_mode_update_size": (c_size_t, [_ctx, c_size_t]),
    "cipherkit_mode_finish_size": (c_size_t, [_ctx]),
    "cipherkit_mode_update": (c_int, [_ctx, c_void_p, c_size_t, c_void_p, c_size_t,
                                      POINTER(c_size_t)]),
    "cipherkit_mode_finish": (c_int, [_ctx, c_void_p, c_size_t, POINTER(c_size_t)]),
    "cipherkit_mode_free": (None, [_ctx]),
    "cipherkit_md5_new": (c_int, [_out]),
    "cipherkit_md5_copy": (c_int, [_ctx, _out]),
    "cipherkit_md5_update": (c_int, [_ctx, c_void_p, c_size_t]),
    "cipherkit_md5_final": (c_int, [_ctx, c_void_p]),
    "cipherkit_md5_free": (None, [_ctx]),
    "cipherkit_hmac_md5_new": (c_int, [_out, c_void_p, c_size_t]),
    "cipherkit_hmac_md5_copy": (c_int, [_ctx, _out]),
    "cipherkit_hmac_md5_update": (c_int, [_ctx, c_void_p, c_size_t]),
    "cipherkit_hmac_md5_final": (c_int, [_ctx, c_void_p]),
    "cipherkit_hmac_md5_free": (None, [_ctx]),
    "cipherkit_md5_lanes_width": (c_uint, []),
    "cipherkit_md5_lanes_new": (c_int, [_out]),
    "cipherkit_md5_lanes_free": (None, [_ctx]),
    "cipherkit_md5_lanes_start": (c_int, [_ctx, c_uint]),
    "cipherkit_md5_lanes_feed": (c_int, [_ctx, c_uint, c_void_p, c_size_t]),
    "cipherkit_md5_lanes_ready": (c_size_t, [_ctx, c_uint]),
    "cipherkit_md5_lanes_compress": (c_int, [_ctx, c_uint, POINTER(c_size_t)]),
    "cipherkit_md5_lanes_finish": (c_int, [_ctx, c_uint, c_void_p, c_size_t, c_void_p]),
}

# Statuses and constants of cipherkit_c.h that the package uses.
OK = 0
ERROR_KEY_SIZE = -3
ERROR_ROUNDS = -4
ERROR_NO_MEMORY = -6
ERROR_IV_SIZE = -9
ERROR_NOT_WHOLE_BLOCKS = -11
ERROR_BAD_PADDING = -12
DECRYPT = 0
ENCRYPT = 1
PADDING_NONE = 0
PADDING_PKCS7 = 1


def _candidates() -> List[str]:
    """The files or names to try, in order (see the module's description)."""
    chosen = os.environ.get(ENVIRONMENT_VARIABLE)
    if chosen:
        return [chosen]
    here = os.path.dirname(os.path.abspath(__file__))
    beside = [os.path.join(here, name) for name in _FILE_NAMES]
    found = ctypes.util.find_library("cipherkit")
    system = list(_FILE_NAMES) + ([found] if found and found not in _FILE_NAMES else [])
    return [path for path in beside if os.path.exists(path)] + system


def _open() -> ctypes.CDLL:
    tried = []
    for candidate in _candidates():
        try:
            library = ctypes.CDLL(candidate)
        except OSError as error:
            tried.append("%s (%s)" % (candidate, error))
            continue
        _declare(library, candidate)
        return library
    how = (
        "%s is set" % ENVIRONMENT_VARIABLE
        if os.environ.get(ENVIRONMENT_VARIABLE)
        else "set %s to the library's path, or install libcipherkit%d" % (
            ENVIRONMENT_VARIABLE, MAJOR_VERSION)
    )
    raise ImportError(
        "cipherkit: the shared library libcipherkit was not found; tried: %s; %s"
        % ("; ".join(tried), how)
    )


def _declare(library: ctypes.CDLL, path: str) -> None:
    for name, (result, arguments) in _PROTOTYPES.items():
        try:
            function = getattr(library, name)
        except AttributeError:
            raise ImportError(
                "cipherkit: %s has no %s(); it needs libcipherkit %d.%d or later"
                % (path, name, MINIMUM_VERSION[0], MINIMUM_VERSION[1])
            ) from None
        function.restype = result
        function.argtypes = arguments
    version = library.cipherkit_version().decode("ascii")
    parts = tuple(int(part) for part in version.split(".")[:2])
    if parts[0] != MAJOR_VERSION or parts < MINIMUM_VERSION:
        raise ImportError(
            "cipherkit: %s is version %s; this package needs %d.%d or a later %d.x"
            % (path, version, MINIMUM_VERSION[0], MINIMUM_VERSION[1], MAJOR_VERSION)
        )


lib = _open()
# The same library through functions that keep the interpreter's lock: for calls so short
# (a lane's bookkeeping) that handing the lock to another thread and waiting to get it back
# would cost more than the call.
quick = ctypes.PyDLL(lib._name)
_declare(quick, lib._name)
VERSION: str = lib.cipherkit_version().decode("ascii")


def message(status: int) -> str:
    """The library's text for a status ("wrong key size")."""
    return lib.cipherkit_status_message(status).decode("ascii")


def check(status: int, error: Callable[[str], Exception] = ValueError,
          detail: Optional[str] = None) -> None:
    """Raises error(the library's message[: detail]) for a status other than OK."""
    if status == OK:
        return
    if status == ERROR_NO_MEMORY:
        raise MemoryError(message(status))
    text = message(status)
    raise error(text if detail is None else "%s: %s" % (text, detail))


def new_context(make: Callable[[object], int],
                error: Callable[[str], Exception] = ValueError,
                detail: Optional[str] = None) -> int:
    """Calls make(out), one of the *_new or *_copy functions with its out-parameter, and
    returns the new context's address."""
    handle = c_void_p()
    check(make(ctypes.byref(handle)), error, detail)
    return handle.value


class Context:
    """A context of the library, freed (its key or message state wiped first) by close(), at
    the end of a with block, or when the object is collected.

    Calls into the library hold the object's lock, so that close() from another thread waits
    for a call in progress instead of freeing memory under it."""

    __slots__ = ("_handle", "_lock", "_finalizer", "__weakref__")

    def __init__(self, handle: int, free: Callable[[int], None]) -> None:
        self._handle = handle
        self._lock = threading.Lock()
        self._finalizer = weakref.finalize(self, free, handle)

    @property
    def closed(self) -> bool:
        """True once the object has been closed."""
        return not self._finalizer.alive

    def close(self) -> None:
        """Wipes and frees the library's context; the object can no longer be used. Closing
        again does nothing."""
        with self._lock:
            self._finalizer()

    def _use(self) -> int:
        """The context's address, for a call made while holding self._lock."""
        if not self._finalizer.alive:
            raise ValueError("%s object is closed" % type(self).__name__)
        return self._handle

    def __reduce_ex__(self, protocol: object) -> object:
        # A copy made field by field would share the library's context and free it twice.
        raise TypeError("cannot pickle or copy a %s object (the library's context is not "
                        "shared)" % type(self).__name__)

    def __enter__(self):  # type: ignore[no-untyped-def]
        return self

    def __exit__(self, *exc_info: object) -> None:
        self.close()
