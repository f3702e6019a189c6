/*
 * Runs InternetConnectionCheck over real HTTP transfers to a server thread on loopback, whose
 * script decides how each probe ends. A typical test scripts the answers, makes a check,
 * initializes it and steps frames until enough requests were seen, then compares the recorded
 * events in order. The server and test threads share the script, the request lines and the late
 * sockets under one mutex. The server is local to the test body, so it has stopped before TearDown
 * waits for the HTTP workers.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "framework_fixture.h"
#include "game/framework/connection_check.h"
#include "game/framework/http_get.h"

using Zestkit::InternetConnectionCheck;

namespace {

// A tiny HTTP server on loopback. Each accepted request takes the next answer from a script:
// a body, an empty body, or silence (the connection is held open until the server stops).
class LoopbackServer {
 public:
  // Late: the request is held unanswered until AnswerLate() sends it the body.
  enum class Answer { Body, Empty, Silent, Late };

  // The socket is already listening when the constructor returns, so a probe sent before Serve
  // first accepts waits in the backlog instead of being refused. A failure throws before the
  // thread exists.
  explicit LoopbackServer(std::vector<Answer> script) : m_script(script.begin(), script.end()) {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname reads back below for url().
    addr.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 8) != 0)
      throw std::runtime_error("loopback server could not listen");
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    // An idle Serve notices the flag within its 20 ms poll. The join must come before the closes,
    // because Serve uses the listening socket and adds to m_held without a lock.
    m_stop = true;
    m_thread.join();
    for (int fd : m_held) ::close(fd);
    ::close(m_listen);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/ping"; }
  // Returns a copy taken under the lock, so the caller can walk it while the server goes on
  // recording.
  std::vector<std::string> requestLines() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
  }
  // Called from the test thread. Respond closes each socket, so the list is cleared to keep a
  // second call from using the same descriptors again.
  void AnswerLate() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int fd : m_late) Respond(fd, Answer::Body);
    m_late.clear();
  }

 private:
  // Handles one connection at a time on the server thread, so a client that is slow to send its
  // headers delays the next one.
  void Serve() {
    while (!m_stop) {
      pollfd p{m_listen, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept(m_listen, nullptr, nullptr);
      if (fd < 0) continue;
      std::string request;
      char buf[1024];
      // The headers may arrive in pieces, so the whole text is searched again after each read,
      // which also finds an end mark split over two reads. A second of silence, a close or an
      // error ends the reading, yet the request is still recorded and still uses up an answer.
      while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd c{fd, POLLIN, 0};
        if (::poll(&c, 1, 1000) <= 0) break;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      // Once the script is used up, further requests are met with silence.
      Answer answer = Answer::Silent;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request.substr(0, request.find("\r\n")));
        if (!m_script.empty()) {
          answer = m_script.front();
          m_script.pop_front();
        }
        // Held in the same step that makes the request seen, so AnswerLate always finds it.
        if (answer == Answer::Late) m_late.push_back(fd);
      }
      if (answer == Answer::Silent) {
        m_held.push_back(fd);
        continue;
      }
      if (answer == Answer::Late) continue;
      Respond(fd, answer);
    }
  }
  // Body and Empty both give status 200 and differ only in content: length 2 with "ok", or length
  // 0. MSG_NOSIGNAL matters because the client may have given up by now, and writing to a closed
  // connection could otherwise end the test process with SIGPIPE.
  static void Respond(int fd, Answer answer) {
    const std::string body = answer == Answer::Body ? "ok" : "";
    const std::string response =
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    ::send(fd, response.data(), response.size(), MSG_NOSIGNAL);
    ::close(fd);
  }

  int m_listen = -1;
  int m_port = 0;
  // Atomic because the test thread sets it while the server thread reads it outside the mutex.
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
  std::mutex m_mutex;
  std::deque<Answer> m_script;
  std::vector<std::string> m_requests;
  std::vector<int> m_held;
  std::vector<int> m_late;  // under m_mutex
};

using Answer = LoopbackServer::Answer;

}  // namespace

class ConnectionCheckTest : public FrameworkTest {
 protected:
  // Transfers must end before the runtime is reset, so the wait comes first.
  void TearDown() override {
    Zestkit::Net::HttpGet::WaitForWorkers();
    FrameworkTest::TearDown();
  }

  // Leaves the check uninitialized, so a test can still change its fields. The short timeout lets
  // a silent answer fail quickly. Each handler records Connected as it reads inside the event:
  // "made:0" means the flag still held its old value.
  InternetConnectionCheck* MakeCheck(const std::string& url) {
    auto* go = engine::SceneObject::Create("net");
    auto* check = go->Add<InternetConnectionCheck>();
    check->TargetURL = url;
    check->TestFrequency = 0.1f;
    check->RequestTimeout = 0.3f;
    check->ConnectionMade.Add(
        [this, check] { events.push_back(std::string("made:") + (check->Connected ? "1" : "0")); });
    check->ConnectionBroken.Add(
        [this, check] { events.push_back(std::string("broken:") + (check->Connected ? "1" : "0")); });
    return check;
  }

  // Steps frames of 50 ms while real time lets the transfers run, until `requests` probes were
  // answered or 10 s of wall time pass.
  void RunUntilRequests(LoopbackServer& server, size_t requests) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      // Both conditions are needed: the server records a request before answering it, so the count
      // alone could end the loop with a transfer still running.
      if (server.requestLines().size() >= requests && Zestkit::Net::HttpGet::pendingCount() == 0) break;
      engine::Runtime::Step(0.05f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One more report round for the last transfer.
    Zestkit::Net::HttpGet::WaitForWorkers();
    engine::Runtime::Step(0.05f);
  }

  std::vector<std::string> events;
};

TEST_F(ConnectionCheckTest, StateChangesRaiseOneEventEachWithThePreviousStateVisible) {
  // The first body connects, the second changes nothing, the silence times out and disconnects,
  // the empty answer leaves it disconnected, and the last body connects again: five probes, three
  // events.
  LoopbackServer server({Answer::Body, Answer::Body, Answer::Silent, Answer::Empty, Answer::Body});
  InternetConnectionCheck* check = MakeCheck(server.url());
  check->Initialize();
  RunUntilRequests(server, 5);
  // Probing stops before the checks because the script is used up: a further probe would be held
  // in silence, time out and turn Connected off.
  check->StopProbing();
  EXPECT_EQ(events, (std::vector<std::string>{"made:0", "broken:1", "made:0"}));
  EXPECT_TRUE(check->Connected);

  const std::regex probe(R"(GET /ping\?p=([0-9]+) HTTP/1\.1)");
  const auto lines = server.requestLines();
  ASSERT_GE(lines.size(), 5u);
  for (const std::string& line : lines) {
    std::smatch m;
    // Asserted, since the captured digits are converted to a number next.
    ASSERT_TRUE(std::regex_match(line, m, probe)) << line;
    const long value = std::stol(m[1]);
    EXPECT_GE(value, 1);
    EXPECT_LE(value, 99999999);
  }
}

TEST_F(ConnectionCheckTest, ProbesGoOnWhileTheGameIsPaused) {
  LoopbackServer server({Answer::Body, Answer::Empty, Answer::Body});
  InternetConnectionCheck* check = MakeCheck(server.url());
  // Set before the check starts, so a probe timer running on scaled time would never advance and
  // the three requests would not arrive.
  engine::Time::timeScale = 0.0f;
  check->Initialize();
  RunUntilRequests(server, 3);
  EXPECT_GE(server.requestLines().size(), 3u);
  EXPECT_EQ(events, (std::vector<std::string>{"made:0", "broken:1", "made:0"}));
}

// The check starts out disconnected, so a failure is no change of state and raises no broken
// event.
TEST_F(ConnectionCheckTest, AFailingFirstProbeRaisesNothing) {
  LoopbackServer server({Answer::Empty, Answer::Empty});
  InternetConnectionCheck* check = MakeCheck(server.url());
  check->Initialize();
  RunUntilRequests(server, 2);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(check->Connected);
}

TEST_F(ConnectionCheckTest, InitializeOnlyOnce) {
  InternetConnectionCheck* check = MakeCheck("");
  EXPECT_FALSE(check->Initialized());
  EXPECT_TRUE(check->Active());
  // The capture begins before the first Initialize so that its one warning is counted.
  engine::LogCapture capture;
  check->Initialize();
  EXPECT_TRUE(check->Initialized());
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
  // Caught by hand because the message is compared too; FAIL ends the test if nothing is thrown.
  try {
    check->Initialize();
    FAIL() << "expected an error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "InternetConnectionCheck::Already initialized!");
  }
  // Without an address every probe fails quietly, and nothing is sent.
  engine::Runtime::RunFor(1.0f, 0.05f);
  EXPECT_FALSE(check->Connected);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Zestkit::Net::HttpGet::pendingCount(), 0);
}

TEST_F(ConnectionCheckTest, DestroyedCheckIgnoresTheLateReport) {
  LoopbackServer server({Answer::Late});
  InternetConnectionCheck* check = MakeCheck(server.url());
  check->Initialize();
  // Until the server holds the first probe: it is in flight, unanswered.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (server.requestLines().empty() && std::chrono::steady_clock::now() < deadline) {
    engine::Runtime::Step(0.05f);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(server.requestLines().size(), 1u);
  // Destroyed while the server still holds the request, so the answer sent next belongs to a check
  // that no longer exists.
  engine::Object::DestroyNow(check->sceneObject());
  server.AnswerLate();
  Zestkit::Net::HttpGet::WaitForWorkers();
  // Finished transfers are reported during a frame, so without this step the late report would
  // never get its chance and the test would prove nothing.
  engine::Runtime::Step(0.05f);
  EXPECT_TRUE(events.empty());
}

TEST_F(ConnectionCheckTest, ResetAbortsAProbeThatGetsNoAnswer) {
  LoopbackServer server({Answer::Silent});
  InternetConnectionCheck* check = MakeCheck(server.url());
  // Far above the 5 s limit checked below, so a quick Reset must have aborted the transfer and not
  // waited for its timeout. The server keeps the connection open throughout, so it cannot be what
  // ended it.
  check->RequestTimeout = 30.0f;
  check->Initialize();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (server.requestLines().empty() && std::chrono::steady_clock::now() < deadline) {
    engine::Runtime::Step(0.05f);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Makes sure that there is a transfer for Reset to abort.
  ASSERT_EQ(Zestkit::Net::HttpGet::pendingCount(), 1);
  const auto start = std::chrono::steady_clock::now();
  engine::Runtime::Reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(Zestkit::Net::HttpGet::pendingCount(), 0);
  EXPECT_TRUE(events.empty());
}
