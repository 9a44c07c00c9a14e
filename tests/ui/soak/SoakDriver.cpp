// Drives the real program for a bounded time as a restless user does: types searches, sorts, ticks and unticks
// drives and rescans them, while tools/soak.sh changes files on the drive. Meanwhile a sampler asks whether the
// window answers and reads memory and handles. At the end the result of "*" on the changed drive must be the
// listing that the script took of it. Prints a summary; the exit code is 0 only without a fault.
//
// Usage: soak_driver SECONDS CONTROL-FOLDER STORM-LETTER OTHER-LETTER
// The control folder is shared with the script: the driver creates "stop" when the storm is to end, and the script
// answers with "listing.txt" (the drive's full paths, UTF-8, one a line) and then "listing.done".
#include "RemoteControls.h"
#include "SoakSampler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zub::soak {
namespace {

constexpr wchar_t cMainWindowClass[] = L"Brisklocate";
/// Windows of the program that may come and go without a fault: menus, tool tips, the drop-down list of the box.
constexpr const wchar_t* cHarmlessClasses[] = {L"#32768", L"tooltips_class32", L"ComboLBox", L"Auto-Suggest Dropdown"};
/// Searches typed in turn; "*" comes last, for the comparison.
constexpr const wchar_t* cSearches[] = {L"storm",        L"*.txt",    L"a",      L"report", L"f1",
                                        L"/^s.*[0-7]$/", L"doc; txt", L"data\\", L"x",      L"st*m"};
/// The mnemonics of the sort menu: name, path, size, last change, creation date, file type, descending.
constexpr wchar_t cSortKeys[] = {L'n', L'p', L's', L'l', L'c', L'f', L'd'};
/// A hang: the window did not answer within this.
constexpr uint32_t cHangMs = 10000;

void Sleep(std::chrono::milliseconds pTime)
{
    std::this_thread::sleep_for(pTime);
}

std::string Utf8(std::wstring_view pText)
{
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, pText.data(), static_cast<int>(pText.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, pText.data(), static_cast<int>(pText.size()), text.data(), size, nullptr, nullptr);
    return text;
}

std::wstring Wide(std::string_view pText)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, pText.data(), static_cast<int>(pText.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, pText.data(), static_cast<int>(pText.size()), text.data(), size);
    return text;
}

