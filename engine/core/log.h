#pragma once
// Log: the one way the program writes log lines. Lines go to spdlog (stderr) and to every
// attached LogCapture, so tests can assert on exact texts.
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
};

class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);
  // Turns the console output off or on (captures always receive lines).
  static void SetConsoleEnabled(bool enabled);
  static void SetConsoleLevel(LogLevel minimum);
  // The message of a caught exception for a log line ("unknown exception" when it has none).
  static std::string Describe(const std::exception_ptr& error);
};

// Collects every line logged while it is alive. Nested captures all receive each line.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return m_entries; }
  // True when some line equals text exactly.
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  // True when some line contains the fragment.
  bool ContainsFragment(std::string_view fragment) const;
  int Count(std::string_view text) const;
  int Count(LogLevel level) const;
  void Clear() { m_entries.clear(); }

 private:
  friend class Log;
  std::vector<LogEntry> m_entries;
};

}  // namespace engine
