#pragma once

#include <QtCore/qglobal.h>

// The data layer is compiled into the qnfa library.
#if defined(QNFA_LIBRARY)
#define QNDATA_EXPORT Q_DECL_EXPORT
#else
#define QNDATA_EXPORT Q_DECL_IMPORT
#endif
