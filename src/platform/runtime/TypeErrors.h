// The errors of the type machinery: values out of range, enumeration values without a member, unknown classes and
// property access that a property does not allow.
#pragma once

#include "platform/runtime/Exception.h"

namespace zub {

/// A number outside the range of the type it is meant for.
class ERangeError : public EException {
public:
    ZUB_EXCEPTION_CLASS(ERangeError)
    using EException::EException;
};

/// An enumeration value that has no member; the message names the argument ("Invalid enum argument: value").
class EInvalidEnumArgumentException : public EException {
public:
    ZUB_EXCEPTION_CLASS(EInvalidEnumArgumentException)
    explicit EInvalidEnumArgumentException(std::wstring_view pArgumentName,
                                           std::source_location pWhere = std::source_location::current());
};

/// A class that cannot be made or registered as asked.
class EClassError : public EException {
public:
    ZUB_EXCEPTION_CLASS(EClassError)
    using EException::EException;
};

/// A class name that no registered class carries.
class EClassNotFound : public EClassError {
public:
    ZUB_EXCEPTION_CLASS(EClassNotFound)
    explicit EClassNotFound(std::wstring_view pClassName,
                            std::source_location pWhere = std::source_location::current());
};

/// A property that does not exist, or an access (read, write, object) that the property does not offer.
class EPropertyError : public EException {
public:
    ZUB_EXCEPTION_CLASS(EPropertyError)
    using EException::EException;
};

} // namespace zub
