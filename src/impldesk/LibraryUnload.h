#pragma once

// What the library takes back from the host's process when it is unloaded, beyond what each unit
// finalises itself.
namespace libraryunload {

// Takes out of Qt's type registry every type whose description lies in this library's image (its
// own classes, and Qt's templates instantiated here, such as the enum types of its signals), so
// that no name or id of the registry leads into the library once it has left the process.
// Returns how many types were taken out.
int UnregisterOwnMetaTypes();

namespace detail {
// Whether the address lies in the image of the module this code is linked into (platform file).
bool inThisModule(const void *address);
} // namespace detail

} // namespace libraryunload
