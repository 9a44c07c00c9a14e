// Lifetime, the choice of back end, and reading and writing the whole options.
#include "options/GlobalOptions.h"

#include "foundation/files/Files.h"
#include "foundation/messages/CommonMessageManager.h"
#include "options/OptionsEnvironment.h"
#include "options/OptionsHooks.h"
#include "options/RegistryOptionsReaderWriter.h"
#include "options/SectionScope.h"
#include "options/Serializer.h"
#include "options/XmlServices.h"
#include "options/XmlStoreFactory.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/PropertyAccess.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"

namespace zub {

namespace {

constexpr std::wstring_view cCheckForUpdateOptions = L"CheckForUpdateOptions";
constexpr std::wstring_view cVersion = L"Version";

TZubGlobalOptions*& Singleton()
{
    static TZubGlobalOptions* cInstance = nullptr;
    return cInstance;
}

} // namespace

void TGlobalOptionsDeleter::operator()(TZubGlobalOptions* pOptions) const
{
    // No exception leaves a destruction: a failed save is reported and the object goes all the same.
    try {
        pOptions->BeforeDestruction();
    } catch (const std::exception& error) {
        TCommonMessageManager::WriteError(ExceptionMessage(error));
    }
    std::default_delete<TZubGlobalOptions>()(pOptions);
}

TZubGlobalOptions::TZubGlobalOptions(void* pOwner)
    : TZubGlobalOptions(pOwner, TSaveBeforeDestroy::sbdIntelligent, true, cDefaultFileName, 0, false)
{
}

TZubGlobalOptions::TZubGlobalOptions(void* pOwner, TSaveBeforeDestroy pSaveOptionsBeforeDestroy, bool pDoSaveAsXML,
                                     std::wstring_view pFileName, uint32_t pNumberOfBackupFiles,
                                     bool pReadOptionsAfterCreation)
    : fReadOptionsAfterCreate(pReadOptionsAfterCreation), fSaveOptionsBeforeDestroy(pSaveOptionsBeforeDestroy),
      fNumberOfBackupFiles(pNumberOfBackupFiles), fOwner(pOwner)
{
    if (pDoSaveAsXML)
        SetXMLFileName(pFileName);
    if (!Singleton())
        Singleton() = this;
}

TZubGlobalOptions::~TZubGlobalOptions()
{
    if (Singleton() == this)
        Singleton() = nullptr;
}

const TPropertyTable& TZubGlobalOptions::Properties()
{
    static const TPropertyTable table{
        Property<&TZubGlobalOptions::fName>(L"Name").NotStored(),
        Property<&TZubGlobalOptions::Tag, &TZubGlobalOptions::SetTag>(L"Tag"),
        // Reached by name (SetValue), never stored with the published ones: it has a section of its own.
        Property<&TZubGlobalOptions::CheckForUpdateOptions>(L"CheckForUpdateOptions").PublicOnly(),
    };
    return table;
}

TZubGlobalOptions* TZubGlobalOptions::Instance() noexcept
{
    return Singleton();
}

void TZubGlobalOptions::AfterConstruction()
{
    fRegRootKey = HKEY_CURRENT_USER;
    fRegPath = GetDefaultRegPath();
    fName = std::wstring(cComponentName);
    fXMLIndent = true;
    // As the options have always done: a backup count other than 0 is set through the property afterwards.
    fNumberOfBackupFiles = 0;
    fClearCollectionsOnReading = false;
    fFallbackToRegistry = false;
    fOptionsReaderWriter.reset();
    fLastReadVersion = TVersion::Invalid();
    fLastReadAppVersion = TVersion::Invalid();
    fCurrentAppVersion.reset();
    fCurrentVersion = TVersion(2, 0, 0, 0);
    fOnConvertException = nullptr;
    fOnChange = nullptr;
    fExclusiveUsage = false;
    fRaiseFileWriteError = false;
    if (fInitializeAfterCreate)
        InitializeDefaults();
    if (fReadOptionsAfterCreate)
        ReadOptions(false);
}

void TZubGlobalOptions::BeforeDestruction()
{
    const TScopeGuard freeOwned([this] { FreeOwnedObjects(); });
    if (fSaveOptionsBeforeDestroy == TSaveBeforeDestroy::sbdIntelligent)
        WriteOptionsIfIntended();
    else if (fXMLIsDirty)
        Save(WriteBackEnd());
}

void TZubGlobalOptions::InitializeDefaults()
{
    if (!fCheckForUpdateOptions)
        fCheckForUpdateOptions = std::make_unique<TCheckForUpdateOptions>();
    fCheckForUpdateOptions->Reset();
    if (!fDoNotAskAgainList)
        fDoNotAskAgainList = std::make_unique<TSerializableStringIntDictionary>();
    fMessageLevel = TMessageLevel::mlSilent;
    // Through the setter: a run without user interface keeps the main window hidden.
    SetNOGUI(HasSwitch(L"NOGUI"));
}

void TZubGlobalOptions::FreeOwnedObjects()
{
    fCheckForUpdateOptions.reset();
    fDoNotAskAgainList.reset();
}

bool TZubGlobalOptions::HasSwitch(std::wstring_view pSwitch)
{
    return FindCmdLineSwitch(OptionsCommandLine(), pSwitch);
}

std::wstring TZubGlobalOptions::GetDefaultRegPath()
{
    return DefaultOptionsRegPath();
}

// The back end.

IOptionsReaderWriter& TZubGlobalOptions::ReadBackEnd()
{
    if (!fOptionsReaderWriter)
        fOptionsReaderWriter = CreateBackEnd(false);
    return *fOptionsReaderWriter;
}

IOptionsReaderWriter& TZubGlobalOptions::WriteBackEnd()
{
    if (fFallbackToRegistry) {
        // The registry only stood in for the missing file, which the first write creates.
        fOptionsReaderWriter.reset();
        fFallbackToRegistry = false;
    }
    if (!fOptionsReaderWriter)
        fOptionsReaderWriter = CreateBackEnd(true);
    return *fOptionsReaderWriter;
}

TOptionsReaderWriterPtr TZubGlobalOptions::CreateBackEnd(bool pForWriting)
{
    TOptionsReaderWriterPtr store;
    if (!fXMLFileName.empty() && (pForWriting || FileExistsLong(fXMLFileName))) {
        TXmlStoreSettings settings;
        settings.fFileName = fXMLFileName;
        settings.fRootName = fName;
        settings.fExclusiveUsage = fExclusiveUsage;
        // Save raises or reports as the options are set; the store always tells.
        settings.fRaiseFileWriteError = true;
        settings.fNumberOfBackupFiles = fNumberOfBackupFiles;
        settings.fIndent = fXMLIndent;
        store = XmlStoreFactory().CreateFileStore(settings);
    } else {
        if (!fXMLFileName.empty())
            fFallbackToRegistry = true;
        auto registry = std::make_shared<TRegistryOptionsReaderWriter>(fFallbackToRegistry, fRegRootKey, fRegPath,
                                                                       std::wstring_view());
        if (!fRemoteHost.empty())
            registry->SetRemoteHost(fRemoteHost);
        store = std::move(registry);
    }
    Prepare(*store);
    return store;
}

void TZubGlobalOptions::Prepare(IOptionsReaderWriter& pStore) const
{
    if (fOnConvertException)
        pStore.SetOnConvertException(fOnConvertException);
    pStore.SetClearCollectionsOnReading(fClearCollectionsOnReading);
}

void TZubGlobalOptions::DropBackEnd(bool pSaveFirst) noexcept
{
    if (pSaveFirst && fXMLIsDirty && fOptionsReaderWriter && !fFallbackToRegistry) {
        try {
            fOptionsReaderWriter->EnsureWriteSettings(true);
            fXMLIsDirty = false;
        } catch (const std::exception& error) {
            WriteXmlEventLog(TXmlEventType::etWarning, ExceptionMessage(error));
        }
    }
    fOptionsReaderWriter.reset();
    fFallbackToRegistry = false;
}

void TZubGlobalOptions::Save(IOptionsReaderWriter& pStore)
{
    try {
        pStore.EnsureWriteSettings(true);
        fXMLIsDirty = false;
    } catch (const std::exception& error) {
        if (fRaiseFileWriteError || fRaiseSaveErrors)
            throw;
        WriteXmlEventLog(TXmlEventType::etWarning, ExceptionMessage(error));
    }
}

void TZubGlobalOptions::SetXMLFileName(std::wstring_view pValue)
{
    std::wstring resolved(pValue);
    if (!pValue.empty() && pValue.find_first_of(L"\\/:") == std::wstring_view::npos) {
        const std::wstring besideProgram = OptionsProgramFolder() + L'\\' + std::wstring(pValue);
        resolved = FileExistsLong(besideProgram) ? besideProgram : OptionsUserFolder() + std::wstring(pValue);
    }
    if (SameText(resolved, fXMLFileName) && !fXMLFileName.empty())
        return;
    DropBackEnd();
    fXMLFileName = std::move(resolved);
}

void TZubGlobalOptions::SetXMLIndent(bool pValue)
{
    if (pValue != fXMLIndent) {
        DropBackEnd();
        fXMLIndent = pValue;
    }
}

void TZubGlobalOptions::SetNumberOfBackupFiles(uint32_t pValue)
{
    if (pValue != fNumberOfBackupFiles) {
        DropBackEnd();
        fNumberOfBackupFiles = pValue;
    }
}

void TZubGlobalOptions::SetRaiseFileWriteError(bool pValue)
{
    if (pValue != fRaiseFileWriteError) {
        DropBackEnd();
        fRaiseFileWriteError = pValue;
    }
}

void TZubGlobalOptions::SetExclusiveUsage(bool pValue)
{
    if (pValue != fExclusiveUsage) {
        DropBackEnd();
        fExclusiveUsage = pValue;
    }
}

void TZubGlobalOptions::SetRegRootKey(HKEY pValue)
{
    if (pValue != fRegRootKey) {
        DropBackEnd();
        fRegRootKey = pValue;
    }
}

void TZubGlobalOptions::SetRegPath(std::wstring_view pValue)
{
    if (!SameText(pValue, fRegPath)) {
        DropBackEnd();
        fRegPath = pValue;
    }
}

void TZubGlobalOptions::SetRemoteHost(std::wstring_view pValue)
{
    if (!SameText(pValue, fRemoteHost)) {
        DropBackEnd();
        fRemoteHost = pValue;
    }
}

bool TZubGlobalOptions::RemoteConnected()
{
    return ReadBackEnd().IsRemote();
}

void TZubGlobalOptions::SetOnConvertException(IOptionsReaderWriter::TConvertExceptionEvent pValue)
{
    DropBackEnd();
    fOnConvertException = std::move(pValue);
}

// Reading and writing the whole.

void TZubGlobalOptions::ReadOptions(bool pReadRegisteredObjects)
{
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    IOptionsReaderWriter& reader = ReadBackEnd();
    reader.MoveToFirstLevelSection();
    fLastReadVersion = TVersion::FromDouble(reader.ReadFloat(cVersion, fCurrentVersion.AsDoubleDetailed(), true));
    fLastReadAppVersion = TVersion::FromDouble(
        reader.ReadFloat(IOptionsReaderWriter::cAppVersionName, fLastReadAppVersion.AsDoubleDetailed(), true));
    if (fCheckForUpdateOptions)
        zub::ReadOptions(*fCheckForUpdateOptions, reader, cCheckForUpdateOptions);
    ReadProperties(reader, {});
    if (pReadRegisteredObjects) {
        for (const TRegisteredObjectValue& entry : fRegisteredObjects)
            if (entry.ObjectRef)
                ReadObjectFrom(reader, *entry.ObjectRef,
                               entry.Identifier.empty() ? cRegisteredObjects : std::wstring_view(entry.Identifier), {});
        for (const TRegisteredPropertyValue& entry : fRegisteredProperties)
            ReadRegisteredProperty(entry, reader);
    }
    fLastReadTime = Now();
}

void TZubGlobalOptions::ReadRegisteredProperty(const TRegisteredPropertyValue& pEntry, IOptionsReaderWriter& pReader)
{
    if (!pEntry.ObjectRef)
        return;
    if (const TPropertyInfo* property = FindProperty(pEntry.ObjectRef->ClassType(), pEntry.PropertyName)) {
        pReader.MoveToFirstLevelSection();
        ReadPropertyValue(*pEntry.ObjectRef, pReader, *property, pEntry.Identifier);
    }
}

void TZubGlobalOptions::WriteOptions()
{
    IOptionsReaderWriter& writer = WriteBackEnd();
    writer.MoveToFirstLevelSection();
    writer.WriteFloat(cVersion, fCurrentVersion.AsDoubleDetailed(), true);
    writer.WriteFloat(IOptionsReaderWriter::cAppVersionName, TVersion::GetFileVersionFloat(L"", false), true);
    if (fCheckForUpdateOptions && !fCheckForUpdateOptions->IsEmpty())
        zub::WriteOptions(*fCheckForUpdateOptions, writer, cCheckForUpdateOptions);
    WriteProperties(writer, {});
    Save(writer);
}

bool TZubGlobalOptions::WriteOptionsIfIntended()
{
    // "SaveSettings" wins over everything that would keep the options from being written.
    const bool intended =
        HasSwitch(L"SaveSettings") || !(HasSwitch(L"NOGUI") || HasSwitch(L"INSTALL") || HasSwitch(L"ForgetSettings") ||
                                        !Application().ShowMainForm() || IsAutomatedStart());
    if (intended)
        WriteOptions();
    return intended;
}

void TZubGlobalOptions::Reload()
{
    // Values written but not saved are discarded on purpose.
    DropBackEnd(false);
    ReadOptions(false);
}

void TZubGlobalOptions::ExportOptions(std::wstring_view pFullPath)
{
    const std::wstring previous = fXMLFileName;
    DropBackEnd();
    const TScopeGuard restore([&] {
        // The export's store goes unsaved: a failed export is not tried twice.
        DropBackEnd(false);
        fXMLFileName = previous;
        fRaiseSaveErrors = false;
    });
    SetXMLFileName(pFullPath);
    fRaiseSaveErrors = true;
    WriteOptions();
}

void TZubGlobalOptions::ResetToFactorySettings()
{
    BeginUpdate();
    {
        const TScopeGuard endUpdate([this] { EndUpdate(); });
        FreeOwnedObjects();
        InitializeDefaults();
        IOptionsReaderWriter& writer = WriteBackEnd();
        fRegisteredObjects.ResetToDefaultValues();
        for (const TRegisteredObjectValue& entry : fRegisteredObjects) {
            writer.MoveToFirstLevelSection();
            writer.DeleteOption(entry.Identifier.empty() ? cRegisteredObjects : std::wstring_view(entry.Identifier));
        }
        fRegisteredProperties.ResetToDefaultValues();
        for (const TRegisteredPropertyValue& entry : fRegisteredProperties) {
            writer.MoveToFirstLevelSection();
            writer.DeleteOption(entry.Identifier);
        }
        fXMLIsDirty = true;
        fSettingsReseted = true;
    }
    // The deletions are saved before the store goes, so the entries do not come back at the next start.
    if (SaveAsXML())
        DropBackEnd();
}

void TZubGlobalOptions::ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pPrefix)
{
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    ReadPublishedProperties(*this, pReader, pPrefix);
}

