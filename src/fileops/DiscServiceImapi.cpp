// The system's image-mastering service (IMAPI2), reached late-bound by its class names and member names: the
// toolchain offers no declarations of its interfaces, and hand-written ones could not be checked against the system.
#include "fileops/DiscService.h"

#include "platform/runtime/DispatchObject.h"

#include <ocidl.h>

#include <algorithm>
#include <atomic>

namespace zub {

namespace {

// The class names are resolved at run time by CreateObject, so a wrong or unregistered one shows
// up as an error when the wrapper is constructed and not when the program is built.
constexpr wchar_t cDiscMaster[] = L"IMAPI2.MsftDiscMaster2";
constexpr wchar_t cDiscRecorder[] = L"IMAPI2.MsftDiscRecorder2";
constexpr wchar_t cDataFormat[] = L"IMAPI2.MsftDiscFormat2Data";
constexpr wchar_t cFileSystemImage[] = L"IMAPI2FS.MsftFileSystemImage";

// The event interfaces of the format and the image, and the number of their one member, Update.
constexpr GUID cFormatEvents = {0x2735413C, 0x7F64, 0x5B0F, {0x8F, 0x00, 0x5D, 0x77, 0xAF, 0xBE, 0x26, 0x1E}};
constexpr GUID cImageEvents = {0x2C941FDF, 0x975B, 0x59BE, {0xA9, 0x60, 0x9A, 0x2A, 0x26, 0x28, 0x53, 0xA5}};
constexpr DISPID cFormatUpdate = 0x200;
constexpr DISPID cImageUpdate = 0x100;

/// A VARIANT that clears itself.
struct TVariant {
    VARIANT Value;
    TVariant() { VariantInit(&Value); }
    // A copy would hold the same string, array or interface pointer, and both destructors would
    // then clear it.
    TVariant(const TVariant&) = delete;
    TVariant& operator=(const TVariant&) = delete;
    ~TVariant() { VariantClear(&Value); }
};

// Moves the content of pValue into a shared holder and leaves pValue empty, so that the caller's
// own TVariant has nothing left to clear. The content is cleared once, when the last TDiscSessions
// goes.
TDiscSessions ShareVariant(VARIANT& pValue)
{
    auto holder = std::make_shared<TVariant>();
    holder->Value = pValue;
    VariantInit(&pValue);
    // The aliasing constructor points at the inner VARIANT but counts references on the holder, so
    // the holder's destructor still runs VariantClear.
    return TDiscSessions(holder, &holder->Value);
}

/// Calls a member with raw arguments, given in the order of the declaration; pResult receives the value.
void Invoke(IDispatch* pObject, const wchar_t* pName, WORD pFlags, std::vector<VARIANT> pArguments,
            VARIANT* pResult = nullptr)
{
    // The member number is looked up afresh on every call, so callers need only the name; an
    // unknown name ends here with an EComError that carries it.
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(pName);
    EComError::Check(pObject->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), pName);
    // Automation expects the last argument first. AddFile(name, stream) therefore arrives as
    // rgvarg[0] = stream and rgvarg[1] = name.
    std::reverse(pArguments.begin(), pArguments.end());
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{pArguments.data(), nullptr, static_cast<UINT>(pArguments.size()), 0};
    // A property assignment must mark the new value with the reserved name DISPID_PROPERTYPUT;
    // without it automation objects reject the call. After the reversal the value is at index 0,
    // where named arguments are expected.
    if (pFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        parameters.rgdispidNamedArgs = &named;
        parameters.cNamedArgs = 1;
    }
    EXCEPINFO exception{};
    const HRESULT status =
        pObject->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, pFlags, &parameters, pResult, &exception, nullptr);
    if (status == DISP_E_EXCEPTION) {
        // The callee fills either scode or wCode, so wCode counts only when scode is 0.
        const HRESULT code = exception.scode ? exception.scode : static_cast<HRESULT>(exception.wCode);
        const std::wstring text = exception.bstrDescription ? exception.bstrDescription : L"";
        // The three strings belong to the caller of Invoke once an exception is reported. The
        // description has been copied above, and SysFreeString accepts null for those that were
        // not filled.
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrHelpFile);
        throw EOleException(code, text, pName, {});
    }
    EComError::Check(status, pName);
}

