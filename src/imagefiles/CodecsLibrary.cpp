// The entry of libtintara-codecs.so: the codecs of this folder as one table.

#include "imagefiles/ImageCodecs.h"

extern "C" __attribute__((visibility("default"))) const imagefiles::ImageCodecs*
TintaraImageCodecs() {
  static const imagefiles::ImageCodecs codecs{
      imagefiles::OpenTiff,   imagefiles::OpenPng,   imagefiles::OpenJpeg,
      imagefiles::CreateTiff, imagefiles::CreatePng, imagefiles::CreateJpeg,
  };
  return &codecs;
}
