/*
 * Tests the binary encoding of messages, values and frames. Every request and reply message must
 * decode to an equal message, each value must keep its type, and floats must keep their exact
 * bits. Unassigned field values must stay distinct from null ones. FrameReader must reassemble
 * frames however the bytes are chunked, refuse oversized frames from the length prefix alone, and
 * charge the bytes it buffers to a FrameBudget. Decoders must throw WireError on every truncation,
 * on out-of-range tags, kinds and versions, on counts that the remaining bytes cannot hold, and on
 * trailing bytes.
 */
#include "common/Wire.h"

#include "tests/common/WireSamples.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>

namespace qz::wire {
namespace {

using test::everyColumnKind;
using test::everyValue;

template <class T>
void expectRoundTrip(const T& message, const char* name) {
    SCOPED_TRACE(name);
    // The comparison needs operator== on T; SCOPED_TRACE puts the message's name on any failure.
    EXPECT_EQ(decode<T>(encode(message)), message);
}

TEST(WireTest, EveryMessageRoundTrips) {
    expectRoundTrip(HelloRequest{"XeuS.DatasBb"}, "Hello");
    expectRoundTrip(test::sampleGetRecords(), "GetRecords");
    expectRoundTrip(FetchNextRequest{9, 100}, "FetchNext");
    // The top of the 32-bit range must survive.
    expectRoundTrip(CloseCursorRequest{0xFFFFFFFF}, "CloseCursor");
    expectRoundTrip(test::sampleExecute(), "Execute");
    expectRoundTrip(test::sampleApply(), "ApplyUpdates");
    expectRoundTrip(test::sampleCall(), "Call");
    expectRoundTrip(test::sampleBatch(), "ExecuteBatch");
    expectRoundTrip(test::sampleFetchBlobs(), "FetchBlobs");
    expectRoundTrip(ErrorReply{"表 ZD_Goods 不存在"}, "Error");
    expectRoundTrip(test::samplePacket(), "DataPacket");
    // A negative count must come back negative, so the field is encoded as signed.
    expectRoundTrip(RowsAffectedReply{-5}, "RowsAffected");
    expectRoundTrip(test::sampleApplyResult(), "ApplyResult");
    expectRoundTrip(test::sampleCallResult(), "CallResult");
    expectRoundTrip(test::sampleBatchResult(), "BatchResult");
    expectRoundTrip(BlobValuesReply{everyValue()}, "BlobValues");
}

TEST(WireTest, EveryValueKeepsItsType) {
    for (const Value& v : everyValue()) {
        const Value back = decode<Value>(encode(v));
        // The type is checked on its own, apart from equality.
        EXPECT_EQ(back.type(), v.type()) << v.asText();
        EXPECT_EQ(back, v) << v.asText();
    }
}

TEST(WireTest, FloatsTravelAsTheirBits) {
    // These are compared as raw bits because == cannot tell -0.0 from 0.0 and is false for any
    // NaN.
    const double values[] = {-0.0, std::numeric_limits<double>::quiet_NaN(), std::bit_cast<double>(0x7FF0000000000123ull),
                             1.0 / 3};
    for (double d : values) {
        const Value back = decode<Value>(encode(Value(d)));
        ASSERT_EQ(back.type(), Value::Type::Float);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back.asFloat()), std::bit_cast<std::uint64_t>(d));
        const Value date = decode<Value>(encode(Value(DateTime{d})));
        // A DateTime serial must keep the same bits as a plain float.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(date.dateTime().serial), std::bit_cast<std::uint64_t>(d));
    }
}

TEST(WireTest, FieldValueKeepsUnassignedApartFromNull) {
    const std::vector<FieldValue> fields = {std::nullopt, Value(), Value(0), Value("")};
    const auto back = decode<std::vector<FieldValue>>(encode(fields));
    ASSERT_EQ(back.size(), fields.size());
    // An unassigned entry must not come back as an assigned null.
    EXPECT_FALSE(back[0].has_value());
    ASSERT_TRUE(back[1].has_value());
    EXPECT_TRUE(back[1]->isNull());
    ASSERT_TRUE(back[2].has_value());
    EXPECT_EQ(back[2]->type(), Value::Type::Integer);
    ASSERT_TRUE(back[3].has_value());
    EXPECT_EQ(back[3]->type(), Value::Type::Text);
}

TEST(WireTest, ZeroRowPacketKeepsItsTypedColumns) {
    DataPacket empty;
    empty.columns = everyColumnKind();
    // With no rows, the decoded column list is the only source of the column kinds, so it must
    // come back whole.
    const DataPacket back = decode<DataPacket>(encode(empty));
    EXPECT_TRUE(back.rows.empty());
    EXPECT_EQ(back.columns, empty.columns);
}

