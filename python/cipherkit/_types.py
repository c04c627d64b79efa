"""The argument types the package takes: bytes-like objects for data, keys and IVs."""

from __future__ import annotations

import ctypes
from typing import Union

# Anything with the buffer protocol: bytes, bytearray, memoryview, array.array, ...
Buffer = Union[bytes, bytearray, memoryview]


def memoryview_of(value: object, what: str) -> memoryview:
    """A flat byte view of a bytes-like value; TypeError naming the argument otherwise."""
    if isinstance(value, str):
        raise TypeError("%s must be bytes-like, not str (encode it, or bytes.fromhex() for hex)"
                        % what)
    try:
        view = memoryview(value)  # type: ignore[arg-type]
    except TypeError:
        raise TypeError("%s must be bytes-like, not %s" % (what, type(value).__name__)) from None
    return view.cast("B") if view.format != "B" or view.ndim != 1 else view


def as_bytes(value: object, what: str) -> bytes:
    """value as bytes (a bytes object as it is, without a copy)."""
    if type(value) is bytes:
        return value
    return memoryview_of(value, what).tobytes()


def secret_buffer(value: object, what: str) -> ctypes.Array:
    """A copy of a key in memory that the caller wipes (ctypes.memset) once the library has
    taken it; a bytes copy could not be wiped."""
    view = memoryview_of(value, what)
    return (ctypes.c_ubyte * view.nbytes).from_buffer_copy(view)
