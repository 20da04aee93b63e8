#pragma once

#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace kivo::test {

/// Keeps the OpenGL driver loaded until the process ends, where a suite has loaded it (the
/// 3-D view prepares its context while a problem of three equations is open). The GL library
/// unloads the driver when the display closes, and the leak checker could then no longer tell
/// the driver's own leftovers (suppressed as a system library's) from Kivo's.
inline void PinOpenGLDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

} // namespace kivo::test
