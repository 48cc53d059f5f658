/* Tintara colour conversion library (libpravex.so): the C interface a host uses.
 *
 * Direction exports convert whole 8-bit images, or load the table their direction needs,
 * through a ConversionRequest. Samples are 8-bit; a pixel layout keeps the channels of a pixel
 * together, a plane layout keeps channel k in plane k at base + k x rowBytes x height. Channel
 * order: C, M, Y, K; R, G, B; L, a, b (L byte = L* x 255 / 100, a* + 128, b* + 128). */
#ifndef PRAVEX_H
#define PRAVEX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ConversionRequest {
  const uint8_t* source;      /* first byte of the source image (plane 0 of a plane layout) */
  uint8_t* destination;       /* first byte of the destination image */
  uint32_t sourceRowBytes;    /* bytes from one source row to the next */
  uint32_t destRowBytes;      /* the same for the destination */
  uint32_t width;             /* pixels per row */
  uint32_t height;            /* rows */
  uint8_t* tableData;         /* the caller's grid buffer, filled by PREPARE */
  uint32_t* axisOffsets;      /* the caller's axis offset buffer, filled by PREPARE */
  const char* tableFolder;    /* folder holding the tables, or null */
  const char* hostFolder;     /* the host's folder; tables are in its "../color" */
} ConversionRequest;

/* Operation codes. A negative code converts as its positive one with the three outputs
 * stored in reverse order (B, G, R) where the direction allows it. */
enum PravexOperation {
  PREPARE = 0,                   /* load the table into the caller's buffers */
  INITIALIZE = 1,                /* load the table into the library's shared buffers */
  CONVERT_PIX2PIX = 2,
  CONVERT_PLANE2PLANE = 3,
  CONVERT_PLANE2PIX = 4,
  CONVERT_PIX2PLANE = 5,
  CONVERT_PIX2PIX_GAMMA = 6,     /* 6 to 9: as 2 to 5, outputs through the gamma curves */
  CONVERT_PLANE2PLANE_GAMMA = 7,
  CONVERT_PLANE2PIX_GAMMA = 8,
  CONVERT_PIX2PLANE_GAMMA = 9
};

/* Values of the status word. */
enum PravexStatus {
  STATUS_NOT_ACCEPTED = 0,       /* the direction does not take this code */
  STATUS_DONE = 1,
  STATUS_TABLE_NOT_LOADED = 0xFFFF
};

/* Direction exports: 1 after a normal return, 0 when an exception was caught.
 *
 * The library keeps one shared grid per direction, filled by INITIALIZE (and LoadTableByPath for
 * the CMYK->RGB and RGB->CMYK grids). Conversions always read the shared grid, and the caller's
 * tableData and axisOffsets only if the library could not allocate its own at load. Until a
 * table is loaded, and after an INITIALIZE that failed (status STATUS_TABLE_NOT_LOADED), the
 * shared grid is all zero and its axis offset table is built: a conversion may be called in
 * any order, reads nothing outside its buffers, reports STATUS_DONE and writes all-zero
 * output. LABTORGB before its INITIALIZE writes zeros too.
 *
 * What PREPARE writes into the caller's buffers, per direction (bytes):
 *   direction                table     grid (tableData)       axisOffsets
 *   CMYKTORGB, QuickView     otd.cvt   250563 (17^4 x 3)      256 (4 axes x 16 entries)
 *   RGBTOCMYK                dto.cvt   143748 (33^3 x 4)      396 (3 axes x 33 entries)
 *   RGBTORGB                 itd.cvt    14739 (17^3 x 3)      204 (3 axes x 17 entries)
 *   RGBTOLAB                 rtl.cvt   107811 (33^3 x 3)      396 (3 axes x 33 entries)
 *   CMYKTOLAB                ctl.cvt   250563 (17^4 x 3)      256 (4 axes x 16 entries)
 *   LABTOCMYK                ltc.cvt   143748 (33^3 x 4)      396 (3 axes x 33 entries)
 * LABTORGB uses neither buffer.
 *
 * Messages: the library shows its messages through the front end of the program that loaded
 * it. With none chosen (a host of its own), they go to stderr as "PROGRAM: text", PROGRAM the
 * name of the running program; PRAVEX_QUIET=1 in the environment silences them. */
int32_t CMYKTORGB(int16_t code, ConversionRequest* request, uint16_t* status);
int32_t CMYKTORGBQuickView(int16_t code, ConversionRequest* request, uint16_t* status);
int32_t RGBTOCMYK(int16_t code, ConversionRequest* request, uint16_t* status);
int32_t RGBTORGB(int16_t code, ConversionRequest* request, uint16_t* status);
int32_t RGBTOLAB(int16_t code, ConversionRequest* request, uint16_t* status);
/* Lab -> RGB computed through the display profile copied to "ltr.cvt"; PREPARE and INITIALIZE
 * both read it into the library's shared state. */
