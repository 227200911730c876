#pragma once

#include <QString>

#include <array>

// The four flag strings of an account attribute as the attribute dialog shows them, position 1
// first: a check box is "1" when checked and "0" when not, a combo box gives the one-character value
// of its selected entry.
//   VC_YWMS    (6)  1 combo, 2 check, 3 combo, 4-6 checks
//   VC_CPLXBZW (6)  1-2 checks, 3-6 always "0000"
//   VC_JDFX    (2)  1 debit, 2 credit
//   VC_BZW     (10) 1-7 checks, 8 combo, 9-10 checks
namespace kmsx {

struct AttributeFlags
{
    // Combo values: "" when no entry is selected.
    QString ywms1 = QStringLiteral("0");
    bool ywms2 = false;
    QString ywms3 = QStringLiteral("0");
    bool ywms4 = false, ywms5 = false, ywms6 = false;
    bool cplx1 = false, cplx2 = false;
    bool jdfx1 = false, jdfx2 = false;
    std::array<bool, 10> bzw{}; // positions 1-10; position 8 is the combo below
    QString bzw8 = QStringLiteral("0");
};

// The character at a 1-based position; "" beyond the end of the string.
QString flagAt(const QString &flags, int position);

// Reading a stored string: a check box is checked when its character is "1" and otherwise keeps
// its state; a combo takes the character (which selects no entry when none has that value).
void decodeYwms(const QString &stored, AttributeFlags &f);
void decodeCplx(const QString &stored, AttributeFlags &f); // positions 1 and 2 only
void decodeJdfx(const QString &stored, AttributeFlags &f);
void decodeBzw(const QString &stored, AttributeFlags &f);

// Writing: always the full length; a combo with no entry selected writes "0", so that the
// positions after it stay where they belong.
QString encodeYwms(const AttributeFlags &f);
QString encodeCplx(const AttributeFlags &f);
QString encodeJdfx(const AttributeFlags &f);
QString encodeBzw(const AttributeFlags &f);

// Single flags: "1" / "0", and the long/short direction "1" / "-1".
inline QString encodeBit(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
inline QString encodeDirection(bool isLong)
{
    return isLong ? QStringLiteral("1") : QStringLiteral("-1");
}

} // namespace kmsx
