#include "Bstr.h"

#include <windows.h>
// after windows.h
#include <oleauto.h>

#ifdef _MSC_VER
#pragma comment(lib, "oleaut32")
#endif

// On Windows the strings are OLE's own, so that hosts written for Windows pass their BSTRs as they are.
namespace qnfa {
static_assert(sizeof(OLECHAR) == sizeof(char16_t));

BSTR SysAllocStringLen(const char16_t *text, quint32 length)
{
    return reinterpret_cast<BSTR>(::SysAllocStringLen(reinterpret_cast<const OLECHAR *>(text), UINT(length)));
}

BSTR SysAllocString(const char16_t *text)
{
    if (!text) return nullptr;
    return reinterpret_cast<BSTR>(::SysAllocString(reinterpret_cast<const OLECHAR *>(text)));
}

void SysFreeString(BSTR text)
{
    ::SysFreeString(reinterpret_cast<::BSTR>(text));
}
quint32 SysStringLen(BSTR text)
{
    return ::SysStringLen(reinterpret_cast<::BSTR>(text));
}
} // namespace qnfa
