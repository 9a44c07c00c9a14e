#include "options/XmlStoreFactory.h"

#include "foundation/files/PathChecks.h"

namespace zub {

namespace {

constexpr std::wstring_view cNoFactory = L"No XML options store is installed.";

std::shared_ptr<IXmlStoreFactory>& Installed()
{
    static std::shared_ptr<IXmlStoreFactory> cFactory;
    return cFactory;
}

} // namespace

void SetXmlStoreFactory(std::shared_ptr<IXmlStoreFactory> pFactory)
{
    Installed() = std::move(pFactory);
}

IXmlStoreFactory& XmlStoreFactory()
{
    if (!Installed())
        throw EInvalidOperation(std::wstring(cNoFactory));
    return *Installed();
}

} // namespace zub
