// The recordset XML reader on any bytes:
// - the row scanner and the full parse accept and refuse the same documents and read the same rows;
// - whatever is accepted is written out, and that text reads back to the same recordset (its own
//   writing again, byte for byte), through the UTF-8 and the QString entries alike.
#include "FuzzCheck.h"

#include "data/RecordsetXml.h"
#include "data/RecordsetXml_p.h"

#include <cstdint>

using namespace qnfa;
using detail::XmlReadOutcome;
using detail::XmlReadPath;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    const qsizetype n = qsizetype(size);
    Recordset scanned, parsed, read;
    QString scanWhy, parseWhy, why;
    const XmlReadOutcome s = detail::readRecordsetXmlPath(XmlReadPath::Scanner, text, n, scanned, &scanWhy);
    const XmlReadOutcome p = detail::readRecordsetXmlPath(XmlReadPath::Full, text, n, parsed, &parseWhy);
    const bool accepted = readRecordsetXml(text ? text : "", n, read, &why);

    FUZZ_CHECK(p != XmlReadOutcome::NotScanned, QStringLiteral("the full parse always decides"));
    FUZZ_CHECK(accepted == (s == XmlReadOutcome::NotScanned ? p == XmlReadOutcome::Accepted
                                                            : s == XmlReadOutcome::Accepted),
               why);
    FUZZ_CHECK(accepted || !why.isEmpty(), QStringLiteral("a refusal gives a reason"));
    if (s != XmlReadOutcome::NotScanned) {
        FUZZ_CHECK(s == p, QStringLiteral("scanner: %1\nfull parse: %2").arg(scanWhy, parseWhy));
        if (s == XmlReadOutcome::Accepted)
            FUZZ_CHECK(writeRecordsetXml(scanned) == writeRecordsetXml(parsed),
                       QStringLiteral("scanner:\n%1\nfull parse:\n%2")
                           .arg(writeRecordsetXmlText(scanned), writeRecordsetXmlText(parsed)));
    }
    if (!accepted) return 0;

    const QByteArray written = writeRecordsetXml(read);
    Recordset again;
    QString againWhy;
    FUZZ_CHECK(readRecordsetXml(written.constData(), written.size(), again, &againWhy),
               againWhy + QStringLiteral("\n") + QString::fromUtf8(written));
    FUZZ_CHECK(writeRecordsetXml(again) == written, QString::fromUtf8(written));
    // Both paths read what the writer wrote.
    Recordset viaFull;
    FUZZ_CHECK(detail::readRecordsetXmlPath(XmlReadPath::Full, written.constData(), written.size(),
                                            viaFull) == XmlReadOutcome::Accepted &&
                   writeRecordsetXml(viaFull) == written,
               QString::fromUtf8(written));
    Recordset viaText;
    FUZZ_CHECK(readRecordsetXml(writeRecordsetXmlText(read), viaText) &&
                   writeRecordsetXml(viaText) == written,
               QString::fromUtf8(written));
    return 0;
}
