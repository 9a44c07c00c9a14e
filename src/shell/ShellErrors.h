// The exceptions that the shell namespace raises for a wrong argument or an unset property.
#pragma once

#include "platform/runtime/Exception.h"
#include "platform/runtime/TypeErrors.h"

namespace zub {

/// An argument outside the range that a routine accepts.
class EInvalidArgument : public EException {
public:
    ZUB_EXCEPTION_CLASS(EInvalidArgument)
    using EException::EException;
};

/// A property that a routine needs is empty or has an unusable value: EPropertyError (platform/runtime/TypeErrors.h).

} // namespace zub
