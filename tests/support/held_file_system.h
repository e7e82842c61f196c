#pragma once

#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace kingfall {

// A file system in user space with a single file, `console`, that may be told to hold every call
// made to it and answer none until it lets go, as a network disk does while its server is away, or
// one of user space whose program has stopped answering. Unlike a frozen disk, it holds a file's
// status and its every other question too, not just its writes. Only root may mount one, on a
// folder that the test made.
//
// A thread of the process that mounts it answers the calls, and it must not be the process that is
// held: the kernel holds a thread that a signal ends until its call is answered, and the process
// with it, so a process that served itself would never end. A child process that it forks holds
// and lets go through memory that the two share. Lest a fault hold the child for ever, a hold is
// given up of itself after 20 seconds, which the child can tell.
class HeldFileSystem {
 public:
  explicit HeldFileSystem(const std::filesystem::path& folder) : folder_(folder) {
    void* const shared =
        mmap(nullptr, sizeof(Control), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
      unusable_ = "no shared memory";
      return;
    }
    control_ = new (shared) Control{};
    device_ = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (device_ < 0) {
      unusable_ = std::string{"/dev/fuse cannot be opened: "} + std::strerror(errno);
      return;
    }
    const std::string options = "fd=" + std::to_string(device_) +
                                ",rootmode=40000,user_id=" + std::to_string(getuid()) +
                                ",group_id=" + std::to_string(getgid());
    if (mount("held", folder.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      unusable_ =
          std::string{"a file system in user space cannot be mounted: "} + std::strerror(errno);
      close(device_);
      device_ = -1;
      return;
    }
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    server_ = std::thread{[this] { serve(); }};
  }
  HeldFileSystem(const HeldFileSystem&) = delete;
  HeldFileSystem& operator=(const HeldFileSystem&) = delete;
  ~HeldFileSystem() {
    if (device_ >= 0) {
      letGo();
      stopping_ = true;
      poke();
      server_.join();
      umount2(folder_.c_str(), MNT_DETACH);
      close(device_);
      close(wake_);
    }
    if (control_) munmap(control_, sizeof(Control));
  }

  // Why it could not be mounted; empty where it was.
  const std::string& unusable() const { return unusable_; }
  std::filesystem::path file() const { return folder_ / "console"; }

  // From the process that mounted it, or one that it forked since.
  void hold() {
    control_->heldSince = std::chrono::steady_clock::now().time_since_epoch().count();
    control_->held = true;
  }
  // Answers every call held so far, and those that come after.
  void letGo() {
    control_->held = false;
    poke();
  }
  // How many calls are held now.
  int holding() const { return control_->holding; }
  // Whether every hold lasted until it was let go.
  bool heldThroughout() const { return !control_->gaveUp; }

  // What was written to the file, from the process that mounted it.
  std::string written() const {
    const std::lock_guard lock{mutex_};
    return written_;
  }

 private:
  static constexpr std::uint64_t root = FUSE_ROOT_ID;
  static constexpr std::uint64_t console = 2;

  void poke() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
  }

  struct Control {
    std::atomic<bool> held = false;
    std::atomic<bool> gaveUp = false;
    std::atomic<std::int64_t> heldSince = 0;
    std::atomic<int> holding = 0;
  };

  static constexpr std::chrono::seconds longestHold{20};

  void serve() {
    std::vector<char> request(FUSE_MIN_READ_BUFFER + (1 << 20));
    while (!stopping_) {
      pollfd ready[2] = {{.fd = device_, .events = POLLIN, .revents = 0},
                         {.fd = wake_, .events = POLLIN, .revents = 0}};
      if (poll(ready, 2, 100) < 0) continue;
      std::uint64_t woken = 0;
      [[maybe_unused]] const ssize_t read = ::read(wake_, &woken, sizeof woken);
      const std::chrono::steady_clock::time_point since{
          std::chrono::steady_clock::duration{control_->heldSince.load()}};
      if (control_->held && std::chrono::steady_clock::now() - since > longestHold) {
        control_->gaveUp = true;
        control_->held = false;
      }
      if (!control_->held) {
        for (const auto& each : waiting_) answer(each);
        waiting_.clear();
        control_->holding = 0;
      }
      if ((ready[0].revents & POLLIN) == 0) continue;
      const ssize_t count = ::read(device_, request.data(), request.size());
      if (count < static_cast<ssize_t>(sizeof(fuse_in_header))) {
        if (count < 0 && errno == ENODEV) return;  // unmounted
        continue;
      }
      std::vector<char> one(request.begin(), request.begin() + count);
      fuse_in_header header{};
      std::memcpy(&header, one.data(), sizeof header);
      if (control_->held && header.opcode != FUSE_INIT) {
        waiting_.push_back(std::move(one));
        control_->holding = static_cast<int>(waiting_.size());
      } else {
        answer(one);
      }
    }
  }

