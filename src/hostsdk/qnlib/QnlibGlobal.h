/*
 * Exports the library's symbols when QNLIB_LIBRARY is defined, otherwise imports them.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(QNLIB_LIBRARY)
#define QNLIB_EXPORT Q_DECL_EXPORT
#else
#define QNLIB_EXPORT Q_DECL_IMPORT
#endif