// The result owns a new BSTR. Passed through Call it is freed there; used in any other way it must
// be cleared by whoever made it.
VARIANT Text(const std::wstring& pText)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(pText.c_str());
    return value;
}

VARIANT Number(int32_t pNumber)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = pNumber;
    return value;
}

/// A borrowed object as an argument: the callee adds its own reference.
VARIANT Object(IUnknown* pObject, VARTYPE pType)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = pType;
    // The interface members of a VARIANT share one storage, so this assignment serves VT_DISPATCH
    // as well as VT_UNKNOWN.
    value.punkVal = pObject;
    return value;
}

// Frees texts only. Interface arguments are borrowed without a reference of their own, and the
// sessions passed by SetMultisessionInterfaces stay with their shared holder, so clearing those
// here would release something still in use.
void ClearArguments(std::vector<VARIANT>& pArguments)
{
    for (VARIANT& argument : pArguments)
        if (argument.vt == VT_BSTR)
            VariantClear(&argument);
}

/// A member call whose text arguments are freed afterwards.
void Call(IDispatch* pObject, const wchar_t* pName, WORD pFlags, std::vector<VARIANT> pArguments,
          VARIANT* pResult = nullptr)
{
    // A shallow copy: both vectors hold the same BSTR pointers. Invoke consumes and reverses its
    // vector, while this one remains to free the strings on success and on failure.
    std::vector<VARIANT> owned = pArguments;
    try {
        Invoke(pObject, pName, pFlags, std::move(pArguments), pResult);
    } catch (...) {
        ClearArguments(owned);
        throw;
    }
    ClearArguments(owned);
}

// Asks for a property and a method at once, so the same helper reads plain properties, indexed
// ones such as Item and value-returning methods such as CreateResultImage. Returns pValue itself,
// which lets a caller convert the result in the same expression.
TVariant& Read(IDispatch* pObject, const wchar_t* pName, TVariant& pValue, std::vector<VARIANT> pArguments = {})
{
    Call(pObject, pName, DISPATCH_PROPERTYGET | DISPATCH_METHOD, std::move(pArguments), &pValue.Value);
    return pValue;
}

int32_t ReadNumber(IDispatch* pObject, const wchar_t* pName)
{
    TVariant value;
    // Source and target are the same VARIANT: the value is converted in place, and one that cannot
    // become a 32-bit integer raises an EComError with the member's name.
    EComError::Check(VariantChangeType(&Read(pObject, pName, value).Value, &value.Value, 0, VT_I4), pName);
    return value.Value.lVal;
}

bool ReadFlag(IDispatch* pObject, const wchar_t* pName)
{
    TVariant value;
    EComError::Check(VariantChangeType(&Read(pObject, pName, value).Value, &value.Value, 0, VT_BOOL), pName);
    // VARIANT_TRUE is -1 and not 1, so the test is against VARIANT_FALSE.
    return value.Value.boolVal != VARIANT_FALSE;
}

std::wstring ReadText(IDispatch* pObject, const wchar_t* pName, std::vector<VARIANT> pArguments = {})
{
    TVariant value;
    Read(pObject, pName, value, std::move(pArguments));
    EComError::Check(VariantChangeType(&value.Value, &value.Value, 0, VT_BSTR), pName);
    // A null BSTR is a valid empty string in automation and must not reach the wstring
    // constructor.
    return value.Value.bstrVal ? value.Value.bstrVal : L"";
}

template <class T>
TComPtr<T> ReadObject(IDispatch* pObject, const wchar_t* pName, std::vector<VARIANT> pArguments = {})
{
    TVariant value;
    Read(pObject, pName, value, std::move(pArguments));
    // An object may come back as either interface type, and the type may be right while the
    // pointer is null; both conditions are checked before the pointer is used.
    if ((value.Value.vt != VT_DISPATCH && value.Value.vt != VT_UNKNOWN) || !value.Value.punkVal)
        throw EComError(E_NOINTERFACE, pName);
    TComPtr<T> object;
    // QueryInterface gives the returned pointer its own reference, so it outlives the VARIANT,
    // which releases its reference on leaving.
    EComError::Check(value.Value.punkVal->QueryInterface(__uuidof(T), object.PutVoid()), pName);
    return object;
}

