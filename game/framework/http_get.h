#pragma once
// HttpGet: a plain HTTP(S) GET that runs off the main thread and reports on the main thread.
// Completions are queued by the worker and handed to their callbacks from a runtime hook at the
// start of a frame, so callers never see a callback from another thread or in the middle of
// their own code. Only http and https URLs are fetched; redirects are not followed.
#include <cstddef>
#include <functional>
#include <string>

namespace Zestkit::Net {

struct HttpResult {
  bool finished = false;  // the transfer completed (any status code)
  size_t bytesReceived = 0;
  long statusCode = 0;
  std::string error;  // why it did not finish, for logs
};

class HttpGet {
 public:
  using Callback = std::function<void(const HttpResult&)>;
  // Starts the request; `done` runs on the main thread during a later Runtime::Step. Requests
  // pending at a runtime reset are aborted and their callbacks dropped.
  static void Send(const std::string& url, float timeoutSeconds, Callback done);
  // Requests sent and not yet reported.
  static int pendingCount();
  // Blocks until every running transfer has ended (their reports still wait for a frame).
  static void WaitForWorkers();
};

}  // namespace Zestkit::Net
