// The holders of the system's resources, one name per kind (the holder: toolkit/holder.h; those
// of GDI: toolkit/gdi.h).
#pragma once
#include <windows.h>

#include "toolkit/holder.h"

// A kernel handle that is null when its call fails: a process, a thread, an event, a section.
using TkHandle = TkHolder<HANDLE, CloseHandle>;
// A kernel handle that is INVALID_HANDLE_VALUE when its call fails: CreateFile's,
// CreateToolhelp32Snapshot's.
using TkFileHandle = TkHolder<HANDLE, CloseHandle, -1>;
// FindFirstFile's.
using TkFindHandle = TkHolder<HANDLE, FindClose, -1>;
// MapViewOfFile's.
using TkView = TkHolder<void*, UnmapViewOfFile>;
// Memory that the system made for the caller to give back with LocalFree (a security
// descriptor from ConvertStringSecurityDescriptorToSecurityDescriptor, say).
using TkLocalMemory = TkHolder<HLOCAL, LocalFree>;
// AllocateAndInitializeSid's.
using TkSid = TkHolder<PSID, FreeSid>;
// SetWindowsHookEx's.
using TkHook = TkHolder<HHOOK, UnhookWindowsHookEx>;
// LoadLibrary's.
using TkLibrary = TkHolder<HMODULE, FreeLibrary>;
// RegOpenKeyEx's and RegCreateKeyEx's.
using TkRegistryKey = TkHolder<HKEY, RegCloseKey>;
// A window that is ours to destroy (one a test made); a toolkit window is the toolkit's.
using TkOwnedWindow = TkHolder<HWND, DestroyWindow>;