  fuse_attr attributes(std::uint64_t node) const {
    fuse_attr attr{};
    attr.ino = node;
    attr.nlink = 1;
    attr.uid = getuid();
    attr.gid = getgid();
    attr.blksize = 4096;
    if (node == root) {
      attr.mode = S_IFDIR | 0755;
      attr.nlink = 2;
    } else {
      attr.mode = S_IFREG | 0666;
      const std::lock_guard lock{mutex_};
      attr.size = written_.size();
    }
    return attr;
  }

  template <typename Out>
  void reply(const fuse_in_header& header, const Out& out) const {
    fuse_out_header head{.len = sizeof head + sizeof out, .error = 0, .unique = header.unique};
    std::vector<char> whole(sizeof head + sizeof out);
    std::memcpy(whole.data(), &head, sizeof head);
    std::memcpy(whole.data() + sizeof head, &out, sizeof out);
    [[maybe_unused]] const ssize_t written = write(device_, whole.data(), whole.size());
  }
  void fail(const fuse_in_header& header, int error) const {
    const fuse_out_header head{.len = sizeof head, .error = -error, .unique = header.unique};
    [[maybe_unused]] const ssize_t written = write(device_, &head, sizeof head);
  }

  void answer(const std::vector<char>& request) {
    fuse_in_header header{};
    std::memcpy(&header, request.data(), sizeof header);
    const char* const body = request.data() + sizeof header;
    switch (header.opcode) {
      case FUSE_INIT: {
        fuse_init_in in{};
        std::memcpy(&in, body, std::min(sizeof in, request.size() - sizeof header));
        fuse_init_out out{};
        out.major = FUSE_KERNEL_VERSION;
        out.minor = std::min<std::uint32_t>(in.minor, FUSE_KERNEL_MINOR_VERSION);
        out.max_readahead = in.max_readahead;
        out.max_write = 1 << 16;
        return reply(header, out);
      }
      case FUSE_LOOKUP: {
        if (header.nodeid != root || std::strcmp(body, "console") != 0) return fail(header, ENOENT);
        fuse_entry_out out{};
        out.nodeid = console;
        out.attr = attributes(console);
        return reply(header, out);
      }
      case FUSE_GETATTR:
      case FUSE_SETATTR: {
        fuse_attr_out out{};
        out.attr = attributes(header.nodeid);
        return reply(header, out);
      }
      case FUSE_OPEN: {
        fuse_open_out out{};
        out.fh = 1;
        out.open_flags = FOPEN_DIRECT_IO;
        return reply(header, out);
      }
      case FUSE_WRITE: {
        fuse_write_in in{};
        std::memcpy(&in, body, sizeof in);
        {
          const std::lock_guard lock{mutex_};
          written_.append(body + sizeof in, in.size);
        }
        fuse_write_out out{};
        out.size = in.size;
        return reply(header, out);
      }
      case FUSE_READ: {
        fuse_read_in in{};
        std::memcpy(&in, body, sizeof in);
        std::string part;
        {
          const std::lock_guard lock{mutex_};
          if (in.offset < written_.size()) part = written_.substr(in.offset, in.size);
        }
        const fuse_out_header head{.len = static_cast<std::uint32_t>(sizeof head + part.size()),
                                   .error = 0,
                                   .unique = header.unique};
        std::vector<char> whole(sizeof head + part.size());
        std::memcpy(whole.data(), &head, sizeof head);
        std::memcpy(whole.data() + sizeof head, part.data(), part.size());
        [[maybe_unused]] const ssize_t written = write(device_, whole.data(), whole.size());
        return;
      }
      case FUSE_RELEASE:
      case FUSE_FLUSH:
      case FUSE_FSYNC:
        return fail(header, 0);
      case FUSE_FORGET:
      case FUSE_BATCH_FORGET:
      case FUSE_INTERRUPT:
        return;  // answered by nothing
      default:
        return fail(header, ENOSYS);
    }
  }

  std::filesystem::path folder_;
  std::string unusable_;
  Control* control_ = nullptr;
  int device_ = -1;
  int wake_ = -1;
  std::atomic<bool> stopping_ = false;
  std::thread server_;
  mutable std::mutex mutex_;
  std::vector<std::vector<char>> waiting_;  // only the server's thread uses them
  std::string written_;
};

}  // namespace kingfall
