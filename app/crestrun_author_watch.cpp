/*
 * Watches a file's folder with inotify and runs a callback, on the caller's own thread, when the
 * file's contents have changed. WatchFile alternates between waiting for an event, letting the
 * writes settle and running a round; Saved drains the events and Bytes supplies the contents to
 * compare. The signal handler ends the loop through the shared g_stop.
 */
#include "app/crestrun_author_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

namespace crestrun_author {

namespace fs = std::filesystem;

namespace {

std::atomic<bool> g_stop{false};

void Stop(int) { g_stop = true; }

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Whether an event for `name` arrived on `fd` within `ms` milliseconds.
bool Saved(int fd, const std::string& name, int ms) {
  pollfd p{fd, POLLIN, 0};
  // A signal that interrupts the wait also ends here, and the caller's loop then sees g_stop.
  if (::poll(&p, 1, ms) <= 0) return false;
  alignas(inotify_event) std::array<char, 8192> buffer{};
  const ssize_t n = ::read(fd, buffer.data(), buffer.size());
  bool hit = false;
  for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
    const auto* e = reinterpret_cast<const inotify_event*>(buffer.data() + at);
    if (e->len > 0 && name == e->name) hit = true;
    // Records vary in length: each is a fixed header followed by len bytes of name.
    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
  }
  return hit;
}

}  // namespace

bool WatchFile(const fs::path& file, const std::function<void()>& round, int rounds) {
  const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (fd < 0) return false;
  // The folder is watched because a watch on the file itself would stay with the old file when a
  // new one is moved over it.
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  if (::inotify_add_watch(fd, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE) < 0) {
    ::close(fd);
    return false;
  }
  g_stop = false;
  auto* previousInt = std::signal(SIGINT, Stop);
  auto* previousTerm = std::signal(SIGTERM, Stop);
  const std::string name = file.filename().string();
  int done = 0;
  std::string seen;
  bool pending = true;  // the first round runs at once
  while (!g_stop && (rounds <= 0 || done < rounds)) {
    if (!pending) {
      // The short timeout bounds how long a stop request can go unnoticed.
      pending = Saved(fd, name, 200);
      continue;
    }
    // An editor may write in several steps: wait until the file has been quiet for a moment.
    while (Saved(fd, name, 150)) {
    }
    pending = false;
    const std::string now = Bytes(file);
    if (done > 0 && now == seen) continue;
    round();
    ++done;
    // Read again after the round, which may itself have written the file.
    seen = Bytes(file);
  }
  std::signal(SIGINT, previousInt);
  std::signal(SIGTERM, previousTerm);
  ::close(fd);
  return true;
}

}  // namespace crestrun_author
