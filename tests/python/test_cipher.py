"""Cipher against the cipherkit tool's bytes, the published modes vectors and pycryptodome."""

import random

import pytest

import cipherkit
from conftest import vector_rows

MODES = ["ecb", "cbc", "cfb", "ofb", "ctr"]
# Every key size the library takes, but for RC5 (0 to 255 bytes) a spread of them, and every
# RC5 round count.
KEYS = ([("des", 8, None), ("3des", 16, None), ("3des", 24, None), ("idea", 16, None)]
        + [("cast", n, None) for n in range(5, 17)]
        + [("rc5", n, None) for n in (0, 1, 7, 8, 15, 16, 17, 64, 255)]
        + [("rc5", 16, r) for r in (8, 12, 16)])


def make(name, key, iv, **options):
    mode = name.rsplit("-", 1)[-1].lower()
    return cipherkit.Cipher(name, key, iv=None if mode == "ecb" else iv, **options)


def tool_args(name, key, iv, rounds=None, padding=True):
    args = [name, "--key", key.hex(), "--hex"]
    if not name.lower().endswith("-ecb"):
        args += ["--iv", iv.hex()]
    if rounds:
        args += ["--rounds", str(rounds)]
    return args + ([] if padding else ["--no-padding"])


@pytest.mark.parametrize("mode", MODES)
@pytest.mark.parametrize("algorithm,size,rounds", KEYS)
def test_every_cipher_mode_and_key_size_matches_the_tool(tool, algorithm, size, rounds, mode):
    rng = random.Random("%s/%d/%s/%s" % (algorithm, size, rounds, mode))
    key, iv = rng.randbytes(size), rng.randbytes(8)
    message = rng.randbytes(35)  # four blocks and three bytes: padding, partial blocks
    name = "%s-%s" % (algorithm, mode)
    expected = bytes.fromhex(tool("encrypt", *tool_args(name, key, iv, rounds),
                                  input=message.hex().encode()).stdout.decode())
    ours = make(name, key, iv, rounds=rounds).encrypt(message)
    assert ours == expected
    assert make(name, key, iv, rounds=rounds).decrypt(expected) == message


@pytest.mark.parametrize("algorithm,size", [("des", 8), ("3des", 24), ("rc5", 16),
                                            ("idea", 16), ("cast", 16)])
@pytest.mark.parametrize("mode", ["ecb", "cbc"])
def test_no_padding_matches_the_tool(tool, algorithm, size, mode):
    rng = random.Random(algorithm + mode)
    key, iv, message = rng.randbytes(size), rng.randbytes(8), rng.randbytes(32)
    name = "%s-%s" % (algorithm, mode)
    expected = tool("encrypt", *tool_args(name, key, iv, padding=False),
                    input=message.hex().encode()).stdout
    ours = make(name, key, iv, padding=False)
    assert ours.encrypt(message) == bytes.fromhex(expected.decode())
    assert ours.decrypt(bytes.fromhex(expected.decode())) == message


# Names as the tool reads them: aliases, letter case, the default mode, mode aliases and the
# RC5 paper's rc5-32/R/B.
@pytest.mark.parametrize("name,size", [
    ("DES", 8), ("tdes-ctr", 16), ("DES-EDE3-CFB64", 24), ("rc5-32/12/16-ofb64", 16),
    ("rc5-32/16-cbc", 5), ("RC5-32/8/0-ctr", 0), ("cast5-cbc", 10), ("CAST128-ofb", 16),
    ("Idea-Ecb", 16),
])
def test_names_are_the_tools(tool, name, size):
    rng = random.Random(name)
    key, iv, message = rng.randbytes(size), rng.randbytes(8), rng.randbytes(21)
    expected = tool("encrypt", *tool_args(name, key, iv), input=message.hex().encode()).stdout
    assert make(name, key, iv).encrypt(message) == bytes.fromhex(expected.decode())


def test_ctr_counter_wraps_modulo_2_64_as_the_tools(tool):
    key, iv, message = bytes(range(8)), bytes.fromhex("FFFFFFFFFFFFFFFE"), bytes(40)
    expected = tool("encrypt", *tool_args("des-ctr", key, iv), input=message.hex().encode())
    ours = cipherkit.Cipher("des-ctr", key, iv=iv)
    stream = ours.encryptor()
    out = stream.update(message[:11]) + stream.update(message[11:]) + stream.finalize()
    assert out == bytes.fromhex(expected.stdout.decode())


MODE_NAMES = {"cbc-pkcs7": ("cbc", True), "cbc": ("cbc", False), "ecb": ("ecb", False),
              "cfb64": ("cfb", False), "ofb64": ("ofb", False), "ctr": ("ctr", False)}


