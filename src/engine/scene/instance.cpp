/*
 * Turns a type's runtime name into a readable one without its enclosing namespaces or classes.
 */
#include "engine/scene/instance.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

namespace eng {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Template arguments may hold "::" too; cut at the last one outside them.
    int depth = 0;
    std::size_t cut = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        else if (name[i] == '>') --depth;
        else if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') cut = i + 2;
    }
    // "eng::Box<eng::Vec2>" gives "Box<eng::Vec2>"; a name without an outer "::" stays whole.
    return name.substr(cut);
}

}  // namespace eng
