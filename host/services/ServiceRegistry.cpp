/*
 * Reads attributes and text from a request's parameter element, and keeps the table that leads
 * from a service name to its function. The attribute readers share one lookup, so they agree on
 * which attribute a name means. Services must be added before a call can find them, and a lookup
 * hands out a pointer into the table, not a copy.
 */
#include "ServiceRegistry.h"

#include <algorithm>

namespace implhost {

namespace {
pugi::xml_attribute findAttr(const pugi::xml_node &node, const char *name)
{
    if (!node) return {};
    if (pugi::xml_attribute a = node.attribute(name)) return a;
    // The exact match has already failed, so this takes the first attribute that differs only in
    // letter case.
    for (pugi::xml_attribute a : node.attributes()) {
        if (qstricmp(a.name(), name) == 0) return a;
    }
    return {};
}
} // namespace

QString ServiceRequest::attr(const char *name) const
{
    return QString::fromUtf8(findAttr(param, name).value());
}

bool ServiceRequest::hasAttr(const char *name) const
{
    return bool(findAttr(param, name));
}

bool ServiceRequest::intAttr(const char *name, int &out, QString &error) const
{
    const pugi::xml_attribute a = findAttr(param, name);
    if (!a) {
        error = QStringLiteral("参数缺少 %1").arg(QString::fromLatin1(name));
        return false;
    }
    bool ok = false;
    // The trimmed text must be a number as a whole: " 12 " gives 12, while "12a" and "" are
    // refused and leave out untouched.
    const int v = QString::fromUtf8(a.value()).trimmed().toInt(&ok);
    if (!ok) {
        error = QStringLiteral("参数 %1 不是整数: \"%2\"")
                    .arg(QString::fromLatin1(name), QString::fromUtf8(a.value()));
        return false;
    }
    out = v;
    return true;
}

QString ServiceRequest::text() const
{
    QString out;
    for (pugi::xml_node c : param.children()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            out += QString::fromUtf8(c.value());
    }
    return out;
}

void ServiceRegistry::add(const QString &name, ServiceFn fn)
{
    m_services.insert(name.toLower(), Entry{name, std::move(fn)});
}

bool ServiceRegistry::contains(const QString &name) const
{
    return m_services.contains(name.toLower());
}

const ServiceFn *ServiceRegistry::find(const QString &name) const
{
    auto it = m_services.constFind(name.toLower());
    // Points into the hash, so adding a service afterwards may invalidate it.
    return it == m_services.constEnd() ? nullptr : &it->fn;
}

QStringList ServiceRegistry::names() const
{
    QStringList out;
    for (const Entry &e : m_services)
        out << e.name;
    std::sort(out.begin(), out.end());
    return out;
}

void registerAllServices(ServiceRegistry &registry)
{
    registerCommonServices(registry);
    registerZzgsServices(registry);
    registerKmsxServices(registry);
}

} // namespace implhost
