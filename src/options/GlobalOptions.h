// The base of every options object of the program family: it holds the settings as published properties, loads
// and saves them through a store chosen on first use (the XML file, or the registry), keeps the objects and
// properties registered for saving with it, decides on exit whether the options may be written, and offers single
// typed values by identifier. The first one made is the program-wide singleton.
#pragma once

#include "foundation/core/OptionsReaderWriter.h"
#include "foundation/drives/Version.h"
#include "foundation/messages/MessageHandler.h"
#include "options/CheckForUpdateOptions.h"
#include "options/RegisteredObjects.h"
#include "options/SerializableDictionary.h"
#include "platform/runtime/WinApi.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace zub {

enum class TSaveBeforeDestroy : uint8_t { sbdNever, sbdIntelligent };
ZUB_ENUM_INFO(TSaveBeforeDestroy, sbdNever, sbdIntelligent)

/// How far the program's forms must refresh after a change.
enum class TUpdateActionLevel : uint8_t { ualRepaint, ualQuick, ualFull, ualConfigChanged };
ZUB_ENUM_INFO(TUpdateActionLevel, ualRepaint, ualQuick, ualFull, ualConfigChanged)

/// An object that can tell whether its state is usable, and why not.
class IValidate {
public:
    virtual ~IValidate() = default;
    virtual bool IsValid(std::wstring& pErrorMessage) = 0;
};

class TZubGlobalOptions;

/// Runs BeforeDestruction (the save decision) before the object goes.
struct TGlobalOptionsDeleter {
    void operator()(TZubGlobalOptions* pOptions) const;
};
template <class T>
using TGlobalOptionsPtr = std::unique_ptr<T, TGlobalOptionsDeleter>;

/// Main thread only. Make instances with CreateGlobalOptions, which runs AfterConstruction once the whole class
/// is built, and destroy them through TGlobalOptionsPtr, which runs BeforeDestruction first.
class TZubGlobalOptions : public TPersistent, public IZubSerializable, public IValidate {
    ZUB_PERSISTENT(TZubGlobalOptions, TPersistent)
public:
    static constexpr std::wstring_view cComponentName = L"GlobalOptions";
    static constexpr std::wstring_view cDefaultFileName = L"GlobalOptions.config";
    static constexpr std::wstring_view cRegisteredObjects = L"RegisteredObjects";

    /// The bare constructor: (pOwner, sbdIntelligent, XML, "GlobalOptions.config", 0 backups, no read).
    explicit TZubGlobalOptions(void* pOwner = nullptr);
    TZubGlobalOptions(void* pOwner, TSaveBeforeDestroy pSaveOptionsBeforeDestroy, bool pDoSaveAsXML,
                      std::wstring_view pFileName, uint32_t pNumberOfBackupFiles, bool pReadOptionsAfterCreation);
    TZubGlobalOptions(const TZubGlobalOptions&) = delete;
    TZubGlobalOptions& operator=(const TZubGlobalOptions&) = delete;
    ~TZubGlobalOptions() override;
    static const TPropertyTable& Properties();

    /// Defaults, then the read when the constructor asked for it. Run once, after construction.
    void AfterConstruction();
    /// The save decision (sbdIntelligent), or a flush of a dirty store; then the owned objects go.
    void BeforeDestruction();
    /// The singleton, or nullptr.
    static TZubGlobalOptions* Instance() noexcept;

