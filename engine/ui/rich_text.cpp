/*
 * Parses label markup into runs of uniform style in one pass. Parse finds tag candidates, Apply
 * updates a Style for those it understands, and Append emits the text before each tag in the style
 * that held there. Rejected tags stay in the pending literal text, and Strip joins the runs of the
 * same parse, so both agree on what is markup.
 */
#include "engine/ui/rich_text.h"

#include <charconv>
#include "engine/core/std_compat.h"

namespace engine::richtext {

namespace {

// Bold is a count, so nested <b> tags need as many closings. Colours and sizes are stacks whose
// last entry wins: in <size=20>a<size=30>b</size>c the c is back at 20.
struct Style {
  int bold = 0;
  std::vector<Color> colors;
  std::vector<float> sizes;
};

void Append(std::vector<TextRun>& runs, const Style& st, std::string_view s) {
  if (s.empty()) return;
  TextRun run;
  run.bold = st.bold > 0;
  if (!st.colors.empty()) run.color = st.colors.back();
  if (!st.sizes.empty()) run.size = st.sizes.back();
  // Extending the last run keeps neighbours different in style: <b>a</b><b>b</b> gives one bold
  // run "ab".
  if (!runs.empty() && runs.back().bold == run.bold && runs.back().color == run.color && runs.back().size == run.size) {
    runs.back().text.append(s);
    return;
  }
  run.text = std::string(s);
  runs.push_back(std::move(run));
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// Applies one tag body (between '<' and '>'); false when it is not a tag we understand.
bool Apply(Style& st, std::string_view tag) {
  if (tag == "b") {
    ++st.bold;
    return true;
  }
  if (tag == "/b") {
    if (st.bold == 0) return false;
    --st.bold;
    return true;
  }
  if (tag == "/color") {
    if (st.colors.empty()) return false;
    st.colors.pop_back();
    return true;
  }
  if (tag == "/size") {
    if (st.sizes.empty()) return false;
    st.sizes.pop_back();
    return true;
  }
  if (tag.starts_with("color=")) {
    auto c = Color::FromHex(Unquote(tag.substr(6)));
    if (!c) return false;
    st.colors.push_back(*c);
    return true;
  }
  if (tag.starts_with("size=")) {
    std::string_view v = Unquote(tag.substr(5));
    float n = 0;
    auto [p, ec] = compat::FromChars(v.data(), v.data() + v.size(), n);
    // The whole value must be a number, so "12px" is refused; !(n > 0) also refuses NaN.
    if (ec != std::errc() || p != v.data() + v.size() || !(n > 0) || n > 10000) return false;
    st.sizes.push_back(n);
    return true;
  }
  return false;
}

}  // namespace

std::vector<TextRun> Parse(std::string_view text) {
  std::vector<TextRun> runs;
  Style st;
  size_t literalFrom = 0, i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    const size_t close = text.find('>', i + 1);
    if (close == std::string_view::npos) break;
    const size_t nextOpen = text.find('<', i + 1);
    if (nextOpen < close) {  // "a < b <b>": the first '<' is text
      i = nextOpen;
      continue;
    }
    // Applied to a copy, because the text before the tag must still be emitted in the old style.
    Style trial = st;
    if (Apply(trial, text.substr(i + 1, close - i - 1))) {
      Append(runs, st, text.substr(literalFrom, i - literalFrom));
      st = std::move(trial);
      literalFrom = close + 1;
    }
    i = close + 1;
  }
  Append(runs, st, text.substr(literalFrom));
  return runs;
}

std::string Strip(std::string_view text) {
  std::string out;
  for (const TextRun& r : Parse(text)) out += r.text;
  return out;
}

}  // namespace engine::richtext
