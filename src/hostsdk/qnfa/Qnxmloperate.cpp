/*
 * Parses XML text into a pugixml document, edits the root or its direct children and writes the
 * result back as text. The constructor's parse result governs the rest: after a failure SetElement
 * does nothing, xml returns an empty string and errorText gives the reason.
 */
#include "Qnxmloperate.h"

#include <pugixml.hpp>

#include <sstream>

namespace qnfa {
struct TXMLOperator::Impl
{
    pugi::xml_document doc;
    pugi::xml_parse_result parsed;
};

TXMLOperator::TXMLOperator(const QString &xml) : d(std::make_unique<Impl>())
{
    const QByteArray utf8 = xml.toUtf8();
    d->parsed =
        d->doc.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8);
    // Text without a root element counts as a failure, so SetElement can rely on having a root.
    if (d->parsed && !d->doc.document_element()) d->parsed.status = pugi::status_no_document_element;
}

TXMLOperator::~TXMLOperator() = default;

bool TXMLOperator::isValid() const
{
    return bool(d->parsed);
}

QString TXMLOperator::errorText() const
{
    if (d->parsed) return QString();
    // The offset counts bytes of the UTF-8 text, not characters of the QString.
    return QStringLiteral("%1 (offset %2)")
        .arg(QString::fromUtf8(d->parsed.description()))
        .arg(d->parsed.offset);
}

void TXMLOperator::SetElement(const QString &elementName, const QStringList &attrNames,
                              const QStringList &attrValues, const QString &text, int index)
{
    if (!isValid() || index < 0) return;
    pugi::xml_node root = d->doc.document_element();
    pugi::xml_node target = root;
    if (!elementName.isEmpty()) {
        const QByteArray name = elementName.toUtf8();
        int seen = 0;
        pugi::xml_node last;
        for (pugi::xml_node c = root.child(name.constData()); c; c = c.next_sibling(name.constData())) {
            last = c;
            if (seen++ == index) break;
        }
        // With index 2 and one existing child, seen is 1 here, so two children are appended and
        // the second becomes the target.
        if (seen <= index || !last) {
            // Add children of that name until the index-th exists.
            for (; seen <= index; ++seen)
                last = root.append_child(name.constData());
        }
        target = last;
    }
    // Names and values pair up by position; surplus entries in the longer list are ignored.
    const qsizetype n = qMin(attrNames.size(), attrValues.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (attrNames.at(i).isEmpty()) continue;
        const QByteArray an = attrNames.at(i).toUtf8(), av = attrValues.at(i).toUtf8();
        pugi::xml_attribute a = target.attribute(an.constData());
        if (!a) a = target.append_attribute(an.constData());
        a.set_value(av.constData());
    }
    // Empty text leaves the element's present text alone, so this call cannot clear it.
    if (!text.isEmpty()) target.text().set(text.toUtf8().constData());
}

QString TXMLOperator::xml() const
{
    if (!isValid()) return QString();
    std::ostringstream out;
    d->doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
}
} // namespace qnfa
