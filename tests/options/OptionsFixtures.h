// What the options tests share: a registry key and a folder of their own, and a working XML store fake that keeps
// its documents in memory and marks each saved file on disk.
#pragma once

#include "options/XmlStoreFactory.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/ScratchFolder.h"
#include "support/MemoryOptionsStore.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zub {

/// A key below HKEY_CURRENT_USER\Software of its own, deleted with everything in it afterwards.
class TTestRegistryKey {
public:
    TTestRegistryKey()
        : fPath(L"Software\\Brisklocate tests\\options " + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++Counter()))
    {
    }
    TTestRegistryKey(const TTestRegistryKey&) = delete;
    TTestRegistryKey& operator=(const TTestRegistryKey&) = delete;
    ~TTestRegistryKey()
    {
        TRegistry registry;
        registry.DeleteKey(L"\\" + fPath);
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Brisklocate tests");
    }
    const std::wstring& Path() const noexcept { return fPath; }

private:
    static int& Counter()
    {
        static int cCounter = 0;
        return cCounter;
    }
    std::wstring fPath;
};

/// A folder of its own for one test.
using TOptionsFolder = TScratchFolder;

/// The XML store seen by the options base, without XML: one document per file name, kept in memory for the life
/// of the factory; saving marks the file on disk (so that it exists) and can be made to fail. Texts are handles
/// to documents of the factory.
class TFakeXmlStoreFactory : public IXmlStoreFactory {
public:
    class TDocument : public TMemoryOptionsStore {
    public:
        TDocument(TFakeXmlStoreFactory& pFactory, std::wstring pFileName)
            : fFactory(pFactory), fFileName(std::move(pFileName))
        {
        }
        void EnsureWriteSettings(bool) override
        {
            if (fFactory.fFailSaves && ++fFactory.fFailedSaves)
                throw EFileStreamError(L"Cannot create file \"" + fFileName + L"\".");
            ++fSaves;
            if (!fFileName.empty()) {
                const HANDLE file = CreateFileW(fFileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                FILE_ATTRIBUTE_NORMAL, nullptr);
                CloseHandle(file);
            }
        }
        int Saves() const noexcept { return fSaves; }

    private:
        TFakeXmlStoreFactory& fFactory;
        std::wstring fFileName;
        int fSaves = 0;
    };

    TOptionsReaderWriterPtr CreateFileStore(const TXmlStoreSettings& pSettings) override
    {
        fLastSettings = pSettings;
        if (pSettings.fStrict && fUnparsable.contains(pSettings.fFileName))
            throw EConvertError(L"The file \"" + pSettings.fFileName + L"\" is no options document.");
        auto& document = fFiles[pSettings.fFileName];
        if (!document)
            document = std::make_shared<TDocument>(*this, pSettings.fFileName);
        document->MoveToFirstLevelSection();
        return document;
    }
    TOptionsReaderWriterPtr CreateTextStore(std::wstring_view pXml, std::wstring_view, bool pStrict) override
    {
        if (pXml.empty()) {
            fTexts.push_back(std::make_shared<TDocument>(*this, std::wstring()));
            return fTexts.back();
        }
        const size_t index = pXml.starts_with(L"<fake ") ? std::stoul(std::wstring(pXml.substr(6))) : fTexts.size();
        if (index >= fTexts.size()) {
            if (pStrict)
                throw EConvertError(L"The text is no options document.");
            fTexts.push_back(std::make_shared<TDocument>(*this, std::wstring()));
            return fTexts.back();
        }
        fTexts[index]->MoveToFirstLevelSection();
        return fTexts[index];
    }
    std::wstring StoreText(IOptionsReaderWriter& pStore) override
    {
        for (size_t i = 0; i < fTexts.size(); ++i)
            if (fTexts[i].get() == &pStore)
                return L"<fake " + std::to_wstring(i) + L"/>";
        return {};
    }

    /// The document of a file name, or nullptr when none was opened.
    TDocument* File(const std::wstring& pFileName) const
    {
        const auto file = fFiles.find(pFileName);
        return file == fFiles.end() ? nullptr : file->second.get();
    }

    bool fFailSaves = false;
    int fFailedSaves = 0; ///< saves tried while they fail
    std::set<std::wstring> fUnparsable;
    TXmlStoreSettings fLastSettings;

private:
    std::map<std::wstring, std::shared_ptr<TDocument>> fFiles;
    std::vector<std::shared_ptr<TDocument>> fTexts;
};

} // namespace zub
