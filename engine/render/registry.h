#pragma once
// Module-internal: a creation-ordered list of live components of one kind.
#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class RenderRegistry {
 public:
  static std::vector<T*>& all() {
    static std::vector<T*> items;
    return items;
  }
  static void Add(T* item) { all().push_back(item); }
  static void Remove(T* item) {
    auto& v = all();
    v.erase(std::remove(v.begin(), v.end(), item), v.end());
  }
};

}  // namespace engine
