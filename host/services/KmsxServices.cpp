/*
 * Turns the text attributes of a request into checked values for the account-attribute services
 * and registers those services. Each helper returns false with a message in error when it rejects
 * its input, so a handler can chain the calls with || and return -1 at the first failure.
 * AccountColumns is the select list that the record queries share.
 */
#include "KmsxServices_p.h"

// Services of the account-attribute tool: books, look-ups and the rows of taccount_qn.
namespace implhost {
namespace kmsx {

// Quoted aliases keep the names upper case on a server that folds unquoted names.
const char *const AccountColumns =
    "VC_CODE AS \"VC_CODE\", VC_NAME_QN AS \"VC_NAME_QN\", L_SCLB AS \"L_SCLB\", "
    "L_ZQLB AS \"L_ZQLB\", L_ZQLBMX1 AS \"L_ZQLBMX1\", L_ZQLBMX2 AS \"L_ZQLBMX2\", "
    "L_ZTBH AS \"L_ZTBH\", L_MXBZ AS \"L_MXBZ\", VC_MXFS AS \"VC_MXFS\", L_ZDZJ AS \"L_ZDZJ\", "
    "VC_CBDYGZ AS \"VC_CBDYGZ\", VC_BZW AS \"VC_BZW\", VC_JSBZ AS \"VC_JSBZ\", "
    "C_DYJYRLX AS \"C_DYJYRLX\", L_DKFX AS \"L_DKFX\", L_CBBZ AS \"L_CBBZ\", "
    "VC_SJCODE AS \"VC_SJCODE\", VC_CBDYLX AS \"VC_CBDYLX\", VC_CBDYGL AS \"VC_CBDYGL\", "
    "VC_YWMS AS \"VC_YWMS\", VC_CBDYZYJ AS \"VC_CBDYZYJ\", L_QSSD AS \"L_QSSD\", "
    "L_TZLX AS \"L_TZLX\", VC_FZHS AS \"VC_FZHS\", VC_CBDYJZZB AS \"VC_CBDYJZZB\", "
    "VC_CPLXBZW AS \"VC_CPLXBZW\", VC_JDFX AS \"VC_JDFX\", VC_CBDYLXSDS AS \"VC_CBDYLXSDS\", "
    "VC_CBDYGZSDS AS \"VC_CBDYGZSDS\", L_CCFL AS \"L_CCFL\"";

// Surrounding blanks are ignored, so " 12 " gives 12, but an empty value is an error here, unlike
// in intColumnValue. The book is meaningful only when the result is true.
bool bookAttr(const ServiceRequest &req, const char *name, qint64 &book, QString &error)
{
    if (!req.hasAttr(name)) {
        error = QStringLiteral("参数缺少 %1").arg(QLatin1String(name));
        return false;
    }
    const QString text = req.attr(name).trimmed();
    bool ok = false;
    book = text.toLongLong(&ok);
    if (!ok) {
        error = QStringLiteral("参数 %1 不是整数: \"%2\"").arg(QLatin1String(name), req.attr(name));
        return false;
    }
    return true;
}

// Only a missing attribute fails. An empty one passes, and the text is handed on untrimmed.
bool requiredAttr(const ServiceRequest &req, const char *name, QString &value, QString &error)
{
    if (!req.hasAttr(name)) {
        error = QStringLiteral("参数缺少 %1").arg(QLatin1String(name));
        return false;
    }
    value = req.attr(name);
    return true;
}

bool intColumnValue(const char *name, const QString &text, QVariant &value, QString &error)
{
    const QString t = text.trimmed();
    // Blank text is stored as 0, while the word null in any case stores SQL NULL; "7" gives 7 and
    // "1.5" is refused.
    if (t.isEmpty()) {
        value = qlonglong(0);
        return true;
    }
    if (t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
        value = QVariant();
        return true;
    }
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok) {
        error = QStringLiteral("参数 %1 不是整数: \"%2\"").arg(QLatin1String(name), text);
        return false;
    }
    value = v;
    return true;
}

} // namespace kmsx

void registerKmsxServices(ServiceRegistry &registry)
{
    kmsx::registerLookups(registry);
    kmsx::registerRecords(registry);
}

} // namespace implhost
