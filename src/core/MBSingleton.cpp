#include "core/MBSingleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace core_detail {

std::string TypeNameOf(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Scene objects are named after the class itself, without its namespace.
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace core_detail
