// Date texts and day numbers, both directions:
// - a text qnStrToDateTime reads is a supported date, qnDateToStr writes it back to the same date
//   and time (to the second), and it has a day number that converts back to it;
// - a text a recordset reads as a date (each date type) writes back to the same value, and that
//   value has a day number that converts back to it;
// - a day number fromOleDate converts is a supported date whose own day number converts back to it
//   (-0.25 and 0.25 are the same moment: both directions need not give the same number).
#include "FuzzCheck.h"

#include "data/RecordsetXml.h"

#include <qnlib/Qndateutils.h>

#include <QDateTime>

#include <cmath>
#include <cstdint>
#include <cstring>

using namespace qnlib;

namespace {

void checkDayNumber(const QDateTime &dt, const QString &what)
{
    const double day = toOleDate(dt);
    const QDateTime back = fromOleDate(day);
    FUZZ_CHECK(back == dt, QStringLiteral("%1: %2 -> %3 -> %4")
                               .arg(what, dt.toString(Qt::ISODateWithMs), QString::number(day, 'g', 17),
                                    back.toString(Qt::ISODateWithMs)));
}

void checkText(const QString &text)
{
    const QDateTime dt = qnStrToDateTime(text, QDateTime());
    if (!dt.isValid()) return;
    FUZZ_CHECK(isSupportedDate(dt.date()), text);
    QDateTime seconds = dt;
    seconds.setTime(QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
    FUZZ_CHECK(qnStrToDateTime(qnDateToStr(dt), QDateTime()) == seconds,
               text + QStringLiteral(" -> ") + qnDateToStr(dt));
    checkDayNumber(dt, text);
}

void checkRecordsetDate(const QString &text)
{
    static const int types[] = {7, 133, 134, 135};
    QString escaped = text.toHtmlEscaped();
    for (int type : types) {
        const QString xml = QStringLiteral("<RECORDSET><FIELDS><FIELD Name=\"D\" DataType=\"%1\"/></FIELDS>"
                                           "<ROWDATA><ROW D=\"%2\"/></ROWDATA></RECORDSET>")
                                .arg(type)
                                .arg(escaped);
        qnfa::Recordset rs;
        if (!qnfa::readRecordsetXml(xml, rs) || rs.rowCount() != 1 || rs.isNull(0, 0)) continue;
        const QByteArray written = qnfa::writeRecordsetXml(rs);
        qnfa::Recordset again;
        FUZZ_CHECK(qnfa::readRecordsetXml(written.constData(), written.size(), again) &&
                       qnfa::writeRecordsetXml(again) == written,
                   QString::fromUtf8(written));
        if (type == 134) continue; // a time of day has no day number
        const QVariant v = rs.value(0, 0);
        const QDateTime dt =
            v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        FUZZ_CHECK(dt.isValid() && isSupportedDate(dt.date()), text);
        checkDayNumber(dt, text);
    }
}

void checkDay(double day)
{
    const QDateTime dt = fromOleDate(day);
    if (!dt.isValid()) return;
    FUZZ_CHECK(isSupportedDate(dt.date()), QString::number(day, 'g', 17));
    checkDayNumber(dt, QString::number(day, 'g', 17));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzsupport::text(data, size);
    checkText(text);
    checkRecordsetDate(text);
    bool ok = false;
    const double day = text.toDouble(&ok);
    if (ok) checkDay(day);
    if (size == sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        checkDay(raw);
    }
    return 0;
}