bool Exists(const std::wstring& pPath)
{
    return GetFileAttributesW(pPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class TSoakDriver {
public:
    TSoakDriver(int pSeconds, std::wstring pControl, wchar_t pStorm, wchar_t pOther)
        : fSeconds(pSeconds), fControl(std::move(pControl)), fStorm(pStorm), fOther(pOther)
    {
    }

    int Run()
    {
        if (!Start())
            return 2;
        Soak();
        const bool listed = StopTheStorm();
        fSampler->Stop();
        if (listed)
            CompareWithTheListing();
        EndTheProgram();
        return Summarise();
    }

private:
    void Fault(const std::string& pText)
    {
        std::printf("FAULT: %s\n", pText.c_str());
        std::fflush(stdout);
        fFaults.push_back(pText);
    }
    bool Alive() const { return WaitForSingleObject(fProcess.Get(), 0) == WAIT_TIMEOUT; }
    double Elapsed() const { return static_cast<double>(GetTickCount64() - fStarted) / 1000.0; }

    bool Start()
    {
        wchar_t own[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, own, MAX_PATH);
        std::wstring product = own;
        product.resize(product.find_last_of(L'\\'));
        product.resize(product.find_last_of(L'\\') + 1);
        product += L"Brisklocate.exe";
        std::wstring commandLine = L"\"" + product + L"\"";
        STARTUPINFOW startup{sizeof startup};
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(product.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &started)) {
            Fault("the program did not start: error " + std::to_string(GetLastError()));
            return false;
        }
        fProcess = TKernelHandle(started.hProcess);
        TKernelHandle thread(started.hThread);
        fProcessId = started.dwProcessId;
        fStarted = GetTickCount64();
        for (int i = 0; i < 600 && !fWindow && Alive(); ++i) {
            fWindow = FindMainWindow();
            Sleep(std::chrono::milliseconds(100));
        }
        if (!fWindow) {
            Fault("no main window within a minute");
            return false;
        }
        fRemote = std::make_unique<TRemoteBuffer>(fProcess.Get());
        fSampler = std::make_unique<TSoakSampler>(fProcess.Get(), fWindow, fControl + L"\\samples.csv", 2000);
        // The settings tick the storm's drive. The splash screen goes once the window is there.
        for (int i = 0; i < 600 && Alive() && (DriveRow(fStorm) < 0 || TopWindowsOf(fProcessId).size() > 1); ++i)
            Sleep(std::chrono::milliseconds(100));
        if (DriveRow(fStorm) < 0) {
            Fault("the drive list shows no storm drive");
            return false;
        }
        return true;
    }

    HWND FindMainWindow() const
    {
        for (const auto& [window, name] : TopWindowsOf(fProcessId))
            if (name == cMainWindowClass)
                return window;
        return nullptr;
    }
    HWND SearchEdit() const
    {
        const std::vector<HWND> boxes = ChildrenOfClass(fWindow, L"ComboBox");
        if (boxes.empty())
            return nullptr;
        const std::vector<HWND> edits = ChildrenOfClass(boxes.front(), L"Edit");
        return edits.empty() ? nullptr : edits.front();
    }
    /// The result list is the taller of the two lists, the drive list the other.
    std::pair<HWND, HWND> Lists() const
    {
        const std::vector<HWND> lists = e2e::ListsByHeight(fWindow);
        if (lists.size() < 2)
            return {lists.empty() ? nullptr : lists.front(), nullptr};
        return {lists[0], lists[1]};
    }
    std::wstring StatusText() const { return e2e::StatusTextOf(fWindow); }

    /// Every window that may not be there (a message, an error report) is a fault; it is closed.
    void CheckForMessages()
    {
        for (const auto& [window, name] : TopWindowsOf(fProcessId)) {
            const std::wstring& className = name;
            if (window == fWindow ||
                std::ranges::any_of(cHarmlessClasses, [&](const wchar_t* pClass) { return className == pClass; }))
                continue;
            std::wstring text = WindowText(window);
            for (HWND child : ChildrenOfClass(window, L"Static"))
                text += L" | " + WindowText(child);
            Fault("a window \"" + Utf8(name) + "\" at " + std::to_string(static_cast<int>(Elapsed())) +
                  " s: " + Utf8(text));
            PostMessageW(window, WM_CLOSE, 0, 0);
        }
    }

    /// Ends a menu that is still open: while it is, it takes every key for itself.
    void CloseMenus()
    {
        for (int i = 0; i < 50; ++i) {
            const auto windows = TopWindowsOf(fProcessId);
            if (std::ranges::none_of(windows, [](const auto& pWindow) { return pWindow.Class == L"#32768"; }))
                return;
            PostMessageW(fWindow, WM_CANCELMODE, 0, 0);
            Sleep(std::chrono::milliseconds(100));
        }
        ++fCounts.MenusStuck;
    }
    void Type(std::wstring_view pText)
    {
        CloseMenus();
        const HWND edit = SearchEdit();
        if (!edit)
            return Fault("no search box");
        SendMessageTimeoutW(edit, EM_SETSEL, 0, -1, SMTO_NORMAL, 5000, nullptr);
        // The program searches on the key's release, after the character it typed.
        for (const wchar_t letter : pText) {
            const SHORT key = VkKeyScanW(letter);
            const WPARAM virtualKey = key == -1 ? VK_SPACE : LOBYTE(key);
            PostMessageW(edit, WM_CHAR, letter, 1);
            PostMessageW(edit, WM_KEYUP, virtualKey, 1 | 0xC0000000);
            Sleep(std::chrono::milliseconds(40 + fRandom() % 120));
        }
        ++fCounts.Typed;
        for (int i = 0; i < 50 && WindowText(edit) != pText; ++i)
            Sleep(std::chrono::milliseconds(100));
        if (WindowText(edit) != pText)
            ++fCounts.TypingLost;
    }
    /// Opens a menu of the menu bar by its mnemonic and chooses an item by its own, as the keyboard does.
    bool ChooseFromMenu(wchar_t pMenu, wchar_t pItem)
    {
        CloseMenus();
        PostMessageW(fWindow, WM_SYSCHAR, pMenu, 1 << 29);
        for (int i = 0; i < 50; ++i) {
            Sleep(std::chrono::milliseconds(100));
            for (const auto& [window, name] : TopWindowsOf(fProcessId))
                if (name == L"#32768") {
                    PostMessageW(window, WM_CHAR, pItem, 1);
                    return true;
                }
        }
        ++fCounts.MenusMissed;
        return false;
    }
    /// The drive list's row of a letter, or -1.
    int DriveRow(wchar_t pLetter)
    {
        const HWND drives = Lists().second;
        const std::wstring letter = std::wstring(1, pLetter) + L":";
        for (int row = 0, count = e2e::ItemCountOf(drives); row < count; ++row)
            if (fRemote->ItemText(drives, row, 0).find(letter) != std::wstring::npos)
                return row;
        return -1;
    }
    void Tick(wchar_t pLetter, bool pTicked)
    {
        const int row = DriveRow(pLetter);
        if (row < 0)
            return Fault("the drive list has no " + Utf8(std::wstring{pLetter, L':'}));
        if (!fRemote->SetChecked(Lists().second, row, pTicked))
            return Fault("the drive list took no tick");
        ++fCounts.Ticks;
    }

    void Soak()
    {
        const uint64_t end = fStarted + static_cast<uint64_t>(fSeconds) * 1000;
        uint64_t nextRescan = GetTickCount64() + 45000;
        while (GetTickCount64() < end && Alive()) {
            CheckForMessages();
            switch (fRandom() % 6) {
            case 0:
            case 1:
                Type(cSearches[fRandom() % std::size(cSearches)]);
                break;
            case 2:
                if (ChooseFromMenu(L'b', cSortKeys[fRandom() % std::size(cSortKeys)]))
                    ++fCounts.Sorts;
                break;
            case 3: {
                const wchar_t letter = fRandom() % 2 ? fStorm : fOther;
                const int row = DriveRow(letter);
                if (row >= 0)
                    Tick(letter, !IsChecked(Lists().second, row));
                break;
            }
            default:
                // Scrolling through the rows reads them, as the list's drawing does.
                if (const HWND results = Lists().first; const int count = e2e::ItemCountOf(results))
                    fRemote->ItemText(results, static_cast<int>(fRandom() % count), 1);
                break;
            }
            if (GetTickCount64() >= nextRescan) {
                if (ChooseFromMenu(L's', L'm'))
                    ++fCounts.Rescans;
                nextRescan = GetTickCount64() + 45000 + fRandom() % 30000;
            }
            Sleep(std::chrono::milliseconds(300 + fRandom() % 1200));
        }
        if (!Alive())
            Fault("the program ended during the soak");
    }

    bool StopTheStorm()
    {
        std::ofstream(std::filesystem::path(fControl + L"\\stop")) << "stop\n";
        for (int i = 0; i < 1200 && !Exists(fControl + L"\\listing.done"); ++i)
            Sleep(std::chrono::milliseconds(100));
        if (!Exists(fControl + L"\\listing.done")) {
            Fault("the script took no listing");
            return false;
        }
        return true;
    }

    std::set<std::wstring> ReadListing() const
    {
        std::set<std::wstring> listing;
        std::ifstream file(std::filesystem::path(fControl + L"\\listing.txt"), std::ios::binary);
        for (std::string line; std::getline(file, line);)
            if (!line.empty())
                listing.insert(Wide(line));
        return listing;
    }

    /// The rows of the result list as full paths: the folder column and the name. The volume's own files of its
    /// root ("$MFT", "$Extend\\$Quota") and the root itself are found too, though a listing of the mounted drive
    /// does not show them.
    std::set<std::wstring> ReadRows()
    {
        std::set<std::wstring> rows;
        const HWND results = Lists().first;
        const std::wstring system = std::wstring(1, fStorm) + L":\\$";
        for (int row = 0, count = e2e::ItemCountOf(results); row < count; ++row) {
            std::wstring folder = fRemote->ItemText(results, row, 1);
            if (!folder.empty() && folder.back() != L'\\')
                folder += L'\\';
            const std::wstring name = fRemote->ItemText(results, row, 0);
            std::wstring path = folder + name;
            // The drive's root is a row of its own, named after the drive.
            if (!path.starts_with(system) && name != system.substr(0, 2))
                rows.insert(std::move(path));
        }
        return rows;
    }

    void CompareWithTheListing()
    {
        if (!Alive())
            return;
        CheckForMessages();
        // Only the storm's drive, searched for everything once its last changes have arrived.
        for (const auto& [letter, ticked] : {std::pair{fStorm, true}, std::pair{fOther, false}})
            if (const int row = DriveRow(letter); row >= 0 && IsChecked(Lists().second, row) != ticked)
                Tick(letter, ticked);
        const std::set<std::wstring> listing = ReadListing();
        fListed = listing.size();
        Type(L"*");
        // A fill that a tick started searches when it ends; "Refresh Results" then searches the image as it is.
        Sleep(std::chrono::seconds(10));
        ChooseFromMenu(L's', L'r');
        std::set<std::wstring> rows;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        int lastCount = -1, steady = 0;
        while (std::chrono::steady_clock::now() < end && Alive()) {
            Sleep(std::chrono::seconds(2));
            const int count = e2e::ItemCountOf(Lists().first);
            steady = count == lastCount && count > 0 ? steady + 1 : 0;
            lastCount = count;
            if (count == static_cast<int>(listing.size()) || steady >= 5) {
                // The list may still be changing: a second reading that agrees counts.
                rows = ReadRows();
                if (rows == listing || steady >= 5)
                    break;
            }
        }
        if (rows.empty())
            rows = ReadRows();
        fRows = rows.size();
        std::vector<std::wstring> missing, extra;
        std::ranges::set_difference(listing, rows, std::back_inserter(missing));
        std::ranges::set_difference(rows, listing, std::back_inserter(extra));
        {
            std::ofstream differences(std::filesystem::path(fControl + L"\\differences.txt"), std::ios::binary);
            for (const std::wstring& path : missing)
                differences << "missing " << Utf8(path) << "\n";
            for (const std::wstring& path : extra)
                differences << "too many " << Utf8(path) << "\n";
        }
        if (missing.empty() && extra.empty())
            return;
        std::string text = "the result of \"" + Utf8(WindowText(SearchEdit())) +
                           "\" is not the drive's listing: " + std::to_string(missing.size()) + " missing, " +
                           std::to_string(extra.size()) + " too many (status: " + Utf8(StatusText()) + ")";
        // Where they are: the top folders of the drive with their count of missing entries.
        std::map<std::wstring, int> folders;
        for (const std::wstring& path : missing)
            ++folders[path.substr(0, path.find(L'\\', 3))];
        for (const auto& [folder, count] : folders)
            text += "\n  " + std::to_string(count) + " missing in " + Utf8(folder);
        for (size_t i = 0; i < std::min<size_t>(missing.size(), 10); ++i)
            text += "\n  missing: " + Utf8(missing[i]);
        for (size_t i = 0; i < std::min<size_t>(extra.size(), 10); ++i)
            text += "\n  too many: " + Utf8(extra[i]);
        Fault(text);
    }

    void EndTheProgram()
    {
        if (!Alive())
            return;
        fLast = fSampler->Take();
        PostMessageW(fWindow, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(fProcess.Get(), 30000) != WAIT_OBJECT_0) {
            std::string windows;
            for (const auto& [window, name] : TopWindowsOf(fProcessId))
                windows += " \"" + Utf8(name) + "\": \"" + Utf8(WindowText(window)) + "\";";
            Fault("the program did not end within 30 s of closing its window; its windows:" + windows);
            TerminateProcess(fProcess.Get(), 99);
            return;
        }
        DWORD code = 0;
        GetExitCodeProcess(fProcess.Get(), &code);
        if (code != 0)
            Fault("the program ended with the exit code " + std::to_string(code));
    }

    /// The median of a field over the samples of [pFrom, pTo) of the run.
    template <class TField>
    static double Median(const std::vector<TSample>& pSamples, double pFrom, double pTo, TField pField)
    {
        std::vector<double> values;
        for (const TSample& sample : pSamples)
            if (sample.Seconds >= pFrom && sample.Seconds < pTo)
                values.push_back(static_cast<double>(pField(sample)));
        if (values.empty())
            return 0;
        std::ranges::nth_element(values, values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2));
        return values[values.size() / 2];
    }

    int Summarise()
    {
        const std::vector<TSample> samples = fSampler->Samples();
        uint32_t longest = 0;
        double longestAt = 0;
        for (const TSample& sample : samples)
            if (sample.AnswerMs > longest) {
                longest = sample.AnswerMs;
                longestAt = sample.Seconds;
            }
        if (longest >= cHangMs)
            Fault("the window did not answer for " + std::to_string(longest) + " ms at " +
                  std::to_string(static_cast<int>(longestAt)) + " s");
        // Flat: the last fifth against the second fifth (the first holds the start and its first fill).
        const double length = samples.empty() ? 0 : samples.back().Seconds;
        const auto early = [&](auto pField) { return Median(samples, length * 0.2, length * 0.4, pField); };
        const auto late = [&](auto pField) { return Median(samples, length * 0.8, length + 1, pField); };
        const auto workingSet = [](const TSample& pSample) { return pSample.WorkingSet; };
        const auto privateBytes = [](const TSample& pSample) { return pSample.PrivateBytes; };
        const auto handles = [](const TSample& pSample) { return pSample.Handles; };
        const auto gdi = [](const TSample& pSample) { return pSample.GdiObjects; };
        const auto user = [](const TSample& pSample) { return pSample.UserObjects; };
        const struct {
            const char* name;
            double before, after, allowed;
        } flat[] = {
            {"working set (MB)", early(workingSet) / 1048576, late(workingSet) / 1048576, 16},
            {"private bytes (MB)", early(privateBytes) / 1048576, late(privateBytes) / 1048576, 16},
            {"handles", early(handles), late(handles), 64},
            {"GDI objects", early(gdi), late(gdi), 32},
            {"USER objects", early(user), late(user), 32},
        };
        std::printf("\nSoak of %d s: %zu samples; %d searches typed, %d sorts, %d ticks, %d rescans\n", fSeconds,
                    samples.size(), fCounts.Typed, fCounts.Sorts, fCounts.Ticks, fCounts.Rescans);
        // Under load a menu may open late or a key go to a menu that opened late; the soak goes on.
        std::printf("  menus that did not open within 5 s: %d, that stayed open: %d; searches not in the box: %d\n",
                    fCounts.MenusMissed, fCounts.MenusStuck, fCounts.TypingLost);
        if (!samples.empty()) {
            const TSample& first = samples.front();
            const TSample& last = fLast.Seconds > 0 ? fLast : samples.back();
            std::printf("  at start: working set %.1f MB, private %.1f MB, %u handles, %u GDI, %u USER\n",
                        first.WorkingSet / 1048576.0, first.PrivateBytes / 1048576.0, first.Handles, first.GdiObjects,
                        first.UserObjects);
            std::printf("  at end:   working set %.1f MB, private %.1f MB, %u handles, %u GDI, %u USER\n",
                        last.WorkingSet / 1048576.0, last.PrivateBytes / 1048576.0, last.Handles, last.GdiObjects,
                        last.UserObjects);
        }
        for (const auto& [name, before, after, allowed] : flat) {
            std::printf("  %-18s median %.1f after the start, %.1f at the end\n", name, before, after);
            // Growth beyond a quarter and beyond a small allowance is a leak.
            if (after > before * 1.25 + allowed)
                Fault(std::string(name) + " grew from " + std::to_string(before) + " to " + std::to_string(after));
        }
        std::printf("  longest unanswered probe: %u ms (at %d s)\n", longest, static_cast<int>(longestAt));
        std::printf("  result of \"*\": %zu rows, listing: %zu entries\n", fRows, fListed);
        std::printf(fFaults.empty() ? "no fault\n" : "%zu fault(s)\n", fFaults.size());
        return fFaults.empty() ? 0 : 1;
    }

    int fSeconds;
    std::wstring fControl;
    wchar_t fStorm, fOther;
    TKernelHandle fProcess;
    DWORD fProcessId = 0;
    HWND fWindow = nullptr;
    uint64_t fStarted = 0;
    std::unique_ptr<TRemoteBuffer> fRemote;
    std::unique_ptr<TSoakSampler> fSampler;
    std::mt19937 fRandom{20261229};
    struct {
        int Typed = 0, Sorts = 0, Ticks = 0, Rescans = 0, MenusMissed = 0, MenusStuck = 0, TypingLost = 0;
    } fCounts;
    TSample fLast;
    size_t fRows = 0, fListed = 0;
    std::vector<std::string> fFaults;
};

} // namespace
} // namespace zub::soak

int wmain(int pCount, wchar_t** pArguments)
{
    if (pCount != 5 || std::wcslen(pArguments[3]) == 0 || std::wcslen(pArguments[4]) == 0) {
        std::fputs("usage: soak_driver SECONDS CONTROL-FOLDER STORM-LETTER OTHER-LETTER\n", stderr);
        return 2;
    }
    zub::soak::TSoakDriver driver(_wtoi(pArguments[1]), pArguments[2], pArguments[3][0], pArguments[4][0]);
    return driver.Run();
}
