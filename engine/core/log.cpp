/*
 * Sends each log line to the live captures and then, if the console filter lets it through, to a
 * spdlog logger on stderr. Info, Warning and Error all funnel into Write. The list of captures and
 * the console settings are function-local statics shared by the whole program, built on first use
 * so that logging does not depend on the order in which other statics are set up. A LogCapture
 * joins the list when constructed and leaves it when destroyed.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace engine {

namespace {
// Holds plain pointers and owns nothing; each capture removes itself before it dies.
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}

struct Console {
  bool enabled = true;
  LogLevel minimum = LogLevel::Info;
  std::shared_ptr<spdlog::logger> logger;
  Console() {
    // Quiet by default under ctest so suites print only their summaries.
    if (const char* q = std::getenv("CRESTRUN_LOG_QUIET"); q && *q == '1') enabled = false;
  }
  spdlog::logger& Get() {
    // The logger is made on the first line that reaches the console and then kept, because spdlog
    // refuses to register the same name twice.
    if (!logger) {
      logger = spdlog::stderr_color_mt("crestrun");
      logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    }
    return *logger;
  }
};
Console& TheConsole() {
  static Console console;
  return console;
}
}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
  // Captures are filled before the console filter, so tests see lines that are silenced or below
  // the minimum level.
  for (LogCapture* c : Captures()) c->m_entries.push_back({level, std::string(message)});
  Console& console = TheConsole();
  // The level test relies on LogLevel being declared from least to most severe.
  if (!console.enabled || level < console.minimum) return;
  switch (level) {
    // The message is passed as an argument, not as the format, so braces inside it are printed as
    // they are.
    case LogLevel::Info: console.Get().info("{}", message); break;
    case LogLevel::Warning: console.Get().warn("{}", message); break;
    case LogLevel::Error: console.Get().error("{}", message); break;
  }
}

void Log::SetConsoleEnabled(bool enabled) { TheConsole().enabled = enabled; }

std::string Log::Describe(const std::exception_ptr& error) {
  try {
    // Rethrowing is the way to look inside an exception_ptr; the handlers then sort it by type.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}
void Log::SetConsoleLevel(LogLevel minimum) { TheConsole().minimum = minimum; }

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() {
  auto& c = Captures();
  // Removal is by address, so captures may end in any order.
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [&](const LogEntry& e) { return e.level == level && e.message == text; });
}

bool LogCapture::ContainsFragment(std::string_view fragment) const {
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [&](const LogEntry& e) { return e.message.find(fragment) != std::string::npos; });
}

int LogCapture::Count(std::string_view text) const {
  return static_cast<int>(
      std::count_if(m_entries.begin(), m_entries.end(), [&](const LogEntry& e) { return e.message == text; }));
}

int LogCapture::Count(LogLevel level) const {
  return static_cast<int>(
      std::count_if(m_entries.begin(), m_entries.end(), [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace engine
