"""Cipher: a keyed block cipher in a mode of operation, by the cipherkit tool's names, over the
library's modes (cipherkit_mode_*): ECB, CBC, CFB with 64-bit feedback, OFB (SP 800-38A,
FIPS 81) and CTR with the IV as the first counter block, a big-endian 64-bit number wrapping
modulo 2**64. ECB and CBC add PKCS#7 padding (RFC 5652 section 6.3) unless padding=False;
CFB, OFB and CTR take any length."""

from __future__ import annotations

import ctypes
from typing import Optional

from . import _lib
from ._lib import Context, check, lib
from ._names import BLOCK_MODES, CipherInfo, bytes_text, choices_text, parse
from ._types import Buffer, as_bytes, secret_buffer

BLOCK_SIZE = 8


def _wipe(key: ctypes.Array) -> None:
    ctypes.memset(key, 0, len(key))


class Cipher(Context):
    """A block cipher in a mode of operation, keyed for both directions.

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
    repeated. The Cipher keeps its key, for the streams it makes, in memory that close() (or a
    with block, or collection) overwrites; each stream's key schedule is wiped when it ends.

    >>> key = bytes.fromhex("0123456789ABCDEF"); iv = bytes.fromhex("1234567890ABCDEF")
    >>> Cipher("des-cbc", key, iv=iv).encrypt(b"Now is the time for all ").hex().upper()
    'E5C7CDDE872BF27C43E934008C389C0F683788499A7C05F662C16A27E4FCF277'
    """

    __slots__ = ("_cipher", "_mode", "_rounds", "_iv", "_padding", "_encrypted")
    block_size = BLOCK_SIZE

    def __init__(self, name: str, key: Buffer, *, iv: Optional[Buffer] = None,
                 padding: bool = True, rounds: Optional[int] = None) -> None:
        choice = parse(name)
        secret = secret_buffer(key, "key")
        Context.__init__(self, secret, _wipe)
        self._cipher = choice.cipher
        self._mode = choice.mode
        self._rounds = _rounds(choice.cipher, choice.rounds, rounds)
        self._iv = None if iv is None else as_bytes(iv, "iv")
        self._padding = bool(padding) and choice.mode in BLOCK_MODES
        self._encrypted = False
        if choice.key_bytes is not None and choice.key_bytes != len(secret):
            self.close()
            raise ValueError("%s: the key is %s; the cipher's name says %s" % (
                _lib.message(_lib.ERROR_KEY_SIZE), bytes_text((len(secret),)),
                bytes_text((choice.key_bytes,))))
        try:
            CipherStream(self, False).close()  # the library's checks of key, rounds and IV
        except ValueError:
            self.close()
            raise

    @property
    def algorithm(self) -> str:
        """The cipher's name as the library gives it: "des", "3des", "rc5", "idea", "cast"."""
        return self._cipher.name

    @property
    def mode(self) -> str:
        """The mode: "ecb", "cbc", "cfb", "ofb" or "ctr"."""
        return self._mode

    @property
    def name(self) -> str:
        """ALGORITHM-MODE, e.g. "cast-cbc"."""
        return "%s-%s" % (self._cipher.name, self._mode)

    @property
    def key_size(self) -> int:
        """The key's length in bytes."""
        with self._lock:
            return len(self._use())

    @property
    def padding(self) -> bool:
        """True when the mode adds and removes PKCS#7 padding."""
        return self._padding

    def encryptor(self) -> CipherStream:
        """A CipherStream that encrypts one message fed in pieces."""
        if self._mode != "ecb":
            with self._lock:
                self._use()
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
        with self.encryptor() as stream:
            return stream.update(data) + stream.finalize()

    def decrypt(self, data: Buffer) -> bytes:
        """The decryption of the whole message data; ValueError for bad padding or a message
        that is not whole blocks where the mode needs them."""
        with self.decryptor() as stream:
            return stream.update(data) + stream.finalize()

    def __repr__(self) -> str:
        state = "closed" if self.closed else "%d-byte key" % self.key_size
        return "<cipherkit.Cipher %s, %s>" % (self.name, state)


def _rounds(cipher: CipherInfo, from_name: int, given: Optional[int]) -> int:
    """The round count to pass to the library (0: the cipher's default)."""
    if given is not None and (not isinstance(given, int) or isinstance(given, bool)):
        raise TypeError("rounds must be an int, not %s" % type(given).__name__)
    if given and from_name and given != from_name:
        raise ValueError("%s: rounds=%d and the name's %d rounds differ"
                         % (_lib.message(_lib.ERROR_ROUNDS), given, from_name))
    return given or from_name


