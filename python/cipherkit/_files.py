"""md5_files: the MD5 digests of many files, several at once on every core.

Each worker thread keeps as many files open as the library's MD5 lane set digests side by
side (cipherkit_md5_lanes_width(): 16 with AVX2 or AVX-512, 8 with SSE2, 1 without a vector
path), reads each in turn into its own buffer, and lets the library compress all lanes in
one call; a lane whose file ends takes the next path. The reads and the compression run
outside the interpreter's lock, so several threads use several cores, as far as the Python
work between those calls (held under the lock) leaves room.
"""

from __future__ import annotations

import ctypes
import os
import threading
from typing import Iterable, List, Optional, Union

from ._lib import check, lib, new_context, quick

PathLike = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
Result = Union[str, OSError]

# All threads' read buffers together take at most this much, each at least _LEAST_READ.
_READ_BUDGET = 8 * 1024 * 1024
_LEAST_READ = 16 * 1024
_MOST_READ = 256 * 1024
_BLOCK = 64


# Each thread holds the interpreter's lock between its reads and compressions; beyond a few
# threads they spend more time handing it over than they gain (bench/README.md).
DEFAULT_MOST_JOBS = 4


def _default_jobs() -> int:
    try:
        cpus = len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        cpus = os.cpu_count() or 1
    return min(cpus, DEFAULT_MOST_JOBS)


def md5_files(paths: Iterable[PathLike], jobs: Optional[int] = None) -> List[Result]:
    """The MD5 digests of the files at paths, as 32 lowercase hex digits each, in the order
    of the paths, like md5sum's. A file that cannot be opened or read gives its OSError
    (with its path as filename) in its place instead; the other files are still digested.

    jobs is the number of threads (default: one per CPU the process may run on, at most 4:
    more only contend for the interpreter's lock)."""
    names = list(paths)
    if jobs is None:
        jobs = _default_jobs()
    if not isinstance(jobs, int) or isinstance(jobs, bool) or jobs < 1:
        raise ValueError("jobs must be a positive int, not %r" % (jobs,))
    for name in names:
        os.fspath(name)  # TypeError now for what is not a path
    results = [None] * len(names)  # type: List[Optional[Result]]
    if not names:
        return []
    width = int(lib.cipherkit_md5_lanes_width())
    jobs = min(jobs, len(names))
    # Every thread gets some of the files: no more lanes than its share.
    lanes = max(1, min(width, -(-len(names) // jobs)))
    read_size = _READ_BUDGET // (jobs * lanes) // _BLOCK * _BLOCK
    read_size = max(_LEAST_READ, min(_MOST_READ, read_size))
    queue = _Queue(names)
    workers = [threading.Thread(target=_digest_files, args=(queue, results, lanes, read_size),
                                name="cipherkit-md5-%d" % i, daemon=True)
               for i in range(jobs - 1)]
    for worker in workers:
        worker.start()
    try:
        _digest_files(queue, results, lanes, read_size)
    finally:
        for worker in workers:
            worker.join()
    if queue.failure is not None:
        raise queue.failure
    return results  # type: ignore[return-value]


class _Queue:
    """The paths not yet taken, shared by the threads, and the first unexpected failure."""

    def __init__(self, names: list) -> None:
        self._names = names
        self._next = 0
        self._lock = threading.Lock()
        self.failure = None  # type: Optional[BaseException]

    def take(self) -> Optional[int]:
        with self._lock:
            if self._next >= len(self._names) or self.failure is not None:
                return None
            self._next += 1
            return self._next - 1

    def path(self, index: int) -> PathLike:
        return self._names[index]


class _Lane:
    """A file being digested in one lane: its descriptor, its buffer and where it is."""

    __slots__ = ("index", "fd", "buffer", "view", "address", "tail", "carry")

    def __init__(self, read_size: int) -> None:
        self.index = -1  # the path's index; -1 while the lane is free
        self.fd = -1
        # A read fills buffer[carry:carry + read_size] after the carry (under one block).
        self.buffer = bytearray(read_size + _BLOCK)
        self.view = memoryview(self.buffer)
        self.address = ctypes.addressof((ctypes.c_char * len(self.buffer)).from_buffer(
            self.buffer))
        self.tail = 0  # where the bytes after the last whole block fed to the library start
        self.carry = 0  # how many there are


def _digest_files(queue: _Queue, results: list, width: int, read_size: int) -> None:
    try:
        handle = new_context(lib.cipherkit_md5_lanes_new)
    except BaseException as error:  # reported to the caller by md5_files
        queue.failure = queue.failure or error
        return
    lanes = [_Lane(read_size) for _ in range(width)]
    digest = ctypes.create_string_buffer(16)
    try:
        busy = sum(_refill(handle, number, lane, queue, results, digest)
                   for number, lane in enumerate(lanes))
        while busy:
            check(lib.cipherkit_md5_lanes_compress(handle, width, None))
            busy = 0
            for number, lane in enumerate(lanes):
                if lane.index >= 0 and quick.cipherkit_md5_lanes_ready(handle, number) == 0:
                    _refill(handle, number, lane, queue, results, digest)
                busy += lane.index >= 0
    except BaseException as error:
        queue.failure = queue.failure or error
    finally:
        for lane in lanes:
            if lane.fd >= 0:
                os.close(lane.fd)
        lib.cipherkit_md5_lanes_free(handle)


def _refill(handle: int, number: int, lane: _Lane, queue: _Queue, results: list,
            digest: ctypes.Array) -> bool:
    """Gives the lane, once the library has taken all its blocks, the next whole blocks of its
    file or, when that ends, of the next path's. False when no path is left for it."""
    while True:
        if lane.index < 0:
            index = queue.take()
            if index is None:
                return False
            try:
                lane.fd = os.open(queue.path(index), os.O_RDONLY | getattr(os, "O_BINARY", 0))
            except OSError as error:
                results[index] = error
                continue
            lane.index, lane.tail, lane.carry = index, 0, 0
            check(quick.cipherkit_md5_lanes_start(handle, number))
        carry = lane.carry
        lane.buffer[:carry] = lane.buffer[lane.tail:lane.tail + carry]
        try:
            got = os.readv(lane.fd, [lane.view[carry:len(lane.buffer) - _BLOCK + carry]])
        except OSError as error:
            _end(lane, results, _with_path(error, queue.path(lane.index)))
            continue
        if got == 0:
            check(quick.cipherkit_md5_lanes_finish(handle, number, lane.address, carry, digest))
            _end(lane, results, digest.raw.hex())
            continue
        whole = (carry + got) // _BLOCK
        lane.tail, lane.carry = whole * _BLOCK, carry + got - whole * _BLOCK
        if whole:
            check(quick.cipherkit_md5_lanes_feed(handle, number, lane.address, whole))
            return True


def _end(lane: _Lane, results: list, result: Result) -> None:
    os.close(lane.fd)
    results[lane.index] = result
    lane.fd, lane.index = -1, -1


def _with_path(error: OSError, path: PathLike) -> OSError:
    """The error of a read, with the file's path as its filename (as open gives it)."""
    if error.filename is not None or error.errno is None:
        return error
    return type(error)(error.errno, error.strerror, os.fspath(path))
