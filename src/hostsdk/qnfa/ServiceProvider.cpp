#include "ServiceProvider.h"

namespace qnfa {
namespace {
ServiceProvider *s_provider = nullptr;
}

ServiceProvider::~ServiceProvider()
{
    // A provider that goes away must not stay installed.
    if (s_provider == this) s_provider = nullptr;
}

void setServiceProvider(ServiceProvider *provider)
{
    s_provider = provider;
}
ServiceProvider *serviceProvider()
{
    return s_provider;
}
} // namespace qnfa