    // Reading and writing the whole.
    virtual void ReadOptions(bool pReadRegisteredObjects);
    virtual void WriteOptions();
    /// Writes when the command line and the application allow it; true when it wrote.
    bool WriteOptionsIfIntended();
    virtual void Reload();
    /// Writes everything to pFullPath; XMLFileName stays as it was, also when the write fails, which raises.
    void ExportOptions(std::wstring_view pFullPath);
    virtual void ResetToFactorySettings();
    void ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pPrefix) override;
    void WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pPrefix) override;

    // Registered objects and properties; they belong to their owners.
    void RegisterObject(TPersistent* pObject, std::wstring_view pIdentifier);
    void RegisterProperty(TPersistent* pObject, std::wstring_view pPropertyName, std::wstring_view pIdentifier = {});
    void DiscardRegisteredObjects();
    const TRegisteredObjectList& RegisteredObjects() const noexcept { return fRegisteredObjects; }
    const TRegisteredPropertyList& RegisteredProperties() const noexcept { return fRegisteredProperties; }

    // Single values by identifier, at the store's current section.
    bool ReadBool(std::wstring_view pIdentifier, bool pDefaultValue);
    int32_t ReadInteger(std::wstring_view pIdentifier, int32_t pDefaultValue);
    std::wstring ReadString(std::wstring_view pIdentifier, std::wstring_view pDefaultValue);
    void WriteBool(std::wstring_view pIdentifier, bool pValue);
    void WriteInteger(std::wstring_view pIdentifier, int32_t pValue);
    void WriteString(std::wstring_view pIdentifier, std::wstring_view pValue);
    POINT ReadPoint(std::wstring_view pIdentifier, POINT pDefaultValue);
    RECT ReadRect(std::wstring_view pIdentifier, RECT pDefaultValue);
    void WritePoint(std::wstring_view pIdentifier, POINT pValue);
    void WriteRect(std::wstring_view pIdentifier, RECT pValue);

    // Objects by section.
    void ReadObject(TPersistent& pObject, std::wstring_view pPrefix, std::wstring_view pObjectName);
    void WriteObject(TPersistent* pObject, std::wstring_view pPrefix, std::wstring_view pObjectName);
    /// Raises the store's save error when the file cannot be written.
    static void WriteObjectToXML(TPersistent* pObject, std::wstring_view pFullPath);
    /// The object's XML text, made in memory; '' when it cannot be made.
    static std::wstring WriteObjectToXMLString(TPersistent* pObject);
    /// False when the file does not exist; EFileStreamError when it exists but cannot be read (locked, denied);
    /// EConvertError when it does not parse.
    static bool ReadObjectFromXML(TPersistent& pObject, std::wstring_view pFullPath);
    /// An empty text reads nothing (True); a text that does not parse raises EConvertError.
    static bool ReadObjectFromXMLString(TPersistent& pObject, std::wstring_view pXMLString);
    /// The class registered for making by name, or nullptr.
    static const TClassInfo* FindPersitentClass(std::wstring_view pCallName) noexcept;

    // Change notification.
    void BeginUpdate() noexcept;
    void EndUpdate();
    int UpdateCount() const noexcept { return fUpdateCount.load(); }

    // Values by property name.
    /// The value; an enumeration or a set as its text.
    TValue GetProperty(std::wstring_view pName) const;
    /// A value that does not convert or fit is shown to the user in an error dialog.
    void SetProperty(std::wstring_view pName, const TValue& pValue);
    /// pPath "Object\Property" reaches a property of an object property.
    void SetValue(std::wstring_view pPath, std::wstring_view pValue);

    /// From another options object: its properties, its do-not-ask-again answers merged in, copies of its
    /// registrations. Assigning an object to itself changes nothing.
    void Assign(const TPersistent& pSource) override;
    bool IsValid(std::wstring& pErrorMessage) override;
    bool SoftwareIsOutDated();
    /// Whether the program's main window is (or will be) visible.
    static bool MainFormVisible();
    static std::wstring GetDefaultRegPath();

    // Settings of the back end; changing one drops it.
    bool SaveAsXML() const noexcept { return !fXMLFileName.empty(); }
    const std::wstring& XMLFileName() const noexcept { return fXMLFileName; }
    /// A bare name resolves to the program's folder when the file is there, else to the user's folder for it.
    void SetXMLFileName(std::wstring_view pValue);
    bool XMLIndent() const noexcept { return fXMLIndent; }
    void SetXMLIndent(bool pValue);
    uint32_t NumberOfBackupFiles() const noexcept { return fNumberOfBackupFiles; }
    void SetNumberOfBackupFiles(uint32_t pValue);
    bool RaiseFileWriteError() const noexcept { return fRaiseFileWriteError; }
    void SetRaiseFileWriteError(bool pValue);
    bool ExclusiveUsage() const noexcept { return fExclusiveUsage; }
    void SetExclusiveUsage(bool pValue);
    HKEY RegRootKey() const noexcept { return fRegRootKey; }
    void SetRegRootKey(HKEY pValue);
    const std::wstring& RegPath() const noexcept { return fRegPath; }
    void SetRegPath(std::wstring_view pValue);
    const std::wstring& RemoteHost() const noexcept { return fRemoteHost; }
    void SetRemoteHost(std::wstring_view pValue);
    bool RemoteConnected();
    bool ClearCollectionsOnReading() const noexcept { return fClearCollectionsOnReading; }
    void SetClearCollectionsOnReading(bool pValue) noexcept { fClearCollectionsOnReading = pValue; }
    const IOptionsReaderWriter::TConvertExceptionEvent& OnConvertException() const noexcept
    {
        return fOnConvertException;
    }
    void SetOnConvertException(IOptionsReaderWriter::TConvertExceptionEvent pValue);
    void SetOnChange(std::function<void(TZubGlobalOptions&)> pValue) { fOnChange = std::move(pValue); }
    /// Whether the current back end is the read-only registry standing in for a missing XML file.
    bool FallbackToRegistry() const noexcept { return fFallbackToRegistry; }
    /// The back end, or nullptr while none is made.
    const TOptionsReaderWriterPtr& BackEnd() const noexcept { return fOptionsReaderWriter; }

    TSaveBeforeDestroy SaveOptionsBeforeDestroy() const noexcept { return fSaveOptionsBeforeDestroy; }
    void SetSaveOptionsBeforeDestroy(TSaveBeforeDestroy pValue) noexcept { fSaveOptionsBeforeDestroy = pValue; }
    bool NOGUI() const noexcept { return fNOGUI; }
    virtual void SetNOGUI(bool pValue);
    TVersion CurrentVersion() const { return fCurrentVersion; }
    void SetCurrentVersion(const TVersion& pValue) { fCurrentVersion = pValue; }
    TVersion LastReadVersion() const { return fLastReadVersion; }
    TVersion LastReadAppVersion() const { return fLastReadAppVersion; }
    TDateTime LastReadTime() const noexcept { return fLastReadTime; }
    bool SettingsReseted() const noexcept { return fSettingsReseted; }
    bool IsDirty() const noexcept { return fXMLIsDirty; }
    TCheckForUpdateOptions* CheckForUpdateOptions() const noexcept { return fCheckForUpdateOptions.get(); }
    TSerializableStringIntDictionary& DoNotAskAgainList() noexcept { return *fDoNotAskAgainList; }
    TMessageLevel MessageLevel() const noexcept { return fMessageLevel; }
    void SetMessageLevel(TMessageLevel pValue) noexcept { fMessageLevel = pValue; }
    void* Owner() const noexcept { return fOwner; }
    const std::wstring& Name() const noexcept { return fName; }
    int64_t Tag() const noexcept { return fTag; }
    void SetTag(int64_t pValue) noexcept { fTag = pValue; }

    /// The store for reading and for writing; writing replaces a registry fallback by the XML file.
    IOptionsReaderWriter& ReadBackEnd();
    IOptionsReaderWriter& WriteBackEnd();

