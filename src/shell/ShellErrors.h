// The exceptions that the shell namespace raises for a wrong argument or an unset property (EPropertyError, shared
// with the run-time's property tables).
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

} // namespace zub
