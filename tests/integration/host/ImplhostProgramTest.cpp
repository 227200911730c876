// Runs the built implhost program offscreen on a temporary database and configuration.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {
struct ProgramRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

QString program()
{
    return QStringLiteral(IMPLHOST_PROGRAM);
}

// The host keeps its system settings beside its executable (<executable>.ini). Each run gets a copy
// of the program in its own directory, next to a link to the build's libraries, so that no run
// writes into the build tree and parallel runs share nothing.
QString programIn(const QTemporaryDir &home)
{
    const QFileInfo built(program());
    const QString bin = home.filePath(QStringLiteral("bin"));
    const QString copy = bin + QLatin1Char('/') + built.fileName();
    if (QFile::exists(copy)) return copy;
    QDir().mkpath(bin);
    if (!QFile::copy(built.filePath(), copy)) return QString();
    QFile::setPermissions(copy, QFile::permissions(built.filePath()));
    QFile::link(QDir::cleanPath(built.absolutePath() + QStringLiteral("/../lib")),
                home.filePath(QStringLiteral("lib")));
    return copy;
}

ProgramRun run(const QTemporaryDir &home, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    p.setProcessEnvironment(env);
    p.start(programIn(home), args);
    ProgramRun r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
// What a window picture holds: a blank or one-coloured grab has one colour and no ink; drawn
// controls and text give many colours (antialiased glyph edges) and dark strokes.
struct PictureContent
{
    double dominantShare = 1; // share of the pixels that have the commonest colour
    int colours = 0;          // distinct colours
    double ink = 0;           // share of dark pixels (text, lines, icons)
};

PictureContent contentOf(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    qint64 dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            ++counts[line[x]];
            if (qGray(line[x]) < 96) ++dark;
        }
    }
    const double pixels = double(image.width()) * image.height();
    PictureContent c;
    if (pixels == 0) return c;
    int top = 0;
    for (const int n : std::as_const(counts))
        top = std::max(top, n);
    c.dominantShare = top / pixels;
    c.colours = int(counts.size());
    c.ink = dark / pixels;
    return c;
}
} // namespace

TEST(ImplhostProgram, PictureContentTellsABlankGrabFromADrawnWindow)
{
    QImage blank(400, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const PictureContent none = contentOf(blank);
    EXPECT_EQ(none.colours, 1);
    EXPECT_EQ(none.dominantShare, 1.0);
    EXPECT_EQ(none.ink, 0.0);
}

// The windows' texts are Chinese: without a font that has the glyphs they come out as empty boxes,
// which the picture check above cannot tell from text.
TEST(ImplhostProgram, AFontWithTheChineseGlyphsIsThere)
{
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    ASSERT_FALSE(families.isEmpty()) << "no font for Simplified Chinese (fonts-wqy-zenhei)";
    QFont font(families.contains(QStringLiteral("WenQuanYi Zen Hei")) ? QStringLiteral("WenQuanYi Zen Hei")
                                                                     : families.first());
    const QFontMetrics metrics(font);
    for (const QChar c : QStringLiteral("转账公式管理会计科目属性设置"))
        EXPECT_TRUE(metrics.inFont(c)) << "U+" << std::hex << int(c.unicode());
}

TEST(ImplhostProgram, ScreenshotModeWritesOnePicturePerWindowAndTraces)
{
    if (implhost::test::onPostgreSql())
        GTEST_SKIP() << "runs on SQLite; PostgreSQL: RunsOnASharedPostgreSqlDatabase";
    ASSERT_TRUE(QFile::exists(program())) << program().toStdString();
    QTemporaryDir home;
    const QString shots = home.filePath(QStringLiteral("shots"));
    const QString trace = home.filePath(QStringLiteral("trace.log"));
    const ProgramRun r = run(home, {QStringLiteral("--db"), home.filePath(QStringLiteral("db/demo.sqlite")),
                                    QStringLiteral("--config"), home.filePath(QStringLiteral("implhost.ini")),
                                    QStringLiteral("--screenshot"), shots, QStringLiteral("--trace"), trace});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("db/demo.sqlite"))));
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("bin/implhost.ini"))))
        << "the host's system settings beside its own copy";
    for (const char *name : {"implhost.png", "zzgs.png", "kmsx.png", "zzgs_items.png", "kmsx_view.png"}) {
        QImage image(QDir(shots).filePath(QString::fromLatin1(name)));
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_GT(image.width(), 300) << name;
        EXPECT_GT(image.height(), 200) << name;
        // Drawn controls and texts, not a blank or one-coloured grab.
        const PictureContent c = contentOf(image);
        const std::string what = std::string(name) + ": " + std::to_string(c.dominantShare) + " dominant, " +
                                 std::to_string(c.colours) + " colours, " + std::to_string(c.ink) + " ink";
        EXPECT_LT(c.dominantShare, 0.9) << what;
        EXPECT_GE(c.colours, 32) << what;
        EXPECT_GT(c.ink, 0.002) << what;
    }
    QFile log(trace);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_FALSE(lines.isEmpty());
    for (const QString &line : lines)
        EXPECT_EQ(line.count(QLatin1Char('\t')), 4) << line.toStdString();
}

