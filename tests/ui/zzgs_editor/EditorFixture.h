#pragma once

#include "support/ModalScript.h"
#include "support/MsgBoxRecorder.h"
#include "support/RecordsetBuilder.h"
#include "support/ScriptedHost.h"

#include <QTemporaryDir>
#include <memory>

#include <gtest/gtest.h>

class TZZGSItemsForm;

namespace zzgseditor {

// A formula row as Account_QN_ZZGS returns it.
struct FormulaRow
{
    int ztbh = 7;
    int bh = 3;
    QVariant sqltype = 7; // the text book
    QString type = QStringLiteral("02");
    QString sm = QStringLiteral("计提管理费");
    QString sql = QStringLiteral("select 1 from dual");
    QString fcsql = QStringLiteral("select * from tls where l_bh=:L_BH");
    QString data = QStringLiteral("<cfg/>");
    QString name = QStringLiteral("管理费");
    QVariant xh = 4;
    QString ywbm = QStringLiteral("YW01");
    QString pzzd, tzzd = QStringLiteral("TZ");
};
QString formulaXml(const QList<FormulaRow> &rows);

// An entry as Account_QN_ZZGS_Items returns it.
struct Entry
{
    int hh;
    QVariant pzh;
    QString sm;
    int fllb = 0;
};
QString itemsXml(const QList<Entry> &entries, int ztbh = 7, int zbbh = 3);
// One entry as Account_QN_ZZGS_Item answers for the entry editor: every field it reads.
QString itemXml(int pzh, const QString &sm);
QString linksXml(const QList<QVariantList> &rows); // l_ztbh, l_zbbh, l_hh, vc_sxdm, vc_name_qn, vc_fzhs
QString conditionXml(const QString &sm, const QString &condition);
QString fzhsListXml(const QStringList &codes); // names are "名" + code

// Every window test: a scripted host, the message boxes and modal dialogs recorded, and a
// configuration file of its own.
class EditorTest : public ::testing::Test
{
protected:
    EditorTest();
    ~EditorTest() override;

    // Opens a form on formula [7, 3, "02"] as ShowZZGSItemsForm does, with these entries (and no
    // auxiliary-accounting kinds unless an answer of FZHS_List is queued).
    std::unique_ptr<TZZGSItemsForm> openForm(const QList<Entry> &entries, const QString &links = {});
    QStringList servicesCalled() const; // names of the wide/ANSI calls, in order

    testsupport::ScriptedHost host;
    testsupport::MsgBoxRecorder boxes;
    QTemporaryDir dir;
};

} // namespace zzgseditor
