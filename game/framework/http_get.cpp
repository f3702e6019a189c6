#include "game/framework/http_get.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/runtime/runtime.h"

namespace Zestkit::Net {

namespace {

// The body is only counted, never kept; a probe needs no more than its first bytes.
constexpr size_t kMaxBodyBytes = 64 * 1024;

struct Job {
  HttpResult result;
  std::atomic<bool> abort{false};  // set when nobody waits for the answer any more
  HttpGet::Callback done;
  std::thread worker;
  std::atomic<bool> finished{false};
  uint64_t generation = 0;
};

// Touched by the main thread only; a worker writes just its own job's result, then its flag.
struct State {
  std::vector<std::unique_ptr<Job>> jobs;
  uint64_t generation = 0;
  bool hooked = false;
  ~State() {
    // A std::thread still joinable at destruction ends the program; aborted transfers end within
    // a progress tick instead of running into their time-out.
    for (auto& job : jobs) job->abort = true;
    for (auto& job : jobs)
      if (job->worker.joinable()) job->worker.join();
  }
};

State& S() {
  static State state;
  return state;
}

size_t CountBody(char*, size_t size, size_t count, void* user) {
  auto* received = static_cast<size_t*>(user);
  const size_t n = size * count;
  if (*received >= kMaxBodyBytes) return 0;  // enough: abort the transfer
  *received += n;
  return n;
}

int CheckAbort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Job*>(user)->abort.load(std::memory_order_relaxed) ? 1 : 0;
}

void RunTransfer(Job* job, std::string url, long timeoutMs) {
  HttpResult& r = job->result;
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = "curl_easy_init failed";
    job->finished.store(true, std::memory_order_release);
    return;
  }
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads must not get SIGALRM
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CountBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.bytesReceived);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CheckAbort);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, job);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.statusCode);
  const bool capped = code == CURLE_WRITE_ERROR && r.bytesReceived >= kMaxBodyBytes;
  r.finished = code == CURLE_OK || capped;
  if (!r.finished) r.error = curl_easy_strerror(code);
  curl_easy_cleanup(curl);
  job->finished.store(true, std::memory_order_release);
}

// Hands finished transfers to their callbacks (main thread, start of a frame).
void Drain() {
  State& s = S();
  std::vector<std::unique_ptr<Job>> ready;
  for (auto it = s.jobs.begin(); it != s.jobs.end();) {
    if ((*it)->finished.load(std::memory_order_acquire)) {
      (*it)->worker.join();
      ready.push_back(std::move(*it));
      it = s.jobs.erase(it);
    } else {
      ++it;
    }
  }
  // Callbacks run after the list is settled: one of them may send the next request.
  for (auto& job : ready)
    if (job->done && job->generation == s.generation) job->done(job->result);
}

void AbortAndJoinAll() {
  for (auto& job : S().jobs) job->abort = true;
  for (auto& job : S().jobs)
    if (job->worker.joinable()) job->worker.join();
}

void EnsureSetUp() {
  State& s = S();
  if (s.hooked) return;
  s.hooked = true;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  engine::Runtime::AddHook(engine::FramePhase::InputPoll, &Drain, 100);
  engine::Runtime::AddResetHook([](bool before) {
    if (!before) return;
    // Reports of a finished run must not reach the next one.
    AbortAndJoinAll();
    S().jobs.clear();
    ++S().generation;
  });
}

}  // namespace

void HttpGet::Send(const std::string& url, float timeoutSeconds, Callback done) {
  EnsureSetUp();
  State& s = S();
  auto job = std::make_unique<Job>();
  job->done = std::move(done);
  job->generation = s.generation;
  const long timeoutMs = std::max(1L, static_cast<long>(timeoutSeconds * 1000.0f));
  Job* raw = job.get();
  job->worker = std::thread(&RunTransfer, raw, url, timeoutMs);
  s.jobs.push_back(std::move(job));
}

int HttpGet::pendingCount() { return static_cast<int>(S().jobs.size()); }

void HttpGet::WaitForWorkers() {
  for (auto& job : S().jobs)
    while (!job->finished.load(std::memory_order_acquire)) std::this_thread::yield();
}

}  // namespace Zestkit::Net
