/*
 * Edits one line of UTF-8 text at a caret kept as a byte offset, and mirrors it into a text
 * component and a caret image. New text passes through Filter before it is stored, while deletions
 * cut whole codepoints directly. An edit ends in Changed, which restarts the blink, redraws
 * through Refresh and UpdateCaret, and then tells listeners. OnFrame drives this from the keyboard
 * while the field has focus, and ends the edit once the router's selection has moved elsewhere.
 */
#include "engine/ui/input_field.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", two bytes long,
// counts as one.
size_t CodepointCount(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Backs over continuation bytes to the lead byte: in "aé" the caret goes from 3 to 1. At 0 it
// stays put.
size_t PrevBoundary(const std::string& s, size_t i) {
  if (i == 0) return 0;
  do --i;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80);
  return i;
}

size_t NextBoundary(const std::string& s, size_t i) {
  if (i >= s.size()) return s.size();
  do ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80);
  return i;
}

// Relies on A..Z and Alpha0..Alpha9 being consecutive in KeyCode. Shift affects letters only, and
// 0 means the key types nothing.
char KeyChar(KeyCode k, bool shift) {
  const int v = static_cast<int>(k);
  if (v >= static_cast<int>(KeyCode::A) && v <= static_cast<int>(KeyCode::Z))
    return static_cast<char>((shift ? 'A' : 'a') + (v - static_cast<int>(KeyCode::A)));
  if (v >= static_cast<int>(KeyCode::Alpha0) && v <= static_cast<int>(KeyCode::Alpha9))
    return static_cast<char>('0' + (v - static_cast<int>(KeyCode::Alpha0)));
  if (k == KeyCode::Space) return ' ';
  return 0;
}

}  // namespace

void InputField::SetText(std::string value) {
  std::string filtered = Filter(value);
  // Compared after filtering, so a value that filters down to the current text neither moves the
  // caret nor raises an event.
  if (filtered == m_text) return;
  m_text = std::move(filtered);
  m_caret = m_text.size();
  Changed();
}

void InputField::SetTextWithoutNotify(std::string value) {
  m_text = Filter(value);
  m_caret = m_text.size();
  Refresh();
}

