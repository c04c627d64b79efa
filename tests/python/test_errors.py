"""What a user meets when something is wrong: each a clear exception, never a crash."""

import gc
import os
import pickle
import random
import subprocess
import sys
import threading

import pytest

import cipherkit

IV = bytes(8)


@pytest.mark.parametrize("name,size,takes", [
    ("des", 7, "des takes 8 bytes"), ("des", 16, "des takes 8 bytes"),
    ("3des", 8, "3des takes 16 or 24 bytes"), ("3des", 20, "3des takes 16 or 24 bytes"),
    ("rc5", 256, "rc5 takes 0 to 255 bytes"), ("idea", 8, "idea takes 16 bytes"),
    ("cast", 4, "cast takes 5 to 16 bytes"), ("cast", 17, "cast takes 5 to 16 bytes"),
    ("rc5-32/12/8", 16, "the cipher's name says 8 bytes"),
])
def test_wrong_key_size(name, size, takes):
    with pytest.raises(ValueError, match="^wrong key size: the key is %d bytes; %s$"
                       % (size, takes)):
        cipherkit.Cipher(name, bytes(size), iv=IV)


@pytest.mark.parametrize("name,rounds,message", [
    ("rc5", 7, "rc5 does not run 7 rounds; expected 8, 12 or 16"),
    ("rc5-32/20", None, "rc5 does not run 20 rounds; expected 8, 12 or 16"),
    ("rc5-32/8", 16, "rounds=16 and the name's 8 rounds differ"),
    ("des", 16, "des has no round count to choose"),
])
def test_wrong_rounds(name, rounds, message):
    with pytest.raises(ValueError, match="^wrong number of rounds: " + message):
        cipherkit.Cipher(name, bytes(16 if name != "des" else 8), iv=IV, rounds=rounds)


@pytest.mark.parametrize("name", ["aes", "des-xts", "des-", "rc5-32/x", "rc5-32/12/16/1",
                                  "rc5-16/12", "d\u00e9s", "des\0", ""])
def test_unknown_cipher_names_the_known_ones(name):
    with pytest.raises(ValueError, match="unknown cipher .*expected des, 3des, tdes, "
                       ".*each alone or with -MODE \\(ecb, cbc, cfb, ofb, ctr\\)"):
        cipherkit.Cipher(name, bytes(8), iv=IV)


@pytest.mark.parametrize("name,iv,message", [
    ("des-cbc", None, "cbc needs an iv of 8 bytes"),
    ("des-ctr", bytes(7), "the iv is 7 bytes; ctr needs 8 bytes"),
    ("des-ecb", IV, "ecb takes no iv"),
])
def test_iv_mistakes(name, iv, message):
    with pytest.raises(ValueError, match="^wrong IV size: " + message):
        cipherkit.Cipher(name, bytes(8), iv=iv)


@pytest.mark.parametrize("arguments,message", [
    (("des", "0123456789abcdef"), "key must be bytes-like, not str"),
    (("des", 12345678), "key must be bytes-like, not int"),
    ((b"des", bytes(8)), "cipher name must be a str"),
])
def test_wrong_types(arguments, message):
    with pytest.raises(TypeError, match=message):
        cipherkit.Cipher(*arguments, iv=IV)
    with pytest.raises(TypeError, match="data must be bytes-like, not str"):
        cipherkit.MD5("abc")


def test_bad_padding_and_partial_blocks():
    cipher = cipherkit.Cipher("des-cbc", bytes(8), iv=IV)
    good = cipher.encrypt(b"attack at dawn")
    decrypt = cipherkit.Cipher("des-cbc", bytes(range(8)), iv=IV)
    with pytest.raises(ValueError, match="^bad padding: the last block does not end in PKCS#7"):
        decrypt.decrypt(good)  # the wrong key
    for data in (b"", good[:-1]):
        with pytest.raises(ValueError, match="^(bad padding|input is not a whole number of "
                           "blocks: the message is 15 bytes; expected the whole output)"):
            cipher.decrypt(data)
    with pytest.raises(ValueError, match="^input is not a whole number of blocks: the message "
                       "is 7 bytes; expected whole blocks with padding=False"):
        cipherkit.Cipher("des-ecb", bytes(8), padding=False).encrypt(b"seven b")


def test_random_ciphertext_never_crashes():
    rng = random.Random(3)
    for mode in ("ecb", "cbc", "cfb", "ofb", "ctr"):
        for _ in range(30):
            cipher = cipherkit.Cipher("rc5-" + mode, rng.randbytes(rng.randrange(40)),
                                      iv=None if mode == "ecb" else rng.randbytes(8))
            data = rng.randbytes(rng.randrange(50))
            try:
                out = cipher.decrypt(data)
            except ValueError:
                continue
            assert len(out) <= len(data)


