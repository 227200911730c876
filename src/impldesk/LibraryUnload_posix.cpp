/*
 * Tells whether an address belongs to this library by comparing load bases; null or unresolved
 * addresses do not.
 */
#include "LibraryUnload.h"

#include <dlfcn.h>

namespace libraryunload::detail {

bool inThisModule(const void *address)
{
    Dl_info own{}, other{};
    if (!::dladdr(reinterpret_cast<const void *>(&inThisModule), &own)) return false;
    if (!address || !::dladdr(address, &other)) return false;
    return other.dli_fbase == own.dli_fbase;
}

} // namespace libraryunload::detail