void TZubGlobalOptions::WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pPrefix)
{
    const TSectionScope section(pWriter, pPrefix, true);
    WritePublishedProperties(*this, pWriter, {});
    if (fSettingsReseted)
        return;
    for (const TRegisteredObjectValue& entry : fRegisteredObjects)
        if (entry.ObjectRef)
            WriteObjectTo(pWriter, *entry.ObjectRef,
                          entry.Identifier.empty() ? cRegisteredObjects : std::wstring_view(entry.Identifier), {});
    for (const TRegisteredPropertyValue& entry : fRegisteredProperties) {
        if (!entry.ObjectRef)
            continue;
        if (const TPropertyInfo* property = FindProperty(entry.ObjectRef->ClassType(), entry.PropertyName))
            WritePropertyValue(*entry.ObjectRef, pWriter, *property, entry.Identifier);
    }
}

// Change notification.

void TZubGlobalOptions::BeginUpdate() noexcept
{
    ++fUpdateCount;
}

void TZubGlobalOptions::EndUpdate()
{
    int count = fUpdateCount.load();
    while (count > 0 && !fUpdateCount.compare_exchange_weak(count, count - 1)) {
    }
    if (count == 1)
        Notify(TUpdateActionLevel::ualConfigChanged);
}

void TZubGlobalOptions::Notify(TUpdateActionLevel pLevel)
{
    if (fUpdateCount.load() > 0)
        return;
    if (Singleton() == this)
        TriggerOptionsUpdateStatus(pLevel, {});
    if (fOnChange)
        fOnChange(*this);
}

void TZubGlobalOptions::SetNOGUI(bool pValue)
{
    fNOGUI = pValue;
    if (!pValue)
        return;
    Application().SetShowMainForm(false);
    if (TForm* mainForm = Application().MainForm())
        mainForm->Hide();
}

bool TZubGlobalOptions::MainFormVisible()
{
    if (HasSwitch(L"NOGUI") || HasSwitch(L"EMBEDDING"))
        return false;
    if (!Application().ShowMainForm())
        return false;
    const TForm* mainForm = Application().MainForm();
    if (!mainForm)
        return true;
    if (!mainForm->HandleAllocated())
        return false;
    return mainForm->Visible();
}

} // namespace zub
