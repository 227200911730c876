#include "LibraryUnload.h"

#include <QMetaType>

namespace libraryunload {

int UnregisterOwnMetaTypes()
{
    // Custom type ids are handed out densely from QMetaType::User + 1, and an id that was taken
    // out is handed out again first; a long run of free ids is therefore the end of the registry.
    constexpr int kFreeRunAtEnd = 1024;
    int removed = 0;
    for (int id = QMetaType::User + 1, free = 0; free < kFreeRunAtEnd; ++id) {
        if (!QMetaType::isRegistered(id)) {
            ++free;
            continue;
        }
        free = 0;
        const QMetaType type(id);
        if (!detail::inThisModule(type.iface())) continue;
        QMetaType::unregisterMetaType(type);
        ++removed;
    }
    return removed;
}

} // namespace libraryunload
