// libFuzzer harness of the frame reader and the message decoders. Whatever the bytes, decoding
// either throws WireError or gives a message that encodes back to the very same bytes.
#include "common/Wire.h"

#include <cstdlib>

using namespace qz::wire;

namespace {

template <class T>
void check(const std::string& body) {
    T message;
    try {
        message = decode<T>(body);
    } catch (const WireError&) {
        return;
    }
    if (encode(message) != body) std::abort();
}

void checkBody(const Frame& frame) {
    switch (frame.type) {
        case MessageType::Hello: return check<HelloRequest>(frame.body);
        case MessageType::GetRecords: return check<GetRecordsRequest>(frame.body);
        case MessageType::FetchNext: return check<FetchNextRequest>(frame.body);
        case MessageType::CloseCursor: return check<CloseCursorRequest>(frame.body);
        case MessageType::Execute: return check<ExecuteRequest>(frame.body);
        case MessageType::ApplyUpdates: return check<ApplyRequest>(frame.body);
        case MessageType::Call: return check<CallRequest>(frame.body);
        case MessageType::ExecuteBatch: return check<BatchRequest>(frame.body);
        case MessageType::FetchBlobs: return check<FetchBlobsRequest>(frame.body);
        case MessageType::Ok: return;
        case MessageType::Error: return check<ErrorReply>(frame.body);
        case MessageType::DataPacket: return check<DataPacket>(frame.body);
        case MessageType::RowsAffected: return check<RowsAffectedReply>(frame.body);
        case MessageType::ApplyResult: return check<ApplyResult>(frame.body);
        case MessageType::CallResult: return check<CallResult>(frame.body);
        case MessageType::BatchResult: return check<BatchResult>(frame.body);
        case MessageType::BlobValues: return check<BlobValuesReply>(frame.body);
    }
    std::abort();  // the frame reader let an unknown type through
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks how the rest arrives: in chunks of 1 to 256 bytes.
    const std::size_t chunk = std::size_t{data[0]} + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;
    FrameReader reader;
    try {
        for (std::size_t at = 0; at < length; at += chunk) {
            reader.feed(bytes + at, std::min(chunk, length - at));
            while (auto frame = reader.pop()) checkBody(*frame);
        }
    } catch (const WireError&) {
    }
    return 0;
}
