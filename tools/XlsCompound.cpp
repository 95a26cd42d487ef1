/*
 * Builds and reads the compound-document container of .xls workbooks, laid out here as 512-byte
 * sectors after a 512-byte header. AppendCompoundFile first sizes the allocation table and its
 * extension sectors so that they cover themselves. It then writes the header, the caller-written
 * stream, a one-sector directory, the table and the extension sectors, in that order.
 * WriteCompoundFile wraps it for data held in memory. ReadCompoundStream gathers the table's
 * sector numbers from the header and extension chain, loads the table, reads the directory chain
 * and follows the chain of the first matching stream entry.
 */
#include "tools/XlsCompound.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr std::size_t kSector = 512;
constexpr std::uint32_t kFreeSect = 0xFFFFFFFFu;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr std::uint32_t kFatSect = 0xFFFFFFFDu;
constexpr std::uint32_t kDifSect = 0xFFFFFFFCu;
constexpr std::uint32_t kNoStream = 0xFFFFFFFFu;
constexpr std::size_t kHeaderDifat = 109;
constexpr std::size_t kMiniCutoff = 4096;
const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Writes v little-endian without a bounds check, so the caller must have sized out beforehand;
// only the Get pair checks bounds.
void Put16(std::string& out, std::size_t at, std::uint16_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}

void Put32(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Raises EXlsFileError rather than reading past the end, so every header, table and directory read
// of the reader is bounds-checked.
std::uint16_t Get16(const std::string& in, std::size_t at) {
    if (at + 2 > in.size()) throw EXlsFileError("The compound file is cut short");
    return static_cast<std::uint16_t>(static_cast<unsigned char>(in[at]) |
                                      (static_cast<unsigned char>(in[at + 1]) << 8));
}

std::uint32_t Get32(const std::string& in, std::size_t at) {
    if (at + 4 > in.size()) throw EXlsFileError("The compound file is cut short");
    std::uint32_t v = 0;
    // Walks from the highest byte down so the first byte ends up in the low bits: bytes 01 02 03
    // 04 give 0x04030201.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(in[at + i]);
    return v;
}

// One directory entry of 128 bytes.
std::string DirectoryEntry(const std::string& name, std::uint8_t type, std::uint32_t child,
                           std::uint32_t start, std::uint32_t size) {
    std::string entry(128, '\0');
    std::size_t pos = 0;
    // Each char becomes one 16-bit unit with a zero high byte, so only single-byte names
    // round-trip through ReadCompoundStream.
    for (char c : name) {
        Put16(entry, pos, static_cast<unsigned char>(c));
        pos += 2;
    }
    // The length counts bytes including the 16-bit terminator: "Workbook" has 8 characters and
    // gets 18; an empty name gets 0.
    Put16(entry, 64, static_cast<std::uint16_t>(name.empty() ? 0 : (name.size() + 1) * 2));
    entry[66] = static_cast<char>(type);
    entry[67] = 1;  // black
    Put32(entry, 68, kNoStream);
    Put32(entry, 72, kNoStream);
    Put32(entry, 76, child);
    Put32(entry, 116, start);
    Put32(entry, 120, size);
    return entry;
}

// Sector numbers count from the end of the header: sector 0 starts at 512, sector 8 at 4608.
std::size_t SectorOffset(std::uint32_t sector) {
    return (static_cast<std::size_t>(sector) + 1) * kSector;
}

}  // namespace

