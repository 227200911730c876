/*
 * Holds one process-wide view of the named section: mapBlock stores the handle and the view,
 * blockView hands out the view, and unmapBlock releases both and clears them, so that a later
 * mapBlock starts afresh.
 */
#include "qnPubUtils_p.h"

#include <windows.h>

#include <system_error>

// The colour block as a named section backed by the paging file.
namespace qnPubUtils::detail {
namespace {
HANDLE s_mapping = nullptr;
void *s_view = nullptr;

[[noreturn]] void raiseLastError(const char *what)
{
    throw std::system_error(int(::GetLastError()), std::system_category(), what);
}
} // namespace

void mapBlock(const QString &name)
{
    if (s_mapping) return;
    const std::wstring wide = name.toStdWString();
    HANDLE mapping = ::OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, wide.c_str());
    if (!mapping) {
        // If another process creates the section after the failed open, this call returns a handle
        // to that one, so no second open is needed.
        mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, ColourBlockSize,
                                       wide.c_str());
        if (!mapping) raiseLastError("cannot open or create the colour block");
    }
    // A length of zero maps the section to its end, whatever size its creator gave it.
    void *view = ::MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (!view) {
        // Read before CloseHandle, which may overwrite the thread's last error.
        const DWORD error = ::GetLastError();
        ::CloseHandle(mapping);
        throw std::system_error(int(error), std::system_category(), "cannot map the colour block");
    }
    // Stored only after both steps succeeded, so a failed call leaves the state null and can be
    // repeated.
    s_mapping = mapping;
    s_view = view;
}

void unmapBlock()
{
    if (s_view) ::UnmapViewOfFile(s_view);
    if (s_mapping) ::CloseHandle(s_mapping);
    s_view = nullptr;
    s_mapping = nullptr;
}

const unsigned char *blockView()
{
    return static_cast<const unsigned char *>(s_view);
}
} // namespace qnPubUtils::detail
