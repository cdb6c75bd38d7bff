// The forms of a program's path that a start tries in turn. Platform-free.
#pragma once
#include <string>
#include <vector>

namespace program_paths {

const size_t maxPath = 260;  // MAX_PATH
const wchar_t extendedPrefix[] = L"\\\\?\\";
const wchar_t extendedUncPrefix[] = L"\\\\?\\UNC\\";

inline bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// C:\dir\x.exe or \\server\share\x.exe, from either form.
inline std::wstring PlainForm(const std::wstring& path) {
  if (StartsWith(path, extendedUncPrefix)) return L"\\" + path.substr(7);
  if (StartsWith(path, extendedPrefix)) return path.substr(4);
  return path;
}

// The \\?\ form, which Windows takes past MAX_PATH without parsing it.
inline std::wstring ExtendedForm(const std::wstring& path) {
  std::wstring plain = PlainForm(path);
  if (StartsWith(plain, L"\\\\")) return extendedUncPrefix + plain.substr(2);
  return extendedPrefix + plain;
}

}  // namespace program_paths

// CreateProcess takes an application path of fewer than MAX_PATH characters everywhere. A longer
// one is given in its short (8.3) form, which is shorter than MAX_PATH where the volume keeps
// short names, else in its \\?\ form, which Windows takes whatever the length; never plainly,
// which fails on Windows without long paths, and under Wine 8 has failed and been followed by
// a corrupted heap.
// `shortForm` is what GetShortPathName gave for the path, in either form, or empty.
inline std::vector<std::wstring> ProgramPathForms(const std::wstring& path,
                                                  const std::wstring& shortForm) {
  using namespace program_paths;
  std::wstring plain = PlainForm(path);
  if (plain.size() < maxPath) return {plain};
  std::vector<std::wstring> forms;
  std::wstring shortPlain = PlainForm(shortForm);
  if (!shortPlain.empty() && shortPlain.size() < maxPath) forms.push_back(shortPlain);
  forms.push_back(ExtendedForm(plain));
  return forms;
}
