// The MD5 (RFC 1321) digests of many files at once: lanes refilled as files end, a pool of
// threads, results in the order of the names.
// SPDX-License-Identifier: MIT
#include "md5_many.h"

#include <cipherkit_c.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sched.h>
#endif

#include "file_io.h"

namespace cipherkit_cli {
namespace {

using Deliver = std::function<void(std::size_t, const Md5FileResult&)>;

// What the threads share: the names, which one to take next, and the results until they are
// delivered.
class Run {
 public:
  Run(const std::vector<std::string>& names, const Deliver& deliver)
      : names_(names), deliver_(deliver), slots_(names.size()) {}

  const std::string& name(std::size_t index) const { return names_[index]; }

  // The next name nobody has taken yet; false when there is none (or the run is stopping).
  bool claim(std::size_t* index) {
    if (stop_.load(std::memory_order_relaxed) ||
        next_.load(std::memory_order_relaxed) >= names_.size()) {
      return false;
    }
    *index = next_.fetch_add(1, std::memory_order_relaxed);
    return *index < names_.size();
  }

  void publish(std::size_t index, const Md5FileResult& result) {
    const std::lock_guard<std::mutex> lock(mutex_);
    slots_[index].result = result;
    slots_[index].ready = true;
    if (index == delivered_) next_ready_.notify_one();
  }

  // On the calling thread: delivers every result that is ready and whose names before it have
  // all been delivered. True when every name has been.
  bool deliver_ready() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (delivered_ < slots_.size() && slots_[delivered_].ready) {
      const std::size_t index = delivered_;
      const Md5FileResult result = slots_[index].result;
      lock.unlock();
      deliver_(index, result);
      lock.lock();
      ++delivered_;
    }
    return delivered_ == slots_.size();
  }

  // Waits until the next result to deliver is ready.
  void wait_for_next() {
    std::unique_lock<std::mutex> lock(mutex_);
    next_ready_.wait(lock,
                     [this] { return delivered_ == slots_.size() || slots_[delivered_].ready; });
  }

  void stop() {
    stop_.store(true, std::memory_order_relaxed);
    const std::lock_guard<std::mutex> lock(mutex_);
    closed_.notify_all();
  }
  bool stopping() const { return stop_.load(std::memory_order_relaxed); }

  // The files the run holds open: a worker that cannot open a file for want of descriptors
  // waits for one of them to close rather than report the file.
  void opened() {
    const std::lock_guard<std::mutex> lock(mutex_);
    ++open_;
  }
  void closed() {
    const std::lock_guard<std::mutex> lock(mutex_);
    --open_;
    ++closes_;
    closed_.notify_all();
  }
  // The closes so far; read before an open, for wait_for_close.
  std::size_t closes() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return closes_;
  }
  // After an open failed for want of descriptors, `seen` being closes() before it: true at once
  // when a file has closed since, else waits until one does (or the run stops) and returns true;
  // false when the run holds no file open and none has closed since, so that the failure was
  // not for the run's own files.
  bool wait_for_close(std::size_t seen) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (open_ == 0 && closes_ == seen) return false;
    closed_.wait(lock, [&] { return closes_ != seen || open_ == 0 || stopping(); });
    return true;
  }

 private:
  struct Slot {
    Md5FileResult result;
    bool ready = false;
  };
  const std::vector<std::string>& names_;
  const Deliver& deliver_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable next_ready_;
  std::condition_variable closed_;
  std::vector<Slot> slots_;    // guarded by mutex_
  std::size_t delivered_ = 0;  // guarded by mutex_
  std::size_t open_ = 0;       // guarded by mutex_
  std::size_t closes_ = 0;     // guarded by mutex_
};

// An open that failed for want of descriptors, of the process (EMFILE) or of the system
// (ENFILE): never the file's own error while other files the run holds may close.
bool out_of_descriptors(int error) { return error == EMFILE || error == ENFILE; }