bool IsCompoundFile(const std::string& bytes) {
    return bytes.size() >= sizeof kSignature && std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

void AppendCompoundFile(std::string& out, const std::string& name, std::size_t size,
                        const std::function<void(std::string&)>& writeStream) {
    // Short data is padded up to kMiniCutoff so it sits in regular sectors: 100 bytes give
    // streamSize 4096 and 8 sectors, 10000 bytes give 20 sectors.
    const std::size_t streamSize = std::max(size, kMiniCutoff);
    const std::size_t streamSectors = (streamSize + kSector - 1) / kSector;
    // Sectors: the stream, one directory sector, the allocation table, then its extension sectors.
    std::size_t fatSectors = 0;
    std::size_t difatSectors = 0;
    // Each table sector maps 128 sectors, its own and the extension sectors included, and the
    // header lists only 109 table sectors with 127 more per extension sector, so the counts are
    // recomputed until they stop changing. With 8 stream sectors, total 9 needs one table sector;
    // total 10 still needs one, and the loop stops.
    for (;;) {
        const std::size_t total = streamSectors + 1 + fatSectors + difatSectors;
        const std::size_t fat = (total + 127) / 128;
        const std::size_t difat = fat > kHeaderDifat ? (fat - kHeaderDifat + 126) / 127 : 0;
        if (fat == fatSectors && difat == difatSectors) break;
        fatSectors = fat;
        difatSectors = difat;
    }
    // Sector numbers follow the write order: the stream from 0, the directory right after it, then
    // the table sectors, then the extension sectors.
    const auto dirSector = static_cast<std::uint32_t>(streamSectors);
    const std::uint32_t firstFat = dirSector + 1;
    const auto firstDifat = static_cast<std::uint32_t>(firstFat + fatSectors);
    const std::size_t totalSectors = streamSectors + 1 + fatSectors + difatSectors;

    std::vector<std::uint32_t> fat(fatSectors * 128, kFreeSect);
    // The stream's chain runs through consecutive sectors: with 8 sectors, entries 0 to 6 point to
    // the next and entry 7 ends the chain. Entries past totalSectors stay free.
    for (std::size_t i = 0; i < streamSectors; ++i)
        fat[i] = i + 1 < streamSectors ? static_cast<std::uint32_t>(i + 1) : kEndOfChain;
    fat[dirSector] = kEndOfChain;
    for (std::size_t i = 0; i < fatSectors; ++i)
        fat[firstFat + i] = kFatSect;
    for (std::size_t i = 0; i < difatSectors; ++i)
        fat[firstDifat + i] = kDifSect;

    // The file in its order: header, stream, directory, allocation table, extension sectors.
    const std::size_t base = out.size();
    out.reserve(base + (totalSectors + 1) * kSector);
    // The header sector is reserved before writeStream runs so the stream lands exactly at sector
    // 0; every offset is relative to base, so out may already hold other bytes.
    out.resize(base + kSector, '\0');
    std::string header(kSector, '\0');
    std::memcpy(header.data(), kSignature, sizeof kSignature);
    Put16(header, 24, 0x003E);  // minor version
    Put16(header, 26, 0x0003);  // major version: 512-byte sectors
    Put16(header, 28, 0xFFFE);  // little-endian
    Put16(header, 30, 9);       // sector shift
    Put16(header, 32, 6);       // mini sector shift
    Put32(header, 44, static_cast<std::uint32_t>(fatSectors));
    Put32(header, 48, dirSector);
    Put32(header, 56, static_cast<std::uint32_t>(kMiniCutoff));
    // With no mini table recorded, ReadCompoundStream takes even a stream below the cutoff from
    // regular sectors.
    Put32(header, 60, kEndOfChain);  // no mini allocation table
    Put32(header, 64, 0);
    Put32(header, 68, difatSectors ? firstDifat : kEndOfChain);
    Put32(header, 72, static_cast<std::uint32_t>(difatSectors));
    for (std::size_t i = 0; i < kHeaderDifat; ++i)
        Put32(header, 76 + 4 * i, i < fatSectors ? static_cast<std::uint32_t>(firstFat + i) : kFreeSect);
    std::memcpy(out.data() + base, header.data(), kSector);

    writeStream(out);
    // The check uses size, not streamSize: the caller must append exactly the bytes it announced,
    // and padding comes after.
    if (out.size() != base + kSector + size)
        throw EXlsFileError("The workbook stream is not of the size it was laid out for");
    // Zero-fills from the stream's end to the directory sector, which pads short data and
    // completes the last partial sector: 100 bytes leave out at base+612 and grow it to base+4608.
    out.resize(base + SectorOffset(dirSector), '\0');

    // The root's child is entry 1, the stream; its start is end-of-chain and its size 0 since
    // there is no mini stream.
    std::string dir = DirectoryEntry("Root Entry", 5, 1, kEndOfChain, 0);
    // The recorded size is streamSize, so a reader gets the padded 4096 bytes for shorter data.
    dir += DirectoryEntry(name, 2, kNoStream, 0, static_cast<std::uint32_t>(streamSize));
    // Two empty entries fill the directory to 4 × 128 = 512 bytes, one whole sector.
    dir += DirectoryEntry("", 0, kNoStream, 0, 0);
    dir += DirectoryEntry("", 0, kNoStream, 0, 0);
    out += dir;
    std::string table(4 * fat.size(), '\0');
    for (std::size_t i = 0; i < fat.size(); ++i)
        Put32(table, 4 * i, fat[i]);
    out += table;
    // Extension sectors: 127 table sector numbers each, then the next extension sector.
    for (std::size_t d = 0; d < difatSectors; ++d) {
        std::string sector(kSector, '\0');
        for (std::size_t k = 0; k < 127; ++k) {
            // Extension sector d continues the header's list at table index 109 + 127·d; its last
            // 4 bytes link to the next extension sector or end the chain.
            const std::size_t fatIndex = kHeaderDifat + d * 127 + k;
            Put32(sector, 4 * k,
                  fatIndex < fatSectors ? static_cast<std::uint32_t>(firstFat + fatIndex) : kFreeSect);
        }
        Put32(sector, 508,
              d + 1 < difatSectors ? static_cast<std::uint32_t>(firstDifat + d + 1) : kEndOfChain);
        out += sector;
    }
}

std::string WriteCompoundFile(const std::string& name, const std::string& data) {
    std::string out;
    AppendCompoundFile(out, name, data.size(), [&](std::string& to) { to += data; });
    return out;
}

std::string ReadCompoundStream(const std::string& file, const std::string& name) {
    // Only 512-byte sectors (shift 9) are accepted, matching SectorOffset.
    if (!IsCompoundFile(file) || file.size() < kSector) throw EXlsFileError("Not a compound file");
    if (Get16(file, 30) != 9) throw EXlsFileError("Unsupported compound file sector size");
    // Counts whole sectors after the header and ignores a trailing partial one: 5000 bytes give 9
    // − 1 = 8. checkSector rejects any number at or beyond that, special markers included.
    const std::size_t sectorCount = file.size() / kSector - 1;
    auto checkSector = [&](std::uint32_t s) {
        if (s >= sectorCount) throw EXlsFileError("A sector chain of the compound file is broken");
    };
    // Allocation table sectors: 109 in the header, the rest in the extension chain.
    std::vector<std::uint32_t> fatSectorList;
    const std::uint32_t fatCount = Get32(file, 44);
    for (std::size_t i = 0; i < kHeaderDifat && fatSectorList.size() < fatCount; ++i)
        fatSectorList.push_back(Get32(file, 76 + 4 * i));
    std::uint32_t difat = Get32(file, 68);
    // guard caps the walk at sectorCount + 1 sectors so a looping chain raises EXlsFileError
    // instead of running forever.
    for (std::size_t guard = 0; difat != kEndOfChain && difat != kFreeSect && fatSectorList.size() < fatCount;
         ++guard) {
        checkSector(difat);
        if (guard > sectorCount) throw EXlsFileError("A sector chain of the compound file is broken");
        for (std::size_t k = 0; k < 127 && fatSectorList.size() < fatCount; ++k)
            fatSectorList.push_back(Get32(file, SectorOffset(difat) + 4 * k));
        difat = Get32(file, SectorOffset(difat) + 508);
    }
    std::vector<std::uint32_t> fat;
    for (std::uint32_t s : fatSectorList) {
        checkSector(s);
        for (std::size_t k = 0; k < 128; ++k)
            fat.push_back(Get32(file, SectorOffset(s) + 4 * k));
    }
    // Copies whole sectors until size is reached or the chain ends, then trims to size; an early
    // end raises EXlsFileError, and size 0 returns empty without reading a sector.
    auto readChain = [&](std::uint32_t start, std::size_t size) {
        std::string data;
        std::uint32_t s = start;
        for (std::size_t guard = 0; s != kEndOfChain && data.size() < size; ++guard) {
            checkSector(s);
            if (s >= fat.size() || guard > sectorCount)
                throw EXlsFileError("A sector chain of the compound file is broken");
            data.append(file, SectorOffset(s), kSector);
            s = fat[s];
        }
        if (data.size() < size) throw EXlsFileError("A stream of the compound file is cut short");
        data.resize(size);
        return data;
    };
    // The directory's size is not recorded: read its whole chain.
    std::string directory;
    for (std::uint32_t s = Get32(file, 48), guard = 0; s != kEndOfChain; s = fat.at(s), ++guard) {
        checkSector(s);
        if (guard > sectorCount) throw EXlsFileError("A sector chain of the compound file is broken");
        directory.append(file, SectorOffset(s), kSector);
    }
    const std::uint32_t cutoff = Get32(file, 56);
    for (std::size_t at = 0; at + 128 <= directory.size(); at += 128) {
        if (directory[at + 66] != 2) continue;
        // The length field is capped at 64 bytes and halved into 16-bit units, the last being the
        // terminator: 18 gives 8 characters. Only each unit's low byte is kept.
        const std::size_t nameChars = std::min<std::size_t>(Get16(directory, at + 64), 64) / 2;
        std::string entryName;
        for (std::size_t i = 0; i + 1 < nameChars; ++i)
            entryName += static_cast<char>(Get16(directory, at + 2 * i) & 0xFF);
        // Lengths must match as well as letters, which are compared through tolower.
        if (!std::equal(entryName.begin(), entryName.end(), name.begin(), name.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            continue;
        const std::uint32_t size = Get32(directory, at + 120);
        // A small stream is refused only when the header records a mini table; otherwise it is
        // read from regular sectors like any other.
        if (size < cutoff && Get32(file, 60) != kEndOfChain)
            throw EXlsFileError("The stream " + name + " is kept in the mini stream, which is not read");
        return readChain(Get32(directory, at + 116), size);
    }
    throw EXlsFileError("The compound file has no stream " + name);
}