TComPtr<IDispatch> CreateObject(const wchar_t* pProgId)
{
    return TDispatchObject::Create(pProgId).Object();
}

/// Receives the Update event of one object while it lives.
class TUpdateSink final : public IDispatch {
public:
    using THandler = std::function<void(DISPPARAMS& pParameters)>;
    TUpdateSink(REFIID pEvents, DISPID pMember, THandler pHandler)
        : fEvents(pEvents), fMember(pMember), fHandler(std::move(pHandler))
    {
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pId, void** pObject) override
    {
        // The event interface is a dispatch interface, so a request for its identifier gets the
        // same pointer as one for IDispatch. The identifier has to be accepted, because a
        // connection point may ask for exactly that one.
        if (pId != IID_IUnknown && pId != IID_IDispatch && pId != fEvents) {
            *pObject = nullptr;
            return E_NOINTERFACE;
        }
        *pObject = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++fReferences; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is taken from the decrement itself; reading fReferences again could see a
        // change made by another thread, or touch an object that is already gone.
        const ULONG left = --fReferences;
        if (left == 0)
            std::default_delete<TUpdateSink>()(this);
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pCount) override
    {
        *pCount = 0;
        return S_OK;
    }
    // The source calls the sink by member number, so neither type information nor name lookup is
    // offered.
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID pMember, REFIID, LCID, WORD, DISPPARAMS* pParameters, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        // No exception leaves an event of the service.
        try {
            // Other member numbers are ignored and still answered with S_OK.
            if (pMember == fMember && pParameters)
                fHandler(*pParameters);
        } catch (...) {
        }
        return S_OK;
    }

private:
    GUID fEvents;
    DISPID fMember;
    THandler fHandler;
    // Starts at 1 for the creator, whose reference is taken over by TComPtr::Attach in
    // TEventConnection without a further AddRef.
    std::atomic<ULONG> fReferences = 1;
};

/// An advised sink, unadvised when it goes.
class TEventConnection {
public:
    TEventConnection() = default;
    // Finds the connection point for pEvents and advises a new sink there. Any failing step raises
    // an EComError, and since the destructor does not run for a half-built object, no Unadvise
    // follows an Advise that failed.
    TEventConnection(IDispatch* pSource, REFIID pEvents, DISPID pMember, TUpdateSink::THandler pHandler)
    {
        TComPtr<IConnectionPointContainer> container;
        EComError::Check(pSource->QueryInterface(IID_IConnectionPointContainer, container.PutVoid()), L"events");
        EComError::Check(container->FindConnectionPoint(pEvents, fPoint.Put()), L"events");
        // The local pointer drops its reference at the end of the constructor; from then on the
        // sink lives by the reference that the connection point took in Advise.
        const TComPtr<IDispatch> sink =
            TComPtr<IDispatch>::Attach(std::make_unique<TUpdateSink>(pEvents, pMember, std::move(pHandler)).release());
        EComError::Check(fPoint->Advise(sink.Get(), &fCookie), L"events");
    }
    TEventConnection(const TEventConnection&) = delete;
    TEventConnection& operator=(const TEventConnection&) = delete;
    ~TEventConnection()
    {
        // A default-constructed connection has no point and nothing to undo.
        if (fPoint)
            fPoint->Unadvise(fCookie);
    }

private:
    TComPtr<IConnectionPoint> fPoint;
    DWORD fCookie = 0;
};

/// The argument pIndex of the declaration, from an event's reversed arguments.
const VARIANT* Argument(const DISPPARAMS& pParameters, UINT pIndex)
{
    // With four arguments, index 1 of the declaration is rgvarg[4 - 1 - 1], that is rgvarg[2]. An
    // index beyond the count gives null, which callers must check.
    return pIndex < pParameters.cArgs ? &pParameters.rgvarg[pParameters.cArgs - 1 - pIndex] : nullptr;
}

