// The map's picture as a PNG, encoded by the Windows Imaging Component (Windows' own codecs):
// the same pixels as the BMP of map_export, small enough to show inline in a pull request.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "map/ask/hit_map.h"

// The view's pixels, top row first, as a PNG file's bytes. False with the system's reason when
// the codec is missing or fails.
bool MapPngFile(const HitMapModel& model, MapView view, std::vector<unsigned char>* bytes, std::string* error);

// The picture formats /out writes, told by the file name's extension (any case).
enum MapPictureFormat { MAP_PICTURE_NONE, MAP_PICTURE_BMP, MAP_PICTURE_PNG };
MapPictureFormat MapPictureFormatOf(const std::string& path);
