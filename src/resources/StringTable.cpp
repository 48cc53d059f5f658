#include "resources/StringTable.h"

#include <algorithm>
#include <iterator>

namespace resources {
namespace {

// Texts are kept byte for byte, odd characters, doubled blanks and trailing blanks included:
// some of them are followed directly by a path.
constexpr StringEntry kStrings[] = {
    // gamma tables and loading tables by path
    {135, "Not enough memory!"},
    // profile viewer
    {2131, "Tintara   -----  View ICC Profile"},
    // LUT editor
    {2143, "Tintara   -----  View ICC Profile('mft1','mft2')"},
    // colour-manager pages: the exit question and the general memory failure
    {2150, "Do you sure to exit Tintara£¿"},
    {2152, "\"Memory error\" occur while Tintara is going on. It must be stopped."},
    // system profile selection
    {2162, "Tintara   -----   Select System Profiles"},
    // system profile configuration
    {2164, "You have changed Tintara files. Will you save them to  disk?"},
    {2166, "Can't open file correctly!"},
    {2168, "Can't read Tintara file correctly!"},
    {2170, "This file is not a standard ICC Profile."},
    {2172,
     "This item exists in Tintara, perhaps it has been changed a little. If you are sure to "
     "replace the old one, select \"Yes\"."},
    {2174,
     "Some items in Tintara have been changed. If you are sure to save them, select \"Yes\"."},
    {2175,
     "Can't open file correctly. It is not a standard ICC profile and will be deleted from "
     "Tintara."},
    // end of a system profile selection or a viewing run
    {2177,
     "Will you go to other functions in Tintara? If click \"Yes\",  program will continue; if "
     "click \"No\", it will stop."},
    // profile viewer
    {2179, "Read ICC Profile error."},
    {2181, "Open ICC Profile error."},
    // IT8 files
    {2183, "Write ISO file error!"},
    {2184, "Open ISO file error!"},
    {2185, "Read ISO file error."},
    {2186, "Error in ISO file!"},
    {2187, "The file is not the specified ISO file!"},
    // display profile creation
    {2190, "Creating display device ICC profile failed."},
    // TIFF images and target scans
    {2192, "This file is not a standard TIFF file!"},
    {2193, "Unsupproted image file, load image failed."},
    // input and output profile creation
    {2194, "Creating input device ICC Profile error."},
    // descriptions and notices of created display and input profiles
    {2195, "Tintara display device profile"},
    {2196, "Copyright (c) Tintara. Display device profile created by Tintara."},
    {2197, "Creating output device ICC Profile error."},
    {2198, "Tintara output device profile"},
    {2199, "Tintara input device profile"},
    // printer measurement files
    {2200, "Invalid color sample data file. Please select again."},
    // profile colour model
    {2201, "Read profile error."},
    {2202, "Invalid profile."},
    // notice of created input profiles
    {2203, "Copyright (c) Tintara. Input device profile created by Tintara."},
    // progress windows of profile creation
    {2204, "Creating ICC Profile. Please waiting..."},
    {2205, "Loading Reference Data..."},
    {2206, "Calculating color gamut..."},
    {2207, "Creating transferring data from LAB to CMYK..."},
    {2208, "Creating transferring data from CMYK to LAB..."},
    // application start
    {2209, "Not ready for parameter of Tintara. Exit!"},
    // printer chart
    {2210, "Creating color sample data file..."},
    {2211,
     "Invalid color sample image file name. It should be TIFF file!\nPlease check file path and "
     "extenstion."},
    // memory failures of profiles, tables and measurements
    {2212, "No enough memory£¡"},
    // IT8 files
    {2213, "Write file error - "},
    // table loading: followed by the path
    {2214, "Open file error - "},
    // IT8 files
    {2215, "Read file error - "},
    {2216, "Not standard ISO file. Exit!"},
    // profile colour model and display data
    {2217, "Profile data error"},
    // table building: sample grid files
    {2218, "File Type Error!"},
    // IT8 files: warnings while reading
    {2219, "Data format name too long!"},
    {2220, "Data ID name too long!"},
    {2221, "Data name too long!"},
    {2222, "Unexpected end of file!"},
    // TIFF images
    {2223, "Coded image,can not open!"},
    {2224, "Can't open file!"},
    // table building and Lab to RGB preparation: followed by a separator and the path
    {2225, "Can't open file"},
    // table loading: reading a table header or grid failed
    {2227, "读转换表信息错!"},
    // notice of created output profiles
    {2230, "Copyright (c) Tintara. Output device profile created by Tintara."},
};

constexpr bool StrictlyAscending() {
  return std::ranges::adjacent_find(kStrings, [](const StringEntry& a, const StringEntry& b) {
           return a.id >= b.id;
         }) == std::end(kStrings);
}
static_assert(StrictlyAscending(), "string ids must be strictly ascending");

}  // namespace

const char* LoadString(unsigned id) {
  const auto* it = std::ranges::lower_bound(kStrings, id, {}, &StringEntry::id);
  return it != std::end(kStrings) && it->id == id ? it->text : nullptr;
}

std::span<const StringEntry> AllStrings() {
  return kStrings;
}

}  // namespace resources