// Converts a copy and leaves the event's own argument unchanged. A missing argument and one that
// is not convertible both give 0, so a caller cannot tell them from a real 0.
int32_t ArgumentNumber(const DISPPARAMS& pParameters, UINT pIndex)
{
    TVariant value;
    if (const VARIANT* argument = Argument(pParameters, pIndex))
        if (SUCCEEDED(VariantChangeType(&value.Value, const_cast<VARIANT*>(argument), 0, VT_I4)))
            return value.Value.lVal;
    return 0;
}

class TImapiRecorder final : public IDiscRecorder {
public:
    // The new object stands for no device until InitializeDiscRecorder has been given an
    // identifier, as listed by RecorderIds. A failure there leaves no half-initialised recorder
    // behind, because the constructor throws.
    explicit TImapiRecorder(const std::wstring& pUniqueId) : fObject(CreateObject(cDiscRecorder))
    {
        Call(fObject.Get(), L"InitializeDiscRecorder", DISPATCH_METHOD, {Text(pUniqueId)});
    }
    std::wstring ActiveDiscRecorder() override { return ReadText(fObject.Get(), L"ActiveDiscRecorder"); }
    void EjectMedia() override { Call(fObject.Get(), L"EjectMedia", DISPATCH_METHOD, {}); }
    IDispatch* Object() const noexcept { return fObject.Get(); }

private:
    TComPtr<IDispatch> fObject;
};

// The interface does not expose the automation object, so the recorder has to be one of this
// service's own; any other implementation ends in std::bad_cast.
IDispatch* RecorderObject(IDiscRecorder& pRecorder)
{
    return dynamic_cast<TImapiRecorder&>(pRecorder).Object();
}

class TImapiDataFormat final : public IDiscDataFormat {
public:
    explicit TImapiDataFormat(IDiscRecorder& pRecorder) : fObject(CreateObject(cDataFormat))
    {
        // The recorder is set at construction, so that the media properties read later refer to
        // its medium.
        Call(fObject.Get(), L"Recorder", DISPATCH_PROPERTYPUT, {Object(RecorderObject(pRecorder), VT_DISPATCH)});
    }
    bool IsCurrentMediaSupported(IDiscRecorder& pRecorder) override
    {
        TVariant value;
        Call(fObject.Get(), L"IsCurrentMediaSupported", DISPATCH_METHOD | DISPATCH_PROPERTYGET,
             {Object(RecorderObject(pRecorder), VT_DISPATCH)}, &value.Value);
        // Anything other than a boolean result counts as not supported.
        return value.Value.vt == VT_BOOL && value.Value.boolVal != VARIANT_FALSE;
    }
    int32_t CurrentPhysicalMediaType() override { return ReadNumber(fObject.Get(), L"CurrentPhysicalMediaType"); }
    int32_t CurrentMediaStatus() override { return ReadNumber(fObject.Get(), L"CurrentMediaStatus"); }
    bool MediaPhysicallyBlank() override { return ReadFlag(fObject.Get(), L"MediaPhysicallyBlank"); }
    bool MediaHeuristicallyBlank() override { return ReadFlag(fObject.Get(), L"MediaHeuristicallyBlank"); }
    TDiscSessions MultisessionInterfaces() override
    {
        TVariant value;
        Read(fObject.Get(), L"MultisessionInterfaces", value);
        // An empty value becomes a null pointer, which SetMultisessionInterfaces on the image
        // takes as nothing to set.
        return value.Value.vt == VT_EMPTY ? TDiscSessions() : ShareVariant(value.Value);
    }
    void SetClientName(const std::wstring& pName) override
    {
        Call(fObject.Get(), L"ClientName", DISPATCH_PROPERTYPUT, {Text(pName)});
    }
    void SetForceMediaToBeClosed(bool pValue) override
    {
        Call(fObject.Get(), L"ForceMediaToBeClosed", DISPATCH_PROPERTYPUT, {BooleanVariant(pValue)});
    }
    void SetOnUpdate(TDiscWriteUpdate pHandler) override
    {
        // The old sink is unadvised first, so two handlers are never connected at once. An empty
        // handler merely disconnects, and if the new connection fails, none remains.
        fEvents.reset();
        if (!pHandler)
            return;
        fEvents = std::make_unique<TEventConnection>(
            fObject.Get(), cFormatEvents, cFormatUpdate, [handler = std::move(pHandler)](DISPPARAMS& pParameters) {
                TDiscWriteProgress progress;
                // Argument 0 is the sender, argument 1 the object with the write's figures.
                // Without that object the handler is still called, with zeros and false.
                const VARIANT* arguments = Argument(pParameters, 1);
                if (!arguments || arguments->vt != VT_DISPATCH || !arguments->pdispVal) {
                    handler(progress, false);
                    return;
                }
                IDispatch* event = arguments->pdispVal;
                // Each figure is a separate call on the event object. If one of them fails, the
                // exception ends in TUpdateSink::Invoke and the handler misses this update; the
                // write is not disturbed.
                progress.ElapsedTime = ReadNumber(event, L"ElapsedTime");
                progress.RemainingTime = ReadNumber(event, L"RemainingTime");
                progress.TotalTime = ReadNumber(event, L"TotalTime");
                progress.CurrentAction = ReadNumber(event, L"CurrentAction");
                progress.StartLba = ReadNumber(event, L"StartLba");
                progress.SectorCount = ReadNumber(event, L"SectorCount");
                progress.LastReadLba = ReadNumber(event, L"LastReadLba");
                progress.LastWrittenLba = ReadNumber(event, L"LastWrittenLba");
                handler(progress, true);
            });
    }
    void Write(const TComPtr<IUnknown>& pImageStream) override
    {
        // The stream is lent for the call, so the caller's pointer must stay alive until Write
        // returns.
        Call(fObject.Get(), L"Write", DISPATCH_METHOD, {Object(pImageStream.Get(), VT_UNKNOWN)});
    }
    void CancelWrite() override { Call(fObject.Get(), L"CancelWrite", DISPATCH_METHOD, {}); }

private:
    TComPtr<IDispatch> fObject;
    // Declared after fObject and therefore destroyed before it: the sink is unadvised while the
    // format is still held.
    std::unique_ptr<TEventConnection> fEvents;
};

