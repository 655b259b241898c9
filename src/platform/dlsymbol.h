#pragma once
// Functions of a library opened at run time with dlopen.

#include <dlfcn.h>

namespace tb::platform {

// Points `function` at the symbol `name` of `handle`; false when the library lacks it.
template <typename Function>
bool resolve(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

}  // namespace tb::platform
