/*
 * Checks the way from radio bytes to text and back. KissEncode and KissDecoder are tried against
 * each other and against fixed bytes, AX.25 addresses and frames against hand-built fields, and
 * monitor lines by a round trip through encoding and decoding. The decoder keeps its state between
 * Feed calls and appends finished frames to the caller's vector, so the same stream is fed whole
 * and in pieces. Most cases sit in tables, where an empty or null expectation stands for a refusal
 * or for a frame that is not UI. With VORN_AX25_ORACLE defined, address bytes are also compared
 * with the system's AX.25 library.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "byte_text.h"
#include "platform/kiss.h"

#ifdef VORN_AX25_ORACLE
#include <netax25/axlib.h>
#endif

// KISS framing and AX.25 frames. Expected bytes are worked out by hand: KISS wraps a
// frame in FEND (C0), puts a type byte first (port in the high nibble, command in the
// low one) and escapes C0 as DB DC and DB as DB DD. An AX.25 address is six
// characters shifted left one bit, blank-padded, and an SSID byte 0b F11S SSSE (F the
// H or C bit, S the SSID, E set on the last address).

namespace platform {
namespace {

using test_support::Bytes;

// ---- KISS encoding ----

struct EncodeCase {
    char const* name;
    int port;
    KissCommand command;
    std::string payload;
    std::string expected;
};

// PortFiveTxDelay gives the type byte 0x51: port 5 in the high nibble, command 1 in the low one,
// then 33 as 0x21. DC and DD stay as they are when they stand alone, because they mean something
// special only after DB.
std::vector<EncodeCase> const EncodeCases = {
    {"Plain", 0, KissCommand::Data, "AB", Bytes({0xC0, 0x00, 'A', 'B', 0xC0})},
    {"FendFirst", 0, KissCommand::Data, Bytes({0xC0, 'A'}), Bytes({0xC0, 0x00, 0xDB, 0xDC, 'A', 0xC0})},
    {"FendMiddle", 0, KissCommand::Data, Bytes({'A', 0xC0, 'B'}), Bytes({0xC0, 0x00, 'A', 0xDB, 0xDC, 'B', 0xC0})},
    {"FendLast", 0, KissCommand::Data, Bytes({'A', 0xC0}), Bytes({0xC0, 0x00, 'A', 0xDB, 0xDC, 0xC0})},
    {"FescFirst", 0, KissCommand::Data, Bytes({0xDB, 'A'}), Bytes({0xC0, 0x00, 0xDB, 0xDD, 'A', 0xC0})},
    {"FescLast", 0, KissCommand::Data, Bytes({'A', 0xDB}), Bytes({0xC0, 0x00, 'A', 0xDB, 0xDD, 0xC0})},
    {"EscapeBytesPlainAlone", 0, KissCommand::Data, Bytes({0xDC, 0xDD}), Bytes({0xC0, 0x00, 0xDC, 0xDD, 0xC0})},
    {"FescThenFend", 0, KissCommand::Data, Bytes({0xDB, 0xC0}), Bytes({0xC0, 0x00, 0xDB, 0xDD, 0xDB, 0xDC, 0xC0})},
    {"PortFiveTxDelay", 5, KissCommand::TxDelay, Bytes({33}), Bytes({0xC0, 0x51, 0x21, 0xC0})},
    {"FullDuplexOn", 0, KissCommand::FullDuplex, Bytes({1}), Bytes({0xC0, 0x05, 0x01, 0xC0})},
};

class KissEncoding : public testing::TestWithParam<EncodeCase> {};
TEST_P(KissEncoding, EscapesAndTypeByte) {
    auto const& c = GetParam();
    std::string const encoded = KissEncode(c.port, c.command, c.payload);
    EXPECT_EQ(encoded, c.expected);
    // What is encoded decodes back, however the bytes are split.
    for (size_t cut = 0; cut <= encoded.size(); ++cut) {
        // A new decoder and vector for each cut, so nothing left from one split can help or spoil
        // the next.
        KissDecoder decoder;
        std::vector<KissFrame> frames;
        decoder.Feed(std::string_view(encoded).substr(0, cut), frames);
        decoder.Feed(std::string_view(encoded).substr(cut), frames);
        ASSERT_EQ(frames.size(), 1u) << cut;
        EXPECT_EQ(frames[0].port, c.port);
        EXPECT_EQ(frames[0].command, static_cast<int>(c.command));
        EXPECT_EQ(frames[0].payload, c.payload);
    }
}
INSTANTIATE_TEST_SUITE_P(Kiss, KissEncoding, testing::ValuesIn(EncodeCases),
                         [](auto const& info) { return std::string(info.param.name); });

// ---- KISS decoding of streams ----

struct StreamCase {
    char const* name;
    std::string stream;
    std::vector<std::string> payloads;   // data frames of port 0, in order
};

// A FEND both closes one frame and opens the next, so frames may share it, and empty frames
// between FENDs yield nothing. A bad escape loses only the bytes up to the next FEND: after A, DB,
// x, B the frame with C still arrives. A frame with no closing FEND is not reported.
std::vector<StreamCase> const StreamCases = {
    {"BackToBackWithTwoFends", Bytes({0xC0, 0, 'A', 0xC0, 0xC0, 0, 'B', 0xC0}), {"A", "B"}},
    {"BackToBackSharingAFend", Bytes({0xC0, 0, 'A', 0xC0, 0, 'B', 0xC0}), {"A", "B"}},
    {"OnlyFends", Bytes({0xC0, 0xC0, 0xC0, 0xC0}), {}},
    {"NothingBeforeTheFirstFend", Bytes({'x', 'y', 0, 'Z', 0xC0, 0, 'A', 0xC0}), {"A"}},
    {"OpenFrameAtTheEndIsHeldBack", Bytes({0xC0, 0, 'A', 0xC0, 0, 'B'}), {"A"}},
    {"BadEscapeDropsOnlyItsFrame", Bytes({0xC0, 0, 'A', 0xDB, 'x', 'B', 0xC0, 0, 'C', 0xC0}), {"C"}},
    {"EscapeCutByFendDropsItsFrame", Bytes({0xC0, 0, 'A', 0xDB, 0xC0, 0, 'C', 0xC0}), {"C"}},
    {"AllEscapes", Bytes({0xC0, 0, 0xDB, 0xDC, 0xDB, 0xDD, 0xDB, 0xDC, 0xC0}), {Bytes({0xC0, 0xDB, 0xC0})}},
};

// The piece size must be above zero or the loop would not advance; the last piece may be shorter,
// since substr stops at the end. Port and command are checked here because the table lists only
// payloads.
std::vector<std::string> decode_all(KissDecoder& decoder, std::string_view stream, size_t piece) {
    std::vector<KissFrame> frames;
    for (size_t at = 0; at < stream.size(); at += piece) decoder.Feed(stream.substr(at, piece), frames);
    std::vector<std::string> payloads;
    for (auto const& f : frames) {
        EXPECT_EQ(f.port, 0);
        EXPECT_EQ(f.command, 0);
        payloads.push_back(f.payload);
    }
    return payloads;
}

class KissStreams : public testing::TestWithParam<StreamCase> {};
TEST_P(KissStreams, FramesWhole) {
    KissDecoder decoder;
    EXPECT_EQ(decode_all(decoder, GetParam().stream, GetParam().stream.size()), GetParam().payloads);
}
// Feeding single bytes puts each escape pair and type byte across separate calls, which a decoder
// that looked only inside one piece would get wrong.
TEST_P(KissStreams, FramesOneByteAtATime) {
    KissDecoder decoder;
    EXPECT_EQ(decode_all(decoder, GetParam().stream, 1), GetParam().payloads);
}
INSTANTIATE_TEST_SUITE_P(Kiss, KissStreams, testing::ValuesIn(StreamCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(KissDecoder, PortNibbleAndCommandKept) {
    KissDecoder decoder;
    std::vector<KissFrame> frames;
    // 0x30 is port 3 with command 0, 0xF2 is port 15 with command 2, and 0x3F is the question mark
    // expected as payload.
    decoder.Feed(Bytes({0xC0, 0x30, 'A', 0xC0, 0xC0, 0xF2, 0x3F, 0xC0}), frames);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].port, 3);
    EXPECT_EQ(frames[0].command, 0);
    EXPECT_EQ(frames[1].port, 15);
    EXPECT_EQ(frames[1].command, 2);
    EXPECT_EQ(frames[1].payload, "?");
}

TEST(KissDecoder, OverlongFrameDroppedAndTheNextOneKept) {
    KissDecoder decoder;
    std::vector<KissFrame> frames;
    // A payload of exactly MaxPayload bytes is still accepted; the limit is inclusive.
    std::string const longest(KissDecoder::MaxPayload, 'x');
    decoder.Feed(KissEncode(0, KissCommand::Data, longest), frames);
    // A lost closing FEND runs two frames together past the limit: both are gone, and
    // the FEND that finally comes starts clean again.
    decoder.Feed(Bytes({0xC0, 0}) + longest + Bytes({0, 'y', 0xC0, 0, 'z', 0xC0}), frames);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].payload, longest);
    EXPECT_EQ(frames[1].payload, "z");
}

TEST(KissDecoder, ResyncDropsTheFrameInProgress) {
    KissDecoder decoder;
    std::vector<KissFrame> frames;
    decoder.Feed(Bytes({0xC0, 0, 'A', 'B'}), frames);
    // From here the decoder ignores bytes until a FEND, so 'C' is skipped. Without the call, the
    // pieces on both sides of the gap would join into a false frame "ABC".
    decoder.Resync();   // bytes were lost here
    decoder.Feed(Bytes({'C', 0xC0, 0, 'D', 0xC0}), frames);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].payload, "D");
}

// ---- AX.25 addresses ----

struct AddressCase {
    char const* text;
    // Both end up in the seventh byte: flag sets the top bit, 0x80, and last sets the lowest,
    // 0x01.
    bool flag, last;
    std::string expected;   // empty: not an address
};

// The last byte starts from 0x60 and adds the SSID shifted left one bit: for -7 that is 0x60 +
// 0x0E = 0x6E. With -15, flag and last it is 0x60 + 0x1E + 0x80 + 0x01 = 0xFF. Refused are calls
// that are empty or longer than six characters, an SSID above 15 or not a number, and blanks or a
// star inside the call.
std::vector<AddressCase> const AddressCases = {
    // N=4E 0=30 C=43 A=41 L=4C, blank 20; each shifted left one bit
    {"N0CALL", false, false, Bytes({0x9C, 0x60, 0x86, 0x82, 0x98, 0x98, 0x60})},
    {"N0CALL", false, true, Bytes({0x9C, 0x60, 0x86, 0x82, 0x98, 0x98, 0x61})},
    {"n0call-7", false, false, Bytes({0x9C, 0x60, 0x86, 0x82, 0x98, 0x98, 0x6E})},
    {"N0CALL-15", true, true, Bytes({0x9C, 0x60, 0x86, 0x82, 0x98, 0x98, 0xFF})},
    // W=57 I=49 D=44 E=45 2=32
    {"WIDE2-2", true, false, Bytes({0xAE, 0x92, 0x88, 0x8A, 0x64, 0x40, 0xE4})},
    {"VORN", false, false, Bytes({0xAC, 0x9E, 0xA4, 0x9C, 0x40, 0x40, 0x60})},
    {"A", false, false, Bytes({0x82, 0x40, 0x40, 0x40, 0x40, 0x40, 0x60})},
    {"", false, false, ""},
    {"N0CALLX", false, false, ""},
    {"N0CALL-16", false, false, ""},
    {"N0CALL-", false, false, ""},
    {"N0CALL-1A", false, false, ""},
    {"N0-CALL", false, false, ""},
    {"N0 CAL", false, false, ""},
    {"N0CAL*", false, false, ""},
    {"-1", false, false, ""},
};

class Ax25Addresses : public testing::TestWithParam<AddressCase> {};
TEST_P(Ax25Addresses, BytesOfTheAddressField) {
    auto const& c = GetParam();
    auto address = ParseAx25Call(c.text);
    if (c.expected.empty()) {
        EXPECT_FALSE(address) << c.text;
        return;
    }
    ASSERT_TRUE(address) << c.text;
    // The text of a call has no place for the flag, so the caller sets it on the parsed address.
    // The last mark is passed separately, because it depends on where the address stands in a
    // frame.
    address->flag = c.flag;
    auto field = Ax25AddressBytes(*address, c.last);
    EXPECT_EQ(std::string(field.begin(), field.end()), c.expected);
}
// No name generator here: the texts hold dashes, blanks and even nothing, which are not valid in
// test names, so the cases are numbered.
INSTANTIATE_TEST_SUITE_P(Ax25, Ax25Addresses, testing::ValuesIn(AddressCases));

#ifdef VORN_AX25_ORACLE
// The system's AX.25 library writes the same call and SSID bits (it leaves the
// reserved, flag and extension bits to the caller).
TEST(Ax25Addresses, AgreeWithTheSystemLibrary) {
    for (char const* text : {"N0CALL", "N0CALL-7", "WIDE2-2", "VORN", "A", "KB2DEF-15", "RELAY"}) {
        char oracle[7] = {};
        ASSERT_EQ(ax25_aton_entry(text, oracle), 0) << text;
        // The result is dereferenced without a check, so the list above may hold only calls that
        // parse.
        auto ours = Ax25AddressBytes(*ParseAx25Call(text), false);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(ours[i], static_cast<uint8_t>(oracle[i])) << text << " " << i;
        // 0x1E keeps bits 1 to 4, the SSID; the bits around it are the ones the library leaves
        // alone. The six character bytes above are compared whole.
        EXPECT_EQ(ours[6] & 0x1E, static_cast<uint8_t>(oracle[6]) & 0x1E) << text;
    }
}
#endif

// ---- AX.25 frames ----

std::string const Dest = Bytes({0xAC, 0x9E, 0xA4, 0x9C, 0x40, 0x40, 0xE0});       // VORN, C bit
std::string const Source = Bytes({0x9C, 0x60, 0x86, 0x82, 0x98, 0x98, 0x6E});     // N0CALL-7
// Equal to Source but for the lowest bit of the final byte, 0x6F instead of 0x6E, which ends the
// address list. A frame built from these pieces needs such a last address before its control byte.
std::string const SourceLast = Bytes({0x9C, 0x60, 0x86, 0x82, 0x98, 0x98, 0x6F});
std::string const RelayDone = Bytes({0xA4, 0x8A, 0x98, 0x82, 0xB2, 0x40, 0xE0});  // RELAY, H bit
std::string const Relay = Bytes({0xA4, 0x8A, 0x98, 0x82, 0xB2, 0x40, 0x60});
std::string const WideLast = Bytes({0xAE, 0x92, 0x88, 0x8A, 0x64, 0x40, 0x65});   // WIDE2-2, last
// WideLast with the H bit added: 0x65 + 0x80 = 0xE5.
std::string const WideDoneLast = Bytes({0xAE, 0x92, 0x88, 0x8A, 0x64, 0x40, 0xE5});
// Control byte 03 marks an unnumbered information frame, and protocol byte F0 means no layer 3
// protocol.
std::string const Ui = Bytes({0x03, 0xF0});

struct FrameCase {
    char const* name;
    std::string frame;
    char const* monitor;   // nullptr: dropped; "": decoded but not a UI frame
};

// The star in a monitor line goes to the last digipeater with its H bit set, so when both have
// repeated only WIDE2-2 carries it. Control 0x13 is 0x03 with the poll bit 0x10 and still counts
// as UI. The information ends at the first CR or LF, so one frame cannot yield two lines. Eight
// digipeaters, ten addresses in all, are accepted and a ninth is refused.
std::vector<FrameCase> const FrameCases = {
    {"NoDigipeaters", Dest + SourceLast + Ui + ">hello", "N0CALL-7>VORN:>hello"},
    {"FirstRepeated", Dest + Source + RelayDone + WideLast + Ui + "!x", "N0CALL-7>VORN,RELAY*,WIDE2-2:!x"},
    {"BothRepeated", Dest + Source + RelayDone + WideDoneLast + Ui + "!x", "N0CALL-7>VORN,RELAY,WIDE2-2*:!x"},
    {"NoneRepeated", Dest + Source + Relay + WideLast + Ui + "!x", "N0CALL-7>VORN,RELAY,WIDE2-2:!x"},
    {"PollBitUi", Dest + SourceLast + Bytes({0x13, 0xF0}) + "x", "N0CALL-7>VORN:x"},
    {"EmptyInfo", Dest + SourceLast + Ui, "N0CALL-7>VORN:"},
    {"InfoEndsAtCr", Dest + SourceLast + Ui + "one\rN9EVIL>VORN:two", "N0CALL-7>VORN:one"},
    {"InfoEndsAtLf", Dest + SourceLast + Ui + "one\ntwo", "N0CALL-7>VORN:one"},
    {"OtherPid", Dest + SourceLast + Bytes({0x03, 0xCC}) + "ip", "N0CALL-7>VORN:ip"},
    {"Sabm", Dest + SourceLast + Bytes({0x3F}), ""},
    {"IFrame", Dest + SourceLast + Bytes({0x00, 0xF0}) + "text", ""},
    {"OneAddress", SourceLast + Ui + "x", nullptr},
    {"NoLastAddress", Dest + Source + Relay, nullptr},
    {"EndsInsideAddress", Dest + SourceLast.substr(0, 4), nullptr},
    {"NoControl", Dest + SourceLast, nullptr},
    {"UiWithoutPid", Dest + SourceLast + Bytes({0x03}), nullptr},
    {"LowerCaseCall", Bytes({0xEC, 0x9E, 0xA4, 0x9C, 0x40, 0x40, 0xE0}) + SourceLast + Ui, nullptr},
    {"BlankInsideCall", Bytes({0xAC, 0x40, 0xA4, 0x9C, 0x40, 0x40, 0xE0}) + SourceLast + Ui, nullptr},
    {"BlankCall", Bytes({0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0xE0}) + SourceLast + Ui, nullptr},
    {"ExtensionBitInCall", Bytes({0xAD, 0x9E, 0xA4, 0x9C, 0x40, 0x40, 0xE0}) + SourceLast + Ui, nullptr},
    {"ElevenAddresses", Dest + Source + Relay + Relay + Relay + Relay + Relay + Relay + Relay + Relay + WideLast + Ui,
     nullptr},
    {"EightDigipeaters", Dest + Source + Relay + Relay + Relay + Relay + Relay + Relay + Relay + WideLast + Ui + "x",
     "N0CALL-7>VORN,RELAY,RELAY,RELAY,RELAY,RELAY,RELAY,RELAY,WIDE2-2:x"},
    {"LongestInfo", Dest + Source + Relay + Relay + Relay + Relay + Relay + Relay + Relay + WideLast + Ui +
                        std::string(Ax25MaxInfo, 'x'),
     ""},   // checked below by length
    {"InfoOverTheMaximum", Dest + SourceLast + Ui + std::string(Ax25MaxInfo + 1, 'x'), nullptr},
    {"OverTheMaximum", Dest + Source + Relay + Relay + Relay + Relay + Relay + Relay + Relay + WideLast + Ui +
                           std::string(Ax25MaxInfo + 1, 'x'),
     nullptr},
};

class Ax25Frames : public testing::TestWithParam<FrameCase> {};
TEST_P(Ax25Frames, DecodedToTheMonitorLine) {
    auto const& c = GetParam();
    auto frame = Ax25Decode(c.frame);
    if (!c.monitor) {
        EXPECT_FALSE(frame);
        return;
    }
    ASSERT_TRUE(frame);
    // Has to come before the check for an empty monitor text: this case leaves the text empty too,
    // but it is a UI frame and is judged by its sizes.
    if (std::string(c.name) == "LongestInfo") {
        EXPECT_EQ(frame->info.size(), Ax25MaxInfo);
        // Ten addresses of seven bytes, control and protocol make 72 bytes, and Ax25MaxInfo comes
        // on top.
        EXPECT_EQ(c.frame.size(), Ax25MaxFrame);
        return;
    }
    if (!*c.monitor) {
        EXPECT_FALSE(frame->IsUi());
        return;
    }
    ASSERT_TRUE(frame->IsUi());
    EXPECT_EQ(Ax25MonitorLine(*frame), c.monitor);
}
INSTANTIATE_TEST_SUITE_P(Ax25, Ax25Frames, testing::ValuesIn(FrameCases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(Ax25Frames, EncodedAsACommandFrame) {
    // No flag is set here, yet the expected destination ends in 0xE0 with the C bit and the source
    // in 0x6E without it, the pair that marks a command. The encoder also puts the end mark on the
    // final digipeater.
    Ax25Frame frame;
    frame.source = *ParseAx25Call("N0CALL-7");
    frame.destination = *ParseAx25Call("VORN");
    frame.digipeaters = {*ParseAx25Call("RELAY"), *ParseAx25Call("WIDE2-2")};
    frame.info = "!x";
    EXPECT_EQ(Ax25Encode(frame), Dest + Source + Relay + WideLast + Ui + "!x");
    // Marks RELAY as having repeated the frame; only its last byte changes, from 0x60 to 0xE0.
    frame.digipeaters[0].flag = true;
    EXPECT_EQ(Ax25Encode(frame), Dest + Source + RelayDone + WideLast + Ui + "!x");
}

struct LineCase {
    char const* line;
    // Only null or not null counts; the word "bad" is not compared with anything.
    char const* back;   // nullptr: not a frame
};
std::vector<LineCase> const LineCases = {
    {"N0CALL-7>VORN,RELAY*,WIDE2-2:!4903.50N/07201.75W-", nullptr},
    {"N0CALL>VORN,RELAY,WIDE*:>both repeated", nullptr},
    {"N0CALL>VORN:>colon: in the text", nullptr},
    {"N0CALL>VORN:", nullptr},
    {"W1XYZ>VORN,TOOLONGCALL:x", "bad"},
    {"W1XYZ>VORN,:x", "bad"},
    {"W1XYZ VORN:x", "bad"},
    {"W1XYZ:x>y", "bad"},
    {"W1XYZ>VORN,A,B,C,D,E,F,G,H,I:x", "bad"},
    {"cmd:", "bad"},
};
class Ax25Lines : public testing::TestWithParam<LineCase> {};
TEST_P(Ax25Lines, MonitorLinesRoundTrip) {
    auto frame = Ax25FromMonitorLine(GetParam().line);
    if (GetParam().back) {
        EXPECT_FALSE(frame) << GetParam().line;
        return;
    }
    ASSERT_TRUE(frame) << GetParam().line;
    // Going through the encoded bytes shows that calls, SSIDs, the star and the text all survive
    // in the frame itself, not just in the parsed structure.
    auto decoded = Ax25Decode(Ax25Encode(*frame));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(Ax25MonitorLine(*decoded), GetParam().line);
}
INSTANTIATE_TEST_SUITE_P(Ax25, Ax25Lines, testing::ValuesIn(LineCases));

}  // namespace
}  // namespace platform
