#pragma once

// Filter and sort texts of a dataset, compiled once against a recordset's fields.
//
// Filter grammar (keywords in any case):
//   expr      := term { OR term }
//   term      := factor { AND factor }
//   factor    := NOT factor | '(' expr ')' | predicate
//   predicate := field ( '=' | '<>' | '!=' | '<' | '>' | '<=' | '>=' ) literal   (or literal op field)
//              | field [NOT] LIKE 'pattern'        ('*' and '%' match any run of characters)
//              | field IS [NOT] NULL               (also field = NULL, field <> NULL)
//   field     := name | [name with any characters]
//   literal   := number | 'text' ('' is one quote) | #date#
// Text compares without regard to case, as ADO filters do. A null cell satisfies no comparison and no
// LIKE, also under NOT (three-valued, as in SQL); only IS NULL finds it.

#include "CellMatch.h"

#include <QString>

#include <memory>
#include <vector>

namespace qnfa::detail {

struct FilterNode
{
    enum Kind { And, Or, Not, Compare, IsNull, IsNotNull, Like };
    enum Op { Eq, Ne, Lt, Gt, Le, Ge };
    Kind kind = Compare;
    Op op = Eq;
    int field = -1;
    CellConst value;
    std::u16string pattern;
    std::unique_ptr<FilterNode> left, right;
    int depth = 1; // levels of the tree below and including this node
};

// Null with the reason in *error when the text is no valid filter for these fields.
std::unique_ptr<FilterNode> compileFilter(const QString &text, const Recordset &rs, QString *error);
bool evalFilter(const FilterNode &node, const Recordset &rs, const RecordsetData &d, int row);

struct SortKey
{
    int field = -1;
    bool descending = false;
};
// "a, b DESC, c ASC", "[nvl(a, 0)] DESC": a field is a plain name running to the next comma, or a
// name in brackets with "]]" for a "]" in it; an optional ASC or DESC follows after a blank. False
// with the reason when a field is unknown or the text is malformed.
bool parseSort(const QString &text, const Recordset &rs, std::vector<SortKey> &keys, QString *error);
// The field name as a sort text writes it: as it is when it is a plain word, else in brackets.
QString quoteSortField(const QString &name);

} // namespace qnfa::detail
