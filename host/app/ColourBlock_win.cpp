/*
 * Backs the colour block with a named file mapping held in the paging file, and keeps both the
 * handle and the view so that releasePlatform can give them back.
 */
#include "ColourBlock.h"

#include <windows.h>

namespace implhost {

bool ColourBlock::createPlatform(const QString &name, QString *error)
{
    HANDLE h = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, Size,
                                  reinterpret_cast<LPCWSTR>(name.utf16()));
    if (!h) {
        if (error) *error = QStringLiteral("无法创建共享内存 %1 (错误 %2)").arg(name).arg(GetLastError());
        return false;
    }
    void *view = MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, Size);
    if (!view) {
        // CloseHandle may change the last error, so it is read first.
        const DWORD e = GetLastError();
        CloseHandle(h);
        if (error) *error = QStringLiteral("无法映射共享内存 %1 (错误 %2)").arg(name).arg(e);
        return false;
    }
    // Set only after both calls succeeded, so a failed create leaves nothing to release.
    m_handle = h;
    m_view = static_cast<unsigned char *>(view);
    return true;
}

void ColourBlock::releasePlatform()
{
    if (m_view) UnmapViewOfFile(m_view);
    if (m_handle) CloseHandle(static_cast<HANDLE>(m_handle));
}

} // namespace implhost
