// Full C++ names of types (namespace included), read from the compiler, for log lines and the registry.
#pragma once

#include <string>
#include <string_view>

namespace engine {

namespace detail {
template <typename T>
constexpr std::string_view RawTypeName() {
    return __PRETTY_FUNCTION__;
}
std::string CleanTypeName(std::string_view pretty);
}  // namespace detail

// "Quenfel::UI::WinUI" for Quenfel::UI::WinUI, "GameC" for ::GameC.
template <typename T>
const std::string& TypeName() {
    static const std::string name = detail::CleanTypeName(detail::RawTypeName<T>());
    return name;
}

}  // namespace engine
