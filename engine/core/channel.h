#pragma once
// Channel<Args...>: a static multicast callback. Subscribers run in the order they were added;
// raising with no subscriber does nothing. A member handler added with Add(obj, &C::M) is removed
// by Remove(obj, &C::M) with the very same pair. Handlers added or removed while the channel is
// being raised take effect from the next raise.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Channel {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = uint64_t;

  Id Add(Handler handler) { return Insert(std::move(handler), nullptr, {}); }

  template <class C>
  Id Add(C* obj, void (C::*method)(Args...)) {
    return Insert([obj, method](Args... args) { (obj->*method)(std::forward<Args>(args)...); }, obj,
                  KeyOf(method));
  }

  // Removes the subscription with this id; unknown ids are ignored.
  void Remove(Id id) {
    for (auto it = m_subs->begin(); it != m_subs->end(); ++it)
      if (it->id == id) {
        Detach(it);
        return;
      }
  }

  // Removes the first subscription made with exactly this object and member.
  template <class C>
  void Remove(C* obj, void (C::*method)(Args...)) {
    MethodKey key = KeyOf(method);
    for (auto it = m_subs->begin(); it != m_subs->end(); ++it)
      if (it->object == obj && it->method == key) {
        Detach(it);
        return;
      }
  }

  void Clear() { m_subs = std::make_shared<std::vector<Sub>>(); }
  int count() const { return static_cast<int>(m_subs->size()); }

  void Raise(Args... args) const {
    // Snapshot so that subscriptions changed by a handler do not disturb this raise.
    auto snapshot = m_subs;
    for (const Sub& s : *snapshot) s.handler(args...);
  }
  void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

 private:
  struct MethodKey {
    unsigned char bytes[2 * sizeof(void*)] = {};
    bool operator==(const MethodKey& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
  };
  struct Sub {
    Id id;
    Handler handler;
    const void* object;
    MethodKey method;
  };

  template <class M>
  static MethodKey KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(MethodKey::bytes));
    MethodKey k;
    std::memcpy(k.bytes, &method, sizeof(M));
    return k;
  }

  Id Insert(Handler h, const void* obj, MethodKey key) {
    Unshare();
    Id id = ++m_nextId;
    m_subs->push_back({id, std::move(h), obj, key});
    return id;
  }
  void Detach(typename std::vector<Sub>::iterator it) {
    size_t index = static_cast<size_t>(it - m_subs->begin());
    Unshare();
    m_subs->erase(m_subs->begin() + static_cast<std::ptrdiff_t>(index));
  }
  // Copy on write while a raise holds the current list.
  void Unshare() {
    if (m_subs.use_count() > 1) m_subs = std::make_shared<std::vector<Sub>>(*m_subs);
  }

  std::shared_ptr<std::vector<Sub>> m_subs = std::make_shared<std::vector<Sub>>();
  Id m_nextId = 0;
};

}  // namespace engine
