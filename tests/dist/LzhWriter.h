#pragma once
// A small writer of LZH archives whose members are stored (method -lh0-), for the stored
// names, CRCs and sizes that no archiver program writes: names with directories, drives or
// control bytes, a wrong CRC, a member larger than the data on the disk.
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace disttest {

inline std::uint16_t Crc16(const std::string& data) {
  std::uint16_t crc = 0;
  for (unsigned char byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

struct StoredMember {
  std::string Name;  // the raw stored name, '\' for directories as DOS archivers store them
  std::string Data;
  int Level = 0;        // header level 0 (name in the base header) or 2 (name in an extension)
  bool BadCrc = false;  // store a CRC that does not match Data
};

inline void PutLe(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The header of a stored member of Size bytes with the given CRC.
inline std::string StoredHeader(const std::string& name, std::uint64_t size, std::uint16_t crc,
                                int level) {
  std::string fields = "-lh0-";
  PutLe(fields, size, 4);
  PutLe(fields, size, 4);
  PutLe(fields, 0x5A210000, 4);  // 1 January 2025, midnight
  fields.push_back(0x20);        // archive attribute
  fields.push_back(static_cast<char>(level));
  if (level == 0) {
    fields.push_back(static_cast<char>(name.size()));
    fields += name;
    PutLe(fields, crc, 2);
    unsigned sum = 0;
    for (unsigned char c : fields) sum += c;
    std::string header;
    header.push_back(static_cast<char>(fields.size()));
    header.push_back(static_cast<char>(sum & 0xFF));
    return header + fields;
  }
  // Level 2: the whole header's size first, then the extension headers, each preceded by its
  // size, the file name (type 1) the only one, ended by a size of 0.
  PutLe(fields, crc, 2);
  fields.push_back('M');  // made on MS-DOS
  std::string chain;
  PutLe(chain, 1 + name.size() + 2, 2);
  chain.push_back(1);
  chain += name;
  PutLe(chain, 0, 2);
  std::string header;
  PutLe(header, 2 + fields.size() + chain.size(), 2);
  return header + fields + chain;
}

inline std::string StoredArchive(const std::vector<StoredMember>& members) {
  std::string archive;
  for (const StoredMember& m : members) {
    std::uint16_t crc = Crc16(m.Data) ^ (m.BadCrc ? 1 : 0);
    archive += StoredHeader(m.Name, m.Data.size(), crc, m.Level) + m.Data;
  }
  archive.push_back(0);
  return archive;
}

// An archive at Path with one stored member Name of Size zero bytes that are a hole in the
// file: extracting it takes a while, but the archive takes no room on the disk. Its CRC is
// wrong, so an extraction that is not stopped fails at the end.
inline bool WriteSparseArchive(const std::string& path, const std::string& name,
                               std::uint64_t size) {
  std::string header = StoredHeader(name, size, 1, 0);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    if (!out) return false;
  }
  // The end mark after the data; the data itself stays a hole.
  if (::truncate(path.c_str(), static_cast<off_t>(header.size() + size + 1)) != 0) return false;
  return true;
}

}  // namespace disttest
