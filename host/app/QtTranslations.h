#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;
class QTranslator;

namespace implhost {

// Installs Qt's own translations (qtbase: standard buttons, file dialogs and their questions) for
// the locale, from Qt's translations directory unless dir names another. Returns the installed
// translator (owned by app), or none: without a translation for the language (or none installed,
// Debian's qt6-translations-l10n) Qt keeps its English texts.
QTranslator *installQtTranslations(QCoreApplication &app, const QLocale &locale, const QString &dir = {});

} // namespace implhost
