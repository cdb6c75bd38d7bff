// The programs as shipped carry one 32 x 32 icon at 32 bits per pixel each (not the same one)
// and the manifest that asks for version 6 of the common controls.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Module {
  HMODULE handle;
  explicit Module(const char* name) {
    std::string path = std::string(ORDALIX_STAGE_DIR) + "/" + name;
    for (char& c : path)
      if (c == '/') c = '\\';
    handle = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  ~Module() {
    if (handle) FreeLibrary(handle);
  }
  std::string Resource(LPCSTR type, LPCSTR id) const {
    HRSRC info = FindResourceA(handle, id, type);
    if (!info) return {};
    HGLOBAL data = LoadResource(handle, info);
    const char* bytes = static_cast<const char*>(LockResource(data));
    return std::string(bytes, SizeofResource(handle, info));
  }
};

#pragma pack(push, 2)
struct GroupIconEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

// The single image of icon group 1, as stored (a BITMAPINFOHEADER followed by the pixels).
std::string OnlyIconOf(const Module& module, GroupIconEntry* entry) {
  std::string group = module.Resource(RT_GROUP_ICON, MAKEINTRESOURCEA(1));
  if (group.size() < 6 + sizeof(GroupIconEntry)) return {};
  WORD count = *reinterpret_cast<const WORD*>(group.data() + 4);
  if (count != 1) return {};
  *entry = *reinterpret_cast<const GroupIconEntry*>(group.data() + 6);
  return module.Resource(RT_ICON, MAKEINTRESOURCEA(entry->id));
}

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
  ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
  EXPECT_EQ(entry.width, 32);
  EXPECT_EQ(entry.height, 32);
  EXPECT_EQ(entry.bitCount, 32);
  const BITMAPINFOHEADER* header = reinterpret_cast<const BITMAPINFOHEADER*>(image.data());
  EXPECT_EQ(header->biWidth, 32);
  EXPECT_EQ(header->biHeight, 64);  // colour and mask rows
  EXPECT_EQ(header->biBitCount, 32);
}

INSTANTIATE_TEST_SUITE_P(Programs, Resources, testing::Values("Ordalix.exe", "Vesk.exe"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return info.index == 0 ? std::string("Ordalix") : std::string("Vesk");
                         });

TEST(Resources, TheTwoIconsDiffer) {
  Module ordalix("Ordalix.exe"), vesk("Vesk.exe");
  GroupIconEntry a = {}, b = {};
  std::string first = OnlyIconOf(ordalix, &a), second = OnlyIconOf(vesk, &b);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
}

}  // namespace
