// The one way into the Windows headers: includes them and removes the macros that rename our functions.
#pragma once

// windows.h comes first: the others rely on its types.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <oleauto.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <winioctl.h>
#include <winternl.h>

// These turn names such as TFile::DeleteFile into DeleteFileW; we call the W functions by their full names.
#undef CopyFile
#undef CreateDirectory
#undef CreateFile
#undef CreateWindow
#undef DeleteFile
#undef DrawText
#undef ExpandEnvironmentStrings
#undef FindText
#undef GetClassName
#undef GetCommandLine
#undef GetComputerName
#undef GetCurrentDirectory
#undef GetFileAttributes
#undef GetMessage
#undef GetObject
#undef GetUserName
#undef LoadIcon
#undef LoadImage
#undef LoadString
#undef MessageBox
#undef MoveFile
#undef PostMessage
#undef RegisterClass
#undef RemoveDirectory
#undef ReplaceFile
#undef SendMessage
#undef SetCurrentDirectory
#undef SetEnvironmentVariable
#undef SetFileAttributes
#undef StartService
#undef TextOut
#undef Yield
#undef min
#undef max
