#include "run/idle_cores.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "model/state/model_state.h"
#include "run/subbasin_threads.h"

namespace velk {

namespace {

// Idle cores a day on the threads needs: the threads then find a core
// beside the calling thread's, and a task that wakes meanwhile finds one
// too.
constexpr int idle_cores_for_threads = 2;

// Reads at most size - 1 bytes of the file at path (relative to directory
// dir, or AT_FDCWD) into buffer; the bytes read, or -1.
long read_small_file(int dir, const char* path, char* buffer, std::size_t size) {
  const int fd = openat(dir, path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  long total = 0;
  while (static_cast<std::size_t>(total) + 1 < size) {
    const ssize_t got = read(fd, buffer + total, size - 1 - static_cast<std::size_t>(total));
    if (got < 0) {
      total = -1;
      break;
    }
    if (got == 0) break;
    total += got;
  }
  close(fd);
  return total;
}

// Whether the text of /proc/<pid>/task/<tid>/stat shows a running thread:
// the state letter after the command name, which is in parentheses and may
// hold any character.
bool stat_shows_running(std::string_view stat) {
  const std::size_t close = stat.rfind(')');
  if (close == std::string_view::npos || close + 2 >= stat.size()) return false;
  return stat[close + 2] == 'R';
}

// The process's threads that are running or ready to run, the calling one
// among them; 1 when they cannot be read. Reads the directory of its
// threads through a descriptor and a buffer of its own (no allocation).
int own_running_threads() {
  const int dir = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return 1;
  int running = 0;
  alignas(8) char entries[4096];
  for (;;) {
    const long got = syscall(SYS_getdents64, dir, entries, sizeof entries);
    if (got <= 0) break;
    for (long at = 0; at < got;) {
      // struct linux_dirent64: inode (8), offset (8), record length (2),
      // type (1), name.
      unsigned short length = 0;
      std::memcpy(&length, entries + at + 16, sizeof length);
      const char* name = entries + at + 19;
      at += length;
      if (length == 0) break;
      if (name[0] < '0' || name[0] > '9') continue;
      char path[64];
      const std::size_t name_length = strnlen(name, 32);
      if (name_length + 6 > sizeof path) continue;
      std::memcpy(path, name, name_length);
      std::memcpy(path + name_length, "/stat", 6);
      char stat[512];
      const long read = read_small_file(dir, path, stat, sizeof stat);
      if (read > 0 && stat_shows_running(std::string_view(stat, static_cast<std::size_t>(read)))) {
        ++running;
      }
    }
  }
  close(dir);
  return std::max(running, 1);
}

}  // namespace

class IdleCoreCheck {
 public:
  IdleCoreCheck(ForcedIdleCheck forced, int cores, int online, const char* loadavg)
      : forced_(forced), cores_(cores), online_(online), loadavg_(loadavg) {}

  // The idle cores now, or nothing when the machine's tasks cannot be read.
  std::optional<int> look() {
    switch (forced_) {
      case ForcedIdleCheck::idle:
        return every_core();
      case ForcedIdleCheck::busy:
        return 0;
      case ForcedIdleCheck::alternate:
        idle_turn_ = !idle_turn_;
        return idle_turn_ ? every_core() : 0;
      case ForcedIdleCheck::none:
        break;
    }
    char text[256];
    const long read = read_small_file(AT_FDCWD, loadavg_, text, sizeof text);
    if (read <= 0) return std::nullopt;
    const std::optional<int> runnable =
        runnable_tasks(std::string_view(text, static_cast<std::size_t>(read)));
    if (!runnable) return std::nullopt;
    return estimated_idle_cores(cores_, online_, *runnable, own_running_threads());
  }

  std::int32_t days_since_look = 0;

 private:
  // What "idle" finds: every core of the process, and enough for the
  // threads on a process that may use one core only.
  int every_core() const { return std::max(cores_, idle_cores_for_threads); }

  ForcedIdleCheck forced_;
  int cores_;
  int online_;
  const char* loadavg_;
  bool idle_turn_ = false;
};

ForcedIdleCheck forced_idle_check_from_environment() {
  const char* value = std::getenv("VELK_IDLE_CHECK");
  if (value == nullptr) return ForcedIdleCheck::none;
  const std::string_view text = value;
  if (text == "idle") return ForcedIdleCheck::idle;
  if (text == "busy") return ForcedIdleCheck::busy;
  if (text == "alternate") return ForcedIdleCheck::alternate;
  throw std::invalid_argument("VELK_IDLE_CHECK is \"" + std::string(text) +
                              "\"; it must be idle, busy or alternate");
}

std::optional<int> runnable_tasks(std::string_view loadavg) {
  // "0.50 0.40 0.30 3/279 19261": the fourth field, up to its slash.
  std::size_t at = 0;
  for (int field = 0; field < 3; ++field) {
    at = loadavg.find(' ', at);
    if (at == std::string_view::npos) return std::nullopt;
    while (at < loadavg.size() && loadavg[at] == ' ') ++at;
  }
  const char* first = loadavg.data() + at;
  const char* end = loadavg.data() + loadavg.size();
  int runnable = 0;
  const auto [stop, error] = std::from_chars(first, end, runnable);
  if (error != std::errc() || stop == first || stop == end || *stop != '/' || runnable < 0) {
    return std::nullopt;
  }
  return runnable;
}

int estimated_idle_cores(int cores, int online, int runnable, int own_running) {
  // The machine's count holds the process's own running threads; where the
  // other tasks run is not known, so the process's cores are taken to be as
  // busy as the machine's cores on average, at worst.
  const int beside_own = cores - own_running;
  const int left_by_tasks = std::max(online, cores) - std::max(runnable, own_running);
  return std::max(0, std::min(beside_own, left_by_tasks));
}

void make_idle_core_check(ModelState& s, ForcedIdleCheck forced, const char* loadavg) {
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  const int cores = available_cores();
  s.idle_core_check = {
      new IdleCoreCheck(forced, cores, online >= 1 ? static_cast<int>(online) : cores, loadavg),
      &destroy_idle_core_check};
}

bool start_idle_core_check(ModelState& s) {
  s.day_on_threads = true;
  IdleCoreCheck* check = s.idle_core_check.get();
  if (check == nullptr) return s.thread_count > 1;
  check->days_since_look = 0;
  const std::optional<int> idle = check->look();
  if (!idle) return s.thread_count > 1;
  s.day_on_threads = *idle >= idle_cores_for_threads;
  return *idle >= 1;
}

void choose_day_threads(ModelState& s) {
  IdleCoreCheck* check = s.idle_core_check.get();
  if (check == nullptr || s.thread_count <= 1) return;
  if (++check->days_since_look < idle_check_days) return;
  check->days_since_look = 0;
  const std::optional<int> idle = check->look();
  s.day_on_threads = !idle || *idle >= idle_cores_for_threads;
}

void destroy_idle_core_check(IdleCoreCheck* check) {
  delete check;
}

}  // namespace velk
