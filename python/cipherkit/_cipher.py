"""Cipher: a keyed block cipher in a mode of operation, by the cipherkit tool's names.

The library transforms runs of 8-byte blocks (cipherkit_cipher_encrypt/decrypt); the modes are
built here over those calls. ECB, CTR (all counter blocks of a chunk built first) and the
decryption of CBC and CFB take one library call per chunk of data; CBC and CFB encryption and
OFB, where each block needs the one before, one call per block. The modes are those of
SP 800-38A and FIPS 81: CFB and OFB with 64-bit feedback, and CTR with the IV as the first
counter block, a big-endian 64-bit number incremented modulo 2**64. ECB and CBC add PKCS#7
padding (RFC 5652 section 6.3) unless padding=False; CFB, OFB and CTR take any length.
"""

from __future__ import annotations

import ctypes
import struct
from typing import Callable, Optional

from ._lib import Context, check, lib, new_context
from ._names import BLOCK_MODES, bytes_text, choices_text, parse
from ._types import Buffer, as_bytes, secret_buffer

BLOCK_SIZE = 8
# Data is taken CHUNK bytes at a time, so a large message needs no large temporary buffers.
CHUNK = 64 * 1024
_COUNTER_MASK = (1 << 64) - 1
_BAD_PADDING = ("bad padding: the last block does not end in PKCS#7 padding; expected data "
                "encrypted with this cipher, mode, key and IV (padding=False if it was "
                "encrypted without)")


def _xor(a: bytes, b: bytes) -> bytes:
    """a XOR b, for a and b of the same length, through Python's long integers."""
    n = len(a)
    return (int.from_bytes(a, "little") ^ int.from_bytes(b, "little")).to_bytes(n, "little")


class Cipher(Context):
    """A block cipher keyed for both directions, in a mode of operation.

    name is CIPHER[-MODE] as the cipherkit tool takes it, in any letter case: des, 3des (tdes,
    des-ede3), rc5 (rc5-32/12/16, or rc5-32/R and rc5-32/R/B for R rounds and a B-byte key),
    idea, cast (cast128, cast5); MODE is ecb, cbc (the default), cfb (cfb64), ofb (ofb64) or
    ctr. Keys: DES 8 bytes; triple DES 24 (K1 K2 K3) or 16 (K3 = K1); RC5-32 0 to 255 bytes with
    8, 12 (default) or 16 rounds; IDEA 16; CAST-128 5 to 16 (12 rounds up to 10 bytes, else 16).
    iv: 8 bytes for every mode but ecb, which takes none. padding: ecb and cbc add PKCS#7
    padding on encryption and check and remove it on decryption; padding=False needs whole
    8-byte blocks. The other modes ignore it.

    encrypt() and decrypt() take a whole message; encryptor() and decryptor() give a
    CipherStream fed with update() and ended with finalize(). A Cipher with an IV encrypts one
    message only (reusing an IV under one key gives away plaintext, and in CFB, OFB and CTR
    the whole keystream): make a new Cipher with a fresh IV for the next. Decryption may be
    repeated. close() (or a with block, or collection) wipes the library's key schedules.

    >>> key = bytes.fromhex("0123456789ABCDEF"); iv = bytes.fromhex("1234567890ABCDEF")
    >>> Cipher("des-cbc", key, iv=iv).encrypt(b"Now is the time for all ").hex().upper()
    'E5C7CDDE872BF27C43E934008C389C0F683788499A7C05F662C16A27E4FCF277'
    """

    __slots__ = ("_algorithm", "_mode", "_key_size", "_iv", "_padding", "_encrypted")
    block_size = BLOCK_SIZE

    def __init__(self, name: str, key: Buffer, *, iv: Optional[Buffer] = None,
                 padding: bool = True, rounds: Optional[int] = None) -> None:
        choice = parse(name)
        cipher = choice.cipher
        key_copy = secret_buffer(key, "key")
        try:
            size = len(key_copy)
            if size not in cipher.key_sizes:
                raise ValueError("wrong key size: the key is %s; %s takes %s" % (
                    bytes_text((size,)), cipher.name, bytes_text(cipher.key_sizes)))
            if choice.key_bytes is not None and choice.key_bytes != size:
                raise ValueError("wrong key size: the key is %s; the cipher's name says %s" % (
                    bytes_text((size,)), bytes_text((choice.key_bytes,))))
            count = _rounds(cipher, choice.rounds, rounds)
            handle = new_context(lambda out: lib.cipherkit_cipher_new(
                out, cipher.id, key_copy, size, count),
                detail="%s takes %s" % (cipher.name, bytes_text(cipher.key_sizes)))
        finally:
            ctypes.memset(key_copy, 0, len(key_copy))
        Context.__init__(self, handle, lib.cipherkit_cipher_free)
        self._algorithm = cipher.name
        self._mode = choice.mode
        self._key_size = size
        self._iv = _iv(choice.mode, iv)
        self._padding = bool(padding) and choice.mode in BLOCK_MODES
        self._encrypted = False

    @property
    def algorithm(self) -> str:
        """The cipher's name as the library gives it: "des", "3des", "rc5", "idea", "cast"."""
        return self._algorithm

    @property
    def mode(self) -> str:
        """The mode: "ecb", "cbc", "cfb", "ofb" or "ctr"."""
        return self._mode

    @property
    def name(self) -> str:
        """ALGORITHM-MODE, e.g. "cast-cbc"."""
        return "%s-%s" % (self._algorithm, self._mode)

    @property
    def key_size(self) -> int:
        """The key's length in bytes."""
        return self._key_size

    @property
    def padding(self) -> bool:
        """True when the mode adds and removes PKCS#7 padding."""
        return self._padding

    def encryptor(self) -> CipherStream:
        """A CipherStream that encrypts one message fed in pieces."""
        if self._mode != "ecb":
            with self._lock:
                if self._encrypted:
                    raise ValueError(
                        "this Cipher has already encrypted a message under its IV; make a "
                        "new Cipher with a fresh IV for the next one")
                self._encrypted = True
        return CipherStream(self, True)

    def decryptor(self) -> CipherStream:
        """A CipherStream that decrypts one message fed in pieces."""
        return CipherStream(self, False)

    def encrypt(self, data: Buffer) -> bytes:
        """The encryption of the whole message data."""
        stream = self.encryptor()
        return stream.update(data) + stream.finalize()

    def decrypt(self, data: Buffer) -> bytes:
        """The decryption of the whole message data; ValueError for bad padding or a message
        that is not whole blocks where the mode needs them."""
        stream = self.decryptor()
        return stream.update(data) + stream.finalize()

    def __repr__(self) -> str:
        state = "closed" if self.closed else "%d-byte key" % self._key_size
        return "<cipherkit.Cipher %s, %s>" % (self.name, state)


