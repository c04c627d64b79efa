"""Cipher and mode names, as the cipherkit tool reads them: CIPHER[-MODE] in any letter case,
where CIPHER is a name or alias the library knows (des; 3des, tdes, des-ede3; rc5,
rc5-32/12/16; idea; cast, cast128, cast5), or for a cipher with a round count the RC5 paper's
rc5-32/R and rc5-32/R/B (R rounds, a B-byte key), and MODE is ecb, cbc (the default), cfb
(cfb64), ofb (ofb64) or ctr.

What each cipher takes (names, key sizes, round counts) is asked of the library once, at
import, so the library stays the one home of its table; the names are resolved here to the
library's own name and a mode, which cipherkit_mode_new takes."""

from __future__ import annotations

import ctypes
from typing import Dict, List, NamedTuple, Optional, Tuple

from ._lib import OK, lib

# Mode name or alias: the mode.
MODES: Dict[str, str] = {
    "ecb": "ecb", "cbc": "cbc", "cfb": "cfb", "cfb64": "cfb", "ofb": "ofb", "ofb64": "ofb",
    "ctr": "ctr",
}
MODE_ORDER = ("ecb", "cbc", "cfb", "ofb", "ctr")
DEFAULT_MODE = "cbc"
# The modes that take PKCS#7 padding (the default) or none; the others take any length.
BLOCK_MODES = ("ecb", "cbc")
# The RC5 paper's word size in names rc5-32/R/B: the only one the library has.
WORD_BITS = 32
_MOST_KEY_BYTES = 256
_MOST_ROUNDS = 64


class CipherInfo(NamedTuple):
    id: int
    name: str
    aliases: Tuple[str, ...]
    key_sizes: Tuple[int, ...]  # with the default round count
    rounds: Tuple[int, ...]  # the round counts that can be chosen; () when there is no choice


def _ask_library() -> List[CipherInfo]:
    ciphers = []
    for cipher_id in range(1, 64):
        name = lib.cipherkit_cipher_name(cipher_id)
        if name is None:
            continue
        aliases = []
        while True:
            alias = lib.cipherkit_cipher_alias(cipher_id, len(aliases))
            if alias is None:
                break
            aliases.append(alias.decode("ascii"))
        sizes = tuple(n for n in range(_MOST_KEY_BYTES + 1)
                      if lib.cipherkit_cipher_check_key(cipher_id, n, 0) == OK)
        rounds = tuple(r for r in range(1, _MOST_ROUNDS + 1)
                       if lib.cipherkit_cipher_check_key(cipher_id, sizes[0], r) == OK)
        ciphers.append(CipherInfo(cipher_id, name.decode("ascii"), tuple(aliases), sizes,
                                  rounds))
    return ciphers


CIPHERS: List[CipherInfo] = _ask_library()


class Choice(NamedTuple):
    cipher: CipherInfo
    mode: str
    rounds: int  # from the name (rc5-32/16), 0 when it names none
    key_bytes: Optional[int]  # from the name (rc5-32/12/8), None when it names none


def _find(name: str) -> Optional[CipherInfo]:
    cipher_id = ctypes.c_int()
    try:
        encoded = name.encode("ascii")
    except UnicodeEncodeError:
        return None
    if b"\0" in encoded or lib.cipherkit_cipher_id(encoded, ctypes.byref(cipher_id)) != OK:
        return None
    return next(c for c in CIPHERS if c.id == cipher_id.value)


def _small_number(text: str) -> int:
    """A decimal number of one to three digits, or -1."""
    return int(text) if 1 <= len(text) <= 3 and text.isascii() and text.isdigit() else -1


def _parse_cipher(text: str) -> Optional[Tuple[CipherInfo, int, Optional[int]]]:
    found = _find(text)
    if found is not None:
        return found, 0, None
    for cipher in CIPHERS:
        prefix = "%s-%d/" % (cipher.name, WORD_BITS)
        if not cipher.rounds or len(text) <= len(prefix) or text[:len(prefix)].lower() != prefix:
            continue
        parts = text[len(prefix):].split("/")
        numbers = [_small_number(part) for part in parts]
        if len(parts) > 2 or min(numbers) < 0:
            return None
        return cipher, numbers[0], numbers[1] if len(numbers) == 2 else None
    return None


def known_names() -> str:
    """The names for messages: "des, 3des, ..., each alone or with -MODE (ecb, ...)"."""
    names = ", ".join(", ".join((c.name,) + c.aliases) for c in CIPHERS)
    return "%s, each alone or with -MODE (%s)" % (names, ", ".join(MODE_ORDER))


def parse(text: str) -> Choice:
    """The cipher and mode of a name such as "cast5-cbc", "DES-EDE3-CTR" or "rc5-32/16/8-ofb";
    ValueError for a name that is neither."""
    if not isinstance(text, str):
        raise TypeError("the cipher name must be a str, not %s" % type(text).__name__)
    whole = _parse_cipher(text)
    if whole is not None:
        return Choice(whole[0], DEFAULT_MODE, whole[1], whole[2])
    head, dash, tail = text.rpartition("-")
    mode = MODES.get(tail.lower()) if dash else None
    if mode is not None:
        cipher = _parse_cipher(head)
        if cipher is not None:
            return Choice(cipher[0], mode, cipher[1], cipher[2])
    raise ValueError("unknown cipher %r; expected %s" % (text, known_names()))


def choices_text(numbers: Tuple[int, ...]) -> str:
    """Numbers for messages: "8", "16 or 24", "8, 12 or 16", "5 to 16" for a run."""
    if len(numbers) > 2 and numbers[-1] - numbers[0] == len(numbers) - 1:
        return "%d to %d" % (numbers[0], numbers[-1])
    words = [str(n) for n in numbers]
    return ", ".join(words[:-1]) + " or " + words[-1] if len(words) > 1 else words[0]


def bytes_text(sizes: Tuple[int, ...]) -> str:
    """Sizes for messages: "1 byte", "8 bytes", "16 or 24 bytes", "5 to 16 bytes"."""
    return choices_text(sizes) + (" byte" if sizes == (1,) else " bytes")