TEST(WireTest, PacketRowOfWrongWidthIsRefused) {
    DataPacket p = test::samplePacket();
    // Drops one value from the middle row, so that row is narrower than the column list.
    p.rows[1].pop_back();
    EXPECT_THROW(encode(p), WireError);
}

TEST(WireTest, FramesComeOutWholeWhateverTheChunking) {
    // The Ok frame has an empty body, and request id 0xFFFFFFFE tests the top of the id range.
    const std::vector<Frame> frames = {
        {MessageType::Hello, 1, encode(HelloRequest{"XeuS.datas"})},
        {MessageType::Ok, 1, ""},
        {MessageType::DataPacket, 0xFFFFFFFE, encode(test::samplePacket())},
        {MessageType::Error, 3, encode(ErrorReply{"x"})},
    };
    std::string stream;
    for (const Frame& f : frames) stream += encodeFrame(f.type, f.requestId, f.body);

    // A chunk of 1 splits every prefix and header apart, 7 cuts across frame boundaries, and the
    // whole stream in one feed makes pop return several frames from one buffer, hence the while
    // loop.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, stream.size()}) {
        SCOPED_TRACE(chunk);
        FrameReader reader;
        std::vector<Frame> got;
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            reader.feed(stream.data() + at, std::min(chunk, stream.size() - at));
            while (auto f = reader.pop()) got.push_back(std::move(*f));
        }
        EXPECT_EQ(got, frames);
        // No partial bytes may remain once all four frames are out.
        EXPECT_FALSE(reader.midFrame());
    }
}

TEST(WireTest, FiveMegabyteBlobPassesThroughAFrame) {
    DataPacket p;
    p.columns = {{"TP", FieldKind::Blob, 0, 0, false, false}};
    // The blob is 5 MiB plus 3 bytes, fed 64 KiB at a time below.
    p.rows = {{Value(Blob{test::binaryBytes(5 * 1024 * 1024 + 3)})}};
    const std::string stream = encodeFrame(MessageType::DataPacket, 8, encode(p));

    FrameReader reader;
    std::optional<Frame> frame;
    for (std::size_t at = 0; at < stream.size(); at += 65536) {
        // The frame must not come out before the last chunk has arrived; this checks the previous
        // iteration's pop.
        ASSERT_FALSE(frame.has_value());
        reader.feed(stream.data() + at, std::min<std::size_t>(65536, stream.size() - at));
        frame = reader.pop();
    }
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(decode<DataPacket>(frame->body), p);
}

TEST(WireTest, FrameLimit) {
    // The body is one byte over kMaxFrameBytes - kFrameHeaderBytes, so the limit covers header
    // plus body.
    EXPECT_THROW(encodeFrame(MessageType::Call, 1, std::string(kMaxFrameBytes - kFrameHeaderBytes + 1, 'x')),
                 WireError);

    // Only the 4-byte length prefix is written, with no header or body after it.
    auto prefix = [](std::uint32_t length) {
        Writer w;
        w.u32(length);
        return w.take();
    };
    FrameReader atLimit;
    const std::string limit = prefix(kMaxFrameBytes);
    atLimit.feed(limit.data(), limit.size());
    EXPECT_FALSE(atLimit.pop().has_value());  // waits for the payload
    EXPECT_TRUE(atLimit.midFrame());

    // Refused from the prefix alone, before any payload is buffered.
    for (std::uint32_t length : {kMaxFrameBytes + 1, 0xFFFFFFFFu, 0u, std::uint32_t{kFrameHeaderBytes - 1}}) {
        // The cases are one over the limit, the maximum u32, and lengths too short to hold the
        // header (0 and kFrameHeaderBytes - 1).
        FrameReader reader;
        const std::string p = prefix(length);
        reader.feed(p.data(), p.size());
        EXPECT_THROW(reader.pop(), WireError) << length;
    }
}

