// What the XML tests share: a scratch folder, the file's bytes, the event-log entries the store writes and a scope
// that gives the process German number formats.
#pragma once

#include "foundation/files/FileFixture.h"
#include "options/XmlServices.h"
#include "platform/runtime/FileBytes.h"
#include "platform/runtime/FormatSettings.h"
#include "support/TextSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zub {

inline std::string FileText(const std::wstring& pPath)
{
    const std::vector<std::byte> bytes = ReadFileBytes(pPath);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline void WriteFileText(const std::wstring& pPath, std::string_view pText)
{
    ReplaceFileBytes(pPath, std::as_bytes(std::span(pText.data(), pText.size())));
}

/// Records what would go to the event log and to dialogs while it lives.
class TRecordedServices {
public:
    TRecordedServices()
    {
        SetXmlServices({[this](TXmlEventType pType, const std::wstring& pText) {
                            fEntries.push_back({pType, pText});
                        },
                        [this](const std::wstring& pText) { fDialogs.push_back(pText); },
                        [this](const std::wstring& pText) { fDialogs.push_back(pText); }});
    }
    ~TRecordedServices() { SetXmlServices({}); }

    struct TEntry {
        TXmlEventType fType;
        std::wstring fText;
    };
    std::vector<TEntry> fEntries;
    std::vector<std::wstring> fDialogs;
};

/// German separators for the process while it lives.
class TGermanNumbers {
public:
    TGermanNumbers() { TFormatSettings::SetCurrent(GermanSettings()); }
    ~TGermanNumbers() { TFormatSettings::ResetCurrent(); }
};

} // namespace zub
