// Why a picture file cannot be loaded, in words, for the messages of the command line.
#pragma once

#include <string>

namespace sheetout::cli {

// "the file does not exist", "GIF pictures are not supported", "the PNG data is damaged"...
// for a file that the picture loader refused.
std::string WhyPictureFails(const std::string& file);

}  // namespace sheetout::cli
