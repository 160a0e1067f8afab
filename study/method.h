// How a trial's shortest closed path is found, and the names the command line and the files give
// it.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace study {

enum class Method {
    search, // the window's exhaustive search
    exact,  // branch and cut, for trials too large to search
};

inline constexpr std::array<std::pair<Method, std::string_view>, 2> methodNames{{
    {Method::search, "search"},
    {Method::exact, "exact"},
}};

inline std::string_view methodName(Method method)
{
    for (const auto &[named, name] : methodNames) {
        if (named == method) {
            return name;
        }
    }
    return {};
}

inline std::optional<Method> methodNamed(std::string_view name)
{
    for (const auto &[method, named] : methodNames) {
        if (named == name) {
            return method;
        }
    }
    return std::nullopt;
}

} // namespace study