@pytest.mark.parametrize("row", vector_rows("modes.txt"), ids=lambda r: "-".join(r[:3]))
def test_published_and_computed_modes_vectors(row):
    _, algorithm, mode, key, iv, plain, expected = row
    mode, padding = MODE_NAMES[mode]
    iv = None if iv == "-" else bytes.fromhex(iv)
    ours = cipherkit.Cipher("%s-%s" % (algorithm, mode), bytes.fromhex(key), iv=iv,
                            padding=padding)
    assert ours.encrypt(bytes.fromhex(plain)) == bytes.fromhex(expected)
    assert ours.decrypt(bytes.fromhex(expected)) == bytes.fromhex(plain)


def pieces(data, rng):
    """data cut at random points, including empty pieces and whole-block ones."""
    out, at = [], 0
    while at < len(data):
        n = rng.choice([0, 1, 3, 7, 8, 9, 16, 17, rng.randrange(60)])
        out.append(data[at:at + n])
        at += n
    return out


@pytest.mark.parametrize("padding", [True, False])
@pytest.mark.parametrize("mode", MODES)
def test_streams_in_any_pieces_give_the_whole_message_result(mode, padding):
    rng = random.Random(mode + str(padding))
    key, iv = rng.randbytes(16), rng.randbytes(8)
    for length in (0, 1, 7, 8, 9, 16, 40, 201) if padding or mode not in ("ecb", "cbc") \
            else (0, 8, 16, 200):
        message = rng.randbytes(length)
        whole = make("cast-" + mode, key, iv, padding=padding).encrypt(message)
        for _ in range(5):
            cipher = make("cast-" + mode, key, iv, padding=padding)
            stream = cipher.encryptor()
            out = b"".join(stream.update(p) for p in pieces(message, rng)) + stream.finalize()
            assert out == whole
            stream = cipher.decryptor()
            back = b"".join(stream.update(p) for p in pieces(whole, rng)) + stream.finalize()
            assert back == message


def test_large_messages_cross_the_chunk_boundaries():
    rng = random.Random(7)
    key, iv = rng.randbytes(16), rng.randbytes(8)
    message = rng.randbytes(3 * 65536 + 13)
    for mode in MODES:
        encrypted = make("idea-" + mode, key, iv).encrypt(message)
        stream = make("idea-" + mode, key, iv).decryptor()
        back = stream.update(encrypted[:70001]) + stream.update(encrypted[70001:])
        assert back + stream.finalize() == message


def test_bytes_like_inputs_are_taken():
    key, iv = bytearray(range(16)), memoryview(bytes(8))
    message = b"sixteen bytes!!!"
    expected = cipherkit.Cipher("idea-cbc", bytes(key), iv=bytes(iv)).encrypt(message)
    assert cipherkit.Cipher("idea-cbc", key, iv=iv).encrypt(bytearray(message)) == expected
    import array
    words = array.array("I", [0x11223344, 0x55667788])  # 8 bytes, not a byte format
    assert len(cipherkit.Cipher("des-ecb", bytes(8), padding=False).encrypt(words)) == 8


def test_attributes_and_repr_show_no_key():
    key = bytes.fromhex("0123456712345678234567893456789A")
    cipher = cipherkit.Cipher("cast5-ctr", key, iv=bytes(8))
    assert (cipher.name, cipher.algorithm, cipher.mode, cipher.key_size, cipher.block_size,
            cipher.padding) == ("cast-ctr", "cast", "ctr", 16, 8, False)
    assert key.hex() not in repr(cipher).lower() and "cast-ctr" in repr(cipher)


# pycryptodome's own C code, for the ciphers it has.
Cryptodome = pytest.importorskip("Cryptodome")
from Cryptodome.Cipher import CAST, DES, DES3  # noqa: E402
from Cryptodome.Util import Counter  # noqa: E402
from Cryptodome.Util.Padding import pad  # noqa: E402

PEERS = {"des": DES, "3des": DES3, "cast": CAST}


def peer_cipher(module, mode, key, iv):
    if mode == "ecb":
        return module.new(key, module.MODE_ECB)
    if mode == "cbc":
        return module.new(key, module.MODE_CBC, iv=iv)
    if mode == "cfb":
        return module.new(key, module.MODE_CFB, iv=iv, segment_size=64)
    if mode == "ofb":
        return module.new(key, module.MODE_OFB, iv=iv)
    counter = Counter.new(64, initial_value=int.from_bytes(iv, "big"))
    return module.new(key, module.MODE_CTR, counter=counter)


@pytest.mark.parametrize("mode", MODES)
@pytest.mark.parametrize("algorithm,size", [("des", 8), ("3des", 16), ("3des", 24)]
                         + [("cast", n) for n in range(5, 17)])
def test_pycryptodome_agrees(algorithm, size, mode):
    rng = random.Random("peer/%s/%d/%s" % (algorithm, size, mode))
    for length in (8, 35, 1000):
        key, iv, message = rng.randbytes(size), rng.randbytes(8), rng.randbytes(length)
        if algorithm == "3des":
            key = DES3.adjust_key_parity(key)
        padded = pad(message, 8) if mode in ("ecb", "cbc") else message
        expected = peer_cipher(PEERS[algorithm], mode, key, iv).encrypt(padded)
        assert make("%s-%s" % (algorithm, mode), key, iv).encrypt(message) == expected