class TImapiDirectoryItem final : public IDiscDirectoryItem {
public:
    explicit TImapiDirectoryItem(TComPtr<IDispatch> pObject) : fObject(std::move(pObject)) {}
    std::unique_ptr<IDiscDirectoryItem> Item(const std::wstring& pName) override
    {
        // The service's error for an unknown name passes through unchanged, which is how a caller
        // can recognise cItemNotFound.
        return std::make_unique<TImapiDirectoryItem>(ReadObject<IDispatch>(fObject.Get(), L"Item", {Text(pName)}));
    }
    void AddDirectory(const std::wstring& pName) override
    {
        Call(fObject.Get(), L"AddDirectory", DISPATCH_METHOD, {Text(pName)});
    }
    void AddFile(const std::wstring& pName, const TComPtr<IStream>& pStream) override
    {
        Call(fObject.Get(), L"AddFile", DISPATCH_METHOD, {Text(pName), Object(pStream.Get(), VT_UNKNOWN)});
    }
    void AddTree(const std::wstring& pSourceDirectory, bool pIncludeBaseDirectory) override
    {
        Call(fObject.Get(), L"AddTree", DISPATCH_METHOD,
             {Text(pSourceDirectory), BooleanVariant(pIncludeBaseDirectory)});
    }

private:
    TComPtr<IDispatch> fObject;
};

