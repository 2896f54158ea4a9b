#include "platform/object/type_name.h"

namespace engine::detail {

std::string CleanTypeName(std::string_view pretty) {
    // GCC and Clang both spell it "... [with T = X]" or "... [T = X]".
    const auto key = pretty.find("T = ");
    if (key == std::string_view::npos) return std::string(pretty);
    auto name = pretty.substr(key + 4);
    const auto end = name.find_first_of(";]");
    name = name.substr(0, end);
    if (name.starts_with("class ")) name.remove_prefix(6);
    if (name.starts_with("struct ")) name.remove_prefix(7);
    return std::string(name);
}

}  // namespace engine::detail
