// What the file-operation tests share: a scratch folder, files with given bytes, a dialog backend that answers from
// a script and records every question, and the reading of logs and scripts as bytes.
#pragma once

#include "fileops/FileOperation.h"
#include "foundation/dialogs/Dialog.h"
#include "foundation/files/FileFixture.h"
#include "foundation/files/Files.h"
#include "platform/runtime/FileBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace zub {

/// Answers each question with the next scripted answer, or its default when the script is empty.
class TScriptedDialogs final : public IDialogBackend {
public:
    // Installs itself on construction and keeps the backend that SetDialogBackend returns, so the
    // destructor can put it back. Two instances alive at once must therefore be destroyed in
    // reverse order, or a dead backend would be reinstalled.
    TScriptedDialogs() { fPrevious = SetDialogBackend(this); }
    ~TScriptedDialogs() override { SetDialogBackend(fPrevious); }

    // Taken from the front, one for each question that reaches Answer, so a test pushes them in
    // the order the questions will come.
    std::deque<TZubDialogResult> Answers;
    // One entry per question, its two texts joined by a bar: title "A" with message "B" is kept as
    // "A|B". The do-not-ask-again dialog stores its message alone.
    std::vector<std::wstring> Asked;

    TZubDialogResult Show(const std::wstring& pUpperText, const std::wstring& pLowerText, TZubDialogType,
                          TZubDialogButtons, TZubDialogResult pDefaultButton) override
    {
        return Answer(pUpperText + L"|" + pLowerText, pDefaultButton);
    }
    TZubDialogResult ShowError(const std::wstring& pTitle, const std::wstring& pMessage, TZubDialogType,
                               TZubDialogButtons, TZubDialogResult pDefaultButton) override
    {
        return Answer(pTitle + L"|" + pMessage, pDefaultButton);
    }
    TZubDialogResult ShowDoNotAskAgainDialog(const std::wstring& pMessageText, const std::wstring&, TZubDialogIcon,
                                             TZubDialogButtons, TZubDialogResult pDefaultButton,
                                             const std::wstring&) override
    {
        return Answer(pMessageText, pDefaultButton);
    }
    // From here on the overrides return a value-initialised result without calling Answer, so they
    // use up no scripted answer and leave no trace in Asked.
    TModalResult ShowTaskDialog(TTaskDialogProperties&) override { return {}; }
    TModalResult ShowTaskDialog(TTaskDialogForm, const std::wstring&, const std::wstring&, const std::wstring&,
                                TZubDialogIcon, TZubDialogButtons, const IZubDialogCustomButtons&, TModalResult,
                                const std::wstring&, bool&) override
    {
        return {};
    }
    TModalResult ShowEmulatedTaskDialog(const std::wstring&, TZubDialogIcon, TZubDialogButtons, TModalResult,
                                        const std::wstring&, bool&, const IList<std::wstring>&, bool) override
    {
        return {};
    }
    std::wstring PromptForFileName(TFileFilters, TFileFilter, const std::wstring&, TOpenOptions, bool,
                                   const std::wstring*, bool) override
    {
        return {};
    }

private:
    TZubDialogResult Answer(const std::wstring& pText, TZubDialogResult pDefault)
    {
        // Recorded before the script is looked at, so a question that falls back to its default is
        // listed too.
        Asked.push_back(pText);
        if (Answers.empty())
            return pDefault;
        // Copied out before the pop, which destroys the front element.
        const TZubDialogResult answer = Answers.front();
        Answers.pop_front();
        return answer;
    }

    IDialogBackend* fPrevious = nullptr;
};

inline std::string ReadBytes(const std::wstring& pPath)
{
    const std::vector<std::byte> bytes = ReadFileBytes(pPath);
    // The length is passed along so that zero bytes inside the file do not end the string early.
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline void WriteBytes(const std::wstring& pPath, const std::string& pBytes)
{
    // Lets a test write straight into a folder that does not exist yet, such as the target of the
    // replacement test.
    ForceDirectoriesLong(TPath::ExtractDirectory(pPath));
    std::vector<std::byte> bytes(pBytes.size());
    std::memcpy(bytes.data(), pBytes.data(), pBytes.size());
    ReplaceFileBytes(pPath, bytes, TReplaceMode::rmAtomicRename);
}

/// A source list made from its paths.
struct TPaths : TZubFileOperationPathList {
    TPaths(std::initializer_list<std::wstring> pPaths)
    {
        for (const std::wstring& path : pPaths)
            Add(path);
    }
};

} // namespace zub
