// Damaged PNG files, made from one valid file of PngSuite, each with what libpng's defaults make
// of it: a damaged ancillary chunk or an unknown one is dropped with a warning and the image
// loads; a damaged or unknown critical chunk, broken image data, an impossible header and a file
// cut short fail. The decoder's unit tests decode each; the end-to-end tests give each that fails
// to the program as a banner. Beside them, libpng's own crashers. Platform-free.
#pragma once
#include <png.h>
#include <stdint.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/png_chunks.h"

// Below libpng's source tree's contrib folder (ORDALIX_LIBPNG_SOURCE_DIR "/contrib").
constexpr char pngDamageBase[] = "pngsuite/basn3p08.png";  // palette, gAMA, one IDAT, no tEXt
constexpr char pngCrashersFolder[] = "testpngs/crashers";
// The one crasher that is a valid image: libpng's defaults read it, warning about its empty
// ancillary chunks.
constexpr char readableCrasher[] = "empty_ancillary_chunks.png";

using PngBytes = std::vector<uint8_t>;

struct PngDamage {
  const char* name;
  std::function<void(PngBytes*)> spoil;
  bool loads;
};

inline PngBytes PngDeflated(const PngBytes& raw) {
  uLongf packedSize = compressBound(uLong(raw.size()));
  PngBytes packed(packedSize);
  compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
  packed.resize(packedSize);
  return packed;
}

