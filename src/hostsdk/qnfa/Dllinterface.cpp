/*
 * Connects a host with the current ServiceProvider and turns its answers into recordsets. The
 * BussinessMethod calls decode byte arguments where needed and run the provider through guarded,
 * which turns exceptions into -1 with an error text. The result can then go to IsEmptyResult and
 * XmlToRecordSet, which take it as bytes or as anything convertible to a string. The escaping
 * functions at the end stand apart from that path and prepare text for XML or an SQL literal.
 */
#include "Dllinterface.h"

#include "ServiceProvider.h"
#include "data/RecordsetXml.h"

#include <qnlib/Qnansi.h>

#include <exception>

namespace qnfa {
namespace {
const QString kNoProvider = QStringLiteral("没有可用的业务服务接口");

// Returns what the call returns, or -1 when there is no provider or it throws. The outputs are
// cleared before the call, because the lambdas below fill the same two variables by reference.
template <typename Call> int guarded(QVariant &result, QString &error, Call &&call)
{
    result = QVariant();
    error.clear();
    ServiceProvider *provider = serviceProvider();
    if (!provider) {
        error = kNoProvider;
        return -1;
    }
    try {
        return call(*provider);
    } catch (const std::exception &e) {
        // The provider may have set a partial result before it threw.
        result = QVariant();
        error = QStringLiteral("业务服务异常：%1").arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        result = QVariant();
        error = QStringLiteral("业务服务异常");
    }
    return -1;
}

} // namespace

int BussinessMethod(const QString &service, const QString &param, QVariant &result, QString &error)
{
    // The flag is false here and true in the byte form below, so the provider can tell the two
    // apart.
    return guarded(result, error,
                   [&](ServiceProvider &p) { return p.call(service, param, false, result, error); });
}

int BussinessMethod(const QByteArray &service, const QByteArray &param, QVariant &result, QString &error)
{
    const QString s = fromAnsi(service), pr = fromAnsi(param);
    return guarded(result, error, [&](ServiceProvider &p) { return p.call(s, pr, true, result, error); });
}

int BussinessMethodEx(const QByteArray &envelope, const QByteArray &param, QVariant &result, QString &error)
{
    const QString e = fromAnsi(envelope), pr = fromAnsi(param);
    return guarded(result, error, [&](ServiceProvider &p) { return p.callEx(e, pr, result, error); });
}

bool XmlToRecordSet(const QString &xml, Recordset &rs, QString *error)
{
    return readRecordsetXml(xml, rs, error);
}

bool XmlToRecordSet(const char *ansiXml, Recordset &rs, QString *error)
{
    if (!ansiXml) {
        if (error) *error = QStringLiteral("没有返回记录集");
        return false;
    }
    return readRecordsetXml(fromAnsi(QByteArray(ansiXml)), rs, error);
}

bool XmlToRecordSet(const QVariant &result, Recordset &rs, QString *error)
{
    // Byte arrays skip the fromAnsi step of the char pointer form. They are also taken before the
    // null test, so an empty array is judged by the reader and not by the message below.
    if (result.typeId() == QMetaType::QByteArray) {
        // The bytes are read where they are: no copy, no conversion to UTF-16.
        const QByteArray &bytes = *static_cast<const QByteArray *>(result.constData());
        return readRecordsetXml(bytes.constData(), bytes.size(), rs, error);
    }
    if (!result.isValid() || result.isNull() || !result.canConvert<QString>()) {
        if (error) *error = QStringLiteral("没有返回记录集");
        return false;
    }
    return readRecordsetXml(result.toString(), rs, error);
}

bool IsEmptyResult(const QVariant &result)
{
    if (!result.isValid() || result.isNull()) return true;
    if (result.typeId() == QMetaType::QByteArray) {
        const QByteArray &bytes = *static_cast<const QByteArray *>(result.constData());
        for (char c : bytes) {
            // Blanks are 32 and 9 to 13; the first other byte ends the scan, so a large result is
            // seldom read through.
            if (c != ' ' && (c < '\t' || c > '\r')) return false; // blanks as QByteArray::trimmed takes them
        }
        return true;
    }
    if (result.typeId() == QMetaType::QString)
        return QStringView(*static_cast<const QString *>(result.constData())).trimmed().isEmpty();
    // What cannot become a string counts as empty, while the number 0 becomes the text 0 and does
    // not.
    return !result.canConvert<QString>() || result.toString().trimmed().isEmpty();
}

QByteArray toAnsi(const QString &text)
{
    return qnlib::toAnsi(text);
}
QString fromAnsi(const QByteArray &bytes)
{
    return qnlib::fromAnsi(bytes);
}

namespace {
enum class XmlPlace { Attribute, AttributeKeepApostrophe, Text };

// Works in one pass over the input, so the ampersands it adds are not escaped again: a&b becomes
// a&amp;b.
QString xmlEscape(const QString &text, XmlPlace place)
{
    const bool attribute = place != XmlPlace::Text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            if (attribute)
                out += QLatin1String("&quot;");
            else
                out += c;
            break;
        // Stays as it is under AttributeKeepApostrophe, whose result therefore belongs between
        // double quotes.
        case '\'':
            if (place == XmlPlace::Attribute)
                out += QLatin1String("&apos;");
            else
                out += c;
            break;
        // A raw tab or line break inside an attribute is read back as a blank; as character
        // references they survive, so multi-line formulas reach the host intact. A raw CR is
        // read back as LF anywhere.
        case '\t':
            if (attribute)
                out += QLatin1String("&#9;");
            else
                out += c;
            break;
        case '\n':
            if (attribute)
                out += QLatin1String("&#10;");
            else
                out += c;
            break;
        case '\r':
            out += QLatin1String("&#13;");
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}
} // namespace

QString xmlAttrEscape(const QString &text)
{
    return xmlEscape(text, XmlPlace::Attribute);
}

QString xmlAttrEscapeKeepApostrophe(const QString &text)
{
    return xmlEscape(text, XmlPlace::AttributeKeepApostrophe);
}

QString xmlTextEscape(const QString &text)
{
    return xmlEscape(text, XmlPlace::Text);
}

QString sqlQuote(const QString &text)
{
    // Only doubles apostrophes, as in it's to it''s; the enclosing quotes are left to the caller.
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return out;
}
} // namespace qnfa