def _rounds(cipher, from_name: int, given: Optional[int]) -> int:  # type: ignore[no-untyped-def]
    """The round count to pass to the library (0: the cipher's default)."""
    if given is not None and (not isinstance(given, int) or isinstance(given, bool)):
        raise TypeError("rounds must be an int, not %s" % type(given).__name__)
    if given and from_name and given != from_name:
        raise ValueError("wrong number of rounds: rounds=%d and the name's %d rounds differ"
                         % (given, from_name))
    count = given or from_name
    if count and not cipher.rounds:
        raise ValueError("wrong number of rounds: %s has no round count to choose"
                         % cipher.name)
    if count and count not in cipher.rounds:
        raise ValueError("wrong number of rounds: %s does not run %d rounds; expected %s"
                         % (cipher.name, count, choices_text(cipher.rounds)))
    return count


def _iv(mode: str, iv: Optional[Buffer]) -> bytes:
    if mode == "ecb":
        if iv is not None:
            raise ValueError("ecb takes no iv")
        return b""
    if iv is None:
        raise ValueError("%s needs an iv of %d bytes" % (mode, BLOCK_SIZE))
    value = as_bytes(iv, "iv")
    if len(value) != BLOCK_SIZE:
        raise ValueError("the iv is %s; %s needs %d bytes" % (
            bytes_text((len(value),)), mode, BLOCK_SIZE))
    return value


