/*
 * Converts between the dialog's attribute flags and their stored strings, in which a character's
 * position alone says which flag it is. The decode functions fetch characters through flagAt and
 * tolerate short strings; the encode functions join one character per position in the same order,
 * so both sides must change together.
 */
#include "Tool_KMSX_Edit_Flags.h"

namespace kmsx {
namespace {
void readCheck(const QString &stored, int position, bool &box)
{
    if (flagAt(stored, position) == QLatin1String("1")) box = true;
}

QString comboChar(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("0") : value.left(1);
}
} // namespace

QString flagAt(const QString &flags, int position)
{
    if (position < 1 || position > flags.size()) return QString();
    return flags.mid(position - 1, 1);
}

// With stored "21", ywms1 becomes "2" and ywms2 true; ywms3 becomes "" and the later checks keep
// what f held.
void decodeYwms(const QString &stored, AttributeFlags &f)
{
    f.ywms1 = flagAt(stored, 1);
    readCheck(stored, 2, f.ywms2);
    f.ywms3 = flagAt(stored, 3);
    readCheck(stored, 4, f.ywms4);
    readCheck(stored, 5, f.ywms5);
    readCheck(stored, 6, f.ywms6);
}

void decodeCplx(const QString &stored, AttributeFlags &f)
{
    readCheck(stored, 1, f.cplx1);
    readCheck(stored, 2, f.cplx2);
}

void decodeJdfx(const QString &stored, AttributeFlags &f)
{
    readCheck(stored, 1, f.jdfx1);
    readCheck(stored, 2, f.jdfx2);
}

void decodeBzw(const QString &stored, AttributeFlags &f)
{
    for (int p = 1; p <= 10; ++p) {
        if (p != 8) readCheck(stored, p, f.bzw[size_t(p - 1)]);
    }
    f.bzw8 = flagAt(stored, 8);
}

QString encodeYwms(const AttributeFlags &f)
{
    return comboChar(f.ywms1) + encodeBit(f.ywms2) + comboChar(f.ywms3) + encodeBit(f.ywms4) +
           encodeBit(f.ywms5) + encodeBit(f.ywms6);
}

QString encodeCplx(const AttributeFlags &f)
{
    return encodeBit(f.cplx1) + encodeBit(f.cplx2) + QStringLiteral("0000");
}

QString encodeJdfx(const AttributeFlags &f)
{
    return encodeBit(f.jdfx1) + encodeBit(f.jdfx2);
}

QString encodeBzw(const AttributeFlags &f)
{
    QString out;
    // Position 8 takes its character from bzw8, so bzw[7] has no effect on the string.
    for (int p = 1; p <= 10; ++p)
        out += p == 8 ? comboChar(f.bzw8) : encodeBit(f.bzw[size_t(p - 1)]);
    return out;
}

} // namespace kmsx
