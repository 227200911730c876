#include "KmsxServices_p.h"

// Services of the account-attribute tool: books, look-ups and the rows of taccount_qn.
namespace implhost {
namespace kmsx {

const char *const AccountColumns =
    "VC_CODE, VC_NAME_QN, L_SCLB, L_ZQLB, L_ZQLBMX1, L_ZQLBMX2, L_ZTBH, L_MXBZ, VC_MXFS, L_ZDZJ, VC_CBDYGZ, "
    "VC_BZW, VC_JSBZ, C_DYJYRLX, L_DKFX, L_CBBZ, VC_SJCODE, VC_CBDYLX, VC_CBDYGL, VC_YWMS, VC_CBDYZYJ, "
    "L_QSSD, "
    "L_TZLX, VC_FZHS, VC_CBDYJZZB, VC_CPLXBZW, VC_JDFX, VC_CBDYLXSDS, VC_CBDYGZSDS, L_CCFL";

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
