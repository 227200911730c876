/*
 * Checks the attribute dialog's input and sends it as an insert or an update request. BBtnOKClick
 * collects the texts, lets CheckFields find the first failure, and calls save only when there is
 * none. save picks the request by EditMode and fills its parameter from RowValues, after
 * CodeExists has ruled out a code that is taken. EditMode, EditFundID, EditCode and CodeLengths
 * must be set before the button is used. A failure on the way leaves the dialog open.
 */
#include "Tool_KMSX_Edit.h"

#include "KmsxRequest.h"
#include "Tool_KMSX_Edit_Flags.h"

#include <qnfa/Dllinterface.h>
#include <qnlib/Qnctrls.h>
#include <qnlib/Qnwinutils.h>

#include <QCheckBox>
#include <QLineEdit>

// The OK button of the attribute dialog: the checks against the book's code levels, the existence
// question for a new code, and the insert or update.
namespace Tool_KMSX_Edit {
namespace {
// The placeholders are filled by position: the book id first, then the 28 entries of RowValues. A
// new attribute needs the same place here, in UpdateTemplate and in RowValues.
const char InsertTemplate[] =
    "<Param ztbh=\"%d\"    code=\"%s\"      name=\"%s\"      sclb=\"%s\"     zqlb=\"%s\" zqlbmx1=\"%s\" "
    "zqlbmx2=\"%s\"   mxbz=\"%s\"      mxfs=\"%s\"     zdzj=\"%s\" cbdygz=\"%s\"  bzw=\"%s\"       "
    "jsbz=\"%s\"      "
    "dyjyrlx=\"%s\"  dkfx=\"%s\" cbbz=\"%s\"    sjcode=\"%s\"    cbdylx=\"%s\"    cbdygl=\"%s\"   "
    "ywms=\"%s\" "
    "cbdyzyj=\"%s\" qssd=\"%s\"      tzlx=\"%s\"      cbdyjzzb=\"%s\" cplxbzw=\"%s\" jdfx=\"%s\"    "
    "cbdylxsds=\"%s\" cbdygzsds=\"%s\" ccfl=\"%s\"/>";
// newcode carries the code now in the dialog; oldcode, in last place, carries EditCode, which
// names the row to change. That makes 30 values.
const char UpdateTemplate[] =
    "<Param ztbh=\"%d\"    newcode=\"%s\"   name=\"%s\"      sclb=\"%s\"     zqlb=\"%s\" zqlbmx1=\"%s\" "
    "zqlbmx2=\"%s\"   mxbz=\"%s\"      mxfs=\"%s\"     zdzj=\"%s\" cbdygz=\"%s\"  bzw=\"%s\"       "
    "jsbz=\"%s\"      "
    "dyjyrlx=\"%s\"  dkfx=\"%s\" cbbz=\"%s\"    sjcode=\"%s\"    cbdylx=\"%s\"    cbdygl=\"%s\"   "
    "ywms=\"%s\" "
    "cbdyzyj=\"%s\" qssd=\"%s\"      tzlx=\"%s\"      cbdyjzzb=\"%s\" cplxbzw=\"%s\" jdfx=\"%s\"    "
    "cbdylxsds=\"%s\" cbdygzsds=\"%s\" ccfl=\"%s\"     oldcode=\"%s\"/>";

// Length in the dialog's code page: one byte per digit or Latin letter.
int ansiLength(const QString &text)
{
    return int(qnfa::toAnsi(text).size());
}

// Element 0 is skipped because it stands for no level. With {0, 4, 6, 8}, "100201" has 6 bytes and
// passes, while "10020" has 5 and fails.
bool allowedLength(const QString &text, const QList<int> &codeLengths)
{
    const int n = ansiLength(text);
    for (int i = 1; i < codeLengths.size(); ++i)
        if (codeLengths.at(i) == n) return true;
    return false;
}
} // namespace

QString AllowedLengthList(const QList<int> &codeLengths)
{
    QStringList parts;
    for (int i = 1; i < codeLengths.size(); ++i)
        parts << QString::number(codeLengths.at(i));
    return parts.join(QStringLiteral("、"));
}

// Returns at the first failure, so the order of the checks decides which message the user sees. A
// field missing from the map reads as empty text.
std::optional<CheckFailure> CheckFields(const FieldTexts &fields, const QList<int> &codeLengths)
{
    const int stop = qnlib::MB_ICONSTOP, warn = qnlib::MB_ICONEXCLAMATION;
    const QString list = AllowedLengthList(codeLengths);
    auto text = [&fields](const char *name) { return fields.value(QLatin1String(name)); };
    auto fail = [](const QString &message, int flags, const char *focus) {
        return CheckFailure{message, flags, QLatin1String(focus)};
    };
    if (text("edtKMDM").isEmpty()) return fail(QStringLiteral("请输入科目代码"), stop, "edtKMDM");
    // With fewer than two elements no level length is known; without this exit, the length check
    // below would fail for any code and show an empty list.
    if (codeLengths.size() < 2)
        return fail(QStringLiteral("没有取得本账套的科目代码长度设置，无法检查科目代码"), warn, "edtKMDM");
    if (!allowedLength(text("edtKMDM"), codeLengths))
        return fail(QStringLiteral("请将科目代码长度改为这几种情况：") + list, warn, "edtKMDM");
    if (text("edtKMMC").isEmpty()) return fail(QStringLiteral("请输入科目名称"), warn, "edtKMMC");
    // Unlike the related accounts below, this field may not be empty: an empty text is not "0" and
    // its length of 0 matches no level.
    if (text("edtSJDM") != QLatin1String("0") && !allowedLength(text("edtSJDM"), codeLengths))
        return fail(QStringLiteral("请将上级代码设为0，或将代码长度改为这几种情况：") + list, warn,
                    "edtSJDM");
    const std::pair<const char *, const char *> related[] = {
        {"edtDYLX", "请将利息科目代码长度改为这几种情况："},
        {"edtJZZB", "请将减值准备科目代码长度改为这几种情况："},
        {"edtDYGZ", "请将估值科目代码长度改为这几种情况："},
        {"edtDYGL", "请将股利科目代码长度改为这几种情况："},
        {"edtDYZYJ", "请将折溢价科目代码长度改为这几种情况："},
        {"edtGZSDS", "请将估值所得税科目代码长度改为这几种情况："},
        {"edtLXSDS", "请将利息所得税科目代码长度改为这几种情况："},
    };
    // These accounts are optional: an empty text passes, and a filled one is checked for its
    // length only.
    for (const auto &[field, message] : related) {
        const QString t = text(field);
        if (!t.isEmpty() && !allowedLength(t, codeLengths))
            return fail(QString::fromUtf8(message) + list, warn, field);
    }
    return std::nullopt;
}
} // namespace Tool_KMSX_Edit

