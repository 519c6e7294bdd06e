/*
 * Builds a version 3 compound file in memory with one stream under the root. compoundFileBytes
 * pads the stream and finds the FAT and DIFAT sector counts by repeating until they settle. It
 * then writes the header, stream sectors, directory, FAT and DIFAT into one zeroed buffer at
 * offsets from sectorAt. The put helpers write little-endian integers in place, so the buffer must
 * already have its final size.
 */
#include "client/ui/CompoundFile.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace qz::client {

namespace {

constexpr std::size_t kSector = 512;
constexpr std::size_t kIdsPerSector = kSector / 4;      // FAT entries per sector
constexpr std::size_t kHeaderDifat = 109;               // FAT sector ids kept in the header
constexpr std::size_t kMiniCutoff = 4096;
// These are the special FAT and directory values: free, end of chain, FAT sector, DIFAT sector,
// and no sibling or child.
constexpr std::uint32_t kFree = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD,
                        kDifSect = 0xFFFFFFFC, kNoStream = 0xFFFFFFFF;

void put16(std::string& b, std::size_t at, std::uint16_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// The count rounds up: 4096 bytes give 8 sectors and 4097 give 9.
std::size_t sectorsFor(std::size_t bytes) { return (bytes + kSector - 1) / kSector; }

// One 128-byte directory entry.
void putEntry(std::string& b, std::size_t at, std::string_view name, std::uint8_t type, std::uint32_t child,
              std::uint32_t start, std::uint32_t size) {
    // Each byte is widened to one UTF-16 unit, so only ASCII names come out right. The length
    // field counts bytes with the terminator: "Workbook" gives 18.
    for (std::size_t i = 0; i < name.size(); ++i) put16(b, at + 2 * i, std::uint8_t(name[i]));
    put16(b, at + 64, std::uint16_t(name.empty() ? 0 : 2 * (name.size() + 1)));
    b[at + 66] = char(type);
    // A used entry is marked black (1) and an unused one 0.
    b[at + 67] = char(type == 0 ? 0 : 1);  // black
    put32(b, at + 68, kNoStream);
    put32(b, at + 72, kNoStream);
    put32(b, at + 76, child);
    put32(b, at + 116, start);
    put32(b, at + 120, size);
}

}  // namespace

std::string compoundFileBytes(std::string_view streamName, std::string stream) {
    if (streamName.empty() || streamName.size() > 31) throw std::invalid_argument("stream name");
    // Padding to the cut-off keeps the stream in regular sectors, so the header can state that
    // there is no mini FAT.
    if (stream.size() < kMiniCutoff) stream.resize(kMiniCutoff, '\0');
    if (stream.size() > 0x7FFFFE00u) throw std::length_error("stream too large for a compound file");

    // Layout: stream sectors, one directory sector, FAT sectors, DIFAT sectors.
    const std::size_t streamSectors = sectorsFor(stream.size());
    std::size_t fat = 0, difat = 0;
    // FAT and DIFAT sectors must be counted among the sectors they map, so the loop repeats until
    // the counts settle. For a 4096-byte stream there are 8 sectors plus the directory, giving 9
    // and then 1 FAT; 10 sectors still need 1 FAT, so the loop stops with fat 1 and difat 0.
    for (;;) {
        const std::size_t total = streamSectors + 1 + fat + difat;
        const std::size_t needFat = (total + kIdsPerSector - 1) / kIdsPerSector;
        // Each DIFAT sector holds 127 FAT ids plus a next link, so this is ceil((needFat − 109) /
        // 127).
        const std::size_t needDifat = needFat > kHeaderDifat ? (needFat - kHeaderDifat + kIdsPerSector - 2) / (kIdsPerSector - 1) : 0;
        if (needFat == fat && needDifat == difat) break;
        fat = needFat;
        difat = needDifat;
    }
    const std::size_t dirSector = streamSectors, firstFat = dirSector + 1, firstDifat = firstFat + fat;
    const std::size_t total = firstDifat + difat;

    // The extra sector is the header; sector ids count from the first sector after it.
    std::string out(kSector * (1 + total), '\0');
    // Header.
    static constexpr unsigned char kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (std::size_t i = 0; i < 8; ++i) out[i] = char(kSignature[i]);
    put16(out, 24, 0x003E);  // minor version
    put16(out, 26, 0x0003);  // major version
    put16(out, 28, 0xFFFE);  // little endian
    put16(out, 30, 9);       // 512-byte sectors
    put16(out, 32, 6);       // 64-byte mini sectors
    put32(out, 44, std::uint32_t(fat));
    put32(out, 48, std::uint32_t(dirSector));
    put32(out, 56, kMiniCutoff);
    put32(out, 60, kEndOfChain);  // no mini FAT
    put32(out, 68, difat ? std::uint32_t(firstDifat) : kEndOfChain);
    put32(out, 72, std::uint32_t(difat));
    for (std::size_t i = 0; i < kHeaderDifat; ++i)
        put32(out, 76 + 4 * i, i < fat ? std::uint32_t(firstFat + i) : kFree);

    // Sector n starts at 512·(n + 1) because the header fills the first 512 bytes.
    auto sectorAt = [&](std::size_t sector) { return kSector * (1 + sector); };
    out.replace(sectorAt(0), stream.size(), stream);

    // Directory: the root and the stream; the other two entries unused.
    const std::size_t dir = sectorAt(dirSector);
    // The root's child is entry 1, the stream. Its start is end of chain and its size 0 because
    // there is no mini stream.
    putEntry(out, dir, "Root Entry", 5, 1, kEndOfChain, 0);
    putEntry(out, dir + 128, streamName, 2, kNoStream, 0, std::uint32_t(stream.size()));
    for (std::size_t e = 2; e < 4; ++e) putEntry(out, dir + 128 * e, {}, 0, kNoStream, 0, 0);

    // FAT.
    std::vector<std::uint32_t> table(fat * kIdsPerSector, kFree);
    // The stream's sectors are chained in order, the last one ending the chain.
    for (std::size_t s = 0; s < streamSectors; ++s) table[s] = s + 1 < streamSectors ? std::uint32_t(s + 1) : kEndOfChain;
    table[dirSector] = kEndOfChain;
    for (std::size_t i = 0; i < fat; ++i) table[firstFat + i] = kFatSect;
    for (std::size_t i = 0; i < difat; ++i) table[firstDifat + i] = kDifSect;
    // fat·128 entries cover every sector, since the loop sized fat to the total.
    for (std::size_t i = 0; i < table.size(); ++i) put32(out, sectorAt(firstFat) + 4 * i, table[i]);

    // DIFAT sectors: the FAT sector ids beyond the header's 109, 127 a sector, then the next.
    for (std::size_t d = 0; d < difat; ++d) {
        const std::size_t at = sectorAt(firstDifat + d);
        for (std::size_t i = 0; i < kIdsPerSector - 1; ++i) {
            const std::size_t fatIndex = kHeaderDifat + d * (kIdsPerSector - 1) + i;
            put32(out, at + 4 * i, fatIndex < fat ? std::uint32_t(firstFat + fatIndex) : kFree);
        }
        // The last slot links to the next DIFAT sector, or ends the chain after the last one.
        put32(out, at + 4 * (kIdsPerSector - 1), d + 1 < difat ? std::uint32_t(firstDifat + d + 1) : kEndOfChain);
    }
    return out;
}

}  // namespace qz::client