// The reader holds what arrived, never what a prefix announces, and charges it to its budget.
TEST(WireTest, FrameReaderGrowsWithTheBytesThatArrive) {
    Writer w;
    w.u32(kMaxFrameBytes);
    // The prefix announces kMaxFrameBytes, but only 1000 bytes follow it.
    const std::string announced = w.take() + std::string(1000, 'x');
    FrameBudget budget(1024 * 1024, std::chrono::milliseconds(0));
    {
        FrameReader reader;
        reader.setBudget(&budget);
        reader.feed(announced.data(), announced.size());
        EXPECT_FALSE(reader.pop().has_value());
        // Capacity stays below 64 KiB even though the prefix announced far more.
        EXPECT_LT(reader.capacity(), 64u * 1024);
        // The charge to the budget equals the reader's capacity exactly.
        EXPECT_EQ(budget.inUse(), reader.capacity());

        // Beyond the budget the reader refuses and keeps what it had.
        const std::string more(2 * 1024 * 1024, 'y');
        // Two MiB more would go past the 1 MiB budget, so feed throws, reporting the length the
        // prefix announced.
        try {
            reader.feed(more.data(), more.size());
            ADD_FAILURE() << "the reader went beyond its budget";
        } catch (const FrameRefused& e) {
            EXPECT_EQ(e.reason(), FrameRefused::Reason::NoMemory);
            EXPECT_EQ(e.length(), kMaxFrameBytes);
        }
        // The refused feed leaves no charge beyond the budget's total.
        EXPECT_LE(budget.inUse(), budget.total());
    }
    EXPECT_EQ(budget.inUse(), 0u);  // given back with the reader

    // A smaller limit refuses at the prefix; a whole frame within it passes.
    FrameReader small;
    // A 94-byte body gives a length of 100 (6 header bytes plus the body), which fits; a 95-byte
    // body gives 101.
    small.setMaxFrameBytes(100);
    const std::string fits = encodeFrame(MessageType::Call, 1, std::string(94, 'z'));
    const std::string over = encodeFrame(MessageType::Call, 2, std::string(95, 'z'));
    small.feed(fits.data(), fits.size());
    EXPECT_EQ(small.pop()->body.size(), 94u);
    // Only the prefix of the oversized frame is fed, so the refusal comes before any body arrives.
    small.feed(over.data(), kLengthPrefixBytes);
    try {
        small.pop();
        ADD_FAILURE() << "a frame beyond the reader's limit passed";
    } catch (const FrameRefused& e) {
        EXPECT_EQ(e.reason(), FrameRefused::Reason::TooLarge);
        EXPECT_EQ(e.length(), 101u);
    }
}

TEST(WireTest, CountsAreCheckedAgainstTheRemainingBytes) {
    Writer w;
    w.u32(3);
    w.i64(0);
    // count(n) throws when 3 * n exceeds the 8 bytes that remain: n = 1 needs 3 and n = 2 needs 6,
    // which fit, while n = 3 needs 9 and n = 8 needs 24, which do not.
    const std::string bytes = w.take();  // a count of 3, then 8 bytes
    struct Case {
        std::size_t minElementBytes;
        bool fits;
    };
    for (const Case c : {Case{1, true}, Case{2, true}, Case{3, false}, Case{8, false}}) {
        Reader r(bytes);
        if (c.fits)
            EXPECT_EQ(r.count(c.minElementBytes), 3u);
        else
            EXPECT_THROW(r.count(c.minElementBytes), WireError) << c.minElementBytes;
    }
}

// A message body and the decoder of its type.
struct Sample {
    const char* name;
    std::string body;
    // The decoder is type-erased and discards what it decodes; only whether it throws matters.
    std::function<void(std::string_view)> decode;
};

template <class T>
Sample sample(const char* name, const T& message) {
    // The lambda captures nothing; T is fixed by the instantiation.
    return {name, encode(message), [](std::string_view b) { wire::decode<T>(b); }};
}

std::vector<Sample> samples() {
    return {
        sample("Hello", HelloRequest{"XeuS.datas"}),
        sample("GetRecords", test::sampleGetRecords()),
        sample("FetchNext", FetchNextRequest{1, 2}),
        sample("Execute", test::sampleExecute()),
        sample("ApplyUpdates", test::sampleApply()),
        sample("Call", test::sampleCall()),
        sample("ExecuteBatch", test::sampleBatch()),
        sample("FetchBlobs", test::sampleFetchBlobs()),
        sample("DataPacket", test::samplePacket()),
        sample("ApplyResult", test::sampleApplyResult()),
        sample("CallResult", test::sampleCallResult()),
        sample("BatchResult", test::sampleBatchResult()),
        sample("BlobValues", BlobValuesReply{everyValue()}),
    };
}

TEST(WireTest, EveryTruncationThrows) {
    for (const Sample& s : samples()) {
        // The full body must decode before its cuts are tried, so a failure here is not mistaken
        // for a truncation check.
        ASSERT_NO_THROW(s.decode(s.body)) << s.name;
        for (std::size_t n = 0; n < s.body.size(); ++n)
            EXPECT_THROW(s.decode(std::string_view(s.body).substr(0, n)), WireError) << s.name << " cut at " << n;
    }
    const std::string frame = encodeFrame(MessageType::Call, 5, encode(test::sampleCall()));
    const std::string_view payload = std::string_view(frame).substr(kLengthPrefixBytes);
    // Every cut of the payload shorter than the header must fail.
    for (std::size_t n = 0; n < kFrameHeaderBytes; ++n)
        EXPECT_THROW(decodePayload(payload.substr(0, n)), WireError) << n;
}

