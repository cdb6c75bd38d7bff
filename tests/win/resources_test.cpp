// The programs as shipped carry one 32 x 32 icon at 32 bits per pixel each (not the same one),
// the manifest that asks for version 6 of the common controls, and the version details that
// Explorer shows.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/driver.h"  // BuildTreePath
#include "frontend/helper_file.h"
#include "frontend/texts.h"
#include "toolkit/handle.h"

namespace {

std::string StagedPath(const char* name) {
  return Narrow(BuildTreePath((std::string(ORDALIX_STAGE_DIR) + "/" + name).c_str()));
}

// Loaded as a data file, the program is mapped without running any of its code or resolving its
// imports; only its resources are read. The handle must stay open while Resource reads from the
// mapping.
struct Module {
  TkLibrary handle;
  explicit Module(const char* name)
      : handle(LoadLibraryExA(StagedPath(name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
  // Gives a copy, which may outlive the module, and an empty string when the resource is missing.
  // The length is passed along because binary resources contain zero bytes.
  std::string Resource(LPCSTR type, LPCSTR id) const {
    HRSRC info = FindResourceA(handle, id, type);
    if (!info) return {};
    HGLOBAL data = LoadResource(handle, info);
    const char* bytes = static_cast<const char*>(LockResource(data));
    return std::string(bytes, SizeofResource(handle, info));
  }
};

#pragma pack(push, 2)
// Must match the stored layout of 14 bytes. Without the packing of 2 the compiler would round the
// struct up to 16, and a group with one icon, 6 + 14 = 20 bytes, would fail the size check in
// OnlyIconOf.
struct GroupIconEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

// The single image of icon group 1, as stored (a BITMAPINFOHEADER followed by the pixels).
std::string OnlyIconOf(const Module& module, GroupIconEntry* entry) {
  // The group starts with three WORDs, the count being the third, at offset 4; the entries follow
  // from offset 6. The size check also covers a missing group, which comes back empty.
  std::string group = module.Resource(RT_GROUP_ICON, MAKEINTRESOURCEA(1));
  if (group.size() < 6 + sizeof(GroupIconEntry)) return {};
  WORD count = *reinterpret_cast<const WORD*>(group.data() + 4);
  // More than one image gives an empty result too, so a caller that checks the size of the image
  // thereby checks the count.
  if (count != 1) return {};
  *entry = *reinterpret_cast<const GroupIconEntry*>(group.data() + 6);
  return module.Resource(RT_ICON, MAKEINTRESOURCEA(entry->id));
}

// The parameter is the file name of a staged program, so each TEST_P below runs once per program.
class Resources : public testing::TestWithParam<const char*> {};

TEST_P(Resources, ManifestAsksForCommonControls6) {
  Module module(GetParam());
  ASSERT_NE(module.handle, nullptr);
  std::string manifest = module.Resource(RT_MANIFEST, MAKEINTRESOURCEA(1));
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\""), std::string::npos);
  EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string::npos);
  EXPECT_NE(manifest.find("processorArchitecture=\"x86\""), std::string::npos);
}

TEST_P(Resources, OneIcon32x32At32Bits) {
  Module module(GetParam());
  ASSERT_NE(module.handle, nullptr);
  GroupIconEntry entry = {};
  std::string image = OnlyIconOf(module, &entry);
  // Comes before the cast below, which needs a full header, and fails as well when OnlyIconOf
  // found no icon or several.
  ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
  EXPECT_EQ(entry.width, 32);
  EXPECT_EQ(entry.height, 32);
  EXPECT_EQ(entry.bitCount, 32);
  const BITMAPINFOHEADER* header = reinterpret_cast<const BITMAPINFOHEADER*>(image.data());
  EXPECT_EQ(header->biWidth, 32);
  EXPECT_EQ(header->biHeight, 64);  // colour and mask rows
  EXPECT_EQ(header->biBitCount, 32);
}

// A value of the German (Windows-1252) string table, as Windows-1252; empty when missing.
std::string VersionString(const std::vector<char>& info, const wchar_t* name) {
  wchar_t* value = nullptr;
  UINT length = 0;
  // The table's key is the language and the code page in hexadecimal: 0407 is German, and 04E4 is
  // 4 * 256 + 228 = 1252.
  std::wstring path = std::wstring(L"\\StringFileInfo\\040704E4\\") + name;
  if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) ||
      length == 0)
    return {};
  // The buffer starts as zeros and the conversion may fill only 511 of its bytes, so the text is
  // terminated whatever the value's length. The value itself points into info, hence the copy.
  char text[512] = {};
  WideCharToMultiByte(1252, 0, value, -1, text, sizeof(text) - 1, nullptr, nullptr);
  return text;
}

// Empty when the program has no version resource or it cannot be read, which
// VersionDetailsAgreeWithTheProgram asserts against.
std::vector<char> VersionInfo(const char* program) {
  std::string path = StagedPath(program);
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), nullptr);
  std::vector<char> info(size);
  if (size == 0 || !GetFileVersionInfoA(path.c_str(), 0, size, info.data())) info.clear();
  return info;
}

// Version 1.0.1 and the product name as the boxes' caption shows them, the information box's
// rights notice, and a description of the program.
TEST_P(Resources, VersionDetailsAgreeWithTheProgram) {
  std::vector<char> info = VersionInfo(GetParam());
  ASSERT_FALSE(info.empty()) << "no version resource";
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // MAKELONG takes the low word first, so each half is 1 above and 0 below: MS reads 1.0 and LS
  // reads 1.0, together 1.0.1.0.
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, 1));
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1));
  EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(0, 1));

  EXPECT_EQ(VersionString(info, L"ProductName"), productName);
  EXPECT_EQ(VersionString(info, L"ProductVersion"), productVersion);
  EXPECT_EQ(VersionString(info, L"FileVersion"), productVersion);
  std::string block = productInfoBlock;
  size_t rights = block.find('\xA9');
  ASSERT_NE(rights, std::string::npos);
  EXPECT_EQ(VersionString(info, L"LegalCopyright"),
            block.substr(rights, block.find('\r', rights) - rights));
  std::string exe = GetParam();
  EXPECT_EQ(VersionString(info, L"OriginalFilename"), exe);
  EXPECT_NE(VersionString(info, L"FileDescription"), "");
}

INSTANTIATE_TEST_SUITE_P(Programs, Resources, testing::Values("Ordalix.exe", helperFile),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Test names may hold only letters, digits and underscores, so the file
                           // names with their dot cannot serve. The index must follow the order of
                           // the Values above.
                           return info.index == 0 ? std::string("Ordalix") : std::string("Vesk");
                         });

// Compares the two programs with each other, so it runs once and not per parameter. Two missing
// descriptions are both empty and fail here too.
TEST(Resources, TheTwoDescriptionsDiffer) {
  EXPECT_NE(VersionString(VersionInfo("Ordalix.exe"), L"FileDescription"),
            VersionString(VersionInfo(helperFile), L"FileDescription"));
}

TEST(Resources, TheTwoIconsDiffer) {
  Module ordalix("Ordalix.exe"), vesk(helperFile);
  GroupIconEntry a = {}, b = {};
  std::string first = OnlyIconOf(ordalix, &a), second = OnlyIconOf(vesk, &b);
  // Without these two checks a missing icon would count as different from the other one.
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
}

}  // namespace
