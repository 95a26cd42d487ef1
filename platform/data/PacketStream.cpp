// The binary form of a data packet (format in PacketStream.h).
#include "platform/data/PacketStream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/base/VariantStream.h"

namespace {

constexpr std::uint8_t kAttrRequired = 0x01;
constexpr std::uint8_t kAttrReadOnly = 0x02;
constexpr std::uint64_t kKnownProviderFlags = 0x0F;
// The smallest encoded field: a one-byte name length, type, size, precision, scale, attributes, flags.
constexpr std::size_t kMinFieldBytes = 7;
constexpr std::size_t kRowReserveLimit = 4096;

// ---- writing

void WriteFields(TByteWriter& w, const TPacketFieldDefs& fields) {
    w.WriteVarUInt(fields.size());
    for (const TPacketFieldDef& f : fields) {
        w.WriteBytes(f.name);
        w.WriteVarUInt(static_cast<std::uint64_t>(f.dataType));
        w.WriteVarUInt(static_cast<std::uint64_t>(f.size));
        w.WriteVarUInt(static_cast<std::uint64_t>(f.precision));
        w.WriteVarUInt(static_cast<std::uint64_t>(f.scale));
        w.WriteByte(
            static_cast<std::uint8_t>((f.required ? kAttrRequired : 0) | (f.readOnly ? kAttrReadOnly : 0)));
        w.WriteByte(static_cast<std::uint8_t>(f.providerFlags.ToBits() & kKnownProviderFlags));
        if (f.dataType == ftDataSet) {
            w.WriteBytes(f.tableName);
            WriteFields(w, f.fields);
        }
    }
}

void WriteRows(TPacketWriter& w, const TPacketFieldDefs& fields, const TPacketRowSet& rows,
               TPacketRowPath& path) {
    w.RowSet(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TPacketRow& row = rows[i];
        path.back().row = i;
        if (row.details.empty()) {
            // No dataset field (CheckPacket holds the details to the structure): the values in one go.
            w.Row(row.status, row.values, fields, path);
            continue;
        }
        w.Row(row.status, fields.size());
        std::size_t k = 0;
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (fields[f].dataType == ftDataSet) {
                path.push_back({fields[f].name, 0});
                WriteRows(w, fields[f].fields, row.details[k++], path);
                path.pop_back();
                continue;
            }
            try {
                w.Value(row.values[f]);
            } catch (const EVariantWriteError& e) {
                CannotSavePacketValue(e.Message(), path, fields[f].name);
            }
        }
    }
}

// ---- reading

class PacketReader {
  public:
    explicit PacketReader(std::string_view bytes) : r_(bytes) {}

    TDataPacket Read() {
        TDataPacket packet;
        const std::string_view magic = r_.ReadRaw(std::min<std::size_t>(4, r_.Remaining()), "the magic");
        if (magic != std::string_view(kPacketMagic, 4)) Invalid("not a data packet (bad magic)");
        const std::uint8_t version = r_.ReadByte("the format version");
        if (version != kPacketFormatVersion) {
            Invalid("unsupported format version " + std::to_string(version) + " (expected " +
                    std::to_string(kPacketFormatVersion) + ")");
        }
        const std::uint8_t kind = r_.ReadByte("the packet kind");
        if (kind > kLastPacketKind) Invalid("unknown packet kind " + std::to_string(kind));
        packet.kind = static_cast<TPacketKind>(kind);
        packet.fields = ReadFields(1);
        ReadParams(packet.params);
        TPacketRowPath path{{AnsiString(), 0}};
        ReadRows(packet.fields, packet.rows, path);
        r_.ExpectEnd("the rows");
        return packet;
    }

  private:
    [[noreturn]] static void Invalid(const std::string& message) {
        throw EDataPacketError("Invalid data packet: " + message);
    }

    int ReadInt(const char* what) {
        const std::size_t at = r_.Position();
        const std::uint64_t value = r_.ReadVarUInt(what);
        if (value > static_cast<std::uint64_t>(INT_MAX)) {
            r_.FailAt(at, std::string("Invalid ") + what + " " + std::to_string(value));
        }
        return static_cast<int>(value);
    }