// Every damage, for a copy of pngDamageBase.
inline std::vector<PngDamage> PngDamages() {
  using Bytes = PngBytes;
  // Writes `values` into IHDR from byte `at` of the file on and mends its CRC, so that only the
  // header's values are wrong.
  auto setIhdrBytes = [](size_t at, Bytes values) {
    return [=](Bytes* png) {
      std::copy(values.begin(), values.end(), png->begin() + at);
      MendPngCrc(png, FindPngChunk(*png, "IHDR"));
    };
  };
  auto setIhdrByte = [=](size_t at, uint8_t value) { return setIhdrBytes(at, {value}); };
  auto truncateTo = [](std::function<size_t(const Bytes&)> size) {
    return [=](Bytes* png) { png->resize(size(*png)); };
  };
  auto idat = [](const Bytes& png) { return FindPngChunk(png, "IDAT"); };
  auto insertBefore = [](const char* before, const char* type, Bytes data) {
    return [=](Bytes* png) { InsertPngChunk(png, before, type, data); };
  };
  auto removeChunk = [](const char* type) {
    return [=](Bytes* png) {
      PngChunk chunk = FindPngChunk(*png, type);
      png->erase(png->begin() + chunk.offset, png->begin() + chunk.End());
    };
  };
  // A profile header that says 132 bytes long but has no 'acsp' signature; bytes that do not
  // pack, since libpng takes an iCCP of fewer than 92 bytes for too short to look at.
  Bytes iccHeader(132);
  for (size_t i = 0; i < iccHeader.size(); i++) iccHeader[i] = uint8_t(i * 167 + 13);
  iccHeader[0] = iccHeader[1] = iccHeader[2] = 0;
  iccHeader[3] = 132;
  Bytes iccp = {'I', 'C', 'C', 0, 0};
  Bytes packedHeader = PngDeflated(iccHeader);
  iccp.insert(iccp.end(), packedHeader.begin(), packedHeader.end());
  Bytes iccpNotDeflate = {'I', 'C', 'C', 0, 0};
  iccpNotDeflate.resize(120, 0x5A);
  Bytes text = {'T', 'i', 't', 'l', 'e', 0, 'B', 'a', 'n', 'n', 'e', 'r'};
  const bool loads = true, fails = false;
  return {
      {"bad CRC of an ancillary chunk",
       [](Bytes* png) { (*png)[FindPngChunk(*png, "gAMA").End() - 1] ^= 1; }, loads},
      {"bad CRC of a tEXt after the image data",
       [=](Bytes* png) {
         InsertPngChunk(png, "IEND", "tEXt", text);
         (*png)[FindPngChunk(*png, "tEXt").End() - 1] ^= 1;
       },
       loads},
      {"unknown ancillary chunk", insertBefore("IDAT", "prVt", {1, 2, 3}), loads},
      {"dubious iCCP profile", insertBefore("PLTE", "iCCP", iccp), loads},
      {"iCCP whose profile does not inflate", insertBefore("PLTE", "iCCP", iccpNotDeflate), loads},
      {"a second gAMA", insertBefore("PLTE", "gAMA", {0, 1, 0x86, 0xA0}), loads},
      {"bytes after IEND", [](Bytes* png) { png->insert(png->end(), {1, 2, 3, 4}); }, loads},
      {"unknown critical chunk", insertBefore("IDAT", "PRVT", {1, 2, 3}), fails},
      {"bad PLTE CRC", [](Bytes* png) { (*png)[FindPngChunk(*png, "PLTE").End() - 1] ^= 1; },
       fails},
      // The end chunk carries no data: libpng 1.6.48 checks its CRC as an ancillary chunk's,
      // 1.6.39 as a critical one's.
      {"bad IEND CRC", [](Bytes* png) { (*png)[png->size() - 1] ^= 1; },
       PNG_LIBPNG_VER >= 10648 ? loads : fails},
      {"bad signature byte", [](Bytes* png) { (*png)[1] = 'Q'; }, fails},
      {"signature, then garbage",
       [](Bytes* png) {
         png->resize(8);
         for (int i = 0; i < 200; i++) png->push_back(uint8_t(i * 37 + 11));
       },
       fails},
      {"CR added before every LF",
       [](Bytes* png) {
         Bytes out;
         for (uint8_t b : *png) {
           if (b == '\n') out.push_back('\r');
           out.push_back(b);
         }
         *png = out;
       },
       fails},
      {"LF dropped after CR", [](Bytes* png) { png->erase(png->begin() + 5); }, fails},
      {"bad IHDR CRC", [](Bytes* png) { (*png)[FindPngChunk(*png, "IHDR").End() - 1] ^= 1; },
       fails},
      {"bad IDAT CRC", [=](Bytes* png) { (*png)[idat(*png).End() - 1] ^= 1; }, fails},
      {"IDAT data changed, CRC fixed",
       [=](Bytes* png) {
         PngChunk chunk = idat(*png);
         (*png)[chunk.offset + 8 + chunk.length - 2] ^= 0x55;  // inside the Adler-32
         MendPngCrc(png, chunk);
       },
       fails},
      {"colour type 1", setIhdrByte(25, 1), fails},
      {"colour type 9", setIhdrByte(25, 9), fails},
      {"bit depth 0", setIhdrByte(24, 0), fails},
      {"bit depth 3", setIhdrByte(24, 3), fails},
      {"bit depth 99", setIhdrByte(24, 99), fails},
      {"width 0", setIhdrByte(19, 0), fails},
      {"100000 x 100000 pixels declared",
       setIhdrBytes(16, {0x00, 0x01, 0x86, 0xA0, 0x00, 0x01, 0x86, 0xA0}), fails},
      {"unknown interlace method", setIhdrByte(28, 2), fails},
      {"no IDAT", removeChunk("IDAT"), fails},
      {"no PLTE", removeChunk("PLTE"), fails},
      {"empty file", truncateTo([](const Bytes&) { return 0; }), fails},
      {"truncated in the signature", truncateTo([](const Bytes&) { return 5; }), fails},
      {"truncated after the signature", truncateTo([](const Bytes&) { return 8; }), fails},
      {"truncated in IHDR", truncateTo([](const Bytes&) { return 20; }), fails},
      {"truncated after IHDR", truncateTo([](const Bytes&) { return 33; }), fails},
      {"truncated in IDAT",
       truncateTo([=](const Bytes& png) { return idat(png).offset + 8 + idat(png).length / 2; }),
       fails},
      {"truncated before the IDAT CRC",
       truncateTo([=](const Bytes& png) { return idat(png).End() - 4; }), fails},
      {"truncated before IEND", truncateTo([](const Bytes& png) { return png.size() - 12; }),
       fails},
      {"truncated in IEND", truncateTo([](const Bytes& png) { return png.size() - 1; }), fails},
  };
}