// One thread's files: a lane set, and for each lane a file and a buffer of chunk + 64 bytes.
// A busy lane always has blocks ready in the set between calls of step: a file whose blocks
// have all been compressed is read further, or finished, at once.
class Worker {
 public:
  Worker(Run& run, unsigned lanes, std::size_t chunk)
      : run_(run), lanes_(lanes), chunk_(chunk), memory_(lanes * (chunk + 64)), lane_(lanes) {
    if (cipherkit_md5_lanes_new(&set_) != CIPHERKIT_OK) throw std::bad_alloc();
    for (unsigned j = 0; j < lanes; ++j) lane_[j].buffer = memory_.data() + j * (chunk + 64);
  }
  ~Worker() { cipherkit_md5_lanes_free(set_); }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // One round: lanes that wait for a descriptor try their file again, or else free lanes take
  // the next names; the lanes' ready blocks are compressed, and the lanes that have used theirs
  // read on. False when there was nothing to do: no lane busy or waiting, and no name left.
  bool step() {
    bool worked = false;
    bool waiting = false;
    for (unsigned j = 0; j < lanes_; ++j) {
      if (lane_[j].waiting) {
        worked = true;
        take(j, lane_[j].index);
        waiting = waiting || lane_[j].waiting;
      }
    }
    for (unsigned j = 0; j < lanes_ && !waiting; ++j) {
      std::size_t index = 0;
      while (!lane_[j].busy && !lane_[j].waiting && run_.claim(&index)) {
        worked = true;
        take(j, index);
      }
      waiting = lane_[j].waiting;
    }
    std::size_t compressed = 0;
    static_cast<void>(cipherkit_md5_lanes_compress(set_, lanes_, &compressed));
    if (compressed == 0) return worked;
    for (unsigned j = 0; j < lanes_; ++j) {
      if (!lane_[j].busy || cipherkit_md5_lanes_ready(set_, j) != 0) continue;
      // The part of the buffer that was not a whole block moves to the front.
      Lane& lane = lane_[j];
      const std::size_t used = lane.filled / 64 * 64;
      std::memmove(lane.buffer, lane.buffer + used, lane.filled - used);
      lane.filled -= used;
      read_on(j);
    }
    return true;
  }

 private:
  struct Lane {
    Descriptor file;
    std::size_t index = 0;  // of its name
    unsigned char* buffer = nullptr;
    std::size_t filled = 0;  // bytes in the buffer, from its start
    bool busy = false;
    bool waiting = false;  // for a descriptor to open its name with, while other lanes are busy
  };

  bool any_busy() const {
    for (const Lane& lane : lane_) {
      if (lane.busy) return true;
    }
    return false;
  }

  // Opens a name; when descriptors run out, waits for one of the run's files to close (or, if
  // one of this worker's lanes is busy, returns -1 with errno EMFILE at once, that lane's next
  // reads being the way to progress), and reports the failure only when the run holds no file
  // open.
  int open_waiting(const std::string& name) {
    for (;;) {
      const std::size_t seen = run_.closes();
      // Nonblocking: the name may have turned from a regular file into a pipe since it was
      // looked at.
      ReadingOpen how;
      how.nonblocking = true;
      const int fd = open_for_reading(name.c_str(), how);
      if (fd >= 0 || !out_of_descriptors(errno)) return fd;
      const int error = errno;
      if (any_busy() || !run_.wait_for_close(seen) || run_.stopping()) {
        errno = error;
        return -1;
      }
    }
  }

  void publish(unsigned j, Md5FileResult::Kind kind, int error) {
    Md5FileResult result;
    result.kind = kind;
    result.error = error;
    if (kind == Md5FileResult::Kind::kDigest) {
      static_cast<void>(
          cipherkit_md5_lanes_finish(set_, j, lane_[j].buffer, lane_[j].filled, result.digest));
    }
    if (lane_[j].file.get() >= 0) {
      lane_[j].file.reset();
      run_.closed();
    }
    lane_[j].busy = false;
    lane_[j].waiting = false;
    run_.publish(lane_[j].index, result);
  }

