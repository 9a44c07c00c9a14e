// Binding a directory-service path (LDAP://, WinNT://) to an interface of its object. The system's binding sits
// behind this narrow interface so that tests can bind to a working fake directory instead.
#pragma once

#include "platform/runtime/WinApi.h"

#include <string>

namespace zub {

class IDirectoryBinder {
public:
    virtual ~IDirectoryBinder() = default;
    /// The interface pIid of the object at pPath in pObject, as the system's directory binding gives it.
    virtual HRESULT Bind(const std::wstring& pPath, REFIID pIid, void** pObject) = 0;
};

/// The installed binder; the system's own until SetDirectoryBinder installs another.
IDirectoryBinder& DirectoryBinder() noexcept;
/// Installs pBinder (not owned; it must outlive its installation) and returns the previous one; nullptr restores the
/// system's. Meant for tests.
IDirectoryBinder* SetDirectoryBinder(IDirectoryBinder* pBinder) noexcept;

} // namespace zub
