#pragma once

#include <QStringList>

#include <string>
#include <vector>

namespace qnfa::detail {

// The row attribute name of each field: the field name when it is a usable XML name not taken by an
// earlier field, else a name made from it (explicitAttr then says the FIELD needs an Attr).
void rowAttributeNames(const QStringList &names, std::vector<std::string> &attrs,
                       std::vector<bool> &explicitAttr);

} // namespace qnfa::detail