  // Starts lane j on a name: anything but a regular file is left to the caller.
  void take(unsigned j, std::size_t index) {
    Lane& lane = lane_[j];
    lane.index = index;
    const std::string& name = run_.name(index);
    struct stat info;
    if (name == "-" || (stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode))) {
      publish(j, Md5FileResult::Kind::kOther, 0);
      return;
    }
    // When stat failed, open fails too, and its errno is the one md5sum reports.
    const int fd = open_waiting(name);
    if (fd < 0) {
      lane.waiting = out_of_descriptors(errno) && any_busy();
      if (!lane.waiting) publish(j, Md5FileResult::Kind::kError, errno);
      return;
    }
    lane.file = Descriptor(fd);
    run_.opened();
    if (fstat(fd, &info) != 0) {
      publish(j, Md5FileResult::Kind::kError, errno);
      return;
    }
    if (!S_ISREG(info.st_mode)) {  // it changed since stat
      publish(j, Md5FileResult::Kind::kOther, 0);
      return;
    }
    lane.waiting = false;
    lane.filled = 0;
    lane.busy = true;
    static_cast<void>(cipherkit_md5_lanes_start(set_, j));
    read_on(j);
  }

  // Reads lane j's next piece, until it holds a whole block; at the end of the file (a read of
  // nothing) or on an error the file is finished.
  void read_on(unsigned j) {
    Lane& lane = lane_[j];
    for (;;) {
      const long got = read_some(lane.file.get(), lane.buffer + lane.filled, chunk_);
      if (got < 0) {
        publish(j, Md5FileResult::Kind::kError, errno);
        return;
      }
      if (got == 0) {
        publish(j, Md5FileResult::Kind::kDigest, 0);
        return;
      }
      lane.filled += static_cast<std::size_t>(got);
      if (lane.filled >= 64) {
        static_cast<void>(cipherkit_md5_lanes_feed(set_, j, lane.buffer, lane.filled / 64));
        return;
      }
    }
  }

  Run& run_;
  const unsigned lanes_;
  const std::size_t chunk_;
  std::vector<unsigned char> memory_;
  std::vector<Lane> lane_;
  cipherkit_md5_lanes* set_ = nullptr;
};

#ifndef _WIN32
// The descriptors this process has open: the entries of /proc/self/fd where there is one (less
// the one reading it), else those below the first 1024 that fcntl finds open.
std::size_t descriptors_in_use(std::size_t limit) {
  std::size_t count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(dir)) count += entry->d_name[0] != '.' ? 1 : 0;
    closedir(dir);
    return count > 0 ? count - 1 : 0;
  }
  for (std::size_t fd = 0; fd < std::min<std::size_t>(limit, 1024); ++fd) {
    if (fcntl(static_cast<int>(fd), F_GETFD) != -1) ++count;
  }
  return count;
}
#endif

// The files a run plans to hold open at once: half of the descriptors the process has left
// under its limit (RLIMIT_NOFILE), so that the caller's own opens while the run goes on still
// find some. Only a plan: an open that finds none left waits for one of the run's files to close
// (Worker::open_waiting).
std::size_t open_files_allowed() {
#ifndef _WIN32
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const std::size_t most = static_cast<std::size_t>(limit.rlim_cur);
    const std::size_t in_use = std::min(descriptors_in_use(most), most);
    return std::max<std::size_t>((most - in_use) / 2, 1);
  }
#endif
  return SIZE_MAX;
}