using namespace Tool_KMSX_Edit;

// The list must follow the templates from the code to ccfl, since only the position ties a value
// to its attribute.
QStringList TKMSXEditForm::RowValues() const
{
    kmsx::AttributeFlags f;
    f.ywms1 = cbYWMS1->Value(), f.ywms2 = cbYWMS2->isChecked(), f.ywms3 = cbYWMS3->Value();
    f.ywms4 = cbYWMS4->isChecked(), f.ywms5 = cbYWMS5->isChecked(), f.ywms6 = cbYWMS6->isChecked();
    f.cplx1 = cbCPLX1->isChecked(), f.cplx2 = cbCPLX2->isChecked();
    f.jdfx1 = cbJDFX1->isChecked(), f.jdfx2 = cbJDFX2->isChecked();
    // cbBZW[7] is null, so its flag stays false; position 8 of the string comes from bzw8.
    for (int i = 0; i < 10; ++i)
        f.bzw[size_t(i)] = cbBZW[i] && cbBZW[i]->isChecked();
    f.bzw8 = cbBZW8->Value();
    // With no entry selected, the word null goes into the qssd attribute.
    const QString qssd = cbQSSD->currentIndex() < 0 ? QStringLiteral("null") : cbQSSD->Value();
    return {edtKMDM->text(),
            edtKMMC->text(),
            cbSCLB->Value(),
            cbZQLB->Value(),
            edtZQLBMX1->text(),
            edtZQLBMX2->text(),
            kmsx::encodeBit(cbMXBZ->isChecked()),
            cbMXFS->Value(),
            kmsx::encodeBit(cbZDZJ->isChecked()),
            edtDYGZ->text(),
            kmsx::encodeBzw(f),
            cbJSBZ->Value(),
            cbJYRLX->Value(),
            kmsx::encodeDirection(cbDKFX->isChecked()),
            kmsx::encodeBit(cbCBBZ->isChecked()),
            edtSJDM->text(),
            edtDYLX->text(),
            edtDYGL->text(),
            kmsx::encodeYwms(f),
            edtDYZYJ->text(),
            qssd,
            cbTZLX->Value(),
            edtJZZB->text(),
            kmsx::encodeCplx(f),
            kmsx::encodeJdfx(f),
            edtLXSDS->text(),
            edtGZSDS->text(),
            cbCCFL->Value()};
}

