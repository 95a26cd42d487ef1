// The binary form of a data packet, used on the wire and in files.
//
//   magic      the four bytes "ZDPK"
//   version    one byte, kPacketFormatVersion
//   kind       one byte: 0 data, 1 delta, 2 change log
//   structure  a field list: a varuint count, then per field its name (varuint length and bytes), its
//              type code (varuint), size, precision and scale (varuints), an attribute byte (bit 0
//              required, bit 1 read-only), the provider flags (one byte, bit n for flag n), and for a
//              dataset field its table name and its own field list
//   params     a varuint count, then per parameter its name and its value (a variant, VariantStream.h)
//   rows       a row set: a varuint count, then per row its update status (one byte), the number of
//              fields (varuint, which must match the structure) and per field in order either its value
//              (a variant) or, for a dataset field, its nested row set
// Nothing may follow the rows. Integers are little-endian (see VariantStream.h for the primitives).
//
// LoadPacket refuses bad input with EDataPacketError "Invalid data packet: ..." naming the fault: a bad
// magic, another version, an unknown kind, type code or status, a truncated or oversized count, a row
// whose field count does not match the structure, trailing bytes, and every rule CheckPacket enforces.
// Where the fault lies within the rows, the message names the row and field ("row 3 of Body in row 0,
// field TI004"). Counts are checked against the remaining input before anything is allocated for them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/VariantStream.h"
#include "platform/data/DataPacket.h"

inline constexpr char kPacketMagic[4] = {'Z', 'D', 'P', 'K'};
inline constexpr std::uint8_t kPacketFormatVersion = 1;

namespace packet_format {
// The bits of a field's attribute byte, and the provider flags a field may have.
inline constexpr std::uint8_t kAttrRequired = 0x01;
inline constexpr std::uint8_t kAttrReadOnly = 0x02;
inline constexpr std::uint64_t kKnownProviderFlags = 0x0F;
// The smallest encoded field: a one-byte name length, type, size, precision, scale, attributes, flags.
inline constexpr std::size_t kMinFieldBytes = 7;
}  // namespace packet_format

// Checks the packet (CheckPacket) and encodes it.
std::string SavePacket(const TDataPacket& packet);

// A packet written as it is made, for a writer whose rows are not TPacketRows (a client dataset writes
// its delta straight from its records). The constructor writes everything up to the rows; the caller
// then writes the head row set: RowSet, and per row Row and per field in order its value (Value, or a
// value straight into Writer()) or, for a dataset field, its own row set. The same packet gives the bytes
// SavePacket gives. Nothing is checked: CheckPacket's rules are the caller's to keep (LoadPacket checks
// every packet it reads).
class TPacketWriter {
  public:
    TPacketWriter(TPacketKind kind, const TPacketFieldDefs& fields, const TPacketParams& params);
    void RowSet(std::size_t count) { w_.WriteVarUInt(count); }
    void Row(TUpdateStatus status, std::size_t fieldCount) {
        w_.WriteByte(static_cast<std::uint8_t>(status));
        w_.WriteVarUInt(fieldCount);
    }
    // A row of values only (no dataset field among fields), whole; a value that cannot be written fails
    // as CannotSavePacketValue, named by path and its field.
    void Row(TUpdateStatus status, std::span<const Variant> values, const TPacketFieldDefs& fields,
             const TPacketRowPath& path);
    // Raises EVariantWriteError for a value the format cannot hold.
    void Value(const Variant& value) { WriteVariant(w_, value); }
    TByteWriter& Writer() noexcept { return w_; }
    std::string Take() noexcept { return w_.Take(); }

  private:
    TByteWriter w_;
};

// "Cannot save data packet: <what> (<row>, field <name>)": a value at that place could not be written.
[[noreturn]] void CannotSavePacketValue(const AnsiString& what, const TPacketRowPath& path,
                                        const AnsiString& field);

// Reads the packet (PacketView.h reads it without decoding its rows).
TDataPacket LoadPacket(std::string_view bytes);

// A packet as the variant that carries it through automation calls and over the wire: its bytes as a
// varString (an AnsiString holds any bytes, and the variant stream writes it as one block; a byte array
// would cost a Variant per byte in memory).
Variant PacketToVariant(const TDataPacket& packet);
// The packet in a variant made by PacketToVariant, or in a one-dimensional byte array (varArray |
// varByte); anything else raises EDataPacketError.
TDataPacket PacketFromVariant(const Variant& value);
// The bytes of a packet in such a variant: where they lie for a varString, else copied into copy.
std::string_view PacketBytes(const Variant& value, std::string& copy);

// The file is written under a temporary name and renamed into place, so a failed save never leaves a
// half-written packet behind. File errors raise EInOutError with the errno value.
void SavePacketToFile(const TDataPacket& packet, const AnsiString& path);
TDataPacket LoadPacketFromFile(const AnsiString& path);
// The bytes of a file, as LoadPacketFromFile reads them (its file errors, nothing checked).
std::string ReadPacketFile(const AnsiString& path);
