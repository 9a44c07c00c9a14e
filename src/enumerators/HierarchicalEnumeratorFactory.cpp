/*
 * Turns a path or URL into an enumerator by asking a process-wide list of kinds in order.
 * CreateFor hands "file:" URLs to CreateForPath, which falls back to the default creator and wraps
 * the result in a name filter when the last part holds wildcards. The kinds and both creators have
 * to be installed first: a path that needs a missing creator raises an error.
 */
#include "enumerators/HierarchicalEnumeratorFactory.h"

#include "foundation/core/Exceptions.h"
#include "foundation/text/Mask.h"
#include "platform/runtime/RegEx.h"
#include "platform/runtime/TextCase.h"

#include <vector>

namespace zub {

namespace {

constexpr std::wstring_view cUnknownProtocol = L"Unknown protocol in URL";

/// A last part of this form is an address range that the network enumerators answer themselves.
constexpr std::wstring_view cIpV4Wildcard =
    L"^(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}"
    L"(?:25[0-5\\?\\*]|2[0-4\\?][0-9\\?\\*]|[01\\?]?[0-9\\?][0-9\\?\\*]|[012]\\*|\\*?)$";

struct TRegistry {
    std::vector<THierarchicalEnumeratorClass> Classes;
    THierarchicalEnumeratorFactory::TCreateDefault CreateDefault;
    THierarchicalEnumeratorFactory::TCreateFilter CreateFilter;
};

// The static is built on first use, so a registration works however early in the start-up it
// comes.
TRegistry& Registry()
{
    static TRegistry registry;
    return registry;
}

std::wstring_view WithoutTrailingDelimiter(std::wstring_view pPath) noexcept
{
    if (!pPath.empty() && (pPath.back() == L'\\' || pPath.back() == L'/'))
        pPath.remove_suffix(1);
    return pPath;
}

} // namespace

void THierarchicalEnumeratorFactory::RegisterEnumerator(THierarchicalEnumeratorClass pEnumeratorClass,
                                                        bool pPriorityHigh)
{
    auto& classes = Registry().Classes;
    // The latest high-priority kind is asked first: registering A and then B, both with high
    // priority, gives the order B, A.
    if (pPriorityHigh)
        classes.insert(classes.begin(), std::move(pEnumeratorClass));
    else
        classes.push_back(std::move(pEnumeratorClass));
}

void THierarchicalEnumeratorFactory::Clear() noexcept
{
    Registry() = {};
}

void THierarchicalEnumeratorFactory::SetDefaultEnumerator(TCreateDefault pCreate)
{
    Registry().CreateDefault = std::move(pCreate);
}

void THierarchicalEnumeratorFactory::SetFilterEnumerator(TCreateFilter pCreate)
{
    Registry().CreateFilter = std::move(pCreate);
}

IHierarchicalEnumeratorRef THierarchicalEnumeratorFactory::CreateForPath(std::wstring_view pPath,
                                                                         THierarchicalEnumeratorOptions pOptions)
{
    // Without this, "C:\Logs\*.txt\" would have an empty last part and its wildcard would go
    // unnoticed.
    const std::wstring_view trimmed = WithoutTrailingDelimiter(pPath);
    const size_t delimiter = trimmed.rfind(L'\\');
    const std::wstring_view lastPart = delimiter == std::wstring_view::npos ? trimmed : trimmed.substr(delimiter + 1);
    const bool lastPartHasWildcard = HasMaskWildcards(lastPart);

    std::wstring_view workPath = pPath;
    // "C:\Logs\*.txt" is cut to "C:\Logs\", which keeps its delimiter. An address range such as
    // "192.168.1.*" stays whole, since the kind that answers it needs the range itself.
    if (lastPartHasWildcard && !IsIpV4Pattern(lastPart))
        workPath = pPath.substr(0, trimmed.size() - lastPart.size());

    const TRegistry& registry = Registry();
    IHierarchicalEnumeratorRef enumerator;
    // The first kind that returns an enumerator wins, so a kind with a broad test placed early
    // hides those behind it. Kinds without a path operation are passed over.
    for (const auto& enumeratorClass : registry.Classes)
        if (enumeratorClass.CreateForPath && (enumerator = enumeratorClass.CreateForPath(workPath, pOptions)))
            break;
    if (!enumerator) {
        if (!registry.CreateDefault)
            throw EInvalidArgumentValue(L"pPath", pPath, L"No folder enumerator is installed");
        enumerator = registry.CreateDefault(workPath, pOptions);
    }
    // Tests the wildcard alone, so an address range that was left whole above is filtered by its
    // pattern too. When the default creator returned none, there is nothing to wrap and the caller
    // gets none.
    if (lastPartHasWildcard && enumerator) {
        if (!registry.CreateFilter)
            throw EInvalidArgumentValue(L"pPath", pPath, L"No filter enumerator is installed");
        // The last part without its trailing delimiter is the include pattern; the empty exclude
        // pattern rejects nothing.
        enumerator = registry.CreateFilter(std::move(enumerator), lastPart, {});
    }
    return enumerator;
}

IHierarchicalEnumeratorRef THierarchicalEnumeratorFactory::CreateFor(std::wstring_view pUrl,
                                                                     THierarchicalEnumeratorOptions pOptions)
{
    constexpr std::wstring_view fileScheme = L"file:";
    if (StartsText(pUrl, fileScheme))
        return CreateForPath(ExtractPath(fileScheme, pUrl), pOptions);
    for (const auto& enumeratorClass : Registry().Classes)
        if (enumeratorClass.CreateFor)
            if (auto enumerator = enumeratorClass.CreateFor(pUrl, pOptions))
                return enumerator;
    // Unlike CreateForPath, there is no default to fall back on.
    throw EInvalidArgumentValue(L"pURL", pUrl, cUnknownProtocol);
}

bool THierarchicalEnumeratorFactory::IsIpV4Pattern(std::wstring_view pText)
{
    // Compiled once, at the first call, and reused afterwards.
    static const TRegEx expression(cIpV4Wildcard, TRegExOption::IgnoreCase);
    return expression.IsMatch(pText);
}

std::wstring THierarchicalEnumeratorFactory::ExtractPath(std::wstring_view pPrefix, std::wstring_view pUrl)
{
    // The minimum keeps substr from throwing when the prefix is longer than the URL; the result is
    // then empty.
    std::wstring_view rest = pUrl.substr(std::min(pPrefix.size(), pUrl.size()));
    if (rest.starts_with(L"//"))
        rest.remove_prefix(2);
    return std::wstring(rest);
}

void THierarchicalEnumeratorFactory::SplitExchangeURL(std::wstring_view pUrl, std::wstring& pServerName,
                                                      std::wstring& pUserName, std::wstring& pPassword)
{
    // Cleared before the first return, so that a URL of another scheme or with missing parts
    // leaves empty texts and not the caller's old values.
    pServerName.clear();
    pUserName.clear();
    pPassword.clear();
    constexpr std::wstring_view scheme = L"exchange:";
    if (!StartsText(pUrl, scheme))
        return;
    std::wstring rest = ExtractPath(scheme, pUrl);
    size_t separator = rest.find(L';');
    // Without a semicolon the whole rest is the server name, and the user name and password stay
    // empty.
    pServerName = rest.substr(0, separator);
    if (separator == std::wstring::npos)
        return;
    // The prefix only supplies a length. For "srv;User:bob;Pwd:abc" it is "srv;User:", 9
    // characters, which leaves "bob;Pwd:abc"; the same step with "bob;Pwd:" leaves "abc".
    rest = ExtractPath(pServerName + L";User:", rest);
    separator = rest.find(L';');
    pUserName = rest.substr(0, separator);
    // Takes everything to the end, so a password may contain semicolons while the server and user
    // names may not.
    if (separator != std::wstring::npos)
        pPassword = ExtractPath(pUserName + L";Pwd:", rest);
}

} // namespace zub
