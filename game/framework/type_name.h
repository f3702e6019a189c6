#pragma once
// Readable type names for log lines and host object names: the unqualified class name, the way a
// reader of the log knows the type ("Process_CoinDrop", not "N7Zestkit4Data8CoinDropE").
#include <string>
#include <typeinfo>

namespace Zestkit {

std::string TypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
  return TypeName(typeid(T));
}

// The dynamic type's name of a polymorphic object.
template <class T>
std::string TypeNameOf(const T& object) {
  return TypeName(typeid(object));
}

}  // namespace Zestkit
