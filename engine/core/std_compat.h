#pragma once
// The few standard-library pieces the engine needs that one of its two standard libraries lacks.
// The desktop builds with libstdc++; the web build with emscripten's libc++ 13, which has no
// <coroutine> (only <experimental/coroutine>) and no floating-point from_chars/to_chars. Code
// includes this header instead of <coroutine> and calls FromChars/ToChars for reals; everything
// else stays inside what both libraries provide (no std::ranges, <format> or <stop_token>).
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#if __has_include(<coroutine>) && (!defined(_LIBCPP_VERSION) || _LIBCPP_VERSION >= 14000)
#include <coroutine>
#else
#include <experimental/coroutine>
// The coroutine names the compiler and our code look for in std, from where libc++ 13 keeps them.
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define CRESTRUN_FLOAT_CHARCONV 1
#else
#define CRESTRUN_FLOAT_CHARCONV 0
#endif

namespace engine::compat {

// The text forms of reals built on the C library, for a standard library without them. Always
// compiled, so the desktop's tests hold them to std::from_chars and std::to_chars.
namespace portable {

// std::from_chars's grammar: no leading space or '+', no hex prefix; "inf" and "nan" accepted.
inline std::from_chars_result FromChars(const char* first, const char* last, double& out) {
  const char* digits = first != last && *first == '-' ? first + 1 : first;
  if (digits == last || *digits == '+' || *digits == ' ' || *digits == '\t' || *digits == '\n')
    return {first, std::errc::invalid_argument};
  // No hex form: "0x10" reads as the 0 before the x.
  if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) last = digits + 1;
  const std::string text(first, last);  // strtod needs a terminated string
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  out = v;
  return {stop, std::errc()};
}

inline std::from_chars_result FromChars(const char* first, const char* last, float& out) {
  const char* digits = first != last && *first == '-' ? first + 1 : first;
  if (digits == last || *digits == '+' || *digits == ' ' || *digits == '\t' || *digits == '\n')
    return {first, std::errc::invalid_argument};
  // No hex form: "0x10" reads as the 0 before the x.
  if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) last = digits + 1;
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  const float v = std::strtof(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  out = v;
  return {stop, std::errc()};
}

// std::to_chars's plain form: the shortest text that reads back as the same value, fixed or
// scientific, fixed on a tie.
inline std::to_chars_result ToChars(char* first, char* last, float v) {
  char best[96];
  int n = 0;
  if (std::isnan(v) || std::isinf(v)) {
    n = std::snprintf(best, sizeof best, "%g", static_cast<double>(v));
  } else {
    char sci[32];
    int ns = 0;
    for (int digits = 0; digits <= 8; ++digits) {
      ns = std::snprintf(sci, sizeof sci, "%.*e", digits, static_cast<double>(v));
      if (std::strtof(sci, nullptr) == v) break;
    }
    n = 0;
    for (int decimals = 0; decimals <= 50; ++decimals) {
      const int nf = std::snprintf(best, sizeof best, "%.*f", decimals, static_cast<double>(v));
      if (nf > ns) break;  // already longer than the scientific form
      if (std::strtof(best, nullptr) == v) {
        n = nf;
        break;
      }
    }
    if (n == 0) {
      std::memcpy(best, sci, static_cast<size_t>(ns) + 1);
      n = ns;
    }
  }
  if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, best, static_cast<size_t>(n));
  return {first + n, std::errc()};
}

}  // namespace portable

#if CRESTRUN_FLOAT_CHARCONV
inline std::from_chars_result FromChars(const char* first, const char* last, float& out) {
  return std::from_chars(first, last, out);
}
inline std::from_chars_result FromChars(const char* first, const char* last, double& out) {
  return std::from_chars(first, last, out);
}
inline std::to_chars_result ToChars(char* first, char* last, float v) { return std::to_chars(first, last, v); }
#else
using portable::FromChars;
using portable::ToChars;
#endif

}  // namespace engine::compat