    TPacketFieldDefs ReadFields(int depth) {
        if (depth > kMaxPacketNesting) {
            r_.Fail("Nested datasets deeper than " + std::to_string(kMaxPacketNesting) + " levels");
        }
        TPacketFieldDefs fields(r_.ReadCount("field count", kMinFieldBytes));
        for (TPacketFieldDef& f : fields) {
            f.name = r_.ReadBytes("a field name");
            const std::size_t typeAt = r_.Position();
            const std::uint64_t type = r_.ReadVarUInt("a field type");
            if (type == ftUnknown || !IsValidFieldType(type > INT_MAX ? -1 : static_cast<int>(type))) {
                r_.FailAt(typeAt, "Unknown field type code " + std::to_string(type) + " of field " + f.name);
            }
            f.dataType = static_cast<TFieldType>(type);
            f.size = ReadInt("field size");
            f.precision = ReadInt("field precision");
            f.scale = ReadInt("field scale");
            const std::uint8_t attrs = r_.ReadByte("the field attributes");
            if (attrs & ~(kAttrRequired | kAttrReadOnly)) r_.Fail("Invalid attributes of field " + f.name);
            f.required = (attrs & kAttrRequired) != 0;
            f.readOnly = (attrs & kAttrReadOnly) != 0;
            const std::uint8_t flags = r_.ReadByte("the provider flags");
            if (flags & ~kKnownProviderFlags) r_.Fail("Invalid provider flags of field " + f.name);
            f.providerFlags = TProviderFlags::FromBits(flags);
            if (f.dataType == ftDataSet) {
                f.tableName = r_.ReadBytes("a table name");
                f.fields = ReadFields(depth + 1);
            }
        }
        return fields;
    }

    void ReadParams(TPacketParams& params) {
        const std::size_t count = r_.ReadCount("parameter count", 2);
        if (count > kMaxPacketParams) {
            r_.Fail("Too many parameters (" + std::to_string(count) + ", at most " +
                    std::to_string(kMaxPacketParams) + ")");
        }
        for (std::size_t i = 0; i < count; ++i) {
            AnsiString name = r_.ReadBytes("a parameter name");
            if (params.Has(name)) r_.Fail("Duplicate parameter " + name);
            params.Set(name, ReadVariant(r_));
        }
    }

    void ReadRows(const TPacketFieldDefs& fields, TPacketRowSet& rows, TPacketRowPath& path) {
        // A row takes at least its status, its field count and a byte per field.
        const std::size_t count = r_.ReadCount("row count", 2 + fields.size());
        const std::size_t detailCount = static_cast<std::size_t>(DetailCount(fields));
        // Reserved up to a bound only: nested row sets each claim the rest of the input, so reserving every
        // declared count could multiply the memory a hostile packet makes us take.
        rows.reserve(std::min<std::size_t>(count, kRowReserveLimit));
        for (std::size_t i = 0; i < count; ++i) {
            path.back().row = i;
            std::size_t f = fields.size();  // no field yet: the fault is in the row's header
            try {
                TPacketRow& row = rows.emplace_back();
                const std::uint8_t status = r_.ReadByte("the row status");
                if (status > usDeleted) r_.Fail("Invalid update status " + std::to_string(status));
                row.status = static_cast<TUpdateStatus>(status);
                const std::uint64_t fieldCount = r_.ReadVarUInt("the field count of a row");
                if (fieldCount != fields.size()) {
                    r_.Fail("The row has " + std::to_string(fieldCount) + " fields, the structure " +
                            std::to_string(fields.size()));
                }
                // Values are constructed in place: this loop is the bulk of reading a packet.
                row.values.reserve(fields.size());
                row.details.resize(detailCount);
                if (detailCount == 0) {
                    // No dataset field to look for: the values one after another. (A fault is told of
                    // the field whose value it is in.)
                    try {
                        ReadVariantsInto(r_, row.values, fields.size());
                    } catch (const EVariantReadError&) {
                        f = row.values.size();  // the values before the fault were read
                        throw;
                    }
                    continue;
                }
                std::size_t k = 0;
                for (f = 0; f < fields.size(); ++f) {
                    if (fields[f].dataType == ftDataSet) {
                        row.values.emplace_back();
                        path.push_back({fields[f].name, 0});
                        ReadRows(fields[f].fields, row.details[k++], path);
                        path.pop_back();
                    } else {
                        ReadVariantInto(r_, row.values);
                    }
                }
            } catch (const EVariantReadError& e) {
                const std::string field = f < fields.size() ? ", field " + fields[f].name : std::string();
                Invalid(e.Message() + " (" + DescribeRowPath(path) + field + ")");
            }
        }
    }