class CipherStream:
    """One message through a Cipher, in either direction: update() takes pieces of any size
    and returns what they complete, finalize() returns the rest and ends the message.

    In ecb and cbc, output comes in whole blocks (on decryption with padding, the last block
    is held back until finalize(), which checks and removes the padding); cfb, ofb and ctr
    return every byte at once."""

    __slots__ = ("_cipher", "_encrypt", "_pending", "_state", "_keystream", "_feedback",
                 "_finished", "_run")

    def __init__(self, cipher: Cipher, encrypt: bool) -> None:
        self._cipher = cipher
        self._encrypt = encrypt
        self._pending = b""  # ecb, cbc: the bytes of an incomplete (or held-back) block
        # cbc, cfb: the previous ciphertext block; ofb: the previous output block; ctr: the
        # next counter as an int.
        iv = cipher._iv
        self._state = int.from_bytes(iv, "big") if cipher.mode == "ctr" else iv
        self._keystream = b""  # cfb, ofb, ctr: the unused keystream of a started block
        self._feedback = b""  # cfb: the ciphertext of a started block
        self._finished = False
        self._run = getattr(self, "_%s_%s" % (cipher.mode, "encrypt" if encrypt else "decrypt"))

    def update(self, data: Buffer) -> bytes:
        """Processes data and returns the output it completes."""
        view = memoryview(as_bytes(data, "data"))
        if self._finished:
            raise ValueError("the message was already finalized")
        cipher = self._cipher
        out = []
        with cipher._lock:
            handle = cipher._use()
            for start in range(0, len(view), CHUNK):
                piece = view[start:start + CHUNK].tobytes()
                if cipher.mode in BLOCK_MODES:
                    out.append(self._block_update(handle, piece))
                else:
                    out.append(self._stream_update(handle, piece))
        return b"".join(out)

    def finalize(self) -> bytes:
        """Returns the rest of the output and ends the message. ValueError when the message
        does not end where the mode needs it to (not whole blocks without padding) or its
        padding is wrong."""
        if self._finished:
            raise ValueError("the message was already finalized")
        self._finished = True
        cipher = self._cipher
        if cipher.mode not in BLOCK_MODES:
            return b""
        pending, self._pending = self._pending, b""
        with cipher._lock:
            handle = cipher._use()
            if self._encrypt and cipher.padding:
                n = BLOCK_SIZE - len(pending) % BLOCK_SIZE
                return self._run(handle, pending + bytes((n,)) * n)
            if not self._encrypt and cipher.padding and not pending:
                raise ValueError(_BAD_PADDING)
            if len(pending) % BLOCK_SIZE:
                raise ValueError(
                    "not whole blocks: the message ends %d bytes into an 8-byte block; "
                    "expected %s" % (len(pending) % BLOCK_SIZE, "whole blocks with padding=False"
                                     if self._encrypt else
                                     "the whole output of an encryption in this mode"))
            out = self._run(handle, pending) if pending else b""
        if not cipher.padding:
            return out
        n = out[-1]
        if not 1 <= n <= BLOCK_SIZE or out[-n:] != bytes((n,)) * n:
            raise ValueError(_BAD_PADDING)
        return out[:-n]

    # ecb and cbc: whole blocks go through; on decryption with padding the last one waits.
    def _block_update(self, handle: int, data: bytes) -> bytes:
        data = self._pending + data
        usable = len(data) // BLOCK_SIZE * BLOCK_SIZE
        if usable == len(data) and usable and not self._encrypt and self._cipher.padding:
            usable -= BLOCK_SIZE
        self._pending = data[usable:]
        return self._run(handle, data[:usable]) if usable else b""

    # cfb, ofb, ctr: the keystream left from a started block first, then whole blocks, then
    # the start of the next block.
    def _stream_update(self, handle: int, data: bytes) -> bytes:
        out = []
        cfb = self._cipher.mode == "cfb"
        if self._keystream:
            k = min(len(self._keystream), len(data))
            head = _xor(data[:k], self._keystream[:k])
            out.append(head)
            self._keystream = self._keystream[k:]
            if cfb:
                self._feedback += head if self._encrypt else data[:k]
                if not self._keystream:
                    self._state, self._feedback = self._feedback, b""
            data = data[k:]
        whole = len(data) // BLOCK_SIZE * BLOCK_SIZE
        if whole:
            out.append(self._run(handle, data[:whole]))
        rest = data[whole:]
        if rest:
            keystream = self._next_keystream(handle)
            tail = _xor(rest, keystream[:len(rest)])
            out.append(tail)
            self._keystream = keystream[len(rest):]
            if cfb:
                self._feedback = tail if self._encrypt else rest
        return b"".join(out)

    def _next_keystream(self, handle: int) -> bytes:
        """The keystream block of the next block (advancing ofb and ctr past it)."""
        mode = self._cipher.mode
        if mode == "ctr":
            block = _encrypt_blocks(handle, self._state.to_bytes(BLOCK_SIZE, "big"))
            self._state = (self._state + 1) & _COUNTER_MASK
            return block
        block = _encrypt_blocks(handle, self._state)
        if mode == "ofb":
            self._state = block
        return block

    # Each mode and direction over whole blocks (data a non-empty multiple of 8 bytes).
    def _ecb_encrypt(self, handle: int, data: bytes) -> bytes:
        return _encrypt_blocks(handle, data)

    def _ecb_decrypt(self, handle: int, data: bytes) -> bytes:
        return _decrypt_blocks(handle, data)

    def _cbc_encrypt(self, handle: int, data: bytes) -> bytes:
        chain = _Chain(handle)
        previous = int.from_bytes(self._state, "big")
        for i in range(0, len(data), BLOCK_SIZE):
            previous = chain.encrypt(int.from_bytes(data[i:i + BLOCK_SIZE], "big") ^ previous)
        self._state = chain.last()
        return chain.output()

    def _cbc_decrypt(self, handle: int, data: bytes) -> bytes:
        before = self._state + data[:-BLOCK_SIZE]
        self._state = data[-BLOCK_SIZE:]
        return _xor(_decrypt_blocks(handle, data), before)

    def _cfb_encrypt(self, handle: int, data: bytes) -> bytes:
        chain = _Chain(handle)
        previous = int.from_bytes(self._state, "big")
        for i in range(0, len(data), BLOCK_SIZE):
            previous = int.from_bytes(data[i:i + BLOCK_SIZE], "big") ^ chain.encrypt(previous)
            chain.replace(previous)
        self._state = chain.last()
        return chain.output()

    def _cfb_decrypt(self, handle: int, data: bytes) -> bytes:
        before = self._state + data[:-BLOCK_SIZE]
        self._state = data[-BLOCK_SIZE:]
        return _xor(data, _encrypt_blocks(handle, before))

    def _ofb_encrypt(self, handle: int, data: bytes) -> bytes:
        chain = _Chain(handle)
        previous = int.from_bytes(self._state, "big")
        for _ in range(len(data) // BLOCK_SIZE):
            previous = chain.encrypt(previous)
        self._state = chain.last()
        return _xor(data, chain.output())

    _ofb_decrypt = _ofb_encrypt

    def _ctr_encrypt(self, handle: int, data: bytes) -> bytes:
        n = len(data) // BLOCK_SIZE
        first = self._state
        if first + n <= _COUNTER_MASK + 1:
            counters = range(first, first + n)
        else:
            counters = [(first + i) & _COUNTER_MASK for i in range(n)]
        self._state = (first + n) & _COUNTER_MASK
        return _xor(data, _encrypt_blocks(handle, struct.pack(">%dQ" % n, *counters)))

    _ctr_decrypt = _ctr_encrypt


class _Chain:
    """One block at a time through the cipher's encryption, for the modes where each block
    needs the one before: blocks go in and come out as big-endian ints."""

    __slots__ = ("_handle", "_buffer", "_blocks")

    def __init__(self, handle: int) -> None:
        self._handle = handle
        self._buffer = ctypes.create_string_buffer(BLOCK_SIZE)
        self._blocks = []  # type: list

    def encrypt(self, block: int) -> int:
        buffer = self._buffer
        check(lib.cipherkit_cipher_encrypt(self._handle, block.to_bytes(BLOCK_SIZE, "big"),
                                           buffer, 1))
        out = buffer.raw
        self._blocks.append(out)
        return int.from_bytes(out, "big")

    def replace(self, block: int) -> None:
        """Makes the last output block this one (cfb, whose output is the XOR with it)."""
        self._blocks[-1] = block.to_bytes(BLOCK_SIZE, "big")

    def last(self) -> bytes:
        return self._blocks[-1]

    def output(self) -> bytes:
        return b"".join(self._blocks)


def _run(function: Callable[..., int], handle: int, data: bytes) -> bytes:
    out = ctypes.create_string_buffer(len(data))
    check(function(handle, data, out, len(data) // BLOCK_SIZE))
    return out.raw


def _encrypt_blocks(handle: int, data: bytes) -> bytes:
    return _run(lib.cipherkit_cipher_encrypt, handle, data)


def _decrypt_blocks(handle: int, data: bytes) -> bytes:
    return _run(lib.cipherkit_cipher_decrypt, handle, data)
