// HttpGet in the browser: the request is the browser's own (emscripten's fetch, over XHR), so
// it runs beside the game without a thread; its answer arrives between frames and is held for
// the next frame's start, as on the desktop. Two differences the browser imposes: redirects
// are followed, and a server must allow the page's origin (CORS) for an answer to count.
#include "game/framework/http_get.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/runtime/runtime.h"

namespace Zestkit::Net {

namespace {

struct Job {
  HttpResult result;
  HttpGet::Callback done;
  emscripten_fetch_t* fetch = nullptr;
  bool finished = false;
  uint64_t generation = 0;
};

struct State {
  std::vector<std::unique_ptr<Job>> jobs;
  uint64_t generation = 0;
  bool hooked = false;
};

State& S() {
  static State state;
  return state;
}

void Finished(emscripten_fetch_t* fetch, bool ok) {
  auto* job = static_cast<Job*>(fetch->userData);
  job->result.statusCode = fetch->status;
  job->result.bytesReceived = static_cast<size_t>(fetch->numBytes);
  // The browser reports a refused or unreachable request as status 0.
  job->result.finished = ok || fetch->status != 0;
  if (!job->result.finished) job->result.error = fetch->statusText[0] ? fetch->statusText : "the request failed";
  job->fetch = nullptr;
  job->finished = true;
  emscripten_fetch_close(fetch);
}

void Drain() {
  State& s = S();
  std::vector<std::unique_ptr<Job>> ready;
  for (auto it = s.jobs.begin(); it != s.jobs.end();) {
    if ((*it)->finished) {
      ready.push_back(std::move(*it));
      it = s.jobs.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& job : ready)
    if (job->done && job->generation == s.generation) job->done(job->result);
}

void AbortAll() {
  for (auto& job : S().jobs)
    if (job->fetch) {
      emscripten_fetch_close(job->fetch);  // closing a running fetch aborts it
      job->fetch = nullptr;
    }
  S().jobs.clear();
}

void EnsureSetUp() {
  State& s = S();
  if (s.hooked) return;
  s.hooked = true;
  engine::Runtime::AddHook(engine::FramePhase::InputPoll, &Drain, 100);
  engine::Runtime::AddResetHook([](bool before) {
    if (!before) return;
    AbortAll();
    ++S().generation;
  });
}

bool IsHttp(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

void HttpGet::Send(const std::string& url, float timeoutSeconds, Callback done) {
  EnsureSetUp();
  State& s = S();
  auto job = std::make_unique<Job>();
  job->done = std::move(done);
  job->generation = s.generation;
  Job* raw = job.get();
  s.jobs.push_back(std::move(job));
  if (!IsHttp(url)) {
    raw->result.error = "only http and https URLs are fetched";
    raw->finished = true;
    return;
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned>(std::max(1.0f, timeoutSeconds * 1000.0f));
  attr.userData = raw;
  attr.onsuccess = [](emscripten_fetch_t* f) { Finished(f, true); };
  attr.onerror = [](emscripten_fetch_t* f) { Finished(f, false); };
  raw->fetch = emscripten_fetch(&attr, url.c_str());
}

int HttpGet::pendingCount() { return static_cast<int>(S().jobs.size()); }

// Nothing can block in a browser page: transfers end on their own, between frames.
void HttpGet::WaitForWorkers() {}

}  // namespace Zestkit::Net
