/*
 * Tells whether an address lies in this library by comparing module handles.
 */
#include "LibraryUnload.h"

#include <windows.h>

namespace libraryunload::detail {

namespace {
HMODULE moduleOf(const void *address)
{
    HMODULE module = nullptr;
    // The reference count must stay unchanged: otherwise each query would add a reference that
    // nothing releases, keeping the module loaded.
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCWSTR>(address), &module))
        return nullptr;
    return module;
}
} // namespace

bool inThisModule(const void *address)
{
    const HMODULE own = moduleOf(reinterpret_cast<const void *>(&inThisModule));
    return own && address && moduleOf(address) == own;
}

} // namespace libraryunload::detail
