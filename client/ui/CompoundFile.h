// The compound file container of legacy Office documents (version 3: 512-byte sectors), holding
// one stream under the root. Streams shorter than the mini-stream cut-off (4,096 bytes) are padded
// to it with zeros, so that the stream always lives in regular sectors and no mini stream is
// needed. Files of any size get as many FAT and DIFAT sectors as they need.
#pragma once

#include <string>
#include <string_view>

namespace qz::client {

// The whole file: header, the stream's sectors, one directory sector, the FAT and DIFAT sectors.
// streamName is ASCII of at most 31 characters ("Workbook").
std::string compoundFileBytes(std::string_view streamName, std::string stream);

}  // namespace qz::client
