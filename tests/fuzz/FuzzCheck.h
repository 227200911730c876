#pragma once

// What the fuzz targets share: a check that stops the run (libFuzzer keeps the input as a crash,
// the replay fails), and the Qt application the targets that need Qt create once.
#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond, what)                                                                               \
    do {                                                                                                     \
        if (!(cond)) fuzzsupport::fail(__FILE__, __LINE__, #cond, (what));                                   \
    } while (0)

namespace fuzzsupport {

[[noreturn]] inline void fail(const char *file, int line, const char *cond, const QString &what)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n%s\n", file, line, cond, what.toUtf8().constData());
    std::abort();
}

// A QApplication under the offscreen platform (widgets), or a QCoreApplication, made once.
void ensureApplication(bool widgets);

// The input as a QString: its bytes read as UTF-8 (invalid bytes become U+FFFD).
inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace fuzzsupport
