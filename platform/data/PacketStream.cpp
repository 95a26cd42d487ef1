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
#include "platform/data/PacketView.h"

namespace {

using namespace packet_format;

// ---- writing

void WriteFields(TByteWriter& w, const TPacketFieldDefs& fields) {
    // Writes a varuint count, then each field in the order PacketStream.h lays out. A dataset
    // field's table name and its own field list are written right after its flags, by recursion,
    // so the nested list sits inside its parent field's entry.
    w.WriteVarUInt(fields.size());
    for (const TPacketFieldDef& f : fields) {
        w.WriteBytes(f.name);
        w.WriteVarUInt(static_cast<std::uint64_t>(f.dataType));
        w.WriteVarUInt(static_cast<std::uint64_t>(f.size));
        w.WriteVarUInt(static_cast<std::uint64_t>(f.precision));
        w.WriteVarUInt(static_cast<std::uint64_t>(f.scale));
        // Required sets bit 0 and read-only sets bit 1: a field that is both gives 0x03, one that
        // is neither gives 0.
        w.WriteByte(
            static_cast<std::uint8_t>((f.required ? kAttrRequired : 0) | (f.readOnly ? kAttrReadOnly : 0)));
        // Only the bits in kKnownProviderFlags (0x0F) are kept. The reader refuses any other bit.
        w.WriteByte(static_cast<std::uint8_t>(f.providerFlags.ToBits() & kKnownProviderFlags));
        if (f.dataType == ftDataSet) {
            w.WriteBytes(f.tableName);
            WriteFields(w, f.fields);
        }
    }
}

// Writes a row set's count, then per row its status and field count, then its fields in order. A
// dataset field's nested row set is written in place of a value. path.back().row follows the row,
// so a failing value can name where it lies.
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
        // A row with dataset fields goes field by field so each nested set lands at its field's
        // position. k counts the dataset fields seen so far, and row.details[k] is that field's
        // row set.
        w.Row(row.status, fields.size());
        std::size_t k = 0;
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (fields[f].dataType == ftDataSet) {
                path.push_back({fields[f].name, 0});
                WriteRows(w, fields[f].fields, row.details[k++], path);
                path.pop_back();
                continue;
            }
            // A value the format cannot hold is raised again as CannotSavePacketValue, naming this
            // row and field.
            try {
                w.Value(row.values[f]);
            } catch (const EVariantWriteError& e) {
                CannotSavePacketValue(e.Message(), path, fields[f].name);
            }
        }
    }
}

// Deleter that lets unique_ptr close the file on every exit path.
struct FileCloser {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};

// Builds "<what> <path>: <strerror text>" and keeps code as the error number of the EInOutError.
[[noreturn]] void FileError(const std::string& what, const AnsiString& path, int code) {
    throw EInOutError(what + " " + path + ": " + std::strerror(code), code);
}

}  // namespace

// Writes the magic, the version, the kind, the structure and the parameters: everything before the
// rows. A parameter value that cannot be written fails naming that parameter.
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

// Uses values.size() as the row's field count and writes every value back to back. On failure,
// failed is the index passed to WriteVariants and it picks the field name from fields.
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

// CheckPacket runs before any byte is written. The path starts with one unnamed head entry whose
// row WriteRows keeps current.
std::string SavePacket(const TDataPacket& packet) {
    CheckPacket(packet);
    TPacketWriter writer(packet.kind, packet.fields, packet.params);
    TPacketRowPath path{{AnsiString(), 0}};
    WriteRows(writer, packet.fields, packet.rows, path);
    return writer.Take();
}

TDataPacket LoadPacket(std::string_view bytes) {
    return TPacketView(bytes).ToPacket();
}

Variant PacketToVariant(const TDataPacket& packet) {
    return Variant(SavePacket(packet));
}

// A varString gives a view of its stored string with no copy. A one-dimensional byte array is
// copied element by element into copy, and the view points there. The view holds only while value,
// or copy, lives.
std::string_view PacketBytes(const Variant& value, std::string& copy) {
    const int type = VarType(value);
    if (type == varString) return *value.Deref().StoredString();  // read where it lies
    if (type == (varArray | varByte) && VarArrayDimCount(value) == 1) {
        const int count = VarArrayElementCount(value);
        // A byte array of 3 elements gives a 3-char string, each char taken from one element's
        // integer value.
        copy.assign(static_cast<std::size_t>(count), '\0');
        for (int i = 0; i < count; ++i)
            copy[static_cast<std::size_t>(i)] = static_cast<char>(VarArrayElementAt(value, i).AsInteger());
        return copy;
    }
    throw EDataPacketError("A data packet is carried as bytes, not as a variant of type " +
                           VarTypeAsText(type));
}

// copy lives in this frame until LoadPacket has made the TDataPacket, which is as long as the view
// of the bytes is used.
TDataPacket PacketFromVariant(const Variant& value) {
    std::string copy;
    return LoadPacket(PacketBytes(value, copy));
}

// The bytes are written to path + ".tmp", flushed and fsynced, then renamed over path. The old
// file is replaced only once the new one is fully on disk.
void SavePacketToFile(const TDataPacket& packet, const AnsiString& path) {
    const std::string bytes = SavePacket(packet);
    const AnsiString temp = path + ".tmp";
    {
        std::unique_ptr<std::FILE, FileCloser> f(std::fopen(temp.c_str(), "wb"));
        if (!f) FileError("Cannot create data packet file", temp, errno);
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size() &&
                             std::fflush(f.get()) == 0 && ::fsync(fileno(f.get())) == 0;
        // errno is saved before fclose can change it. If only the close failed, the close's errno
        // is reported instead.
        int code = errno;
        const bool closed = std::fclose(f.release()) == 0;
        if (written && !closed) code = errno;
        if (!written || !closed) {
            // The temporary file is removed on failure before the error is raised.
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

// Reads 64 KiB at a time until fread returns 0. ferror then tells a read error from the end of the
// file.
std::string ReadPacketFile(const AnsiString& path) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) FileError("Cannot open data packet file", path, errno);
    std::string bytes;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0)
        bytes.append(buffer, n);
    if (std::ferror(f.get())) FileError("Cannot read data packet file", path, errno);
    return bytes;
}

// The error is caught by non-const reference and raised again with throw, so the same exception
// goes on with the file name appended.
TDataPacket LoadPacketFromFile(const AnsiString& path) {
    const std::string bytes = ReadPacketFile(path);
    try {
        return LoadPacket(bytes);
    } catch (EDataPacketError& e) {
        e.SetMessage(e.Message() + " in file " + path);
        throw;
    }
}