protected:
    /// Sets every default; descendants call the inherited one first.
    virtual void InitializeDefaults();
    virtual void FreeOwnedObjects();
    /// Whether the program was started automatically (descendants that know it say so); such a run never saves.
    virtual bool IsAutomatedStart() const { return false; }
    /// Tells the program's forms and OnChange, unless an update is running.
    void Notify(TUpdateActionLevel pLevel);
    /// With pSaveFirst a dirty store is saved before it goes (a failure reaches the event log).
    void DropBackEnd(bool pSaveFirst = true) noexcept;
    /// Reading and writing an object in a section of pStore, as ReadObject and WriteObject do.
    static void ReadObjectFrom(IOptionsReaderWriter& pStore, TPersistent& pObject, std::wstring_view pPrefix,
                               std::wstring_view pObjectName);
    static void WriteObjectTo(IOptionsReaderWriter& pStore, TPersistent& pObject, std::wstring_view pPrefix,
                              std::wstring_view pObjectName);
    /// The object's name path when it has a name, else its class name.
    static std::wstring ObjectNameOf(const TPersistent& pObject);
    /// The switch test of the options: "/" or "-" and the name, ignoring case.
    static bool HasSwitch(std::wstring_view pSwitch);

private:
    TOptionsReaderWriterPtr CreateBackEnd(bool pForWriting);
    /// EnsureWriteSettings; the dirty flag goes only on success. A failure raises with fRaiseFileWriteError or
    /// fRaiseSaveErrors, else it reaches the event log.
    void Save(IOptionsReaderWriter& pStore);
    void ReadRegisteredProperty(const TRegisteredPropertyValue& pEntry, IOptionsReaderWriter& pReader);
    /// Puts the fresh store's handler and collection flag in place.
    void Prepare(IOptionsReaderWriter& pStore) const;

    TOptionsReaderWriterPtr fOptionsReaderWriter;
    bool fClearCollectionsOnReading = false;
    bool fFallbackToRegistry = false;
    bool fReadOptionsAfterCreate = false;
    TSaveBeforeDestroy fSaveOptionsBeforeDestroy = TSaveBeforeDestroy::sbdIntelligent;
    bool fXMLIsDirty = false;
    std::atomic<int> fUpdateCount = 0;
    HKEY fRegRootKey = HKEY_CURRENT_USER;
    std::wstring fRegPath;
    std::wstring fRemoteHost;
    std::wstring fXMLFileName;
    bool fXMLIndent = true;
    uint32_t fNumberOfBackupFiles = 0;
    bool fRaiseFileWriteError = false;
    bool fExclusiveUsage = false;
    bool fSettingsReseted = false;
    TVersion fCurrentVersion = TVersion(2, 0, 0, 0);
    TVersion fLastReadVersion = TVersion::Invalid();
    TVersion fLastReadAppVersion = TVersion::Invalid();
    std::optional<TVersion> fCurrentAppVersion;
    TDateTime fLastReadTime = 0;
    IOptionsReaderWriter::TConvertExceptionEvent fOnConvertException;
    std::function<void(TZubGlobalOptions&)> fOnChange;
    std::unique_ptr<TCheckForUpdateOptions> fCheckForUpdateOptions;
    TMessageLevel fMessageLevel = TMessageLevel::mlSilent;
    std::unique_ptr<TSerializableStringIntDictionary> fDoNotAskAgainList;
    bool fInitializeAfterCreate = true;
    bool fNOGUI = false;
    void* fOwner = nullptr;
    std::wstring fName = std::wstring(cComponentName);
    int64_t fTag = 0;
    TRegisteredObjectList fRegisteredObjects;
    TRegisteredPropertyList fRegisteredProperties;
    /// Saves raise instead of reaching the event log (exports and object files).
    bool fRaiseSaveErrors = false;
};

/// Makes an options object of class T and runs its AfterConstruction.
template <class T, class... TArgs>
TGlobalOptionsPtr<T> CreateGlobalOptions(TArgs&&... pArgs)
{
    TGlobalOptionsPtr<T> options(std::make_unique<T>(std::forward<TArgs>(pArgs)...).release());
    options->AfterConstruction();
    return options;
}

} // namespace zub
