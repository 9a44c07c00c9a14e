// The program that the process tests start: it reports what it received, floods its output streams, writes text in
// the console's code page, sleeps, and ends with the exit code it is told.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

void WriteAll(HANDLE pHandle, const std::string& pBytes)
{
    DWORD written = 0;
    for (size_t done = 0; done < pBytes.size(); done += written)
        if (!WriteFile(pHandle, pBytes.data() + done, static_cast<DWORD>(pBytes.size() - done), &written, nullptr))
            return;
}

std::string Utf8(const std::wstring& pText)
{
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, pText.data(), static_cast<int>(pText.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, pText.data(), static_cast<int>(pText.size()), bytes.data(), length, nullptr,
                        nullptr);
    return bytes;
}

} // namespace

/// report FILE EXIT: every argument and then the working folder, one a line, into FILE (UTF-8); exit code EXIT.
/// flood BYTES: BYTES of lines on standard error, then as many on standard output. oem: lines in the OEM code page,
/// ended by CR LF, a lone CR and a lone LF.
/// stdin: reads its input to the end and ends with the number of bytes. sleep MS: sleeps. exit CODE: ends at once.
int wmain(int pCount, wchar_t** pArguments)
{
    if (pCount < 2)
        return 2;
    const std::wstring mode = pArguments[1];
    if (mode == L"report" && pCount >= 4) {
        std::wstring text;
        for (int i = 1; i < pCount; ++i)
            text += std::wstring(pArguments[i]) + L"\n";
        wchar_t folder[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, folder);
        text += folder;
        const HANDLE file = CreateFileW(pArguments[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        WriteAll(file, Utf8(text));
        CloseHandle(file);
        return _wtoi(pArguments[3]);
    }
    if (mode == L"flood" && pCount >= 3) {
        const size_t bytes = static_cast<size_t>(_wtoi(pArguments[2]));
        const std::string line = std::string(98, 'x') + "\r\n";
        std::string block;
        while (block.size() < bytes)
            block += line;
        WriteAll(GetStdHandle(STD_ERROR_HANDLE), block);
        WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), block);
        return 0;
    }
    if (mode == L"oem") {
        const std::wstring text = L"\x2500\x2502 Gr\x00FC\x00DF"
                                  L"e\r\nsecond line\rthird\nfourth  \r\n\r\n";
        const int length =
            WideCharToMultiByte(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
        std::string bytes(static_cast<size_t>(length), '\0');
        WideCharToMultiByte(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr,
                            nullptr);
        WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes);
        return 0;
    }
    if (mode == L"stdin") {
        char buffer[256];
        DWORD read = 0;
        size_t total = 0;
        while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) && read > 0)
            total += read;
        return static_cast<int>(total);
    }
    if (mode == L"sleep" && pCount >= 3) {
        Sleep(static_cast<DWORD>(_wtoi(pArguments[2])));
        return 0;
    }
    if (mode == L"exit" && pCount >= 3)
        return _wtoi(pArguments[2]);
    return 2;
}
