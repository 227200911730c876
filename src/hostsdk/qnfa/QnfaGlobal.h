#pragma once

#include <QtCore/qglobal.h>

#if defined(QNFA_LIBRARY)
#define QNFA_EXPORT Q_DECL_EXPORT
#else
#define QNFA_EXPORT Q_DECL_IMPORT
#endif

// __stdcall on 32-bit Windows, nothing elsewhere.
#if defined(_WIN32) && !defined(_WIN64)
#define QN_STDCALL __stdcall
#else
#define QN_STDCALL
#endif
