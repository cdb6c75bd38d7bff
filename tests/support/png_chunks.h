// Surgery on the chunks of a PNG file, for the tests that hand damaged files to the decoder:
// where a chunk lies, new chunks, and a chunk's CRC mended after its bytes were changed, so that
// a test damages only what it means to. Platform-free (the unit tests and the Wine tests share
// it); the file is any container of bytes: std::string or std::vector<uint8_t>.
#pragma once
#include <gtest/gtest.h>
#include <stddef.h>
#include <stdint.h>
#include <zlib.h>

#include <string>
#include <vector>

struct PngChunk {
  size_t offset;  // of the length field
  uint32_t length;
  std::string type;
  size_t End() const { return offset + 12 + length; }  // just past its CRC
};

template <class Bytes>
uint32_t PngBe32(const Bytes& png, size_t at) {
  return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
         uint32_t(uint8_t(png[at + 2])) << 8 | uint8_t(png[at + 3]);
}

template <class Bytes>
void AppendPngBe32(Bytes* png, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    png->push_back(typename Bytes::value_type(uint8_t(value >> shift)));
}

// The chunks after the signature, as far as whole chunk frames go.
template <class Bytes>
std::vector<PngChunk> PngChunks(const Bytes& png) {
  std::vector<PngChunk> chunks;
  for (size_t at = 8; at + 12 <= png.size();) {
    PngChunk chunk{at, PngBe32(png, at), std::string(png.begin() + at + 4, png.begin() + at + 8)};
    chunks.push_back(chunk);
    at = chunk.End();
  }
  return chunks;
}

template <class Bytes>
bool HasPngChunk(const Bytes& png, const std::string& type) {
  for (const PngChunk& chunk : PngChunks(png))
    if (chunk.type == type) return true;
  return false;
}

// The first chunk of that type; a test failure, and an empty chunk at 0, when there is none.
template <class Bytes>
PngChunk FindPngChunk(const Bytes& png, const std::string& type) {
  for (const PngChunk& chunk : PngChunks(png))
    if (chunk.type == type) return chunk;
  ADD_FAILURE() << "no chunk " << type;
  return PngChunk{0, 0, ""};
}

// Writes the CRC of the chunk's type and data as they are now.
template <class Bytes>
void MendPngCrc(Bytes* png, const PngChunk& chunk) {
  uLong crc = crc32(0, (const Bytef*)png->data() + chunk.offset + 4, uInt(4 + chunk.length));
  for (int i = 0; i < 4; i++)
    (*png)[chunk.offset + 8 + chunk.length + i] =
        typename Bytes::value_type(uint8_t(crc >> (24 - 8 * i)));
}

// A chunk with a right CRC at the end of the file.
template <class Bytes>
void AppendPngChunk(Bytes* png, const std::string& type, const Bytes& data) {
  AppendPngBe32(png, uint32_t(data.size()));
  size_t start = png->size();
  png->insert(png->end(), type.begin(), type.end());
  png->insert(png->end(), data.begin(), data.end());
  uLong crc = crc32(0, (const Bytef*)png->data() + start, uInt(png->size() - start));
  AppendPngBe32(png, uint32_t(crc));
}

// A chunk put in before the first chunk of type `before`.
template <class Bytes>
void InsertPngChunk(Bytes* png, const std::string& before, const std::string& type,
                    const Bytes& data) {
  Bytes chunk;
  AppendPngChunk(&chunk, type, data);
  png->insert(png->begin() + FindPngChunk(*png, before).offset, chunk.begin(), chunk.end());
}
