// A GIF (89a) writer for page images: one frame of 8-bit grey levels, LZW-compressed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// grey: width x height bytes, row by row (0 black, 255 white). Returns the file's bytes.
std::string EncodeGreyGif(int width, int height, const std::vector<std::uint8_t>& grey);