def test_one_encryption_per_iv_and_one_finalize_per_stream():
    cipher = cipherkit.Cipher("cast-ctr", bytes(16), iv=IV)
    secret = cipher.encrypt(b"first")
    with pytest.raises(ValueError, match="already encrypted a message under its IV"):
        cipher.encryptor()
    assert cipher.decrypt(secret) == cipher.decrypt(secret) == b"first"  # may be repeated
    ecb = cipherkit.Cipher("cast-ecb", bytes(16))
    assert ecb.encrypt(b"again") == ecb.encrypt(b"again")
    stream = ecb.decryptor()
    with pytest.raises(ValueError, match="bad padding"):
        stream.finalize()
    for call in (lambda: stream.update(b"x"), stream.finalize):
        with pytest.raises(ValueError, match="already finalized"):
            call()


def test_closed_objects():
    cipher = cipherkit.Cipher("idea-cbc", bytes(16), iv=IV)
    stream = cipher.decryptor()
    md5, hmac = cipherkit.MD5(b"a"), cipherkit.HMAC_MD5(b"k")
    with cipherkit.Cipher("des-ecb", bytes(8)) as scoped:
        pass
    for thing in (cipher, stream, md5, hmac):
        thing.close()
        thing.close()  # again: nothing happens
    for thing, call in [(cipher, lambda: cipher.encrypt(b"x")), (cipher, cipher.decryptor), (stream, lambda: stream.update(
            bytes(16))), (md5, lambda: md5.update(b"b")), (md5, md5.digest), (md5, md5.copy),
            (hmac, hmac.hexdigest), (scoped, lambda: scoped.decrypt(bytes(8)))]:
        assert thing.closed
        with pytest.raises(ValueError, match="^%s object is closed$" % type(thing).__name__):
            call()
    assert "closed" in repr(cipher) and "closed" in repr(md5)


def test_objects_are_freed_when_collected_and_never_shared():
    cipher = cipherkit.Cipher("rc5-ecb", bytes(16))
    with pytest.raises(TypeError, match="cannot pickle or copy"):
        pickle.dumps(cipher)
    finalizer = cipher._finalizer
    del cipher
    gc.collect()
    assert not finalizer.alive


def test_closing_while_another_thread_uses_the_object():
    md5 = cipherkit.MD5()
    data = bytes(1 << 20)
    outcomes = []

    def feed():
        try:
            for _ in range(200):
                md5.update(data)
        except ValueError as error:
            outcomes.append(str(error))

    worker = threading.Thread(target=feed)
    worker.start()
    md5.close()
    worker.join()
    assert outcomes in ([], ["MD5 object is closed"])


def import_with_library(value):
    environment = dict(os.environ, CIPHERKIT_LIBRARY=value)
    return subprocess.run([sys.executable, "-c", "import cipherkit"], env=environment,
                          cwd=os.path.dirname(os.path.dirname(cipherkit.__file__)),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def test_a_missing_library_is_an_import_error_naming_what_was_tried():
    done = import_with_library("/nonexistent/libcipherkit.so.1")
    assert done.returncode == 1
    assert ("ImportError: cipherkit: the shared library libcipherkit was not found; tried: "
            "/nonexistent/libcipherkit.so.1 (") in done.stderr
    assert "CIPHERKIT_LIBRARY is set" in done.stderr


def test_a_library_without_the_c_interface_is_an_import_error():
    done = import_with_library("libm.so.6")
    assert "ImportError: cipherkit: libm.so.6 has no cipherkit_version(); it needs " \
           "libcipherkit 1.1 or later" in done.stderr


def test_a_copy_of_the_library_beside_the_package_is_found(tmp_path):
    import shutil
    shutil.copytree(os.path.dirname(cipherkit.__file__), str(tmp_path / "cipherkit"),
                    ignore=shutil.ignore_patterns("__pycache__"))
    shutil.copy(cipherkit._lib.lib._name, str(tmp_path / "cipherkit" / "libcipherkit.so.1"))
    environment = {k: v for k, v in os.environ.items() if k != "CIPHERKIT_LIBRARY"}
    done = subprocess.run([sys.executable, "-c", "import cipherkit; print(cipherkit._lib.lib._name)"],
                          env=environment, cwd=str(tmp_path), stdout=subprocess.PIPE, text=True)
    assert done.stdout.strip() == str(tmp_path / "cipherkit" / "libcipherkit.so.1")
