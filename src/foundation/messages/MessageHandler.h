// The receivers of the message channel: levels, the handler interface, and the bases that filter by level and
// category and format one log line.
#pragma once

#include "platform/runtime/EnumInfo.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

enum class TMessageLevel { mlSilent, mlError, mlWarning, mlInformation, mlDetail, mlDebug };
ZUB_ENUM_INFO(TMessageLevel, mlSilent, mlError, mlWarning, mlInformation, mlDetail, mlDebug)

/// "SLNT", "ERRR", "WARN", "INFO", "DTAL", "DBUG".
std::wstring_view GetMessageLevelText(TMessageLevel pLevel) noexcept;

using TCategories = std::vector<std::wstring>;

class IMessageHandler {
public:
    virtual ~IMessageHandler() = default;
    virtual const TCategories& GetCategories() const = 0;
    virtual TMessageLevel GetMessageLevel() const = 0;
    /// Copies the given categories.
    virtual void SetCategories(const TCategories& pCategories) = 0;
    virtual void SetMessageLevel(TMessageLevel pMessageLevel) = 0;
    virtual void Write(const std::wstring& pMessage, const std::wstring& pExceptionText, TMessageLevel pMessageLevel,
                       const std::wstring& pCategory) = 0;
};

class IStringMessageHandler : public virtual IMessageHandler {
public:
    virtual const std::wstring& GetMessageFormat() const = 0;
    virtual void SetMessageFormat(std::wstring pMessageFormat) = 0;
};

using IMessageHandlerRef = std::shared_ptr<IMessageHandler>;

/// Keeps a message when the handler is not silent, the message's level is at most the handler's, and the handler's
/// categories are empty or hold the message's (ignoring case).
class TAbstractMessageHandler : public virtual IMessageHandler {
public:
    const TCategories& GetCategories() const override { return fCategories; }
    TMessageLevel GetMessageLevel() const override { return fMessageLevel; }
    void SetCategories(const TCategories& pCategories) override { fCategories = pCategories; }
    void SetMessageLevel(TMessageLevel pMessageLevel) override { fMessageLevel = pMessageLevel; }
    void Write(const std::wstring& pMessage, const std::wstring& pExceptionText, TMessageLevel pMessageLevel,
               const std::wstring& pCategory) override;

protected:
    /// The handler's output of one accepted message.
    virtual void WriteMessage(const std::wstring& pMessage, const std::wstring& pExceptionText,
                              TMessageLevel pMessageLevel, const std::wstring& pCategory) = 0;

private:
    TMessageLevel fMessageLevel = TMessageLevel::mlSilent;
    TCategories fCategories;
};

class TAbstractStringMessageHandler : public TAbstractMessageHandler, public virtual IStringMessageHandler {
public:
    static constexpr std::wstring_view cDefaultMessageFormat =
        L"%DATE%T%TIME% -- %MESSAGELEVEL% [%CATEGORY%] %MESSAGE%";

    const std::wstring& GetMessageFormat() const override { return fMessageFormat; }
    void SetMessageFormat(std::wstring pMessageFormat) override { fMessageFormat = std::move(pMessageFormat); }

    /// One log line: the format with date, time, level code, category and (last) the message filled in, then a blank
    /// and the exception text when there is one; the exception text alone when the message is empty.
    std::wstring FormatMessageLine(const std::wstring& pMessage, const std::wstring& pExceptionText,
                                   TMessageLevel pMessageLevel, const std::wstring& pCategory) const;

private:
    std::wstring fMessageFormat{cDefaultMessageFormat};
};

} // namespace zub
