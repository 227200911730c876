#pragma once

#include "QnfaGlobal.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace qnfa {
// A DOM document made from XML text, edited by SetElement and read back as text.
class QNFA_EXPORT TXMLOperator
{
public:
    explicit TXMLOperator(const QString &xml);
    ~TXMLOperator();
    bool isValid() const;  // the text parsed
    QString errorText() const;
    // Writes the attributes on the document element when elementName is empty, else on the
    // index-th child element of that name (0-based), adding children until it exists.
    void SetElement(const QString &elementName, const QStringList &attrNames, const QStringList &attrValues,
                    const QString &text = QString(), int index = 0);
    QString xml() const;  // the document's text, without declaration
private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
}  // namespace qnfa
