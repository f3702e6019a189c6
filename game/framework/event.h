#pragma once
// The framework's event objects: an ordered list of handlers, each repeated or single-use.
// Handlers take (sender, arguments). Registration inserts at the front, and sending walks from the
// back, so handlers run in registration order and removals during a send never skip an entry.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {
class Object;
}

namespace Zestkit::Data {

// The empty arguments of events that carry no value.
struct EventArgs {
  static const EventArgs Empty;
};
inline const EventArgs EventArgs::Empty{};

// Arguments carrying one read-only value.
template <class T>
struct ValueArgs : EventArgs {
  explicit ValueArgs(T value) : Value(std::move(value)) {}
  const T Value;
};

using EventHandler = std::function<void(engine::Object* sender, const EventArgs& args)>;
template <class T>
using EventHandlerOf = std::function<void(engine::Object* sender, const T& args)>;

namespace detail {
template <class Callback, class... A>
void SendTo(std::vector<Callback>& callbacks, A&&... args);
template <class Callback>
void Prepend(std::vector<Callback>& callbacks, Callback callback);
}  // namespace detail

template <class Handler>
class BasicEventCallback {
 public:
  static BasicEventCallback Single(Handler handler) { return BasicEventCallback(true, std::move(handler)); }
  static BasicEventCallback Repeated(Handler handler) { return BasicEventCallback(false, std::move(handler)); }
  bool SingleUse() const { return m_singleUse; }
  const Handler& Target() const { return m_target; }

 private:
  template <class C, class... A>
  friend void detail::SendTo(std::vector<C>&, A&&...);
  template <class C>
  friend void detail::Prepend(std::vector<C>&, C);
  BasicEventCallback(bool singleUse, Handler handler) : m_singleUse(singleUse), m_target(std::move(handler)) {}
  bool m_singleUse;
  Handler m_target;
  uint64_t m_serial = 0;  // identifies the entry while a send walks a changing list
};

using EventCallback = BasicEventCallback<EventHandler>;
template <class T>
using EventCallbackOf = BasicEventCallback<EventHandlerOf<T>>;

namespace detail {
inline uint64_t NextSerial() {
  static uint64_t serial = 0;
  return ++serial;
}

template <class Callback>
void Prepend(std::vector<Callback>& callbacks, Callback callback) {
  callback.m_serial = NextSerial();
  callbacks.insert(callbacks.begin(), std::move(callback));
}

// Shared send loop of Event and Event<T>: oldest registration first. The entries present when the
// send begins are the ones visited; a handler that registers another one (which lands at the front
// and shifts every index) neither makes an entry run twice nor skips one; the new one runs from
// the next send.
template <class Callback, class... A>
void SendTo(std::vector<Callback>& callbacks, A&&... args) {
  std::vector<uint64_t> visit;
  visit.reserve(callbacks.size());
  for (size_t i = callbacks.size(); i-- > 0;) visit.push_back(callbacks[i].m_serial);
  for (uint64_t serial : visit) {
    auto it = std::find_if(callbacks.begin(), callbacks.end(), [&](const Callback& c) { return c.m_serial == serial; });
    if (it == callbacks.end()) continue;
    if (it->SingleUse()) {
      auto target = std::move(it->m_target);
      callbacks.erase(it);
      if (target) target(args...);
    } else if (!it->Target()) {
      callbacks.erase(it);
    } else {
      auto target = it->Target();  // a copy: the handler may change the list
      target(args...);
    }
  }
}
}  // namespace detail

class Event {
 public:
  Event& Call(EventHandler handler) {
    detail::Prepend(_callbacks, EventCallback::Repeated(std::move(handler)));
    return *this;
  }
  Event& CallOnce(EventHandler handler) {
    detail::Prepend(_callbacks, EventCallback::Single(std::move(handler)));
    return *this;
  }
  Event& Send(engine::Object* sender) {
    detail::SendTo(_callbacks, sender, EventArgs::Empty);
    return *this;
  }
  int HandlerCount() const { return static_cast<int>(_callbacks.size()); }
  const std::vector<EventCallback>& callbacks() const { return _callbacks; }

 private:
  std::vector<EventCallback> _callbacks;
};

// Event<T> carries arguments of type T (usually a ValueArgs).
template <class T>
class EventOf {
 public:
  EventOf& Call(EventHandlerOf<T> handler) {
    detail::Prepend(_callbacks, EventCallbackOf<T>::Repeated(std::move(handler)));
    return *this;
  }
  EventOf& CallOnce(EventHandlerOf<T> handler) {
    detail::Prepend(_callbacks, EventCallbackOf<T>::Single(std::move(handler)));
    return *this;
  }
  EventOf& Send(engine::Object* sender, const T& args) {
    detail::SendTo(_callbacks, sender, args);
    return *this;
  }
  int RegisteredHandlers() const { return static_cast<int>(_callbacks.size()); }
  const std::vector<EventCallbackOf<T>>& callbacks() const { return _callbacks; }

 private:
  std::vector<EventCallbackOf<T>> _callbacks;
};

}  // namespace Zestkit::Data