TEST(WireTest, MalformedInputsThrow) {
    auto bytes = [](std::function<void(Writer&)> fill) {
        Writer w;
        fill(w);
        return w.take();
    };
    auto payload = [](std::uint8_t version, std::uint8_t type) {
        // The version byte and the type byte are followed by four more bytes, making a whole
        // header with no body.
        return std::string{static_cast<char>(version), static_cast<char>(type), 0, 0, 0, 1};
    };
    auto asPayload = [](std::string_view b) { decodePayload(b); };
    auto asValue = [](std::string_view b) { decode<Value>(b); };
    auto asField = [](std::string_view b) { decode<FieldValue>(b); };
    auto asValues = [](std::string_view b) { decode<std::vector<Value>>(b); };
    auto asRows = [](std::string_view b) { decode<std::vector<ChangeRow>>(b); };

    const std::string validColumn = encode(ColumnMeta{"ID", FieldKind::Integer, 4, pfInKey, true, false});
    std::string badKind = validColumn;
    // The kind byte sits at offset 6: the 4-byte string length plus the two bytes of the name. It
    // is set one past the last kind.
    badKind[4 + 2] = static_cast<char>(static_cast<int>(FieldKind::DateTime) + 1);  // after the name "ID"
    std::string badBool = validColumn;
    // The last byte is a boolean, and 2 is neither 0 nor 1.
    badBool.back() = 2;
    std::string wideRow = encode(test::samplePacket());

    // 0xFF is refused as a plain value, though a FieldValue uses it to mark an unassigned field.
    // The string cases declare more bytes than follow: 0xFFFFFFFF, then 3 with only 2 present. The
    // huge counts must fail against the few remaining bytes before any allocation for them.
    const Sample cases[] = {
        {"wrong version", payload(kProtocolVersion + 1, 1), asPayload},
        {"version 0", payload(0, 1), asPayload},
        {"message type 0", payload(kProtocolVersion, 0), asPayload},
        {"message type between requests and replies", payload(kProtocolVersion, 10), asPayload},
        {"message type after the replies", payload(kProtocolVersion, 72), asPayload},
        {"value tag 7", std::string(1, '\x07'), asValue},
        {"unassigned tag as a plain value", std::string(1, '\xFF'), asValue},
        {"field tag 0x80", std::string(1, '\x80'), asField},
        {"field kind out of range", badKind, [](std::string_view b) { decode<ColumnMeta>(b); }},
        {"boolean byte 2", badBool, [](std::string_view b) { decode<ColumnMeta>(b); }},
        {"update kind 0", bytes([](Writer& w) { w.u32(1), w.u8(0), w.u32(0), w.u32(0); }), asRows},
        {"update kind 4", bytes([](Writer& w) { w.u32(1), w.u8(4), w.u32(0), w.u32(0); }), asRows},
        {"string longer than the message", bytes([](Writer& w) { w.u8(4), w.u32(0xFFFFFFFF); }), asValue},
        {"string one byte too long", bytes([](Writer& w) { w.u8(4), w.u32(3), w.u8('a'), w.u8('b'); }), asValue},
        {"huge value count", bytes([](Writer& w) { w.u32(0xFFFFFFFF), w.u8(0); }), asValues},
        {"huge row count", bytes([](Writer& w) { w.u32(0x40000000), w.u32(0); }), asRows},
        {"huge packet column count", bytes([](Writer& w) { w.u32(0x10000000), w.u32(0); }),
         [](std::string_view b) { decode<DataPacket>(b); }},
        {"packet rows wider than its columns", bytes([](Writer& w) {
             w.u32(0);                 // no columns
             w.u32(1), w.u32(1), w.u8(0);  // one row with one null
             // This completes the packet after its rows, so the row wider than the zero columns is
             // the only fault.
             w.u32(0), w.u8(1), w.u8(0);
         }),
         [](std::string_view b) { decode<DataPacket>(b); }},
        {"trailing byte", encode(Value(5)) + '\0', asValue},
        {"trailing byte after a packet", wideRow + '\0', [](std::string_view b) { decode<DataPacket>(b); }},
    };
    // Each case must throw WireError specifically; any other exception fails the expectation.
    for (const Sample& c : cases) EXPECT_THROW(c.decode(c.body), WireError) << c.name;
}

}  // namespace
}  // namespace qz::wire