    TByteReader r_;
};

struct FileCloser {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};

[[noreturn]] void FileError(const std::string& what, const AnsiString& path, int code) {
    throw EInOutError(what + " " + path + ": " + std::strerror(code), code);
}

}  // namespace

TPacketWriter::TPacketWriter(TPacketKind kind, const TPacketFieldDefs& fields, const TPacketParams& params) {
    w_.WriteRaw(kPacketMagic, sizeof kPacketMagic);
    w_.WriteByte(kPacketFormatVersion);
    w_.WriteByte(static_cast<std::uint8_t>(kind));
    WriteFields(w_, fields);
    w_.WriteVarUInt(static_cast<std::uint64_t>(params.Count()));
    for (int i = 0; i < params.Count(); ++i) {
        w_.WriteBytes(params.Name(i));
        try {
            WriteVariant(w_, params.Value(i));
        } catch (const EVariantWriteError& e) {
            throw EDataPacketError("Cannot save data packet: " + e.Message() + " (parameter " +
                                   params.Name(i) + ")");
        }
    }
}

void TPacketWriter::Row(TUpdateStatus status, std::span<const Variant> values, const TPacketFieldDefs& fields,
                        const TPacketRowPath& path) {
    Row(status, values.size());
    std::size_t failed = 0;
    try {
        WriteVariants(w_, values, &failed);
    } catch (const EVariantWriteError& e) {
        CannotSavePacketValue(e.Message(), path, fields[failed].name);
    }
}

void CannotSavePacketValue(const AnsiString& what, const TPacketRowPath& path, const AnsiString& field) {
    throw EDataPacketError("Cannot save data packet: " + what + " (" + DescribeRowPath(path) + ", field " +
                           field + ")");
}

std::string SavePacket(const TDataPacket& packet) {
    CheckPacket(packet);
    TPacketWriter writer(packet.kind, packet.fields, packet.params);
    TPacketRowPath path{{AnsiString(), 0}};
    WriteRows(writer, packet.fields, packet.rows, path);
    return writer.Take();
}

TDataPacket LoadPacket(std::string_view bytes) {
    TDataPacket packet;
    try {
        packet = PacketReader(bytes).Read();
    } catch (const EVariantReadError& e) {
        throw EDataPacketError("Invalid data packet: " + e.Message());
    }
    CheckPacket(packet);
    return packet;
}

Variant PacketToVariant(const TDataPacket& packet) {
    return Variant(SavePacket(packet));
}

TDataPacket PacketFromVariant(const Variant& value) {
    const int type = VarType(value);
    if (type == varString) return LoadPacket(*value.Deref().StoredString());  // read where it lies
    if (type == (varArray | varByte) && VarArrayDimCount(value) == 1) {
        const int count = VarArrayElementCount(value);
        std::string bytes(static_cast<std::size_t>(count), '\0');
        for (int i = 0; i < count; ++i)
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(VarArrayElementAt(value, i).AsInteger());
        return LoadPacket(bytes);
    }
    throw EDataPacketError("A data packet is carried as bytes, not as a variant of type " +
                           VarTypeAsText(type));
}

void SavePacketToFile(const TDataPacket& packet, const AnsiString& path) {
    const std::string bytes = SavePacket(packet);
    const AnsiString temp = path + ".tmp";
    {
        std::unique_ptr<std::FILE, FileCloser> f(std::fopen(temp.c_str(), "wb"));
        if (!f) FileError("Cannot create data packet file", temp, errno);
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size() &&
                             std::fflush(f.get()) == 0 && ::fsync(fileno(f.get())) == 0;
        int code = errno;
        const bool closed = std::fclose(f.release()) == 0;
        if (written && !closed) code = errno;
        if (!written || !closed) {
            std::remove(temp.c_str());
            FileError("Cannot write data packet file", temp, code);
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const int code = errno;
        std::remove(temp.c_str());
        FileError("Cannot replace data packet file", path, code);
    }
}

TDataPacket LoadPacketFromFile(const AnsiString& path) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) FileError("Cannot open data packet file", path, errno);
    std::string bytes;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0)
        bytes.append(buffer, n);
    if (std::ferror(f.get())) FileError("Cannot read data packet file", path, errno);
    try {
        return LoadPacket(bytes);
    } catch (EDataPacketError& e) {
        e.SetMessage(e.Message() + " in file " + path);
        throw;
    }
}
