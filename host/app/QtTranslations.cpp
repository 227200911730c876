#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace implhost {

QTranslator *installQtTranslations(QCoreApplication &app, const QLocale &locale, const QString &dir)
{
    const QString path = dir.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : dir;
    auto *translator = new QTranslator(&app);
    // Tries the locale's languages in order (zh_CN, zh, ...), as Qt's own lookup does.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), path)) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace implhost
