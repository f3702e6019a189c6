#pragma once
// Channel<Args...>: a static multicast callback. Subscribers run in the order they were added;
// raising with no subscriber does nothing.
//
// Two ways to subscribe:
//  - Add(obj, &C::M) and Connect(fn) return a Subscription, a scoped connection that the receiver
//    keeps as a member. It ends when the receiver calls End() (from the next raise on, like any
//    removal), or when it is destroyed with its receiver: from then on no raise calls it, not even
//    a raise already walking its list. A receiver destroyed at once by an earlier handler of the
//    same raise is therefore never called.
//  - Add(fn) returns an Id for handlers that own everything they touch (module hooks, tests);
//    Remove(id) ends them from the next raise.
// Handlers added while the channel is being raised take effect from the next raise.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace channel_detail {

// What a channel and the subscriptions it handed out share; lives as long as either side.
class Core {
 public:
  virtual ~Core() = default;
  virtual void Detach(uint64_t id) = 0;
};

struct Link {
  std::weak_ptr<Core> channel;
  uint64_t id = 0;
  bool listed = true;  // still in the channel's list
  bool dead = false;   // its receiver is gone: skipped even by a raise in progress
};

}  // namespace channel_detail

// A scoped subscription, made by Channel::Add(obj, &C::M) or Channel::Connect(fn). Keep it as a
// member of the receiver: destroying it (with the receiver, or by assigning another one over it)
// stops every call, including those of a raise in progress. Movable, not copyable.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::shared_ptr<channel_detail::Link> link) : m_link(std::move(link)) {}
  Subscription(Subscription&& other) noexcept = default;
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Drop();
      m_link = std::move(other.m_link);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Drop(); }

  // Unsubscribes from the next raise on; a raise in progress still calls a living receiver.
  void End() {
    if (!m_link || !m_link->listed) return;
    m_link->listed = false;
    if (auto channel = m_link->channel.lock()) channel->Detach(m_link->id);
  }
  // True from the subscription until End() or destruction (also once the channel is gone).
  bool active() const { return m_link && m_link->listed && !m_link->channel.expired(); }
  explicit operator bool() const { return active(); }

 private:
  void Drop() {
    if (!m_link) return;
    End();
    m_link->dead = true;
    m_link.reset();
  }
  std::shared_ptr<channel_detail::Link> m_link;
};

template <class... Args>
class Channel {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = uint64_t;

  Channel() : m_core(std::make_shared<State>()) {}
  // A channel is an address receivers subscribe to; it is neither copied nor moved.
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // A free handler, removed with Remove(id).
  Id Add(Handler handler) { return m_core->Insert(std::move(handler), nullptr); }

  // A member handler of `obj`; it lasts as long as the returned subscription.
  template <class C>
  [[nodiscard]] Subscription Add(C* obj, void (C::*method)(Args...)) {
    return Connect([obj, method](Args... args) { (obj->*method)(std::forward<Args>(args)...); });
  }

  // A handler that lasts as long as the returned subscription; for lambdas that capture their
  // receiver.
  [[nodiscard]] Subscription Connect(Handler handler) {
    auto link = std::make_shared<channel_detail::Link>();
    link->channel = m_core;
    link->id = m_core->Insert(std::move(handler), link);
    return Subscription(std::move(link));
  }

  // Removes the free handler with this id; unknown ids are ignored.
  void Remove(Id id) { m_core->Detach(id); }

  void Clear() { m_core->Clear(); }
  int count() const { return static_cast<int>(m_core->subs->size()); }

  void Raise(Args... args) const {
    // Snapshot so that subscriptions changed by a handler do not disturb this raise. Nothing of
    // `this` is read after it: a handler may destroy the channel's owner.
    auto snapshot = m_core->subs;
    for (const Sub& s : *snapshot) {
      if (s.link && s.link->dead) continue;
      s.handler(args...);
    }
  }
  void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

 private:
  struct Sub {
    Id id;
    Handler handler;
    std::shared_ptr<channel_detail::Link> link;  // null for free handlers
  };

  class State final : public channel_detail::Core {
   public:
    Id Insert(Handler h, std::shared_ptr<channel_detail::Link> link) {
      Unshare();
      Id id = ++nextId;
      subs->push_back({id, std::move(h), std::move(link)});
      return id;
    }
    void Detach(Id id) override {
      for (auto it = subs->begin(); it != subs->end(); ++it)
        if (it->id == id) {
          size_t index = static_cast<size_t>(it - subs->begin());
          Unshare();
          subs->erase(subs->begin() + static_cast<std::ptrdiff_t>(index));
          return;
        }
    }
    void Clear() {
      for (const Sub& s : *subs)
        if (s.link) s.link->listed = false;
      subs = std::make_shared<std::vector<Sub>>();
    }
    // Copy on write while a raise holds the current list.
    void Unshare() {
      if (subs.use_count() > 1) subs = std::make_shared<std::vector<Sub>>(*subs);
    }

    std::shared_ptr<std::vector<Sub>> subs = std::make_shared<std::vector<Sub>>();
    Id nextId = 0;
  };

  std::shared_ptr<State> m_core;
};

}  // namespace engine
