#pragma once

// A value converted once to a column's storage, then compared with that column's cells: what filter
// literals and locate keys become, so that the per-row work allocates nothing.

#include "Recordset_p.h"

#include <QVariant>

#include <string>

namespace qnfa::detail {

struct CellConst
{
    Storage kind = Storage::Text;
    bool isNull = false;
    bool asDouble = false; // an integer column compared with a fractional number
    int64_t i = 0;
    double d = 0;
    std::u16string text; // Text: the text; Decimal: canonical decimal text

    // False when the value has no meaning in the column (a word for a number column, a bad date).
    static bool make(const Column &c, const QVariant &value, CellConst &out);

    // Cell (not null) against the constant: <0, 0, >0.
    int compare(const Column &c, int row, bool caseInsensitive) const;
    bool matches(const Column &c, int row, bool caseInsensitive, bool partial) const;
};

} // namespace qnfa::detail
