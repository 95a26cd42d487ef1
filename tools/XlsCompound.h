// The compound document container of .xls workbooks: a file of 512-byte sectors with an allocation
// table and a directory of named streams. The workbook writes one stream; the reader finds a stream by
// name in a file written this way or by any program that keeps its streams in regular sectors (streams
// of 4096 bytes or more, or any stream of a file without a mini stream).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "tools/XlsBook.h"

// A compound file holding one stream named name (ASCII) with the data. Data shorter than 4096 bytes is
// padded with zero bytes to 4096 so that it lives in regular sectors (readers take smaller streams from
// the mini stream, which this file does not have).
std::string WriteCompoundFile(const std::string& name, const std::string& data);
// The same file appended to out, its stream of exactly size bytes appended by writeStream as the file
// is laid down (so that no copy of the stream is made). Raises EXlsFileError when writeStream appends
// another number of bytes.
void AppendCompoundFile(std::string& out, const std::string& name, std::size_t size,
                        const std::function<void(std::string&)>& writeStream);
// The data of the stream named name (ASCII, case-insensitive). Raises EXlsFileError when the bytes are
// not a compound file, a sector chain is broken or the stream is missing or kept in the mini stream.
std::string ReadCompoundStream(const std::string& file, const std::string& name);
// True when the bytes start with the compound file signature.
bool IsCompoundFile(const std::string& bytes);
