#include "qnPubUtils.h"

#include "qnPubUtils_p.h"

#include <qnfa/Dllinterface.h>
#include <qnfa/HostEntries.h>
#include <qnlib/Qndateutils.h>
#include <qnlib/Qniniutils.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPalette>
#include <QVariant>

#include <pugixml.hpp>

#include <atomic>
#include <cmath>

namespace qnPubUtils {
namespace {
constexpr QLatin1String kCommon("qnCommon");
constexpr QLatin1String kSkin("qnSkin");
QString g_configFile; // "" = beside the executable

template <typename Proc> Proc entry(QLatin1String library, const char *name)
{
    return reinterpret_cast<Proc>(qnfa::GetLibProcAddress(library, name));
}

// pugixml lets text and further elements stand beside the document element; a well-formed
// document has exactly one element at its top and no text there, so anything else is no XML.
bool loadWellFormed(pugi::xml_document &doc, const QByteArray &utf8)
{
    if (!doc.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default | pugi::parse_fragment,
                         pugi::encoding_utf8))
        return false;
    int elements = 0;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) return false;
        if (n.type() == pugi::node_element) ++elements;
    }
    return elements == 1;
}
} // namespace

QString GetAddedValue()
{
    const auto getSysInfo = entry<GetSysInfoProc>(kCommon, "GetSysInfo");
    if (!getSysInfo) return QString();
    QVariant xml;
    QString error;
    if (getSysInfo(0, 0, &xml, &error) <= 0) return QString(); // the host's error text is not shown
    const QByteArray utf8 = xml.toString().toUtf8();
    pugi::xml_document doc;
    if (!loadWellFormed(doc, utf8)) return QString();
    return QString::fromUtf8(doc.document_element().attribute("AddedValue").value());
}

bool HasAddedValue(const QString &option)
{
    const QString list = QLatin1Char(',') + GetAddedValue() + QLatin1Char(',');
    return list.contains(QLatin1Char(',') + option + QLatin1Char(','));
}

bool HasAddedValue(int option)
{
    return HasAddedValue(QString::number(option));
}

int FillDictionaryToItems(const QString &dictionaryName, QStringList *codes, QStringList *names)
{
    const auto fill = entry<FillDictionaryToItemsProc>(kCommon, "FillDictionaryToItems");
    if (!fill) return 0;
    // The host always gets two lists; a list the caller did not give is a scratch one.
    QStringList scratchCodes, scratchNames;
    const QByteArray name = qnfa::toAnsi(dictionaryName);
    return fill(name.constData(), codes ? codes : &scratchCodes, names ? names : &scratchNames);
}

void SetHostConfigFile(const QString &fileName)
{
    g_configFile = fileName;
}

QString HostConfigFile()
{
    if (!g_configFile.isEmpty()) return g_configFile;
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    if (exe.fileName().isEmpty()) return QString();
    const QString base = exe.suffix().isEmpty() ? exe.fileName() : exe.completeBaseName();
    return exe.path() + QLatin1Char('/') + base + QStringLiteral(".ini");
}

QDateTime GetAccountDate()
{
    int step = 0;
    if (!qnlib::ReadIniValue(HostConfigFile(), QStringLiteral("SysInfo"), QStringLiteral("AccountDateStep"),
                             step))
        step = 0;
    QDate d;
    if (const auto databaseDate = entry<GetDatabaseDateProc>(kCommon, "GetDatabaseDate")) {
        // The whole-day part of the day number: cut off before the time of day can round up
        // to the next day (less than half a millisecond before midnight).
        const double day = databaseDate();
        if (std::isfinite(day)) d = qnlib::fromOleDate(std::trunc(day)).date();
    }
    if (!d.isValid()) d = QDate::currentDate();
    return QDateTime(d.addDays(step), QTime(0, 0));
}

QString ColourBlockName(qintptr handle)
{
    return QStringLiteral("GlobalMemoryVariantOf") + QString::number(qint64(handle));
}

void MapColourBlock(qintptr handle)
{
    if (detail::blockView()) return; // once per process
    detail::mapBlock(ColourBlockName(handle));
}

void UnmapColourBlock()
{
    detail::unmapBlock();
}

bool ColourBlockMapped()
{
    return detail::blockView() != nullptr;
}

quint32 ReadColour(int byteOffset)
{
    const unsigned char *view = detail::blockView();
    if (!view || byteOffset < 0 || byteOffset > detail::ColourBlockSize - 4 || byteOffset % 4 != 0) return 0;
    // The host may write while we read: one aligned 32-bit load.
    auto *word = const_cast<quint32 *>(reinterpret_cast<const quint32 *>(view + byteOffset));
    return std::atomic_ref<quint32>(*word).load(std::memory_order_relaxed);
}

QColor fromTColor(quint32 tcolor)
{
    if ((tcolor & 0xFF000000u) == 0xFF000000u) {
        // A system colour (clWindow, clHighlight, ...): the nearest role of the palette.
        const QPalette pal = QApplication::palette();
        switch (tcolor & 0xFFu) {
        case 5:
            return pal.color(QPalette::Base); // COLOR_WINDOW
        case 8:
            return pal.color(QPalette::Text); // COLOR_WINDOWTEXT
        case 13:
            return pal.color(QPalette::Highlight); // COLOR_HIGHLIGHT
        case 14:
            return pal.color(QPalette::HighlightedText);
        case 15:
            return pal.color(QPalette::Button); // COLOR_BTNFACE
        case 18:
            return pal.color(QPalette::ButtonText);
        case 24:
            return pal.color(QPalette::ToolTipBase); // COLOR_INFOBK
        default:
            return pal.color(QPalette::Window);
        }
    }
    return QColor(int(tcolor & 0xFF), int((tcolor >> 8) & 0xFF), int((tcolor >> 16) & 0xFF));
}

QColor RowColor()
{
    return fromTColor(ReadColour(RowColorOffset));
}
QColor AltRowColor()
{
    return fromTColor(ReadColour(AltRowColorOffset));
}
QColor SelRowColor()
{
    return fromTColor(ReadColour(SelRowColorOffset));
}
QColor MarkColor()
{
    return fromTColor(ReadColour(MarkColorOffset));
}
QColor StateFontColor()
{
    return fromTColor(ReadColour(StateFontColorOffset));
}

void SkinDialog(QWidget *dialog, int option)
{
    const auto skin = entry<SkinDialogFormProc>(kSkin, "SkinDialogForm");
    if (skin && dialog && ColourBlockMapped()) skin(dialog, option);
}

} // namespace qnPubUtils