TEST(ImplhostProgram, CommandLineErrorsAreReported)
{
    if (implhost::test::onPostgreSql())
        GTEST_SKIP() << "runs on SQLite; PostgreSQL: RunsOnASharedPostgreSqlDatabase";
    ASSERT_TRUE(QFile::exists(program()));
    QTemporaryDir home;
    ProgramRun r = run(home, {QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(QLatin1String("--screenshot")));
    r = run(home, {QStringLiteral("--tool"), QStringLiteral("nope")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QLatin1String("nope")));
    // A database that cannot be created: a clear message and a failing exit, no crash.
    QFile blocker(home.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    r = run(home, {QStringLiteral("--db"), home.filePath(QStringLiteral("file/x.sqlite")),
                   QStringLiteral("--screenshot"), home.filePath(QStringLiteral("shots"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());
}

// implhost --db postgresql://…: an empty shared database gets the schema and demo data, every window
// opens from it, and the URI's password shows nowhere (trace, output, errors).
TEST(ImplhostProgram, RunsOnASharedPostgreSqlDatabase)
{
    if (!implhost::test::onPostgreSql()) GTEST_SKIP() << "needs the test PostgreSQL server";
    QTemporaryDir home;
    implhost::test::TestDatabase database(QString(), false);
    ASSERT_FALSE(database.target().isEmpty()) << database.error().toStdString();
    const QString uri =
        QString(database.target()).replace(QLatin1String("implhost@"), QLatin1String("implhost:pw-XYZ@"));
    const QString trace = home.filePath(QStringLiteral("trace.log"));
    const ProgramRun r =
        run(home, {QStringLiteral("--db"), uri, QStringLiteral("--config"),
                   home.filePath(QStringLiteral("implhost.ini")), QStringLiteral("--screenshot"),
                   home.filePath(QStringLiteral("shots")), QStringLiteral("--trace"), trace});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(QImage(home.filePath(QStringLiteral("shots/kmsx.png"))).isNull());
    QFile log(trace);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray traced = log.readAll();
    EXPECT_TRUE(traced.contains("Account_QN_GetData"));
    EXPECT_FALSE(traced.contains("pw-XYZ"));
    EXPECT_FALSE(r.out.contains(QLatin1String("pw-XYZ")) || r.err.contains(QLatin1String("pw-XYZ")));

    const ProgramRun bad = run(
        home, {QStringLiteral("--db"), QString(uri).replace(QLatin1String("/t_"), QLatin1String("/none_")),
               QStringLiteral("--screenshot"), home.filePath(QStringLiteral("shots2"))});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.contains(QLatin1String("none_"))) << bad.err.toStdString();
    EXPECT_FALSE(bad.err.contains(QLatin1String("pw-XYZ"))) << bad.err.toStdString();
}
