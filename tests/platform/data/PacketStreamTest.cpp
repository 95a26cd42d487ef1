/*
 * Tests the byte form of data packets: the loader must refuse any truncated or corrupted input
 * with an EDataPacketError whose message starts with a fixed prefix and names the offset, row and
 * field where known; the saver refuses values and parameter counts the format cannot carry;
 * nesting has a depth limit; packets can travel inside variants as strings or byte arrays; and
 * files are saved and loaded with I/O errors reported separately from format errors.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/base/OleAuto.h"
#include "platform/base/VariantStream.h"
#include "platform/data/PacketStream.h"
#include "tests/platform/data/PacketTestSupport.h"

namespace {

using namespace packet_test;

// A flat packet: ID (integer) and NAME (string), with the given rows.
TDataPacket FlatPacket(int rows) {
    TDataPacket packet;
    packet.fields = {Field("ID", ftInteger), Field("NAME", ftString, 20)};
    for (int i = 0; i < rows; ++i)
        packet.rows.push_back(Row({i, "name"}));
    return packet;
}

// The offset of the first row's status byte in the bytes of FlatPacket(n): the rows start right after
// the row count, which is the last byte of the structure-only packet.
std::size_t FirstRowOffset() {
    return SavePacket(FlatPacket(0)).size();
}

// Requires both the "Invalid data packet: " prefix and the given part somewhere in the message.
void ExpectRefused(const std::string& bytes, const std::string& messagePart) {
    try {
        LoadPacket(bytes);
        ADD_FAILURE() << "accepted";
    } catch (const EDataPacketError& e) {
        EXPECT_NE(e.Message().find(messagePart), std::string::npos) << e.Message();
        EXPECT_EQ(e.Message().rfind("Invalid data packet: ", 0), 0u) << e.Message();
    }
}

// Every proper prefix of a valid packet, the empty one included, must be refused, for both a delta
// and a data packet.
TEST(PacketStreamTest, TruncationAtEveryOffsetIsRefused) {
    for (const TDataPacket& packet : {SampleDelta(), SampleData(2)}) {
        const std::string bytes = SavePacket(packet);
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            SCOPED_TRACE(size);
            EXPECT_THROW(LoadPacket(std::string_view(bytes).substr(0, size)), EDataPacketError);
        }
    }
}

TEST(PacketStreamTest, CorruptHeaderAndStructureAreRefused) {
    const std::string good = SavePacket(FlatPacket(1));
    // Copies the good bytes and replaces length bytes at the offset, so a replacement may be
    // longer than what it covers.
    const auto with = [&](std::size_t at, std::string_view replacement, std::size_t length = 1) {
        std::string bytes = good;
        bytes.replace(at, length, replacement);
        return bytes;
    };
    // The first four bytes are the magic; the format version follows at offset 4 and the packet
    // kind at 5.
    ExpectRefused(with(0, "X"), "not a data packet (bad magic)");
    ExpectRefused("ZD", "bad magic");
    ExpectRefused(with(4, "\x02"), "unsupported format version 2 (expected 1)");
    ExpectRefused(with(5, "\x07"), "unknown packet kind 7");
    // The first field: count at 6, name length at 7, "ID", type code at 10.
    ExpectRefused(with(10, "\x63"), "Unknown field type code 99 of field ID at offset 10");
    ExpectRefused(with(10, "\x00"), "Unknown field type code 0 of field ID");
    // The single field count byte is replaced by five bytes, giving a count the loader must
    // refuse, as the message shows.
    ExpectRefused(with(6, std::string("\xFF\xFF\xFF\xFF\x0F", 5)), "Invalid field count 4294967295");
    // A valid packet followed by one extra byte is refused, so the loader must consume the input
    // exactly.
    ExpectRefused(good + '\0', "1 unexpected byte(s) after the end of the rows");
    // No fields, then more parameters than a packet may carry.
    ExpectRefused(good.substr(0, 6) + std::string("\x00\x81\x08", 3) + std::string(2 * 1025, '\0'),
                  "Too many parameters (1025, at most 1024)");
    // The saver refuses the same 1025 parameters, so writer and reader keep one limit.
    TDataPacket many;
    for (int i = 0; i <= 1024; ++i)
        many.params.Set("P" + std::to_string(i), i);
    EXPECT_THROW(SavePacket(many), EDataPacketError);
}

TEST(PacketStreamTest, CorruptRowsAreRefusedNamingTheRow) {
    const std::string good = SavePacket(FlatPacket(3));
    const std::size_t first = FirstRowOffset();
    // Row 0: status, field count (2), the integer (5 bytes), the string (tag, length, "name").
    const std::size_t rowSize = 2 + 5 + 6;
    const auto with = [&](std::size_t at, std::string_view replacement) {
        std::string bytes = good;
        bytes.replace(at, 1, replacement);
        return bytes;
    };
    // first + 1 is row 0's field count byte.
    ExpectRefused(with(first + 1, "\x03"), "The row has 3 fields, the structure 2 at offset");
    // The same change in row 1 shows the message names the row.
    ExpectRefused(with(first + rowSize + 1, "\x01"), "(row 1)");
    // first + rowSize is row 1's status byte.
    ExpectRefused(with(first + rowSize, "\x09"), "Invalid update status 9");
    // Two bytes into row 2 is the tag of its first value, field ID, so the message must name both
    // row and field.
    ExpectRefused(with(first + 2 * rowSize + 2, "\x0E"), "Unknown variant type tag 0x0E at offset");
    ExpectRefused(with(first + 2 * rowSize + 2, "\x0E"), "(row 2, field ID)");
    // first - 1 is the row count byte, replaced by four bytes that give a count the loader
    // refuses.
    ExpectRefused(with(first - 1, std::string("\xFF\xFF\xFF\x7F", 4)), "Invalid row count 268435455");
    // A data packet row with a change status: the delta rules apply after loading.
    ExpectRefused(with(first, "\x02"), "row 0: a data packet row has the update status usInserted");
}

// An error deep in the tree names the path, innermost dataset first: row 0 of Fee in head row 1.
TEST(PacketStreamTest, NestedRowsAreNamedInErrors) {
    std::string bytes = SavePacket(SampleData(2));
    // The last fee line's amount is the last value: a currency tag and 8 bytes. Claim a string instead
    // whose length runs past the end.
    bytes.replace(bytes.size() - 9, 2, "\x40\x7F");
    ExpectRefused(bytes, "(row 0 of Fee in row 1, field TH004)");
}

// A variant holding an automation object has no byte form, so saving must fail with "Cannot save
// data packet: " and the path to the value.
TEST(PacketStreamTest, AValueThatCannotBeWrittenIsNamed) {
    const Variant object(new TAutoObject);
    const auto expectNamed = [](const TDataPacket& packet, const std::string& where) {
        try {
            SavePacket(packet);
            ADD_FAILURE() << "saved";
        } catch (const EDataPacketError& e) {
            EXPECT_EQ(e.Message().rfind("Cannot save data packet: ", 0), 0u) << e.Message();
            EXPECT_NE(e.Message().find(where), std::string::npos) << e.Message();
        }
    };
    TDataPacket line = SampleData(2);
    // Head row 1, its second body line, index 3, which is TI004.
    line.rows[1].details[0][1].values[3] = object;
    expectNamed(line, "(row 1 of Body in row 1, field TI004)");
    TDataPacket head = SampleData(2);
    // Head row 1, index 2, which is TG003.
    head.rows[1].values[2] = object;
    expectNamed(head, "(row 1, field TG003)");
}

// Writes a header by hand, then kMaxPacketNesting + 1 levels, each a single dataset field D whose
// structure is the next level; the innermost level has no fields, so only depth can fail.
TEST(PacketStreamTest, StructureNestedBeyondTheLimitIsRefused) {
    TByteWriter w;
    w.WriteRaw(kPacketMagic, 4);
    w.WriteByte(kPacketFormatVersion);
    w.WriteByte(pkData);
    for (int level = 0; level <= kMaxPacketNesting; ++level) {
        w.WriteVarUInt(1);
        w.WriteBytes("D");
        w.WriteVarUInt(ftDataSet);
        w.WriteRaw("\0\0\0\0\x03", 5);
        w.WriteBytes("T");
    }
    w.WriteVarUInt(0);
    ExpectRefused(std::string(w.Bytes()), "Nested datasets deeper than 16 levels");
}

TEST(PacketStreamTest, RandomCorruptionIsRefusedOrLoadsAValidPacket) {
    const std::string good = SavePacket(SampleDelta());
    // A fixed seed makes every run apply the same corruptions.
    std::mt19937 random(20261212);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = good;
        // One to three bytes are overwritten each round.
        const int changes = 1 + round % 3;
        for (int i = 0; i < changes; ++i)
            bytes[random() % bytes.size()] = static_cast<char>(random());
        // Passes only if loading either throws EDataPacketError or returns a packet that saves
        // again; any other exception fails the test.
        try {
            // What loads must be a packet that passes every check and saves again.
            SavePacket(LoadPacket(bytes));
        } catch (const EDataPacketError&) {
        }
    }
}

TEST(PacketStreamTest, PacketsTravelInVariants) {
    const TDataPacket packet = SampleData(2);
    // A packet is carried as a string variant.
    const Variant carried = PacketToVariant(packet);
    EXPECT_EQ(VarType(carried), varString);
    // Through the wire's value encoding and back.
    const Variant received = VariantFromBytes(VariantToBytes(carried));
    EXPECT_EQ(SavePacket(PacketFromVariant(received)), SavePacket(packet));

    const std::string bytes = SavePacket(packet);
    // A variant byte array holding the same bytes also loads.
    Variant byteArray = VarArrayCreate({0, static_cast<int>(bytes.size()) - 1}, varByte);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        byteArray[static_cast<int>(i)] = static_cast<unsigned char>(bytes[i]);
    EXPECT_EQ(PacketFromVariant(byteArray).rows.size(), 2u);

    // Empty, integer and non-packet string variants are all refused as packet errors.
    EXPECT_THROW(PacketFromVariant(Variant()), EDataPacketError);
    EXPECT_THROW(PacketFromVariant(42), EDataPacketError);
    EXPECT_THROW(PacketFromVariant(Variant("not a packet")), EDataPacketError);
}

class PacketFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One directory per process id, created before and removed after each test.
        dir_ = std::filesystem::temp_directory_path() / ("packet_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

TEST_F(PacketFileTest, SavedFileLoadsBack) {
    const std::string path = Path("head.pkt");
    SavePacketToFile(SampleData(20), path);
    // The second save replaces the first file, and no file with the .tmp suffix is left beside it.
    SavePacketToFile(SampleData(2), path);  // replaces the file
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    const TDataPacket back = LoadPacketFromFile(path);
    EXPECT_EQ(back.rows.size(), 2u);
    EXPECT_EQ(SavePacket(back), SavePacket(SampleData(2)));
}

// A missing file raises EInOutError carrying ENOENT and the path, an unwritable path raises
// EInOutError too, and content that is not a packet raises EDataPacketError whose message adds the
// file name.
TEST_F(PacketFileTest, FileErrorsAreReported) {
    try {
        LoadPacketFromFile(Path("missing.pkt"));
        FAIL();
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOENT);
        EXPECT_NE(e.Message().find("missing.pkt"), std::string::npos);
    }
    EXPECT_THROW(SavePacketToFile(SampleData(1), Path("no/such/dir/x.pkt")), EInOutError);
    std::ofstream(Path("bad.pkt")) << "garbage";
    try {
        LoadPacketFromFile(Path("bad.pkt"));
        FAIL();
    } catch (const EDataPacketError& e) {
        EXPECT_NE(e.Message().find("bad magic) in file "), std::string::npos) << e.Message();
    }
}

}  // namespace
