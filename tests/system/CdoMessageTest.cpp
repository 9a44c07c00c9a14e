// The collaboration-objects sender against a fake message class registered in the test process: it records every
// property written and method called, and can fail the sending as a real server would.
#include "system/CdoMessage.h"

#include "platform/runtime/ComPtr.h"
#include "platform/runtime/PropertyInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace zub {

namespace {

/// Every call of one fake message and the objects reached from it, as "Path.Name=value" or "Path.Name(a,b)".
struct TFakeCdoLog {
    std::vector<std::wstring> Calls;
    bool FailSend = false;
};

std::wstring VariantText(const VARIANT& pValue)
{
    VARIANT text;
    VariantInit(&text);
    std::wstring result = L"?";
    if (pValue.vt == VT_BOOL)
        result = pValue.boolVal ? L"true" : L"false";
    else if (SUCCEEDED(VariantChangeType(&text, const_cast<VARIANT*>(&pValue), 0, VT_BSTR)))
        result = text.bstrVal ? text.bstrVal : L"";
    VariantClear(&text);
    return result;
}

/// Knows every name: a name read returns an object of its own, which records under its path.
class TFakeDispatch final : public IDispatch {
public:
    TFakeDispatch(std::wstring pPath, std::shared_ptr<TFakeCdoLog> pLog)
        : fPath(std::move(pPath)), fLog(std::move(pLog))
    {
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pId, void** pObject) override
    {
        if (pId != IID_IUnknown && pId != IID_IDispatch) {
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
        const ULONG count = --fReferences;
        if (count == 0)
            delete this;
        return count;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pCount) override
    {
        *pCount = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* pNames, UINT pCount, LCID, DISPID* pIds) override
    {
        for (UINT i = 0; i < pCount; ++i) {
            fNames.emplace_back(pNames[i]);
            pIds[i] = static_cast<DISPID>(fNames.size());
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID pId, REFIID, LCID, WORD pFlags, DISPPARAMS* pParameters, VARIANT* pResult,
                                     EXCEPINFO* pException, UINT*) override
    {
        const std::wstring name = fPath + L"." + fNames.at(static_cast<size_t>(pId - 1));
        // Arguments arrive last first; a value written is the first of them.
        std::vector<std::wstring> arguments;
        for (UINT i = pParameters->cArgs; i > pParameters->cNamedArgs; --i)
            arguments.push_back(VariantText(pParameters->rgvarg[i - 1]));
        std::wstring call = name + L"(";
        for (size_t i = 0; i < arguments.size(); ++i)
            call += (i ? L"," : L"") + arguments[i];
        call += L")";
        if (pFlags & DISPATCH_PROPERTYPUT) {
            fLog->Calls.push_back((arguments.empty() ? name : call) + L"=" + VariantText(pParameters->rgvarg[0]));
            return S_OK;
        }
        if (name.ends_with(L".Send") && fLog->FailSend) {
            pException->wCode = 0;
            pException->scode = E_FAIL;
            pException->bstrDescription = SysAllocString(L"The transport failed to connect to the server.");
            pException->bstrSource = SysAllocString(L"CDO.Message.1");
            return DISP_E_EXCEPTION;
        }
        if (name.ends_with(L".Send") || name.ends_with(L".Update") || name.ends_with(L".AddAttachment")) {
            fLog->Calls.push_back(call);
            return S_OK;
        }
        // Anything read is an object of its own, named by the path to it.
        if (pResult) {
            VariantInit(pResult);
            pResult->vt = VT_DISPATCH;
            pResult->pdispVal = new TFakeDispatch(arguments.empty() ? name : call, fLog);
        }
        return S_OK;
    }

private:
    std::atomic<ULONG> fReferences = 1;
    std::wstring fPath;
    std::shared_ptr<TFakeCdoLog> fLog;
    std::vector<std::wstring> fNames;
};

class TFakeCdoFactory final : public IClassFactory {
public:
    explicit TFakeCdoFactory(std::shared_ptr<TFakeCdoLog> pLog) : fLog(std::move(pLog)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pId, void** pObject) override
    {
        if (pId != IID_IUnknown && pId != IID_IClassFactory) {
            *pObject = nullptr;
            return E_NOINTERFACE;
        }
        *pObject = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID pId, void** pObject) override
    {
        auto* message = new TFakeDispatch(L"Message", fLog);
        const HRESULT result = message->QueryInterface(pId, pObject);
        message->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    std::shared_ptr<TFakeCdoLog> fLog;
};

/// The fake class registered for the life of the fixture.
class CdoMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ASSERT_EQ(CoRegisterClassObject(TCdoMessage::cMessageClass, &fFactory,
                                        CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &fCookie),
                  S_OK);
    }
    void TearDown() override
    {
        if (fCookie)
            CoRevokeClassObject(fCookie);
        CoUninitialize();
    }
    void Unregister()
    {
        CoRevokeClassObject(fCookie);
        fCookie = 0;
    }

    std::shared_ptr<TFakeCdoLog> fLog = std::make_shared<TFakeCdoLog>();
    TFakeCdoFactory fFactory{fLog};
    DWORD fCookie = 0;
};

std::wstring Field(std::wstring_view pName)
{
    return L"Message.Configuration.Fields.Item(" + std::wstring(TCdoMessage::cConfigurationSchema) +
           std::wstring(pName) + L").Value=";
}

} // namespace

TEST_F(CdoMessageTest, TheMessageClassGetsEveryFieldAndTheBody)
{
    auto settings = std::make_shared<TCdoTransportSettings>();
    settings->SetServerAddress(L"smtp.example");
    TCdoMessage mail(settings);
    // Shared settings: a change after the message was made still counts.
    settings->SetServerPort(587);
    settings->SetUseSSL(true);
    settings->SetAuthenticationType(TCdoAuthenticationType::cdoBasic);
    settings->SetUsername(L"ann");
    settings->SetPassword(L"secret");
    mail.SetMailFrom(L"from@example.com");
    mail.SetMailTo(L"a@example.com;b@example.com");
    mail.SetSubject(L"Sizes");
    mail.SetFormat(TMailFormat::mfHtml);
    mail.SetBody(L"<p>Gr\u00FC\u00DFe</p>");
    mail.Attachments()->Add(L"C:\\reports\\..\\sizes.csv");
    mail.Send();
    const std::vector<std::wstring> expected = {
        L"Message.Subject=Sizes",
        L"Message.From=from@example.com",
        L"Message.To=a@example.com;b@example.com",
        L"Message.BodyPart.Charset=utf-8",
        L"Message.HTMLBody=<p>Gr\u00FC\u00DFe</p>",
        L"Message.AddAttachment(C:\\sizes.csv,,)",
        Field(L"sendusing") + L"2",
        Field(L"smtpserver") + L"smtp.example",
        Field(L"smtpserverport") + L"587",
        Field(L"smtpusessl") + L"true",
        Field(L"smtpconnectiontimeout") + L"60",
        Field(L"smtpauthenticate") + L"1",
        Field(L"sendusername") + L"ann",
        Field(L"sendpassword") + L"secret",
        L"Message.Configuration.Fields.Update()",
        L"Message.Send()",
    };
    EXPECT_EQ(fLog->Calls, expected);

    // A copy of plain SMTP settings, a plain-text body in another character set.
    fLog->Calls.clear();
    TSmtpTransportSettings smtp;
    smtp.SetServerAddress(L"relay.example");
    TCdoMessage copy(smtp);
    smtp.SetServerAddress(L"changed.example");
    copy.SetEncoding(TCdoCharset::ccISO_8859_15);
    copy.SetBody(L"plain");
    copy.Send();
    EXPECT_NE(std::ranges::find(fLog->Calls, L"Message.TextBody=plain"), fLog->Calls.end());
    EXPECT_NE(std::ranges::find(fLog->Calls, L"Message.BodyPart.Charset=iso-8859-15"), fLog->Calls.end());
    EXPECT_NE(std::ranges::find(fLog->Calls, Field(L"smtpserver") + L"relay.example"), fLog->Calls.end());
}

TEST_F(CdoMessageTest, EveryFailureBecomesAMailError)
{
    TCdoMessage mail;
    fLog->FailSend = true;
    try {
        mail.Send();
        ADD_FAILURE() << "no error";
    } catch (const EMailException& error) {
        EXPECT_EQ(error.Message(), L"The transport failed to connect to the server.");
    }
    Unregister();
    EXPECT_THROW(mail.Send(), EMailException);
}

TEST(CdoCharsetTest, NamesInTheOrderOfTheEnumeration)
{
    EXPECT_EQ(CdoCharsetName(TCdoCharset::ccBIG5), L"big5");
    EXPECT_EQ(CdoCharsetName(TCdoCharset::ccShift_JIS), L"shift-jis");
    EXPECT_EQ(CdoCharsetName(TCdoCharset::ccUTF_8), L"utf-8");
    EXPECT_EQ(CdoCharsetName(TCdoCharset::ccISO_8859_15), L"iso-8859-15");
}

TEST(CdoMessagePropertiesTest, TheTransportSettingsArePublishedBesideTheEncoding)
{
    TCdoMessage mail;
    mail.TransportSettings()->SetServerAddress(L"smtp.example.com");
    const TPropertyInfo* settings = TCdoMessage::Properties().Find(L"TransportSettings");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->IsPublished());
    EXPECT_EQ(settings->GetObject(mail), mail.TransportSettings().get());
    EXPECT_NE(TCdoMessage::Properties().Find(L"Encoding"), nullptr);
}

} // namespace zub