class CipherStream(Context):
    """One message through a Cipher, in one direction: update() takes pieces of any size and
    returns what they complete, finalize() returns the rest and ends the message (and wipes
    the stream's key schedule; so do close() and collection).

    In ecb and cbc, output comes in whole blocks (on decryption with padding, the last block
    is held back until finalize(), which checks and removes the padding); cfb, ofb and ctr
    return every byte at once."""

    __slots__ = ("_encrypt", "_padding", "_length", "_finished")

    def __init__(self, cipher: Cipher, encrypt: bool) -> None:
        with cipher._lock:
            key = cipher._use()
            handle = ctypes.c_void_p()
            iv = cipher._iv
            status = lib.cipherkit_mode_new(
                ctypes.byref(handle), ("%s-%s" % (cipher.algorithm, cipher.mode)).encode(),
                _lib.ENCRYPT if encrypt else _lib.DECRYPT, key, len(key), iv,
                0 if iv is None else len(iv),
                _lib.PADDING_PKCS7 if cipher.padding else _lib.PADDING_NONE, cipher._rounds)
        if status != _lib.OK:
            check(status, detail=_why(status, cipher, len(key)))
        Context.__init__(self, handle.value, lib.cipherkit_mode_free)
        self._encrypt = encrypt
        self._padding = cipher.padding
        self._length = 0
        self._finished = False

    def update(self, data: Buffer) -> bytes:
        """Processes data and returns the output it completes."""
        data = as_bytes(data, "data")
        with self._lock:
            self._check_open()
            handle = self._use()
            room = lib.cipherkit_mode_update_size(handle, len(data))
            out = ctypes.create_string_buffer(room)
            written = ctypes.c_size_t()
            check(lib.cipherkit_mode_update(handle, data, len(data), out, room,
                                            ctypes.byref(written)))
            self._length += len(data)
            return ctypes.string_at(out, written.value)

    def finalize(self) -> bytes:
        """Returns the rest of the output and ends the message. ValueError when the message
        does not end where the mode needs it to (not whole blocks without padding) or its
        padding is wrong."""
        with self._lock:
            self._check_open()
            self._finished = True
            handle = self._use()
            room = lib.cipherkit_mode_finish_size(handle)
            out = ctypes.create_string_buffer(room)
            written = ctypes.c_size_t()
            status = lib.cipherkit_mode_finish(handle, out, room, ctypes.byref(written))
            result = ctypes.string_at(out, written.value)
        self.close()
        if status == _lib.ERROR_NOT_WHOLE_BLOCKS:
            expected = ("whole blocks with padding=False" if self._encrypt else
                        "the whole output of an encryption in this mode")
            check(status, detail="the message is %s; expected %s" % (
                bytes_text((self._length,)), expected))
        check(status, detail="the last block does not end in PKCS#7 padding; expected data "
              "encrypted with this cipher, mode, key and IV (padding=False if it was "
              "encrypted without)" if status == _lib.ERROR_BAD_PADDING else None)
        return result

    def _check_open(self) -> None:
        if self._finished:
            raise ValueError("the message was already finalized")


def _why(status: int, cipher: Cipher, key_size: int) -> Optional[str]:
    """What the library refused in a Cipher's arguments, for its message."""
    info = cipher._cipher
    if status == _lib.ERROR_KEY_SIZE:
        return "the key is %s; %s takes %s" % (bytes_text((key_size,)), info.name,
                                                bytes_text(info.key_sizes))
    if status == _lib.ERROR_ROUNDS:
        if not info.rounds:
            return "%s has no round count to choose" % info.name
        return "%s does not run %d rounds; expected %s" % (info.name, cipher._rounds,
                                                            choices_text(info.rounds))
    if status == _lib.ERROR_IV_SIZE:
        iv = cipher._iv
        if cipher.mode == "ecb":
            return "ecb takes no iv"
        if iv is None:
            return "%s needs an iv of %d bytes" % (cipher.mode, BLOCK_SIZE)
        return "the iv is %s; %s needs %d bytes" % (bytes_text((len(iv),)), cipher.mode,
                                                    BLOCK_SIZE)
    return None
