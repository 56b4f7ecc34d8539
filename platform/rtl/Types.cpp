#include "platform/rtl/Types.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

String TObject::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    String s = (status == 0 && name) ? String(name.get()) : String(mangled);
    // Messages show the bare class name, as the source spells it.
    auto colon = s.rfind("::");
    if (colon != String::npos) s.erase(0, colon + 2);
    return s;
}