class TImapiImage final : public IDiscImage {
public:
    TImapiImage() : fObject(CreateObject(cFileSystemImage)) {}
    std::unique_ptr<IDiscDirectoryItem> Root() override
    {
        return std::make_unique<TImapiDirectoryItem>(ReadObject<IDispatch>(fObject.Get(), L"Root"));
    }
    void ChooseImageDefaults(IDiscRecorder& pRecorder) override
    {
        Call(fObject.Get(), L"ChooseImageDefaults", DISPATCH_METHOD, {Object(RecorderObject(pRecorder), VT_DISPATCH)});
    }
    void ChooseImageDefaultsForMediaType(int32_t pMediaType) override
    {
        Call(fObject.Get(), L"ChooseImageDefaultsForMediaType", DISPATCH_METHOD, {Number(pMediaType)});
    }
    void SetMultisessionInterfaces(const TDiscSessions& pInterfaces) override
    {
        // The VARIANT is passed as a shallow copy and remains the property of the shared holder,
        // which may be used again afterwards.
        if (pInterfaces)
            Call(fObject.Get(), L"MultisessionInterfaces", DISPATCH_PROPERTYPUT, {*pInterfaces});
    }
    void ImportFileSystem() override { Call(fObject.Get(), L"ImportFileSystem", DISPATCH_METHOD, {}); }
    std::wstring ImportedVolumeName() override { return ReadText(fObject.Get(), L"ImportedVolumeName"); }
    int32_t SessionStartBlock() override { return ReadNumber(fObject.Get(), L"SessionStartBlock"); }
    int32_t FreeMediaBlocks() override { return ReadNumber(fObject.Get(), L"FreeMediaBlocks"); }
    void SetFileSystemsToCreate(int32_t pFileSystems) override
    {
        Call(fObject.Get(), L"FileSystemsToCreate", DISPATCH_PROPERTYPUT, {Number(pFileSystems)});
    }
    void SetVolumeName(const std::wstring& pName) override
    {
        Call(fObject.Get(), L"VolumeName", DISPATCH_PROPERTYPUT, {Text(pName)});
    }
    int32_t FileCount() override { return ReadNumber(fObject.Get(), L"FileCount"); }
    void SetOnUpdate(TDiscImageUpdate pHandler) override
    {
        fEvents.reset();
        if (!pHandler)
            return;
        fEvents = std::make_unique<TEventConnection>(
            fObject.Get(), cImageEvents, cImageUpdate, [handler = std::move(pHandler)](DISPPARAMS& pParameters) {
                const VARIANT* file = Argument(pParameters, 1);
                // The event's arguments are sender, file, copied sectors and total sectors. A
                // missing or non-text file name becomes an empty string, and missing numbers
                // become 0.
                handler(file && file->vt == VT_BSTR && file->bstrVal ? file->bstrVal : L"",
                        ArgumentNumber(pParameters, 2), ArgumentNumber(pParameters, 3));
            });
    }
    TComPtr<IUnknown> CreateResultImageStream() override
    {
        // The result object is only needed to reach its stream; the returned pointer holds its own
        // reference to the stream.
        const TComPtr<IDispatch> result = ReadObject<IDispatch>(fObject.Get(), L"CreateResultImage");
        return ReadObject<IUnknown>(result.Get(), L"ImageStream");
    }

private:
    TComPtr<IDispatch> fObject;
    std::unique_ptr<TEventConnection> fEvents;
};

class TImapiDiscService final : public IDiscService {
public:
    TImapiDiscService() : fMaster(CreateObject(cDiscMaster)) {}
    bool IsSupportedEnvironment() override { return ReadFlag(fMaster.Get(), L"IsSupportedEnvironment"); }
    std::vector<std::wstring> RecorderIds() override
    {
        std::vector<std::wstring> ids;
        const int32_t count = ReadNumber(fMaster.Get(), L"Count");
        // A negative count would turn into a huge size_t, so it is raised to 0 here; the loop
        // below does not run for it either.
        ids.reserve(static_cast<size_t>(std::max(count, 0)));
        for (int32_t i = 0; i < count; ++i)
            ids.push_back(ReadText(fMaster.Get(), L"Item", {Number(i)}));
        return ids;
    }
    std::unique_ptr<IDiscRecorder> CreateRecorder(const std::wstring& pUniqueId) override
    {
        return std::make_unique<TImapiRecorder>(pUniqueId);
    }
    std::unique_ptr<IDiscDataFormat> CreateDataFormat(IDiscRecorder& pRecorder) override
    {
        return std::make_unique<TImapiDataFormat>(pRecorder);
    }
    std::unique_ptr<IDiscImage> CreateImage() override { return std::make_unique<TImapiImage>(); }

private:
    TComPtr<IDispatch> fMaster;
};

} // namespace

// Creating the service creates the disc master at once, so an absent service is reported here and
// not at the first use of a recorder.
std::unique_ptr<IDiscService> CreateSystemDiscService()
{
    return std::make_unique<TImapiDiscService>();
}

} // namespace zub