// The rules test what has been kept so far, not the raw input: for IntegerNumber "a-5" gives "-5",
// because the minus is the first character kept, while "1-2" gives "12".
std::string InputField::Filter(std::string_view in) const {
  std::string out;
  std::string src(in);
  for (size_t i = 0; i < src.size();) {
    const size_t from = i;
    const uint32_t cp = DecodeUtf8(src, i);
    if (cp == '\n' || cp == '\r' || cp == '\t') continue;  // one line
    bool ok = true;
    switch (contentType) {
      case ContentType::Standard: break;
      case ContentType::IntegerNumber: ok = (cp >= '0' && cp <= '9') || (cp == '-' && out.empty()); break;
      case ContentType::DecimalNumber:
        ok =
            (cp >= '0' && cp <= '9') || (cp == '-' && out.empty()) || (cp == '.' && out.find('.') == std::string::npos);
        break;
      case ContentType::Alphanumeric:
        ok = (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
        break;
    }
    if (!ok) continue;
    // Checked after the content rules, so rejected characters do not use up the limit.
    if (characterLimit > 0 && CodepointCount(out) >= static_cast<size_t>(characterLimit)) break;
    out.append(src, from, i - from);
  }
  return out;
}

void InputField::InsertText(std::string_view utf8) {
  if (!m_focused || utf8.empty()) return;
  std::string candidate = m_text.substr(0, m_caret);
  candidate.append(utf8);
  const std::string tail = m_text.substr(m_caret);
  // Filtered in two steps: the head alone tells where the caret lands, and the joined text is
  // filtered again because the tail may now break a rule. With DecimalNumber, "." typed at the
  // start of "1.5" gives head "." and joined ".15", with the caret at 1.
  std::string head = Filter(candidate);
  std::string joined = Filter(head + tail);
  if (joined == m_text) return;
  // The caret follows the inserted part, as far as the filter kept it.
  m_caret = std::min(head.size(), joined.size());
  m_text = std::move(joined);
  Changed();
}

void InputField::ProcessKey(KeyCode key, bool shift) {
  if (!m_focused) return;
  switch (key) {
    case KeyCode::Backspace:
      if (m_caret > 0) {
        const size_t p = PrevBoundary(m_text, m_caret);
        m_text.erase(p, m_caret - p);
        m_caret = p;
        Changed();
      }
      return;
    case KeyCode::Delete:
      if (m_caret < m_text.size()) {
        // The caret keeps its offset, since the bytes removed lie after it.
        m_text.erase(m_caret, NextBoundary(m_text, m_caret) - m_caret);
        Changed();
      }
      return;
    case KeyCode::LeftArrow:
      m_caret = PrevBoundary(m_text, m_caret);
      MovedCaret();
      return;
    case KeyCode::RightArrow:
      m_caret = NextBoundary(m_text, m_caret);
      MovedCaret();
      return;
    case KeyCode::UpArrow:
      m_caret = 0;
      MovedCaret();
      return;
    case KeyCode::DownArrow:
      m_caret = m_text.size();
      MovedCaret();
      return;
    case KeyCode::Return:
    case KeyCode::Escape: DeactivateInputField(); return;
    default: break;
  }
  if (const char c = KeyChar(key, shift)) InsertText(std::string_view(&c, 1));
}

void InputField::ActivateInputField() {
  if (!isRunning() || !IsInteractable()) return;
  m_focused = true;
  m_caret = m_text.size();
  // OnFrame drops the focus when the selection is another object, so the field has to be the
  // selected one to stay focused.
  PointerRouter::SetSelectedSceneObject(sceneObject());
  MovedCaret();
}

void InputField::DeactivateInputField() {
  if (!m_focused) return;
  // Cleared before anything else runs, so a nested call returns at the guard above and onEndEdit
  // fires once per edit.
  m_focused = false;
  // The selection is cleared only while it is still this field; after a press elsewhere it already
  // belongs to something else.
  if (PointerRouter::currentSelectedSceneObject() == sceneObject()) PointerRouter::SetSelectedSceneObject(nullptr);
  UpdateCaret();
  onEndEdit.Invoke(m_text);
}

void InputField::OnPointerClick(PointerEvent&) { ActivateInputField(); }

void InputField::OnDisabled() {
  DeactivateInputField();
  Interactable::OnDisabled();
}

void InputField::OnFrame() {
  // Runs even without focus, so direct changes to the placeholder or text component are
  // overwritten each frame; it also advances the blink.
  Refresh();
  if (!m_focused) return;
  // A press on anything else takes the focus away.
  if (PointerRouter::currentSelectedSceneObject() != sceneObject()) {
    DeactivateInputField();
    return;
  }
  const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  static constexpr KeyCode kKeys[] = {KeyCode::Backspace, KeyCode::Delete,    KeyCode::LeftArrow, KeyCode::RightArrow,
                                      KeyCode::UpArrow,   KeyCode::DownArrow, KeyCode::Return,    KeyCode::Escape};
  for (KeyCode k : kKeys)
    if (Input::GetKeyDown(k)) ProcessKey(k, shift);
  // Testing m_focused here stops typing as soon as a key, such as Return in the loop above, has
  // ended the edit.
  for (int v = static_cast<int>(KeyCode::A); v <= static_cast<int>(KeyCode::Space) && m_focused; ++v)
    if (Input::GetKeyDown(static_cast<KeyCode>(v))) ProcessKey(static_cast<KeyCode>(v), shift);
}

void InputField::Changed() {
  // The display is refreshed before the event, so listeners find the text component already up to
  // date.
  MovedCaret();
  onValueChanged.Invoke(m_text);
}

void InputField::MovedCaret() {
  m_blinkStart = Time::unscaledTime;  // the caret shows at once after every edit or move
  Refresh();
}

void InputField::Refresh() {
  if (Text* t = textComponent.get()) {
    t->richText = false;  // typed text shows as typed, markup included
    t->text = m_text;
  }
  if (Graphic* p = placeholder.get()) p->SetEnabled(m_text.empty());
  UpdateCaret();
}

void InputField::UpdateCaret() {
  Text* t = textComponent.get();
  Image* img = m_caretImage.get();
  if (!t || !m_focused) {
    if (img) img->SetEnabled(false);
    return;
  }
  // Made on first need and then reused. It takes no raycasts, so it cannot catch clicks meant for
  // the field.
  if (!img) {
    SceneObject* go = SceneObject::CreateUI("Caret", t->transform());
    img = go->Add<Image>();
    img->raycastTarget = false;
    m_caretImage = img;
  }
  RectTransform* rt = img->rectTransform();
  const Vector2 anchor = t->rectTransform()->pivot;  // the text's layout is relative to its pivot
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = {0, 0};
  const Canvas* c = t->canvas();
  const TextLayout layout = t->Layout(c ? c->scaleFactor() : 1.0f);
  // The caret is a byte offset but the stops are indexed by codepoint: in "éa" the end is byte 3
  // and stop 2. An index past the last stop leaves the caret image where it was.
  const size_t index = CodepointCount(m_text.substr(0, m_caret));
  if (index < layout.caretStops.size()) {
    const Rect& stop = layout.caretStops[index];
    rt->anchoredPosition = {stop.x - caretWidth * 0.5f, stop.y};
    rt->sizeDelta = {caretWidth, stop.height};
  }
  img->color = caretColor;
  // Shown for the first half of each cycle: at 0.85 blinks per second, about 0.59 s on and 0.59 s
  // off.
  const bool on = caretBlinkRate <= 0 || std::fmod((Time::unscaledTime - m_blinkStart) * caretBlinkRate, 1.0f) < 0.5f;
  img->SetEnabled(on);
}

}  // namespace engine
