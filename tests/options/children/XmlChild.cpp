// A program that the XML tests start and kill: it saves a settings file again and again, each generation with
// every value changed, until it is ended.
#include "foundation/core/Core.h"
#include "options/XmlOptionsStore.h"
#include "platform/runtime/StringList.h"

#include <cstdio>

int wmain(int argc, wchar_t** argv)
{
    using namespace zub;
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    if (argc < 3 || std::wstring(argv[1]) != L"save")
        return 2;
    InitializeCore();
    const std::wstring file = argv[2];
    for (int generation = 1;; ++generation) {
        TXmlOptionsReaderWriter store(file, L"GlobalOptions", false, true, 2, true);
        const int previous = store.ReadInteger(L"Generation", 0);
        store.WriteInteger(L"Generation", previous + 1);
        TStringList entries;
        for (int i = 0; i < 400; ++i)
            entries.Add(L"entry " + std::to_wstring(i) + L" of generation " + std::to_wstring(previous + 1));
        store.MoveToChildSection(L"Entries", true);
        store.WriteStrings(entries);
        store.MoveToParentSection();
        store.EnsureWriteSettings(true);
        if (generation == 1) {
            // The parent waits for the first complete save before it starts its clock.
            std::puts("saving");
            std::fflush(stdout);
        }
    }
}
