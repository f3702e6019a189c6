#pragma once
// UIEvent<Args...>: the listener list of a widget (a button's onClick, a toggle's
// onValueChanged). Listeners run in the order added; a listener added or removed while the event
// is being invoked takes effect from the next invoke.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = uint64_t;

  Id AddListener(Listener fn) {
    Unshare();
    m_list->push_back({++m_next, std::move(fn)});
    return m_next;
  }
  void RemoveListener(Id id) {
    Unshare();
    std::erase_if(*m_list, [id](const Entry& e) { return e.id == id; });
  }
  void RemoveAllListeners() { m_list = std::make_shared<std::vector<Entry>>(); }
  int listenerCount() const { return static_cast<int>(m_list->size()); }

  void Invoke(Args... args) const {
    auto snapshot = m_list;
    for (const Entry& e : *snapshot) e.fn(args...);
  }

 private:
  struct Entry {
    Id id;
    Listener fn;
  };
  void Unshare() {
    if (m_list.use_count() > 1) m_list = std::make_shared<std::vector<Entry>>(*m_list);
  }
  std::shared_ptr<std::vector<Entry>> m_list = std::make_shared<std::vector<Entry>>();
  Id m_next = 0;
};

}  // namespace engine