// A thread digests at least this many files at once when there are more files than threads:
// an 8-lane kernel finishes its files nearly as soon as the narrower kernels finish theirs (144
// against 125 hundredths of a scalar block on the Xeon of md5_lanes.cpp) for half or less of
// the processor time per byte, so that 64 files go faster on 8 threads of 8 lanes than on 13
// of 5. (64 files of 4 MiB on that Xeon with 15 processors, in one interleaved run: 38 ms
// against 55.)
constexpr std::size_t kFewestLanes = 8;
// And at most this many by default: more lanes a thread were slower in every many-files run
// measured, though the 32-lane kernel alone is faster than two calls of the 16-lane one (1,000
// files of 64 KiB at -j 15: 37 ms against 23; 64 files of 4 MiB at -j 1: 171 ms against 147).
constexpr std::size_t kMostLanes = 16;

struct Plan {
  std::size_t threads;
  std::size_t lanes;  // files on each thread at once
  std::size_t chunk;  // bytes read at a time
};

// Threads and lanes for the files at hand: one file to a thread while there are no more files
// than threads; past that, the files shared out among the threads with at least kFewestLanes to
// each (fewer threads then), and up to the width of the lane core, or kMostLanes (at most
// options.lanes where given).
Plan plan_for(std::size_t files, const Md5ManyOptions& options) {
  const std::size_t open_files = open_files_allowed();
  const std::size_t jobs = std::min(
      {std::size_t{options.jobs != 0 ? options.jobs : md5_many_cpus()}, files, open_files});
  const std::size_t widest = options.lanes != 0
                                 ? std::min<std::size_t>(options.lanes, CIPHERKIT_MD5_LANES_MAX)
                                 : std::min<std::size_t>(cipherkit_md5_lanes_width(), kMostLanes);
  std::size_t lanes = 1;
  if (files > jobs) {
    const std::size_t share = (files + jobs - 1) / jobs;
    lanes = std::min(std::max(share, std::min(kFewestLanes, widest)), widest);
  }
  lanes = std::min(lanes, open_files / jobs);
  Plan plan = {std::min(jobs, (files + lanes - 1) / lanes), lanes, options.chunk};
  if (plan.chunk == 0) {
    // Whole pages, at most 16 of them (64 KiB), and at least one, with fewer lanes if need be.
    const std::size_t pages = std::max<std::size_t>(kMd5ManyBuffers / plan.threads / 4096, 1);
    plan.lanes = std::min(plan.lanes, pages);
    plan.chunk = std::min<std::size_t>(pages / plan.lanes, 16) * 4096;
  }
  return plan;
}

}  // namespace

unsigned md5_many_cpus() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&set));
  }
#endif
  const unsigned cpus = std::thread::hardware_concurrency();
  return cpus != 0 ? cpus : 1;
}

void md5_many(const std::vector<std::string>& names, const Md5ManyOptions& options,
              const Deliver& deliver) {
  if (names.empty()) return;
  const Plan plan = plan_for(names.size(), options);
  Run run(names, deliver);
  // Every thread's memory is taken here, where a failure is an exception of the caller's.
  std::vector<std::unique_ptr<Worker>> workers;
  for (std::size_t t = 0; t < plan.threads; ++t) {
    workers.push_back(std::make_unique<Worker>(run, static_cast<unsigned>(plan.lanes), plan.chunk));
  }
  std::vector<std::thread> threads;
  // Stops and joins the threads however this returns; the workers then close their files.
  struct Joiner {
    Run& run;
    std::vector<std::thread>& threads;
    ~Joiner() {
      run.stop();
      for (std::thread& t : threads) t.join();
    }
  } joiner{run, threads};
  for (std::size_t t = 1; t < plan.threads; ++t) {
    Worker* worker = workers[t].get();
    try {
      threads.emplace_back([worker, &run] {
        while (!run.stopping() && worker->step()) {
        }
      });
    } catch (const std::system_error&) {
      break;  // the threads started so far and this one do the work
    }
  }
  // The calling thread works too, and delivers whatever is ready between its rounds.
  Worker& own = *workers[0];
  while (!run.deliver_ready()) {
    if (!own.step()) run.wait_for_next();
  }
}

}  // namespace cipherkit_cli
