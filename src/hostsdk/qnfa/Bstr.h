#pragma once

#include "QnfaGlobal.h"

// Length-prefixed UTF-16 strings as ShowToolsForm takes them (OLE's own on Windows).
namespace qnfa {
using BSTR = char16_t *;
QNFA_EXPORT BSTR SysAllocString(const char16_t *text);
QNFA_EXPORT BSTR SysAllocStringLen(const char16_t *text, quint32 length);
QNFA_EXPORT void SysFreeString(BSTR text);
QNFA_EXPORT quint32 SysStringLen(BSTR text);
}  // namespace qnfa
