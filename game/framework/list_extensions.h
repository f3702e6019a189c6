#pragma once
// List helpers over std::vector. Helpers that take a pointer accept an absent list where a caller
// may hold none (GetRandomIndex, IsNullOrEmpty).
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/core/random.h"

namespace Zestkit::Extensions {

struct ListIndexingExtensions {
  template <class T>
  static std::vector<T>& InsertFirst(std::vector<T>& list, T item) {
    list.insert(list.begin(), std::move(item));
    return list;
  }
  template <class T>
  static std::vector<T>& InsertLast(std::vector<T>& list, T item) {
    list.push_back(std::move(item));
    return list;
  }
  // -1 for an absent or empty list.
  template <class T>
  static int GetRandomIndex(const std::vector<T>* list) {
    if (!list || list->empty()) return -1;
    return engine::Random::Range(0, static_cast<int>(list->size()));
  }
};

struct ListGetExtensions {
  // An empty list is the caller's error: std::out_of_range.
  template <class T>
  static T& GetLast(std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("GetLast of an empty list");
    return list.back();
  }
  template <class T>
  static T& GetRandom(std::vector<T>& list) {
    int index = ListIndexingExtensions::GetRandomIndex(&list);
    if (index < 0) throw std::out_of_range("GetRandom of an empty list");
    return list[static_cast<size_t>(index)];
  }
};

struct ListPopExtensions {
  template <class T>
  static T Pop(std::vector<T>& list, int index) {
    T item = std::move(list.at(static_cast<size_t>(index)));
    list.erase(list.begin() + index);
    return item;
  }
  template <class T>
  static T PopFirst(std::vector<T>& list) {
    return Pop(list, 0);
  }
  template <class T>
  static T PopLast(std::vector<T>& list) {
    return Pop(list, static_cast<int>(list.size()) - 1);
  }
};

struct ListQueryExtensions {
  template <class T>
  static bool IsNullOrEmpty(const std::vector<T>* list) {
    return !list || list->empty();
  }
  template <class T>
  static bool IsEmpty(const std::vector<T>& list) {
    return list.empty();
  }
};

struct ListOrderExtensions {
  template <class T>
  static std::vector<T>& GetSorted(std::vector<T>& list) {
    std::sort(list.begin(), list.end());
    return list;
  }
  template <class T>
  static std::vector<T> GetSortedClone(const std::vector<T>& list) {
    std::vector<T> copy = list;
    std::sort(copy.begin(), copy.end());
    return copy;
  }
  template <class T>
  static std::vector<T> GetReversedClone(const std::vector<T>& list) {
    return std::vector<T>(list.rbegin(), list.rend());
  }
  template <class T>
  static std::vector<T>& MoveFirstToLast(std::vector<T>& list) {
    if (list.empty()) return list;
    std::rotate(list.begin(), list.begin() + 1, list.end());
    return list;
  }
  // A shuffled copy; the list itself is untouched. A fresh generator per call, seeded from the
  // runtime's random source, so a seeded run shuffles reproducibly.
  template <class T>
  static std::vector<T> Shuffle(const std::vector<T>& list) {
    std::vector<T> copy = list;
    ShuffleGenerator rng{engine::Random::NextUInt() | 1u};
    for (size_t n = copy.size(); n > 1; --n) {
      size_t k = rng.Below(n);
      std::swap(copy[k], copy[n - 1]);
    }
    return copy;
  }

 private:
  struct ShuffleGenerator {
    uint32_t state;
    size_t Below(size_t n) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      return static_cast<size_t>(state % n);
    }
  };
};

}  // namespace Zestkit::Extensions