void TKMSXEditForm::BBtnOKClick()
{
    FieldTexts fields;
    for (QLineEdit *e :
         {edtKMDM, edtKMMC, edtSJDM, edtDYLX, edtJZZB, edtDYGZ, edtDYGL, edtDYZYJ, edtGZSDS, edtLXSDS})
        fields.insert(e->objectName(), e->text());
    if (const std::optional<CheckFailure> failed = CheckFields(fields, CodeLengths)) {
        qnlib::qnMsgBox(failed->message, QStringLiteral("提示"), failed->flags);
        if (auto *w = findChild<QWidget *>(failed->focus)) w->setFocus();
        return;
    }
    // EditCode changes only after a successful save: until then save needs the old code for its
    // comparison and for oldcode.
    if (save()) {
        EditCode = edtKMDM->text();
        accept();
    }
}

bool TKMSXEditForm::save()
{
    const QStringList values = RowValues();
    const QString book = QString::number(EditFundID);
    if (EditMode == EditModeValue) {
        // An unchanged code is not looked up, since the count would find the very row being
        // edited.
        if (edtKMDM->text() != EditCode && CodeExists()) return false;
        const QString param =
            kmsx::fillTemplate(UpdateTemplate, QStringList{book} + values + QStringList{EditCode});
        return kmsx::call({"Account_QN_UpdateRecord", param, QStringLiteral("编辑科目属性记录"),
                           qnlib::MB_ICONSTOP, true}) >= 0;
    }
    if (EditMode == NewMode) {
        if (CodeExists()) return false;
        const QString param = kmsx::fillTemplate(InsertTemplate, QStringList{book} + values);
        return kmsx::call({"Account_QN_InsertRecord", param, QStringLiteral("插入科目属性记录"),
                           qnlib::MB_ICONSTOP, true}) >= 0;
    }
    // Any other mode, view mode included, sends nothing, and false keeps the dialog from being
    // accepted.
    return false;
}

// True means "do not save". It covers a taken code, but also a failed request and an answer
// without a count, because save would otherwise go on without knowing whether the code is free.
bool TKMSXEditForm::CodeExists()
{
    const QString caption = QStringLiteral("获取科目属性表记录数");
    const QString param = kmsx::fillTemplate("<Param ztbh=\"%d\" code=\"%s\"/>",
                                             {QString::number(EditFundID), edtKMDM->text()});
    qnfa::Recordset rs;
    if (!kmsx::callRecordset({"Account_QN_ExistRecord", param, caption, qnlib::MB_ICONSTOP, true}, rs, true,
                             {QStringLiteral("l_count")}))
        return true;
    const int f = rs.fieldIndex(QStringLiteral("l_count"));
    if (rs.rowCount() < 1 || f < 0) {
        // No count came back: treated as no answer, so nothing is saved.
        qnlib::qnMsgBox(QStringLiteral("没有返回科目属性记录数"), caption, qnlib::MB_ICONSTOP);
        return true;
    }
    if (rs.text(0, f).trimmed() == QLatin1String("1")) {
        qnlib::qnMsgBox(QStringLiteral("该会计科目属性代码已经存在!"), QStringLiteral("科目代码"),
                        qnlib::MB_ICONEXCLAMATION);
        return true;
    }
    return false;
}
