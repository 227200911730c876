// The reference host loads Qt's own translations for the system language, so the standard dialogs
// (the save dialog and its overwrite question) speak Chinese on a Chinese system.
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTranslator>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {
// Built anew on each call, because translate() looks through the translators installed at that
// moment. With none that knows the text, it returns the English source unchanged.
QString overwriteQuestion()
{
    return QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?");
}
} // namespace

TEST(QtTranslations, AChineseSystemGetsChineseStandardDialogs)
{
    // Both the full locale name and the bare language must find the Chinese texts.
    for (const char *name : {"zh_CN", "zh"}) {
        SCOPED_TRACE(name);
        QTranslator *t = implhost::installQtTranslations(*QCoreApplication::instance(),
                                                         QLocale(QString::fromLatin1(name)));
        ASSERT_NE(t, nullptr) << "Qt's translations are installed (qt6-translations-l10n)";
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("确定"));
        // Only the start is compared, so a shortcut mark after the word does not matter.
        EXPECT_TRUE(QCoreApplication::translate("QPlatformTheme", "&Yes").startsWith(QStringLiteral("是")));
        EXPECT_NE(overwriteQuestion(), QStringLiteral("%1 already exists.\nDo you want to replace it?"));
        // The placeholder must survive translation, or the file name would have no place in the
        // question.
        EXPECT_TRUE(overwriteQuestion().contains(QStringLiteral("%1")));
        // Taken out before the next round, otherwise the first locale's translator could answer
        // for the second and hide a failure.
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    // With both translators gone the source text comes back, so the Chinese came from them.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("OK"));
}

TEST(QtTranslations, WithoutATranslationQtKeepsItsOwnTexts)
{
    // A directory without translation files must give null rather than an empty translator.
    QTemporaryDir empty;
    EXPECT_EQ(implhost::installQtTranslations(*QCoreApplication::instance(), QLocale(QStringLiteral("zh_CN")),
                                              empty.path()),
              nullptr);
    EXPECT_EQ(implhost::installQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::Esperanto)),
              nullptr);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("OK"));
}
