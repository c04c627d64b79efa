"""MD5 and HMAC_MD5 against RFC 1321 and RFC 2202 and pycryptodome, fed in every split, and
shaped like the standard library's hash objects."""

import copy
import random

import pytest

import cipherkit
from conftest import vector_rows


def md5_vectors():
    for label, message, repeat, digest in vector_rows("md5_rfc1321.txt"):
        data = b"" if message == "-" else bytes.fromhex(message) * int(repeat)
        yield pytest.param(data, digest, id="%s-%d" % (label, len(data)))


def hmac_vectors():
    for label, key, message, mac in vector_rows("hmac_md5_rfc2202.txt"):
        yield pytest.param(bytes.fromhex(key), bytes.fromhex(message), mac, id=label)


def splits(data):
    """Every cut in two of a short message; for a long one, cuts around the block edges."""
    if len(data) <= 200:
        return range(len(data) + 1)
    return sorted({0, 1, 55, 56, 63, 64, 65, 4095, 4096, len(data) - 1, len(data)})


@pytest.mark.parametrize("data,digest", md5_vectors())
def test_md5_rfc1321_in_every_split(data, digest):
    assert cipherkit.MD5(data).hexdigest() == digest
    for cut in splits(data):
        md5 = cipherkit.MD5(data[:cut])
        md5.update(data[cut:])
        assert md5.hexdigest() == digest, cut


@pytest.mark.parametrize("key,data,mac", hmac_vectors())
def test_hmac_md5_rfc2202_in_every_split(key, data, mac):
    assert cipherkit.HMAC_MD5(key, data).hexdigest() == mac
    for cut in splits(data):
        hmac = cipherkit.HMAC_MD5(key)
        hmac.update(data[:cut])
        hmac.update(data[cut:])
        assert hmac.digest() == bytes.fromhex(mac), cut


def test_pieces_of_any_size_in_three():
    data = bytes(range(256)) * 2
    digest = cipherkit.MD5(data).digest()
    for a in range(0, 140, 3):
        for b in range(a, 200, 5):
            md5 = cipherkit.MD5()
            for piece in (data[:a], data[a:b], data[b:]):
                md5.update(piece)
            assert md5.digest() == digest, (a, b)


def test_hash_object_shape():
    md5 = cipherkit.MD5(b"a")
    assert (md5.digest_size, md5.block_size, md5.name) == (16, 64, "md5")
    hmac = cipherkit.HMAC_MD5(b"k")
    assert (hmac.digest_size, hmac.block_size, hmac.name) == (16, 64, "hmac-md5")
    # digest() does not end the message: it can be asked again and the message continued.
    first = md5.hexdigest()
    assert md5.hexdigest() == first == "0cc175b9c0f1b6a831c399e269772661"
    md5.update(b"bc")
    assert md5.hexdigest() == "900150983cd24fb0d6963f7d28e17f72"


@pytest.mark.parametrize("make", [lambda: cipherkit.MD5(b"message "),
                                  lambda: cipherkit.HMAC_MD5(b"key", b"message ")])
def test_copies_continue_apart(make):
    original = make()
    for twin in (original.copy(), copy.copy(original)):
        twin.update(b"digest")
        alone = make()
        alone.update(b"digest")
        assert twin.digest() == alone.digest() != original.digest()
    assert original.digest() == make().digest()


Cryptodome = pytest.importorskip("Cryptodome")
from Cryptodome.Hash import HMAC, MD5  # noqa: E402


def test_md5_and_hmac_agree_with_pycryptodome():
    rng = random.Random(1321)
    for length in list(range(0, 200)) + [1000, 4096, 65537]:
        data = rng.randbytes(length)
        cut = rng.randrange(length + 1)
        ours = cipherkit.MD5(data[:cut])
        ours.update(memoryview(data)[cut:])
        assert ours.digest() == MD5.new(data).digest(), length
        key = rng.randbytes(rng.randrange(150))
        mac = cipherkit.HMAC_MD5(bytearray(key), data[:cut])
        mac.update(data[cut:])
        assert mac.hexdigest() == HMAC.new(key, data, digestmod=MD5).hexdigest(), len(key)
