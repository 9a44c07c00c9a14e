// Picks the enumerator for a path or URL from the registered kinds, asked in order until one answers.
#pragma once

#include "enumerators/HierarchicalEnumerator.h"

#include <functional>
#include <string>
#include <string_view>

namespace zub {

/// One kind of enumerator as the factory sees it: each operation answers none for what it does not recognise.
struct THierarchicalEnumeratorClass {
    using TCreateFor = std::function<IHierarchicalEnumeratorRef(std::wstring_view, THierarchicalEnumeratorOptions)>;
    std::wstring Name;
    /// For a URL of the kind's own scheme.
    TCreateFor CreateFor;
    /// For a path of the kind's own form.
    TCreateFor CreateForPath;
};

/// The registry is filled by the start-up list on the main thread before any walk and only read afterwards, so it
/// takes no lock.
class THierarchicalEnumeratorFactory {
public:
    /// Makes the folder enumerator of a path that no registered kind answers.
    using TCreateDefault = std::function<IHierarchicalEnumeratorRef(std::wstring_view, THierarchicalEnumeratorOptions)>;
    /// Wraps an enumerator so that only objects whose names match pIncludePattern and not pExcludePattern pass.
    using TCreateFilter = std::function<IHierarchicalEnumeratorRef(
        IHierarchicalEnumeratorRef pEnumerator, std::wstring_view pIncludePattern, std::wstring_view pExcludePattern)>;

    THierarchicalEnumeratorFactory() = delete;

    /// With pPriorityHigh at the front of the list, else at its end; duplicates are not checked.
    static void RegisterEnumerator(THierarchicalEnumeratorClass pEnumeratorClass, bool pPriorityHigh);
    /// Removes every registration and both creators (for shutdown and tests).
    static void Clear() noexcept;
    static void SetDefaultEnumerator(TCreateDefault pCreate);
    static void SetFilterEnumerator(TCreateFilter pCreate);

    /// A last part with "*" or "?" (other than an IPv4 address pattern) is cut off, the rest asked of the registered
    /// kinds, then of the default enumerator, and a last part with wildcards filters the result by name.
    static IHierarchicalEnumeratorRef CreateForPath(std::wstring_view pPath, THierarchicalEnumeratorOptions pOptions);
    /// "file:" URLs are paths; any other scheme must be answered by a registered kind, else EInvalidArgumentValue.
    static IHierarchicalEnumeratorRef CreateFor(std::wstring_view pUrl, THierarchicalEnumeratorOptions pOptions);
    /// Whether pText is an IPv4 address whose last part may hold wildcards ("192.168.1.2?"), ignoring case.
    static bool IsIpV4Pattern(std::wstring_view pText);
    /// pUrl after the first pPrefix.size() characters (which are not compared), with one leading "//" removed.
    static std::wstring ExtractPath(std::wstring_view pPrefix, std::wstring_view pUrl);
    /// "exchange:[//]server;User:name;Pwd:password"; the key texts are skipped by their length, not compared.
    static void SplitExchangeURL(std::wstring_view pUrl, std::wstring& pServerName, std::wstring& pUserName,
                                 std::wstring& pPassword);
};

} // namespace zub
