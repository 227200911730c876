#pragma once

#include "KmsxFixtures.h"

#include "support/RecordsetBuilder.h"
#include "support/ScriptedHost.h"

#include <qnfa/Dllinterface.h>

#include <QHash>
#include <QString>

namespace kmsxtest {

// The look-ups a scripted host gives the account-attribute windows: books, security kinds,
// detail methods, currencies, trade-day types and the host dictionaries (through qnCommon).
struct LookupData
{
    QList<QPair<QString, QString>> books = {{"1", "华夏成长证券投资基金"}, {"9999", "基金模板账套"}};
    QList<QPair<QString, QString>> securityKinds = {{"1", "股票"}, {"2", "债券"}};
    QList<QPair<QString, QString>> detailMethods = {{"01", "按证券代码明细"}, {"04", "按银行账户明细"}};
    QList<QPair<QString, QString>> currencies = {{"CNY", "人民币"}, {"USD", "美元"}};
    QList<QPair<QString, QString>> tradeDays = {{"1", "上海证券交易所交易日"}, {"9", "自然日"}};
    QList<QPair<QString, QString>> markets = {{"1", "上海证券交易所"}, {"2", "深圳证券交易所"}};
};

// Answers the host dictionaries by class and, while queued answers last, nothing else.
inline void answerDictionaries(testsupport::ScriptedHost &host, const LookupData &data = {})
{
#ifdef KMSX_HOST_LIBRARY_DIR
    qnfa::setHostLibraryPath(QStringLiteral(KMSX_HOST_LIBRARY_DIR)); // where qnCommon is found
#endif
    host.setFallback([data](const testsupport::ScriptedHost::Call &call, QVariant &result, QString &error) {
        if (call.service != QLatin1String("Host_Dictionary")) {
            error = QStringLiteral("no scripted answer for ") + call.service;
            return -1;
        }
        const bool markets = call.param.contains(QStringLiteral("交易市场"));
        result = pairsXml(QStringLiteral("VC_CODE"), QStringLiteral("VC_NAME"),
                          markets ? data.markets : data.currencies);
        return 0;
    });
}

// Queues what TKMSXForm asks while it is created, in its order.
inline void queueFormCreate(testsupport::ScriptedHost &host, const LookupData &data = {})
{
    host.reply(QStringLiteral("TSYSINFO_GetBook"), 0,
               pairsXml(QStringLiteral("l_id"), QStringLiteral("vc_name"), data.books));
    host.reply(QStringLiteral("DicClass_List"), 0,
               pairsXml(QStringLiteral("c_lemma_item"), QStringLiteral("vc_item_name"), data.securityKinds));
    host.reply(QStringLiteral("TMXFS_GetData"), 0,
               pairsXml(QStringLiteral("vc_bh"), QStringLiteral("vc_mc"), data.detailMethods));
    host.reply(QStringLiteral("Exchange_List_Enum2"), 0,
               pairsXml(QStringLiteral("VC_GJBM"), QStringLiteral("VC_NAME"), data.currencies));
    host.reply(QStringLiteral("TDICTIONARY_GetName"), 0,
               pairsXml(QStringLiteral("c_lemma_item"), QStringLiteral("vc_item_name"), data.tradeDays));
    answerDictionaries(host, data);
}

// Queues what TKMSXEditForm asks while it is created (levels 4-2-2, no template 9986) and, for view
// and edit mode, the row.
inline void queueEditorCreate(testsupport::ScriptedHost &host, const QString &rowXml = {}, int ztmb = 0,
                              const QList<int> &levels = {4, 2, 2}, const LookupData &data = {})
{
    host.reply(QStringLiteral("TMXFS_GetData"), 0,
               pairsXml(QStringLiteral("vc_bh"), QStringLiteral("vc_mc"), data.detailMethods));
    host.reply(QStringLiteral("DicClass_List"), 0,
               pairsXml(QStringLiteral("c_lemma_item"), QStringLiteral("vc_item_name"), data.securityKinds));
    host.reply(QStringLiteral("TDICTIONARY_GetName"), 0,
               pairsXml(QStringLiteral("c_lemma_item"), QStringLiteral("vc_item_name"), data.tradeDays));
    host.reply(QStringLiteral("Check_Ztmb"), ztmb);
    QList<QVariantList> rows;
    for (int l : levels)
        rows << QVariantList{l};
    host.reply(
        QStringLiteral("TLEVELDEFS_GetLength"), 0,
        testsupport::xmlFor({testsupport::field(QStringLiteral("l_length"), qnfa::DataType::Integer)}, rows));
    if (!rowXml.isEmpty()) host.reply(QStringLiteral("Account_QN_GetRecord"), 0, rowXml);
    answerDictionaries(host, data);
}

} // namespace kmsxtest
