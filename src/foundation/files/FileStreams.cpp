#include "foundation/files/FileStreams.h"

#include "foundation/core/OsFlags.h"
#include "foundation/files/Directories.h"
#include "foundation/files/Files.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Format.h"

#include <algorithm>
#include <cstring>

namespace zub {

namespace {

constexpr wchar_t cCannotOpen[] = L"Cannot open file \"%s\". %s";
constexpr wchar_t cUnknownEncoding[] = L"Unknown Encoding ";
constexpr wchar_t cOperationCanceled[] = L"Operation canceled by user!";
constexpr wchar_t cFailedToBurn[] = L"Failed to burn file \"%s\". Error: %s";

/// The mode word as the stream opens it: reading alone shares, anything else makes the file's folder first, and a
/// write to a file that is missing creates it.
TFileMode PrepareMode(const std::wstring& pFileName, TFileMode pMode)
{
    if (pMode == fmOpenRead)
        return fmOpenRead | fmShareDenyNone;
    const std::wstring folder = TPath::ExtractFilePath(pFileName);
    if (!folder.empty())
        ForceDirectoriesLong(folder);
    if (pMode < 0x100 && (pMode & fmOpenWrite) != 0 && !FileExistsLong(pFileName))
        pMode |= fmCreate;
    return pMode;
}

TFileHandle CheckedHandle(HANDLE pHandle)
{
    if (pHandle == INVALID_HANDLE_VALUE)
        throw EFileStreamError(Format(cCannotOpen, std::wstring(), GetSystemErrorText(GetLastError())));
    return TFileHandle(pHandle);
}

std::wstring EncodingName(const TEncoding& pEncoding)
{
    switch (pEncoding.Kind()) {
    case TEncoding::TKind::Ansi:
        return L"ANSI " + std::to_wstring(pEncoding.CodePage());
    case TEncoding::TKind::Utf8:
        return L"UTF-8";
    case TEncoding::TKind::Utf16LE:
        return L"UTF-16LE";
    case TEncoding::TKind::Utf16BE:
        return L"UTF-16BE";
    }
    return {};
}

} // namespace

TZubFileStream::TZubFileStream(const std::wstring& pFileName, TFileMode pMode)
    : TFileStream(pFileName, PrepareMode(pFileName, pMode))
{
}

TZubFileStream::TZubFileStream(const std::wstring& pFileName, bool pAppend)
    : TZubFileStream(pFileName, !FileExistsLong(pFileName) ? fmCreate
                                : pAppend                  ? fmOpenReadWrite
                                                           : fmOpenWrite)
{
    if (pAppend)
        Seek(0, TSeekOrigin::End);
    else
        SetSize(0);
}

TZubFileStream::TZubFileStream(HANDLE pHandle) : TFileStream(CheckedHandle(pHandle)) {}

int TZubFileStream::WriteAnsiString(std::string_view pString)
{
    if (pString.empty())
        return 0;
    return static_cast<int>(Write(pString.data(), pString.size()));
}

int TZubFileStream::WriteAnsiStringLine(std::string_view pString)
{
    return WriteAnsiString(pString) + WriteAnsiString("\r\n");
}

int TZubFileStream::WriteWideString(std::wstring_view pString, bool pUseBOM)
{
    if (pUseBOM && Position() == 0 && fEncoding.HasMark())
        WriteBuffer(fEncoding.Mark());
    if (pString.empty())
        return 0;
    const std::vector<std::byte> bytes = fEncoding.Encode(pString);
    WriteBuffer(bytes);
    return static_cast<int>(bytes.size());
}

int TZubFileStream::WriteWideStringLine(std::wstring_view pString, bool pUseBOM)
{
    const int text = WriteWideString(pString, pUseBOM);
    return text + WriteWideString(L"\r\n", true);
}

int TZubFileStream::ReadAnsiString(std::string& pString, bool pFromPosition)
{
    if (!pFromPosition)
        SetPosition(0);
    const std::vector<std::byte> bytes = ReadToEnd();
    pString.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return static_cast<int>(bytes.size());
}

int TZubFileStream::ReadWideString(std::wstring& pString, bool pFromPosition)
{
    if (!pFromPosition)
        SetPosition(0);
    const std::vector<std::byte> bytes = ReadToEnd();
    pString.assign(bytes.size() / 2, L'\0');
    std::memcpy(pString.data(), bytes.data(), pString.size() * sizeof(wchar_t));
    return static_cast<int>(bytes.size());
}

namespace {

/// The line reader shared by bytes and UTF-16 code units: CR LF and LF end a line, a lone CR stays in it.
template <class TChar, class TString>
int ReadOneLine(TStream& pStream, TString& pLine)
{
    pLine.clear();
    int count = 0;
    bool took = false;
    auto next = [&pStream](TChar& pChar) {
        try {
            return pStream.Read(&pChar, sizeof pChar) == sizeof pChar ? 1 : 0;
        } catch (...) {
            return -1;
        }
    };
    TChar c{};
    int got = next(c);
    while (true) {
        if (got < 0)
            return -1;
        if (got == 0)
            return took ? count : -1;
        took = true;
        if (c == TChar('\r')) {
            got = next(c);
            if (got < 0)
                return -1;
            if (got == 0) {
                pLine.push_back(TChar('\r'));
                return count;
            }
            if (c == TChar('\n'))
                return count;
            pLine.push_back(TChar('\r'));
            continue; // the character after the lone CR is handled as any other
        }
        if (c == TChar('\n'))
            return count;
        pLine.push_back(c);
        ++count;
        got = next(c);
    }
}

} // namespace

int TZubFileStream::ReadAnsiStringLine(std::string& pString)
{
    return ReadOneLine<char>(*this, pString);
}

std::string TZubFileStream::ReadAnsiStringLine()
{
    std::string line;
    ReadAnsiStringLine(line);
    return line;
}

int TZubFileStream::ReadWideStringLine(std::wstring& pString)
{
    return ReadOneLine<wchar_t>(*this, pString);
}

std::wstring TZubFileStream::ReadWideStringLine()
{
    std::wstring line;
    ReadWideStringLine(line);
    return line;
}

void TZubFileStream::SkipPreamble()
{
    std::byte buffer[4];
    std::fill(std::begin(buffer), std::end(buffer), std::byte{0x41});
    Read(buffer, sizeof buffer);
    const std::optional<TEncoding> mark = TEncoding::FromMark(buffer);
    SetPosition(mark ? static_cast<int64_t>(mark->Mark().size()) : 0);
}

int TZubFileStream::ReadLine(std::wstring& pString)
{
    if (Position() == 0)
        SkipPreamble();
    switch (fEncoding.Kind()) {
    case TEncoding::TKind::Utf16LE:
        return ReadWideStringLine(pString);
    case TEncoding::TKind::Utf8:
    case TEncoding::TKind::Ansi: {
        std::string bytes;
        const int result = ReadAnsiStringLine(bytes);
        pString = fEncoding.Decode(AsBytes(bytes));
        return result;
    }
    case TEncoding::TKind::Utf16BE:
        break;
    }
    throw EStreamError(cUnknownEncoding + EncodingName(fEncoding));
}

void TZUBFileOperationLogFileStream::LogZippedFileEvent(std::wstring_view pItem)
{
    WriteLogLine(L"\"" + std::wstring(pItem) + L"\"");
    ++fAffectedFiles;
}

void TZUBFileOperationLogFileStream::LogSkippedFileEvent(std::wstring_view)
{
    WriteLogLine(cOperationCanceled);
    ++fFailedFiles;
}

void TZUBFileOperationLogFileStream::LogBuringFile(std::wstring_view pFileName, std::uint32_t pErrorCode)
{
    if (pErrorCode == 0) {
        WriteLogLine(L"\"" + std::wstring(pFileName) + L"\"");
        ++fAffectedFiles;
        return;
    }
    WriteLogLine(Format(cFailedToBurn, std::wstring(pFileName), GetSystemErrorText(pErrorCode)));
    ++fFailedFiles;
}

const TEncoding& GetUTF8EncodingNoBOM() noexcept
{
    static const TEncoding encoding = TEncoding::Utf8(false);
    return encoding;
}

} // namespace zub
