/*
 * Checks which spellings of a program's path ProgramPathForms offers for paths around the
 * 260-character limit, and in what order: each case gives a path and a short form, and the
 * returned list must equal the expected one entry for entry.
 */
#include "toolkit/program_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A folder path of exactly `length` characters under C:\ or \\server\share.
std::wstring Folder(size_t length, const std::wstring& root = L"C:\\") {
  std::wstring path = root;
  while (path.size() < length) {
    path += std::wstring(std::min<size_t>(length - path.size(), 60), L'd');
    // A separator follows each run of letters only while room is left: Folder(250) grows 3, 64,
    // 125, 186, 247 and ends on three letters.
    if (path.size() < length) path += L'\\';
  }
  return path;
}

TEST(ProgramPathForms, PlainBelowMaxPathElseShortThenExtendedNeverPlain) {
  const std::wstring shortPath = L"C:\\DDDD~1\\DDDD~1\\DDDD~1\\DDDD~1\\Vesk.exe";
  // The backslash and file name add 9 characters, so 250 + 9 = 259, the longest path that fits
  // MAX_PATH (260) with its closing null.
  const std::wstring at259 = Folder(250) + L"\\Vesk.exe";
  const std::wstring at260 = Folder(251) + L"\\Vesk.exe";
  const std::wstring at300 = Folder(291) + L"\\Vesk.exe";
  const std::wstring unc = Folder(291, L"\\\\server\\share\\") + L"\\Vesk.exe";
  ASSERT_EQ(at259.size(), 259u);
  ASSERT_EQ(at300.size(), 300u);
  const struct {
    const char* name;
    std::wstring path, shortForm;
    std::vector<std::wstring> forms;
  } cases[] = {
      {"259 characters: as it is", at259, L"", {at259}},
      {"259 in the extended form: plain", L"\\\\?\\" + at259, shortPath, {at259}},
      {"260 characters", at260, shortPath, {shortPath, L"\\\\?\\" + at260}},
      {"300, short form given with its prefix",
       at300,
       L"\\\\?\\" + shortPath,
       {shortPath, L"\\\\?\\" + at300}},
      {"300 in the extended form", L"\\\\?\\" + at300, shortPath, {shortPath, L"\\\\?\\" + at300}},
      {"no short names on the volume", at300, at300, {L"\\\\?\\" + at300}},
      {"no short form to be had", at300, L"", {L"\\\\?\\" + at300}},
      {"a share", unc, L"", {L"\\\\?\\UNC\\" + unc.substr(2)}},
      {"a share in the extended form",
       L"\\\\?\\UNC\\" + unc.substr(2),
       L"",
       {L"\\\\?\\UNC\\" + unc.substr(2)}},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramPathForms(c.path, c.shortForm), c.forms) << c.name;
}

}  // namespace