int32_t LABTORGB(int16_t code, ConversionRequest* request, uint16_t* status);
int32_t CMYKTOLAB(int16_t code, ConversionRequest* request, uint16_t* status);
int32_t LABTOCMYK(int16_t code, ConversionRequest* request, uint16_t* status);

/* Layout exports through the shared CMYK->RGB and RGB->CMYK grids, one pointer per plane:
 * 1 when the shared grid exists, 0 when not or after an exception. */
int32_t CmykToRgbPlane2Pix(const uint8_t* cyan, const uint8_t* magenta, const uint8_t* yellow,
                           const uint8_t* black, uint8_t* destination, uint32_t sourceRowBytes,
                           uint32_t destRowBytes, uint32_t width, uint32_t height, int32_t reverse,
                           int32_t gamma);
int32_t CmykToRgbPix2Plane(const uint8_t* source, uint8_t* red, uint8_t* green, uint8_t* blue,
                           uint32_t sourceRowBytes, uint32_t destRowBytes, uint32_t width,
                           uint32_t height, int32_t gamma);
int32_t CmykToRgbPlane2Plane(const uint8_t* cyan, const uint8_t* magenta, const uint8_t* yellow,
                             const uint8_t* black, uint8_t* red, uint8_t* green, uint8_t* blue,
                             uint32_t sourceRowBytes, uint32_t destRowBytes, uint32_t width,
                             uint32_t height, int32_t gamma);
int32_t RgbToCmykPlane2Pix(const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                           uint8_t* destination, uint32_t sourceRowBytes, uint32_t destRowBytes,
                           uint32_t width, uint32_t height);
int32_t RgbToCmykPix2Plane(const uint8_t* source, uint8_t* cyan, uint8_t* magenta,
                           uint8_t* yellow, uint8_t* black, uint32_t sourceRowBytes,
                           uint32_t destRowBytes, uint32_t width, uint32_t height);
int32_t RgbToCmykPlane2Plane(const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                             uint8_t* cyan, uint8_t* magenta, uint8_t* yellow, uint8_t* black,
                             uint32_t sourceRowBytes, uint32_t destRowBytes, uint32_t width,
                             uint32_t height);

/* Gamma curves: three 256-byte curves (red, green, blue) from "gma.dat", each passed through
 * the curve of "addi.dat", both in the host's colour folder. */
int32_t LoadGammaTable(const char* hostFolder);
uint8_t* GetGammaTablePointer(void);
int32_t GammaCalibrateByPixel(uint8_t* pixels, uint32_t rowBytes, uint32_t width,
                              uint32_t height);
int32_t GammaCalibrateByPlane(uint8_t* red, uint8_t* green, uint8_t* blue, uint32_t width,
                              uint32_t height);

/* HSB: three floats per colour (hue in degrees, saturation and brightness 0 to 100). */
void HSBToRGB(const float* hsb, uint8_t* rgb, int32_t count);
void RGBToHSB(const uint8_t* rgb, float* hsb, int32_t count);

/* Two CMYK ink layers (codes 2 to 9: their layout pair, negative: B, G, R) printed on top of each
 * other, shown on the display through the Lab -> RGB state prepared by LABTORGB. */
int32_t DuotoneDisConvert(int32_t code, const uint8_t* layerA, const uint8_t* layerB,
                          uint8_t* destination, uint32_t sourceRowBytes, uint32_t destRowBytes,
                          uint32_t width, uint32_t height);

/* Loads "otd.cvt" and "dto.cvt" of the folder itself into the grids of the layout exports:
 * 1 when both loaded. */
int32_t LoadTableByPath(const char* folder);

/* The colour manager: checks the colour folder (hostFolder + "/../Color"), then runs its pages.
 * The three buffers of 256 characters receive the input, display and output profile paths and
 * profilesChanged whether new system profiles were stored. 1 when the pages ran to their end,
 * 0 when the colour folder is not ready, the window cannot open, or a failure escaped. */
int32_t VCMSDLL(const char* hostFolder, const char* tableFolder, char* inputProfile,
                char* displayProfile, char* outputProfile, int32_t* profilesChanged);

/* A device profile's data colour space (0 RGB, 1 CMYK, -1 other) and connection space (0 Lab,
 * 1 XYZ, -1 other): 1 when written from an input, display or output profile with a readable
 * description, else 0 with -1 in both. */
int32_t GetProfileColorSpace(const char* profilePath, int32_t* dataColourSpace,
                             int32_t* connectionSpace);
/* One conversion table between two profiles, chosen by their device classes, evaluated on the
 * sample grids of sourceFolder and written to tablePath: 1 when built (or nothing to build),
 * 0 on failure (after its message). */
int32_t ICM_ColorTransfer(const char* sourceFolder, const char* firstProfile,
                          const char* secondProfile, const char* tablePath);

#ifdef __cplusplus
}
#endif

#endif /* PRAVEX_H */
